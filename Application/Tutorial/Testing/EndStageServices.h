#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Application/Installer/ChecksIfApplicationInstalled.h"
#include "Application/Installer/InstallsApplication.h"
#include "Application/Tutorial/Stages/EndOfTutorialStage.h"
#include "Application/Util/StartupManager.h"
#include "Frameworks/Analytics/Testing/RecordingAnalyticsEventTracker.h"
#include "Support/Logging/NullLogger.h"

namespace velmar::testing {

// The answer can be changed between calls, and the count shows how often it was asked for.
class FixedInstalledCheck final : public ChecksIfApplicationInstalled {
public:
    explicit FixedInstalledCheck(bool installed) : installed(installed) {}
    bool isInstalled() override {
        ++calls;
        return installed;
    }
    bool installed;
    int calls = 0;
};

// An installer that answers as told (a successful move would end the process; here it returns).
class RecordingInstaller final : public InstallsApplication {
public:
    InstallsApplicationResult install(const std::set<InstallsApplicationOption>& options) override {
        // Recorded before answering, so the options of a call told to fail are kept too.
        calls.push_back(options);
        return result;
    }
    InstallsApplicationResult result = InstallsApplicationResult::success;
    std::vector<std::set<InstallsApplicationOption>> calls;
};

// Until a test sets a page the answer is empty, which plays a page that cannot be read.
class FixedEndPage final : public GetsEndOfTutorialHTML {
public:
    std::optional<std::string> getEndOfTutorialHTML(bool installed, bool complete) override {
        // Uses the production naming rule and keeps the last request only: installed true and
        // complete false leaves AbandonTutorialInstalled here.
        asked = DefaultEndOfTutorialHTMLGetter::pageName(installed, complete);
        return page;
    }
    std::optional<std::string> page;
    std::string asked;
};

// The services of the end stages, with doubles where the tests look.
struct EndStageServices {
    std::shared_ptr<FixedInstalledCheck> installed = std::make_shared<FixedInstalledCheck>(true);
    std::shared_ptr<RecordingInstaller> installer = std::make_shared<RecordingInstaller>();
    std::shared_ptr<analytics::RecordingAnalyticsEventTracker> analytics =
        std::make_shared<analytics::RecordingAnalyticsEventTracker>();
    std::shared_ptr<FixedEndPage> page = std::make_shared<FixedEndPage>();
    std::shared_ptr<StartupManager> startupManager;

    explicit EndStageServices(
        platform::URL applicationURL = platform::URL::fileURL("/Applications/Velmar.app"))
        : startupManager(
              std::make_shared<StartupManager>(applicationURL, std::make_shared<logging::NullLogger>())) {}

    std::shared_ptr<EndOfTutorialStageFactory> factory(bool complete) const {
        // Each call makes a new factory over the same doubles, so completed and abandoned stages
        // record into one place.
        auto made = std::make_shared<EndOfTutorialStageFactory>();
        made->log = std::make_shared<logging::NullLogger>();
        made->checksIfApplicationInstalled = installed;
        made->installsApplication = installer;
        made->startupManager = startupManager;
        made->analyticsEventTracker = analytics;
        made->isTutorialComplete = complete;
        made->getsEndOfTutorialHTML = page;
        return made;
    }
};

}  // namespace velmar::testing
