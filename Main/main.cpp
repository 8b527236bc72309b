// The process entry of Velmar: on X11 (--platform=x11 or VELMAR_PLATFORM=x11) runs the program on
// the person's own session; else prepares the session's headless desktop, then makes the shared application
// and its one delegate with the executable's assembly, and runs the application.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Application/AppDelegate.h"
#include "Main/LiveRun.h"
#include "Main/ProcessEntry.h"
#include "Main/Session.h"
#include "Platform/Backend/DesktopBackend.h"
#include "Platform/UI/Windows/Application.h"
#include "Support/Base/Heap.h"
#include "Support/Dispatch/IdleWatch.h"

namespace {

// Both live for the whole process and are never cleared.
std::shared_ptr<platform::ui::Application> application;
std::shared_ptr<velmar::AppDelegate> delegate;

}  // namespace

int main(int argc, char** argv) {
    // A file size limit (ulimit -f) makes a write fail, which is reported, instead of ending the
    // process without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    base::keepFreedHeapForReuse();
    // What a burst of work freed is kept for the next burst while work goes on, and given back once
    // the program has been quiet for a moment. Lives as long as the process.
    static const auto heapGivenBackWhenIdle =
        dispatch::IdleWatch::start(dispatch::seconds(2.0), [] { base::giveFreedHeapBack(); });
    auto platformChoice = platform::backend::choose(argc, argv, std::getenv("VELMAR_PLATFORM"));
    if (!platformChoice.error.empty()) {
        std::fprintf(stderr, "Velmar: %s\n", platformChoice.error.c_str());
        return 2;
    }
    if (platformChoice.kind == platform::backend::Kind::x11) {
        velmar::LiveRun run(velmar::LiveRun::parseCommandLine(argc, argv));
        int status = run.run();
        if (run.error()) {
            std::fprintf(stderr, "Velmar: %s\n", run.error()->c_str());
        }
        std::fflush(nullptr);
        std::_Exit(status);
    }
    velmar::Session session(velmar::Session::parseCommandLine(argc, argv));
    if (auto problem = session.prepare()) {
        std::fprintf(stderr, "Velmar: %s\n", problem->c_str());
        return 1;
    }
    application = platform::ui::Application::shared();
    delegate = velmar::composeProgram(session.applicationSettings());
    application->run();
    int status = session.play(*delegate);
    if (status != 0) {
        std::fprintf(stderr, "Velmar: %s\n", session.error()->c_str());
    }
    if (status != 0 || !session.quiet()) {
        std::fputs(session.summary().c_str(), status == 0 ? stdout : stderr);
    } else {
        // A quiet session still says what is a problem.
        std::fputs(session.settingsProblems().c_str(), stderr);
    }
    std::fflush(nullptr);
    // Nothing is torn down at termination.
    std::_Exit(status);
}
