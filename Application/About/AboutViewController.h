#pragma once

#include <memory>
#include <optional>

#include "Application/About/AboutViewModel.h"
#include "Application/About/LibrariesRaiser.h"
#include "Application/About/PrivacyDisplayer.h"
#include "Application/Util/FeedbackDisplayer.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Images/ImageView.h"
#include "Platform/UI/Resources/Outlet.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Windows/ViewController.h"

namespace velmar {

// The About view: the application's icon, name, "Version " and its version, and copyright, read
// once when the view loads; buttons that open the libraries window, the feedback window (shown only
// when there is one) and the privacy policy. Main thread.
class AboutViewController final : public platform::ui::ViewController {
public:
    static constexpr const char* nibName = "About";

    AboutViewController();
    // Made only in code.
    explicit AboutViewController(const platform::ui::Coder& coder);

    void viewDidLoad() override;

    void librariesPressed(const std::shared_ptr<platform::ui::Object>& sender);
    void feedbackPressed(const std::shared_ptr<platform::ui::Object>& sender);
    void privacyPressed(const std::shared_ptr<platform::ui::Object>& sender);

    // Set right after the controller is made, before its view loads; the feedback displayer only
    // when the program has one.
    std::optional<AboutViewModel> aboutViewModel;
    std::shared_ptr<LibrariesRaiser> librariesRaiser;
    std::shared_ptr<FeedbackDisplayer> feedbackDisplayer;
    std::shared_ptr<PrivacyDisplayer> privacyDisplayer;

    platform::ui::Outlet<platform::ui::ImageView> applicationIconImageView{this, "applicationIconImageView"};
    platform::ui::Outlet<platform::ui::TextField> applicationNameTextField{this, "applicationNameTextField"};
    platform::ui::Outlet<platform::ui::TextField> applicationVersionTextField{this,
                                                                              "applicationVersionTextField"};
    platform::ui::Outlet<platform::ui::TextField> copyrightInformationTextField{
        this, "copyrightInformationTextField"};
    platform::ui::Outlet<platform::ui::Button> feedbackButton{this, "feedbackButton"};
};

}  // namespace velmar
