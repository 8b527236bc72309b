/*
 * Lets a caller show the recorder window without knowing its concrete class.
 */
#pragma once

namespace velmar {

class DisplaysOneShortcutRecorderWindow {
public:
    virtual ~DisplaysOneShortcutRecorderWindow() = default;

    virtual void display() = 0;
};

}  // namespace velmar
