/*
 * Opens the recorder in two steps: the focused window is awaited on the scheduler, then the
 * container is built and the window shown on the main queue. The opener is held weakly in between,
 * so if it goes away nothing opens.
 */
#include "Application/OneShortcut/OneShortcutRecorderOpener.h"

#include "Application/OneShortcut/DisplaysOneShortcutRecorderWindow.h"
#include "Support/Dispatch/Queue.h"

namespace velmar {

void OneShortcutRecorderOpener::open() {
    rx::DisposeBag bag;
    std::weak_ptr<OneShortcutRecorderOpener> weakSelf = weak_from_this();
    getsFocusedWindow->getFocusedWindow()
        .asObservable()
        .observeOn(scheduler)
        .subscribe([weakSelf](const std::optional<FocusedApplicationWindow>& focused) {
            // Without a focused window the recorder from an earlier opening stays as it is.
            if (!focused) {
                return;
            }
            dispatch::Queue::main()->async([weakSelf, focused = *focused] {
                if (auto self = weakSelf.lock()) {
                    self->openOnMain(focused);
                }
            });
        })
        .disposed(bag);
    // Kept in a member, because the local bag would end the subscription on return.
    disposeBag_ = std::move(bag);
}

void OneShortcutRecorderOpener::openOnMain(const FocusedApplicationWindow& focused) {
    auto parent = parentContainer.lock();
    if (!parent) {
        return;
    }
    oneShortcutRecorderAssembly_ = std::make_shared<OneShortcutRecorderAssembly>(
        std::make_shared<platform::workspace::RunningApplication>(focused.application),
        std::make_shared<Window>(focused.window));
    // The new container is complete before the assignment lets the previous assembler go.
    assembler_ = std::make_unique<di::Assembler>(
        di::Container::create(parent),
        std::vector<std::shared_ptr<di::Assembly>>{oneShortcutRecorderAssembly_});
    assembler_->resolver().resolve<DisplaysOneShortcutRecorderWindow>()->display();
}

}  // namespace velmar
