#pragma once

#include <functional>
#include <memory>

#include "Application/PostOnboarding/InstallChoiceModel.h"
#include "Platform/Foundation/AttributedString.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Resources/Nib.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Windows/ViewController.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/Observable.h"
#include "Support/Rx/Unit.h"

namespace velmar {

// What the post-onboarding window and the end of the tutorial share of their page: the styled text,
// the two checkboxes of which exactly one shows (checked), and the start button.
namespace installchoiceview {

// The page's layout: a text, the two checkboxes and the start button, connected to the owner's
// outlets "mainTextField", "intallAndStartAtLoginCheckbox", "startAtLoginCheckbox" and
// "startButton", laid out in a view of `size`; the button sends no action (it is read as a
// stream).
void buildNib(platform::ui::NibLoader& nib, const char* startButtonTitle, platform::Size size);

// A checkbox counts as checked in the on state only (mixed counts as unchecked).
rx::Observable<bool> checkedStates(const std::shared_ptr<platform::ui::Button>& checkbox);

// Shows the install checkbox (checked) when the application is not installed, else the start at
// login one (checked); the other is unchecked and hidden.
void setCheckboxes(bool isApplicationInstalled,
                   const std::shared_ptr<platform::ui::Button>& intallAndStartAtLoginCheckbox,
                   const std::shared_ptr<platform::ui::Button>& startAtLoginCheckbox);

// Binds a page to its model, in this order: the three streams are made from the checkboxes and the
// start button; the checkboxes are set from where the application lives; each applied choice closes
// the page's window (the page is held weakly); last the model follows the streams. The page's
// subscriptions go into `disposeBag`.
void bindPage(InstallChoiceModel& model,
              const std::shared_ptr<platform::ui::ViewController>& page,
              const std::shared_ptr<platform::ui::Button>& intallAndStartAtLoginCheckbox,
              const std::shared_ptr<platform::ui::Button>& startAtLoginCheckbox,
              const std::shared_ptr<platform::ui::Button>& startButton,
              rx::DisposeBag& disposeBag);

}  // namespace installchoiceview
}  // namespace velmar
