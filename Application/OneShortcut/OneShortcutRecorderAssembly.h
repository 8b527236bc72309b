#pragma once

#include <memory>

#include "Application/Model/Window.h"
#include "Platform/Workspace/RunningApplication.h"
#include "Support/DI/Assembly.h"

namespace velmar {

// The objects of one recorder window, in a child container of the window-tracker container made
// for each opening: the recorder, its view model, view controller and window, and their displayer
// and closer, each one per recorder container.
class OneShortcutRecorderAssembly final : public di::Assembly {
public:
    OneShortcutRecorderAssembly(std::shared_ptr<platform::workspace::RunningApplication> application,
                                std::shared_ptr<Window> currentWindow)
        : application(std::move(application)), currentWindow(std::move(currentWindow)) {}

    void assemble(di::Container& container) override;
    void loaded(di::Resolver& resolver) override;

    const std::shared_ptr<platform::workspace::RunningApplication> application;
    const std::shared_ptr<Window> currentWindow;
};

}  // namespace velmar
