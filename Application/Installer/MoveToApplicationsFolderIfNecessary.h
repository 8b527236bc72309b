#pragma once

#include <optional>
#include <string>

namespace velmar {

// What the move came to. `moved` and `switchedToRunningCopy` end the process, so a caller sees them
// only when a test stands in for the end of the process.
enum class MoveOutcome {
    alreadyInstalled,       // runs from an Applications folder, not nested: nothing done
    nothingToMove,          // runs from no application folder of its own (a build tree, a plain
                            // program): nothing done, and the reason logged
    moved,                  // copied, the old copy removed, the new one opened once this process ends
    switchedToRunningCopy,  // a copy already running at the destination was brought forward
    canceled,               // the user declined the administrator authorization
    failed,                 // nothing was changed (or what was changed was put back); told in the system log
};

// Moves the running application bundle into an Applications folder when it runs from anywhere
// else, removes the copy it ran from and opens the installed copy with "-postInstall" (and
// "-enableStartAtLogin" when asked) once this process has ended.
//
// Safe forms: other programs are started with argument vectors, never a shell command line; what
// is at the destination is replaced only when it is this application (same bundle identifier); the
// copy is made beside the destination and moved into place only when complete, and what was
// replaced comes back when that fails, so a failure leaves both copies as they were and nothing
// half-copied is ever opened; an Applications folder is recognised by whole path components, as
// written and with links resolved, and a bundle that already is the destination through a link is
// never moved onto itself; only an application folder ("*.app" with its information list) that
// this program runs from is ever moved; no file attribute of the copy is changed.
MoveOutcome moveToApplicationsFolder(bool startAtLogin);

// Why the running program has nothing to move (it runs from no application folder of its own: a
// build tree, a plain program, a folder of resources), or nothing when it does.
std::optional<std::string> whyNotMovable();

}  // namespace velmar

// The installer's exported entry: true when the application already runs from an Applications
// folder (nothing done); false when the move failed or was declined (the application stays where it
// is). A successful move does not return: the process ends with status 0.
extern "C" __attribute__((visibility("default"))) bool MoveToApplicationsFolderIfNecessary(bool startAtLogin);
