#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/UI/Resources/Coder.h"
#include "Platform/UI/Resources/Object.h"

// The classes an interface file can name: each is made through its decoding constructor
// (T(const Coder&)). A class made only in code either is not registered or stops the process in
// its decoding constructor.
//
//     ui::ClassRegistry::registerClass<WindowSwitcherCollectionViewItem>("WindowSwitcherCollectionViewItem");
namespace platform::ui {

class ClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<Object>(const Coder&)>;

    template <class T>
    static void registerClass(std::string name) {
        add(std::move(name), [](const Coder& coder) { return std::make_shared<T>(coder); });
    }
    static void add(std::string name, Factory factory);
    static bool isRegistered(std::string_view name);
    // Makes an object of a registered class; an unknown class stops the process.
    static std::shared_ptr<Object> instantiate(std::string_view name, const Coder& coder);
};

}  // namespace platform::ui
