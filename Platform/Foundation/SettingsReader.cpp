#include "Platform/Foundation/SettingsReader.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <utility>

namespace platform {
namespace {

using Json = nlohmann::json;

// Builds the values as the parser meets them, without a parsed document in between (which would
// take as much again). Items are counted from the first event of a setting; once its count would
// take the file past the bound, what was built of it is dropped and the rest of it only counted.
class SettingsBuilder final : public nlohmann::json_sax<Json> {
public:
    explicit SettingsBuilder(std::size_t itemLimit) : limit_(itemLimit) {}

    SettingsRead take() && {
        read_.status = rootIsObject_ ? SettingsRead::Status::ok : SettingsRead::Status::notObject;
        return std::move(read_);
    }

    bool null() override {
        if (!ignoring()) {
            if (depth_ == 1) {
                read_.settingsWithoutValue.push_back(setting_);
            } else {
                ++read_.skippedNulls;
            }
        }
        return true;
    }
    bool boolean(bool value) override { return scalar(Value(value)); }
    bool number_integer(number_integer_t value) override { return scalar(Value(std::int64_t{value})); }
    bool number_unsigned(number_unsigned_t value) override {
        // A whole number beyond the signed range reads as a real.
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return scalar(Value(static_cast<std::int64_t>(value)));
        }
        return scalar(Value(static_cast<double>(value)));
    }
    bool number_float(number_float_t value, const string_t&) override { return scalar(Value(value)); }
    bool string(string_t& value) override { return scalar(Value(std::move(value))); }
    bool binary(binary_t&) override { return null(); }

    bool start_object(std::size_t) override { return open(false); }
    bool key(string_t& key) override {
        if (ignoring()) {
            return true;
        }
        if (depth_ == 1) {
            setting_ = std::move(key);
            forgetSetting();  // the last of equal names stands, refused or not
            settingItems_ = 0;
            refusing_ = false;
        } else if (!refusing_) {
            frames_.back().key = std::move(key);
        }
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(true); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    struct Frame {
        bool isList = false;
        Value::List list;
        Value::Dictionary dictionary;
        std::string key;  // of the next entry of a dictionary
    };

    // A text whose top is not an object is only checked to be JSON.
    bool ignoring() const { return !rootIsObject_; }

    void countItem() {
        ++settingItems_;
        if (!refusing_ && total_ + settingItems_ > limit_) {
            refusing_ = true;
            frames_.clear();
        }
    }

    bool scalar(Value value) {
        if (ignoring()) {
            return true;
        }
        countItem();
        if (!refusing_) {
            place(std::move(value));
        } else if (depth_ == 1) {
            settleRefused();
        }
        return true;
    }

    bool open(bool isList) {
        if (depth_ == 0) {
            ++depth_;
            rootIsObject_ = !isList && !rootSeen_;
            rootSeen_ = true;
            return true;
        }
        if (ignoring()) {
            ++depth_;
            return true;
        }
        countItem();
        ++depth_;
        if (!refusing_) {
            frames_.push_back(Frame{isList, {}, {}, {}});
        }
        return true;
    }

    bool close() {
        --depth_;
        if (ignoring() || depth_ == 0) {
            return true;
        }
        if (refusing_) {
            if (depth_ == 1) {
                settleRefused();
            }
            return true;
        }
        Frame frame = std::move(frames_.back());
        frames_.pop_back();
        place(frame.isList ? Value(std::move(frame.list)) : Value(std::move(frame.dictionary)));
        return true;
    }

    // A finished value goes into what holds it: a list, a dictionary, or the settings.
    void place(Value value) {
        if (depth_ == 1) {
            total_ += settingItems_;
            settingItemsByKey_.insert_or_assign(setting_, settingItems_);
            read_.values.insert_or_assign(setting_, std::move(value));
            return;
        }
        auto& frame = frames_.back();
        if (frame.isList) {
            frame.list.push_back(std::move(value));
        } else {
            frame.dictionary.insert_or_assign(std::move(frame.key), std::move(value));
        }
    }

    void forgetSetting() {
        if (auto earlier = settingItemsByKey_.find(setting_); earlier != settingItemsByKey_.end()) {
            total_ -= earlier->second;
            settingItemsByKey_.erase(earlier);
            read_.values.erase(setting_);
        }
    }

    void settleRefused() { read_.refused.push_back({setting_, settingItems_}); }

    const std::size_t limit_;
    SettingsRead read_;
    std::size_t depth_ = 0;
    bool rootSeen_ = false;
    bool rootIsObject_ = false;
    std::string setting_;
    std::size_t settingItems_ = 0;
    bool refusing_ = false;
    std::size_t total_ = 0;
    std::map<std::string, std::size_t> settingItemsByKey_;
    std::vector<Frame> frames_;
};

std::size_t itemCount(const Value& value) {
    std::size_t count = 1;
    if (const auto* list = value.asList()) {
        for (const auto& entry : *list) {
            count += itemCount(entry);
        }
    } else if (const auto* dictionary = value.asDictionary()) {
        for (const auto& [key, entry] : *dictionary) {
            count += itemCount(entry);
        }
    }
    return count;
}

}  // namespace

SettingsRead readSettings(std::string_view text, std::size_t itemLimit) {
    SettingsBuilder builder(itemLimit);
    if (!Json::sax_parse(text, &builder)) {
        SettingsRead failed;
        failed.status = SettingsRead::Status::notJson;
        return failed;
    }
    return std::move(builder).take();
}

std::size_t settingsItemCount(const Value::Dictionary& settings) {
    std::size_t count = 0;
    for (const auto& [key, value] : settings) {
        count += itemCount(value);
    }
    return count;
}

std::string refusalText(const RefusedSetting& refused, std::size_t itemLimit) {
    const std::string limit = std::to_string(itemLimit) + " a settings file may hold";
    std::string text =
        "the setting \"" + refused.key + "\" holds " + std::to_string(refused.items) + " items";
    if (refused.items > itemLimit) {
        return text + ", more than the " + limit;
    }
    return text + ": with the settings before it, more than the " + limit;
}

}  // namespace platform
