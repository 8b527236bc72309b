#include "Frameworks/UpdateKit/AppcastUpdater.h"

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/JsonNesting.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Windows/Alert.h"

namespace updatekit {

namespace {

using Json = nlohmann::json;

std::optional<std::string> infoString(const platform::Bundle& bundle, const char* key) {
    if (const auto* value = bundle.objectForInfoDictionaryKey(key)) {
        return platform::stringFromProperty(*value);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Version> Version::parse(const std::string& text) {
    Version version;
    std::size_t i = 0;
    while (true) {
        std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
        }
        if (i == start || i - start > 9) {
            return std::nullopt;
        }
        version.parts.push_back(std::stoul(text.substr(start, i - start)));
        if (i < text.size() && text[i] == '.' && version.parts.size() < 16) {
            ++i;
            continue;
        }
        break;
    }
    if (i < text.size()) {
        if (text[i] != '-' || i + 1 == text.size() || text.size() > 64) {
            return std::nullopt;
        }
        version.suffix = text.substr(i + 1);
    }
    while (version.parts.size() > 1 && version.parts.back() == 0) {
        version.parts.pop_back();
    }
    return version;
}

int Version::compare(const Version& a, const Version& b) {
    for (std::size_t i = 0; i < std::max(a.parts.size(), b.parts.size()); ++i) {
        unsigned long x = i < a.parts.size() ? a.parts[i] : 0;
        unsigned long y = i < b.parts.size() ? b.parts[i] : 0;
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    if (a.suffix.empty() != b.suffix.empty()) {
        return a.suffix.empty() ? 1 : -1;
    }
    return a.suffix.compare(b.suffix) < 0 ? -1 : (a.suffix == b.suffix ? 0 : 1);
}

AppcastUpdater::AppcastUpdater(platform::Bundle bundle) : bundle_(std::move(bundle)) {
    if (auto address = infoString(bundle_, bundleAppcastURLKey)) {
        platform::UserDefaults::standard().registerDefaults({{appcastURLKey, platform::Value(*address)}});
    }
}

std::shared_ptr<AppcastUpdater> AppcastUpdater::forBundle(const platform::Bundle& bundle) {
    static std::mutex mutex;
    static auto* updaters = new std::map<std::string, std::weak_ptr<AppcastUpdater>>();
    std::lock_guard lock(mutex);
    auto& slot = (*updaters)[bundle.path()];
    auto updater = slot.lock();
    if (!updater) {
        updater = std::make_shared<AppcastUpdater>(bundle);
        slot = updater;
    }
    return updater;
}

AppcastUpdater::Result AppcastUpdater::check() const {
    Result result;
    result.currentVersion = infoString(bundle_, "CFBundleShortVersionString").value_or("0");
    auto fail = [&](std::string problem) {
        result.outcome = Outcome::failed;
        result.problem = std::move(problem);
        return result;
    };
    auto current = Version::parse(result.currentVersion);
    if (!current) {
        return fail("the running version \"" + result.currentVersion + "\" is not a version number");
    }
    auto address = platform::UserDefaults::standard().stringForKey(appcastURLKey);
    if (!address || address->empty()) {
        return fail(std::string("no appcast address is set (") + appcastURLKey + ")");
    }
    auto url = platform::URL::parse(*address);
    if (!url || !url->isFileURL()) {
        return fail("the appcast " + *address + " is not a file URL; only local appcasts can be read");
    }
    const std::string path = url->path();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return fail("the appcast " + path + " cannot be read");
    }
    std::string text;
    char buffer[65536];
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(file.gcount()));
        if (text.size() > maximumAppcastBytes) {
            return fail("the appcast " + path + " is larger than 1 MiB");
        }
    }
    if (file.bad()) {
        return fail("the appcast " + path + " cannot be read");
    }
    if (platform::jsonNestsDeeperThan(text)) {
        return fail("the appcast " + path + " nests too deeply");
    }
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("items") || !json["items"].is_array()) {
        return fail("the appcast " + path + " is not a JSON object with a list of \"items\"");
    }
    std::optional<Version> newest;
    for (const auto& item : json["items"]) {
        if (!item.is_object() || !item.contains("version") || !item["version"].is_string()) {
            continue;
        }
        const std::string text = item["version"].get<std::string>();
        auto version = Version::parse(text);
        if (version && (!newest || Version::compare(*version, *newest) > 0)) {
            newest = version;
            result.newestVersion = text;
        }
    }
    if (!newest) {
        return fail("the appcast " + path + " lists no valid version");
    }
    result.outcome =
        Version::compare(*newest, *current) > 0 ? Outcome::newerVersionAvailable : Outcome::upToDate;
    return result;
}

void AppcastUpdater::checkForUpdates(const void*) {
    ++checks_;
    const Result result = check();
    const std::string name = infoString(bundle_, "CFBundleName").value_or("Velmar");
    platform::ui::Alert alert;
    switch (result.outcome) {
        case Outcome::upToDate:
            alert.setMessageText(name + " is up to date");
            alert.setInformativeText(name + " " + result.currentVersion +
                                     " is the newest version available.");
            alert.setAlertStyle(platform::ui::AlertStyle::informational);
            break;
        case Outcome::newerVersionAvailable:
            alert.setMessageText("A newer version of " + name + " is available");
            alert.setInformativeText(name + " " + *result.newestVersion + " is available; you have " +
                                     result.currentVersion + ".");
            alert.setAlertStyle(platform::ui::AlertStyle::informational);
            break;
        case Outcome::failed:
            alert.setMessageText("Updates could not be checked");
            alert.setInformativeText("Try again later.");
            alert.setAlertStyle(platform::ui::AlertStyle::warning);
            break;
    }
    if (logger_) {
        logger_->info(
            [&] {
                return std::string("Checked for updates. outcome=") +
                       (result.outcome == Outcome::upToDate                ? "upToDate"
                        : result.outcome == Outcome::newerVersionAvailable ? "newerVersionAvailable"
                                                                           : "failed") +
                       " current=" + result.currentVersion + " newest=" + result.newestVersion.value_or("") +
                       (result.problem.empty() ? "" : " problem=" + result.problem);
            },
            "checkForUpdates(_:)");
    }
    alert.addButton("OK");
    alert.runModal();
}

}  // namespace updatekit
