/*
 * Refreshes the remembered application from the workspace's current state.
 */
#include "Application/Switcher/MixedList/ActiveApplicationRetriever.h"

#include "Platform/Workspace/Workspace.h"

namespace velmar {

void ActiveApplicationRetriever::update() {
    if (platform::workspace::isCurrentApplicationActive()) {
        return;
    }
    // A result of none replaces the earlier record too.
    activeApplication = platform::workspace::frontmostApplication();
}

}  // namespace velmar
