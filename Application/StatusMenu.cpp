/*
 * Builds the status menu when its nib is loaded and turns clicks on its items into calls on
 * collaborator objects. A builder registered during static initialization creates the items and
 * ties each action string to the menu, and declareActions binds the same strings to member
 * functions. The collaborators are public shared pointers that may still be null when a click or a
 * refresh comes. Preferences, About and the window report then do nothing, while feedback, update
 * check and quit treat it as a broken invariant.
 */
#include "Application/StatusMenu.h"

#include "Application/About/AboutRaiser.h"
#include "Application/Diagnostics/ExtraneousWindow/DisplaysExtraneousWindowReporter.h"
#include "Application/Dialogs/Quit/DisplaysQuitDialog.h"
#include "Application/Preferences/PreferencesRaiser.h"
#include "Application/Util/ChecksForUpdates.h"
#include "Application/Util/FeedbackDisplayer.h"
#include "Platform/UI/Resources/Nib.h"
#include "Support/Base/BrokenInvariant.h"

namespace velmar {

using namespace platform::ui;

namespace {

// The lambda is called for its side effect; the bool only gives that call a namespace-scope
// variable to initialize.
[[maybe_unused]] const bool statusMenuNibRegistered = [] {
    Nib::registerNib(StatusMenu::nibName, [](NibLoader& nib) {
        auto menu = nib.instantiate<StatusMenu>();
        // Returns the item so that the caller can add a key equivalent or connect it to an outlet.
        auto add = [&](std::string title, Selector action) {
            auto item = nib.make<MenuItem>(std::move(title));
            menu->addItem(item);
            nib.connectAction(item, action, menu);
            return item;
        };
        add("Preferences…", "preferencesSelected:")->setKeyEquivalent(",");
        add("About Velmar", "aboutSelected:");
        menu->addItem(MenuItem::separator());
        auto feedback = add("Send Feedback…", "feedbackSelected:");
        add("Check for Updates…", "checkForUpdatesSelected:");
        auto report = add("Report a Window That Should Not Be Listed…", "reportExtraneousWindowSelected:");
        menu->addItem(MenuItem::separator());
        add("Quit Velmar", "quitSelected:")->setKeyEquivalent("q");
        // These names must equal the ones the two outlets are declared with in the header, since
        // validateMenuItem and update find the items through them.
        nib.connect(menu, "feedbackMenuItem", feedback);
        nib.connect(menu, "reportExtraneousWindowMenuItem", report);
    });
    return true;
}();

// Turns a pointer that must be set into a reference. The second argument completes the message, so
// "quit dialog displayer" gives "the status menu has no quit dialog displayer". The dereference
// relies on the stop call not returning.
template <class T>
T& required(const std::shared_ptr<T>& collaborator, const char* what) {
    if (!collaborator) {
        base::stopOnBrokenInvariant(std::string("the status menu has no ") + what);
    }
    return *collaborator;
}

}  // namespace

StatusMenu::StatusMenu(std::string title) : Menu(std::move(title)) {
    declareActions();
}

StatusMenu::StatusMenu(const Coder& coder) : Menu(coder) {
    declareActions();
}

// Called by both constructors, so a menu made from a title and one made from a coder answer the
// same actions.
void StatusMenu::declareActions() {
    addAction("preferencesSelected:", &StatusMenu::preferencesSelected);
    addAction("aboutSelected:", &StatusMenu::aboutSelected);
    addAction("feedbackSelected:", &StatusMenu::feedbackSelected);
    addAction("checkForUpdatesSelected:", &StatusMenu::checkForUpdatesSelected);
    addAction("reportExtraneousWindowSelected:", &StatusMenu::reportExtraneousWindowSelected);
    addAction("quitSelected:", &StatusMenu::quitSelected);
}

void StatusMenu::preferencesSelected(const std::shared_ptr<Object>&) {
    if (preferencesRaiser) {
        preferencesRaiser->raise();
    }
}

void StatusMenu::aboutSelected(const std::shared_ptr<Object>&) {
    if (aboutRaiser) {
        aboutRaiser->raise();
    }
}

void StatusMenu::feedbackSelected(const std::shared_ptr<Object>&) {
    required(feedbackDisplayer, "feedback displayer").displayFeedback({});
}

void StatusMenu::checkForUpdatesSelected(const std::shared_ptr<Object>&) {
    required(checksForUpdates, "update checker").checkForUpdates();
}

void StatusMenu::reportExtraneousWindowSelected(const std::shared_ptr<Object>&) {
    if (displaysExtraneousWindowReporter) {
        displaysExtraneousWindowReporter->display();
    }
}

void StatusMenu::quitSelected(const std::shared_ptr<Object>&) {
    required(displaysQuitDialog, "quit dialog displayer").display(nullptr);
}

// Returns false for one case only: the item is the connected report item and its displayer is
// null. Testing the locked outlet first keeps a null item from matching an empty outlet.
bool StatusMenu::validateMenuItem(const std::shared_ptr<MenuItem>& item) {
    auto report = reportExtraneousWindowMenuItem.lock();
    return !(report && item == report && !displaysExtraneousWindowReporter);
}

// Recomputed on every update, so the feedback item appears or disappears as the displayer is set
// or cleared.
void StatusMenu::update() {
    Menu::update();
    if (auto feedback = feedbackMenuItem.lock()) {
        feedback->setHidden(!feedbackDisplayer);
    }
}

}  // namespace velmar
