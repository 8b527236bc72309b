#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Application/Util/ChecksForUpdates.h"
#include "Application/Util/FeedbackDisplayer.h"
#include "Application/Util/Initiator.h"
#include "Frameworks/Analytics/AnalyticsEventTracker.h"
#include "Frameworks/Analytics/Testing/RecordingAnalyticsEventTracker.h"
#include "Frameworks/Analytics/Testing/RecordingErrorEventTracker.h"
#include "Support/DI/Assembly.h"

namespace velmar::testing {

// What happened, in order, as the shell's doubles saw it ("initiate", "track:application_started", ...).
struct ShellJournal {
    std::vector<std::string> entries;
    void add(std::string entry) { entries.push_back(std::move(entry)); }
};

// A feedback window that completes when the test says so.
class TestFeedbackDisplayer final : public FeedbackDisplayer {
public:
    void displayFeedback(Completion completion) override {
        ++displayCount;
        completions.push_back(std::move(completion));
    }
    int displayCount = 0;
    std::vector<Completion> completions;
};

// The executable's services as a test supplies them, first in the root assembler: a journaling
// initiator, update checker and feedback displayer (unless left out), and an analytics tracker that
// records and journals each event by name, and an error tracker that records each error event.
//
// With `replaceStartUpServices`, its load step (which runs after every assembly has registered)
// replaces the services the start-up calls with journaling doubles: the hotkey framework's four
// start services, the first-launch flag (over the real one), the window-tracker starter, the
// onboarding opener, start at login and the status menu, so that a test reads the start-up order.
class ShellTestTargetAssembly final : public di::Assembly {
public:
    struct Options {
        bool withFeedbackDisplayer = true;
        bool replaceStartUpServices = false;
    };

    explicit ShellTestTargetAssembly(Options options);

    void assemble(di::Container& container) override;
    void loaded(di::Resolver& resolver) override;

    const std::shared_ptr<ShellJournal> journal = std::make_shared<ShellJournal>();
    const std::shared_ptr<analytics::RecordingAnalyticsEventTracker> analytics =
        std::make_shared<analytics::RecordingAnalyticsEventTracker>();
    const std::shared_ptr<analytics::RecordingErrorEventTracker> errors =
        std::make_shared<analytics::RecordingErrorEventTracker>();
    const std::shared_ptr<TestFeedbackDisplayer> feedbackDisplayer =
        std::make_shared<TestFeedbackDisplayer>();
    int updateChecks() const { return *updateChecks_; }

private:
    Options options_;
    std::shared_ptr<int> updateChecks_ = std::make_shared<int>(0);
};

}  // namespace velmar::testing
