/*
 * Lets a caller close the recorder without knowing what shows it.
 */
#pragma once

namespace velmar {

class ClosesOneShortcutRecorder {
public:
    virtual ~ClosesOneShortcutRecorder() = default;

    virtual void close() = 0;
};

}  // namespace velmar
