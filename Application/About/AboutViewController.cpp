/*
 * Builds the About page in code and fills it from the view model. A static initialiser registers
 * the builder under the nib name; the controller's constructor passes that name to its base and
 * registers its button actions. The builder ties views and buttons to the controller by text
 * names, which must match those used for the outlets and actions. viewDidLoad then writes the icon
 * and texts, and button presses go to the raiser and displayers.
 */
#include "Application/About/AboutViewController.h"

#include "Platform/UI/Resources/Nib.h"
#include "Platform/UI/Views/View.h"
#include "Support/Base/BrokenInvariant.h"

namespace velmar {

using platform::Rect;
using namespace platform::ui;

namespace {

// The page is laid out for its own size; shown in a larger place (a tab of the preferences), it
// keeps that layout in the middle rather than in a corner.
class AboutPageView : public View {
public:
    using View::View;

    // Shifts the subviews by half the change in size. Growing from 380 by 300 to 500 by 400 moves
    // each by 60 and 50; going back moves them by -60 and -50, so repeated resizing returns them
    // to their places.
    void setFrame(Rect frame) override {
        // Read before the base class stores the new frame, since the shift is the difference
        // between the two.
        const Rect before = this->frame();
        View::setFrame(frame);
        const double dx = (frame.size.width - before.size.width) / 2;
        const double dy = (frame.size.height - before.size.height) / 2;
        // A pure move leaves the size alone, and subviews are placed relative to this view, so
        // they need no change.
        if (dx == 0 && dy == 0) {
            return;
        }
        for (const auto& subview : subviews()) {
            Rect moved = subview->frame();
            moved.origin.x += dx;
            moved.origin.y += dy;
            subview->setFrame(moved);
        }
    }
};

void buildAboutViewControllerNib(NibLoader& nib) {
    constexpr double width = 380;
    auto root = nib.make<AboutPageView>(Rect(0, 0, width, 300));
    // Centred by hand: (380 - 96) / 2 puts the left edge at 142.
    auto icon = nib.make<ImageView>(Rect((width - 96) / 2, 184, 96, 96));
    // Makes a text field that behaves as a plain label: no editing, selection, border or
    // background.
    auto centred = [&nib](Rect frame, double size) {
        auto field = nib.make<TextField>(frame);
        field->setEditable(false);
        field->setSelectable(false);
        field->setBordered(false);
        field->setDrawsBackground(false);
        field->setAlignment(platform::TextAlignment::center);
        field->setFont(platform::Font::systemFont(size));
        return field;
    };
    auto name = centred(Rect(20, 150, width - 40, 26), 20);
    auto version = centred(Rect(20, 126, width - 40, 18), 12);
    auto copyright = centred(Rect(20, 100, width - 40, 18), 11);
    // The three buttons fill the row: 20 to 120, 130 to 250 and 260 to 360, with gaps of 10 and a
    // margin of 20 on both sides of the 380.
    auto libraries = Button::pushButton("Libraries", Rect(20, 40, 100, 30));
    auto feedback = Button::pushButton("Give Feedback", Rect(130, 40, 120, 30));
    auto privacy = Button::pushButton("Privacy Policy", Rect(260, 40, 100, 30));
    for (const auto& view :
         std::vector<std::shared_ptr<View>>{icon, name, version, copyright, libraries, feedback, privacy}) {
        root->addSubview(view);
    }
    nib.connectOwner("view", root);
    nib.connectOwner("applicationIconImageView", icon);
    nib.connectOwner("applicationNameTextField", name);
    nib.connectOwner("applicationVersionTextField", version);
    nib.connectOwner("copyrightInformationTextField", copyright);
    // Of the three buttons only this one gets an outlet, because viewDidLoad may have to hide it.
    nib.connectOwner("feedbackButton", feedback);
    // The action names must be the same text that the controller's constructor passes to
    // addAction.
    nib.connectAction(libraries, "librariesPressed:", nib.owner());
    nib.connectAction(feedback, "feedbackPressed:", nib.owner());
    nib.connectAction(privacy, "privacyPressed:", nib.owner());
}

// Exists for its side effect: initialising it registers the builder at program start, before a
// controller asks for the nib by name.
[[maybe_unused]] const bool aboutViewControllerNibRegistered = [] {
    Nib::registerNib(AboutViewController::nibName, buildAboutViewControllerNib);
    return true;
}();

}  // namespace

AboutViewController::AboutViewController() : ViewController(nibName) {
    addAction("librariesPressed:", &AboutViewController::librariesPressed);
    addAction("feedbackPressed:", &AboutViewController::feedbackPressed);
    addAction("privacyPressed:", &AboutViewController::privacyPressed);
}

// The coder route cannot supply the view model and displayers, so it ends in a broken invariant.
AboutViewController::AboutViewController(const Coder& coder) : ViewController(coder) {
    base::stopOnBrokenInvariant("init(coder:) has not been implemented");
}

void AboutViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // Checked up front because the lines below read the optional without testing it again.
    if (!aboutViewModel) {
        base::stopOnBrokenInvariant("AboutViewController: aboutViewModel is set before the view loads");
    }
    applicationIconImageView->setImage(aboutViewModel->icon());
    applicationNameTextField->setStringValue(aboutViewModel->name());
    applicationVersionTextField->setStringValue("Version " + aboutViewModel->version());
    copyrightInformationTextField->setStringValue(aboutViewModel->copyright());
    // The displayer is looked at only here, so setting one after the view has loaded does not
    // bring the button back.
    feedbackButton->setHidden(feedbackDisplayer == nullptr);
}

void AboutViewController::librariesPressed(const std::shared_ptr<Object>&) {
    // Not checked for null, unlike the feedback displayer: whoever makes the controller must set
    // the raiser, and the same goes for the privacy displayer.
    librariesRaiser->raise();
}

void AboutViewController::feedbackPressed(const std::shared_ptr<Object>&) {
    // The button is hidden without a displayer, but the action can still be called directly, so it
    // checks for itself.
    if (feedbackDisplayer) {
        feedbackDisplayer->displayFeedback(nullptr);
    }
}

void AboutViewController::privacyPressed(const std::shared_ptr<Object>&) {
    privacyDisplayer->display();
}

}  // namespace velmar
