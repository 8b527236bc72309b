/*
 * Builds the shared page and wires it to its model. Control states flow from the checkboxes
 * through checkedStates() into the model, and completion flows back from the model to close the
 * window. The initial checkbox states follow from whether the application is installed, so just
 * one of the two choices is offered.
 */
#include "Application/PostOnboarding/InstallChoiceView.h"

#include "Platform/UI/Windows/Window.h"

namespace velmar::installchoiceview {

using platform::Rect;
using namespace platform::ui;

void buildNib(NibLoader& nib, const char* startButtonTitle, platform::Size size) {
    // Leaves a margin of 30 on both sides. For a size of 480 by 300, the width is 420 and the text
    // spans from y 100 to 280, 20 below the top edge.
    const double width = size.width - 60;
    auto root = nib.make<View>(Rect(0, 0, size.width, size.height));
    auto text = nib.make<TextField>(Rect(30, 100, width, size.height - 120));
    text->setEditable(false);
    text->setSelectable(false);
    text->setBordered(false);
    text->setDrawsBackground(false);
    auto install =
        Button::checkbox("Move Velmar to Applications and start it when I log in", Rect(30, 66, width, 20));
    // Has the same frame as the install checkbox: the two take turns in one place, which works
    // because setCheckboxes() hides one of them.
    auto startAtLogin = Button::checkbox("Start Velmar when I log in", Rect(30, 66, width, 20));
    // Starts 150 from the right edge and is 120 wide, so it ends at the same margin of 30.
    auto start = Button::pushButton(startButtonTitle, Rect(size.width - 150, 16, 120, 32));
    // The Return key presses the start button.
    start->setKeyEquivalent("\r");
    for (const auto& view :
         std::initializer_list<std::shared_ptr<View>>{text, install, startAtLogin, start}) {
        root->addSubview(view);
    }
    // The strings have to match the owner's outlet names letter for letter.
    nib.connectOwner("view", root);
    nib.connectOwner("mainTextField", text);
    nib.connectOwner("intallAndStartAtLoginCheckbox", install);
    nib.connectOwner("startAtLoginCheckbox", startAtLogin);
    nib.connectOwner("startButton", start);
}

rx::Observable<bool> checkedStates(const std::shared_ptr<Button>& checkbox) {
    return checkbox->rxState().map([](ControlStateValue state) { return state == controlstate::on; });
}

// The hidden checkbox is also switched off, so it cannot add a choice that the user does not see.
// When the application is not installed and the user clears the visible install checkbox, both are
// off and InstallChoice::apply() takes its last branch.
void setCheckboxes(bool isApplicationInstalled,
                   const std::shared_ptr<Button>& intallAndStartAtLoginCheckbox,
                   const std::shared_ptr<Button>& startAtLoginCheckbox) {
    intallAndStartAtLoginCheckbox->setState(isApplicationInstalled ? controlstate::off : controlstate::on);
    intallAndStartAtLoginCheckbox->setHidden(isApplicationInstalled);
    startAtLoginCheckbox->setState(isApplicationInstalled ? controlstate::on : controlstate::off);
    startAtLoginCheckbox->setHidden(!isApplicationInstalled);
}

void bindPage(InstallChoiceModel& model,
              const std::shared_ptr<ViewController>& page,
              const std::shared_ptr<Button>& intallAndStartAtLoginCheckbox,
              const std::shared_ptr<Button>& startAtLoginCheckbox,
              const std::shared_ptr<Button>& startButton,
              rx::DisposeBag& disposeBag) {
    InstallChoiceModel::EventProvider events{checkedStates(intallAndStartAtLoginCheckbox),
                                             checkedStates(startAtLoginCheckbox), startButton->rxTap()};
    setCheckboxes(model.isApplicationInstalled(), intallAndStartAtLoginCheckbox, startAtLoginCheckbox);
    std::weak_ptr<ViewController> weakPage = page;
    // Subscribed before the model starts listening to the button, because a publish subject does
    // not repeat past events to later subscribers.
    model.completeSubject.asObservable()
        .subscribe([weakPage](const rx::Unit&) {
            // A page that is already gone, or whose view is in no window, has nothing to close.
            if (auto page = weakPage.lock()) {
                if (auto window = page->view()->window()) {
                    window->close();
                }
            }
        })
        .disposed(disposeBag);
    model.bind(events);
}

}  // namespace velmar::installchoiceview
