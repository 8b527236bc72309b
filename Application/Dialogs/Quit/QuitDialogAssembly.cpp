/*
 * Registers the quit dialog's view controller with the container; the last three types follow the
 * order of its constructor's parameters.
 */
#include "Application/Dialogs/Quit/QuitDialogAssembly.h"

#include "Application/Dialogs/Quit/QuitDialogViewController.h"
#include "Support/DI/Container.h"

namespace velmar {

void QuitDialogAssembly::assemble(di::Container& container) {
    container.autoregister<QuitDialogViewController, QuitDialogViewController, FeedbackDisplayer,
                           analytics::AnalyticsEventTracker, TerminatesAfterDelay>();
}

}  // namespace velmar
