/*
 * Gathers a report from three sources: the switcher's item, the accessibility attributes of its
 * element and the window server's list for its process. Both system sources deliver platform
 * values, which one recursive conversion turns into error-info values. A source that yields
 * nothing leaves its part empty, and the report is still made.
 */
#include "Application/Diagnostics/ExtraneousWindow/UserReportedExtraneousWindowErrorEventFactory.h"

#include <any>

#include "Platform/WindowServer/WindowList.h"

namespace velmar {

using analytics::ErrorUserInfoValue;
using platform::Value;

// Recurses through lists and dictionaries, so a dictionary holding a list of numbers keeps that
// shape. The kind is checked first, which is why the boolean, text, list and dictionary cases
// dereference their accessors directly.
ErrorUserInfoValue errorUserInfoValue(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::boolean:
            return *value.asBoolean();
        case Value::Kind::integer:
            // Signed and unsigned integers have separate cases so that a large unsigned value
            // isn't forced through a signed type; a failed read gives 0.
            return value.numberAs<std::int64_t>().value_or(0);
        case Value::Kind::unsignedInteger:
            return value.numberAs<std::uint64_t>().value_or(0);
        case Value::Kind::real:
            return value.asReal().value_or(0);
        case Value::Kind::text:
            return *value.asText();
        case Value::Kind::list: {
            ErrorUserInfoValue::Array array;
            for (const auto& element : *value.asList()) {
                array.push_back(errorUserInfoValue(element));
            }
            return array;
        }
        case Value::Kind::dictionary: {
            ErrorUserInfoValue::Dictionary dictionary;
            for (const auto& [key, element] : *value.asDictionary()) {
                dictionary.emplace(key, errorUserInfoValue(element));
            }
            return dictionary;
        }
        case Value::Kind::object:
            break;
    }
    // Objects have no plain counterpart, so the value itself travels in the std::any next to its
    // description as readable text.
    return analytics::ErrorUserInfoObject{std::any(value), value.description()};
}

namespace {

// The window server's information on the windows of one process, in its order.
ErrorUserInfoValue::Array windowInfoOfProcess(Pid pid) {
    ErrorUserInfoValue::Array windows;
    auto list = platform::windowserver::copyWindowInfoOfProcess(pid);
    // A missing list and a value that isn't a list both end as null here and give an empty array.
    const auto* entries = list ? list->asList() : nullptr;
    if (!entries) {
        return windows;
    }
    for (const auto& entry : *entries) {
        // Entries that aren't dictionaries are skipped, so every element of the result can be read
        // by key.
        if (entry.asDictionary()) {
            windows.push_back(errorUserInfoValue(entry));
        }
    }
    return windows;
}

}  // namespace

std::shared_ptr<const UserReportedExtraneousWindowErrorEvent>
UserReportedExtraneousWindowErrorEventFactory::makeErrorEvent(const WindowMixedListDataItem& item) const {
    ErrorUserInfoValue::Dictionary attributes;
    if (item.window->element) {
        if (auto read = accessibilityAPI->allAttributes(*item.window->element)) {
            for (const auto& [name, value] : *read) {
                // An attribute without a value keeps its name with an empty value, which tells it
                // apart from an attribute the element doesn't have.
                attributes.emplace(name, value ? errorUserInfoValue(*value) : ErrorUserInfoValue());
            }
        }
    }
    return std::make_shared<const UserReportedExtraneousWindowErrorEvent>(
        item.window->title, std::move(attributes), windowInfoOfProcess(item.process->pid),
        item.window->windowID, static_cast<std::int32_t>(item.process->pid), item.process->name);
}

}  // namespace velmar
