#pragma once

#include <memory>

#include "Platform/UI/Resources/Object.h"
#include "Platform/UI/Windows/Event.h"

// A responder takes events and actions and passes what it does not handle to its next responder:
// a view's next responder is its view controller when it is one's view, else its superview; a
// view controller's is its view's superview (or the window for a content view); a window's is
// its window controller. Every event method's default passes the event on.
namespace platform::ui {

class Responder : public Object {
public:
    // The responder that gets what this one passes on; by default the one of the structure above
    // (see the subclasses), unless one was set.
    virtual std::shared_ptr<Responder> nextResponder() const;
    void setNextResponder(const std::shared_ptr<Responder>& responder) { nextResponder_ = responder; }

    // First-responder status: a window asks these when focus moves.
    virtual bool acceptsFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return true; }
    // Saying no keeps the focus where it is.
    virtual bool resignFirstResponder() { return true; }

    virtual void keyDown(const Event& event);
    virtual void keyUp(const Event& event);
    virtual void flagsChanged(const Event& event);
    virtual void mouseDown(const Event& event);
    virtual void mouseUp(const Event& event);
    virtual void mouseDragged(const Event& event);
    virtual void rightMouseDown(const Event& event);
    virtual void mouseMoved(const Event& event);
    virtual void mouseEntered(const Event& event);
    virtual void mouseExited(const Event& event);
    virtual void scrollWheel(const Event& event);
    virtual void cursorUpdate(const Event& event);

    // Runs the action on this responder or the first next responder that has it; false when none.
    bool tryToPerform(const Selector& action, const std::shared_ptr<Object>& sender);
    // A command of the text system ("moveUp:"): performed by the first responder up the chain
    // that has it as an action; nothing happens when none does.
    virtual void doCommand(const Selector& command);

protected:
    Responder() = default;

private:
    std::weak_ptr<Responder> nextResponder_;
};

}  // namespace platform::ui
