#pragma once

namespace velmar {

// How the parts of a switcher that end it ask its window to hide: the item shower with
// `actionComplete` true (a choice was made), the views with false (the user cancelled).
class SwitcherShouldCloseListener {
public:
    virtual ~SwitcherShouldCloseListener() = default;

    virtual void switcherShouldClose(bool actionComplete) = 0;
    // After a choice that brought nothing to the front (the chosen window's application is gone, a
    // launch failed): the switcher gives key status back as a cancel does. Nothing by default.
    virtual void switcherChoiceActivatedNothing() {}
};

}  // namespace velmar
