/*
 * Registers five view classes during static initialization, so that they can be found by name
 * without any code here being called. Each string has to stay equal to the class name used in the
 * interface files, so renaming a class means changing both.
 */
#include "Application/Switcher/MixedList/View/WindowImageCollectionViewItem.h"
#include "Application/Switcher/MixedList/View/WindowImageCollectionViewProcessBox.h"
#include "Application/Switcher/MixedList/View/WindowImageCollectionViewProcessIcon.h"
#include "Application/Switcher/MixedList/View/WindowSwitcherCollectionViewItem.h"
#include "Application/Switcher/MixedList/View/WindowSwitcherCollectionViewSectionHeader.h"
#include "Platform/UI/Resources/ClassRegistry.h"

// The switcher's classes that only interface files make, registered by their names.
namespace velmar {
namespace {

// The value is never read; it exists so that its initializer runs the registrations, and the
// attribute silences the unused warning.
[[maybe_unused]] const bool classesRegistered = [] {
    using platform::ui::ClassRegistry;
    ClassRegistry::registerClass<WindowSwitcherCollectionViewItem>("WindowSwitcherCollectionViewItem");
    ClassRegistry::registerClass<WindowImageCollectionViewItem>("WindowImageCollectionViewItem");
    ClassRegistry::registerClass<WindowSwitcherCollectionViewSectionHeader>("WindowSwitcherCollectionViewSectionHeader");
    ClassRegistry::registerClass<WindowImageCollectionViewProcessBox>("WindowImageCollectionViewProcessBox");
    ClassRegistry::registerClass<WindowImageCollectionViewProcessIcon>("WindowImageCollectionViewProcessIcon");
    return true;
}();

}  // namespace
}  // namespace velmar
