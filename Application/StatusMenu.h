#pragma once

#include <memory>

#include "Platform/UI/Controls/Menu.h"
#include "Platform/UI/Controls/MenuItem.h"
#include "Platform/UI/Resources/Outlet.h"

namespace velmar {

class AboutRaiser;
class ChecksForUpdates;
class DisplaysExtraneousWindowReporter;
class DisplaysQuitDialog;
class FeedbackDisplayer;
class PreferencesRaiser;

// The menu of the status item, loaded from the nib "StatusMenu": preferences, About, feedback,
// update check, extraneous-window report and quit, each item sending its action to the menu.
// The feedback item is hidden while there is no feedback displayer; the report item is disabled
// until window tracking has started and handed over the reporter.
class StatusMenu final : public platform::ui::Menu, public platform::ui::MenuItemValidation {
public:
    static constexpr const char* nibName = "StatusMenu";

    explicit StatusMenu(std::string title = {});
    explicit StatusMenu(const platform::ui::Coder& coder);

    void preferencesSelected(const std::shared_ptr<platform::ui::Object>& sender);
    void aboutSelected(const std::shared_ptr<platform::ui::Object>& sender);
    void feedbackSelected(const std::shared_ptr<platform::ui::Object>& sender);
    void checkForUpdatesSelected(const std::shared_ptr<platform::ui::Object>& sender);
    void reportExtraneousWindowSelected(const std::shared_ptr<platform::ui::Object>& sender);
    void quitSelected(const std::shared_ptr<platform::ui::Object>& sender);

    bool validateMenuItem(const std::shared_ptr<platform::ui::MenuItem>& item) override;
    void update() override;

    std::shared_ptr<PreferencesRaiser> preferencesRaiser;
    std::shared_ptr<AboutRaiser> aboutRaiser;
    std::shared_ptr<FeedbackDisplayer> feedbackDisplayer;
    std::shared_ptr<ChecksForUpdates> checksForUpdates;
    std::shared_ptr<DisplaysQuitDialog> displaysQuitDialog;
    std::shared_ptr<DisplaysExtraneousWindowReporter> displaysExtraneousWindowReporter;

    platform::ui::Outlet<platform::ui::MenuItem> feedbackMenuItem{this, "feedbackMenuItem"};
    platform::ui::Outlet<platform::ui::MenuItem> reportExtraneousWindowMenuItem{
        this, "reportExtraneousWindowMenuItem"};

private:
    void declareActions();
};

}  // namespace velmar
