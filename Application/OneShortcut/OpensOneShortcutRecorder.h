/*
 * An interface with a single call, so callers can ask for the recorder without depending on what
 * shows it.
 */
#pragma once

namespace velmar {

class OpensOneShortcutRecorder {
public:
    virtual ~OpensOneShortcutRecorder() = default;

    virtual void open() = 0;
};

}  // namespace velmar
