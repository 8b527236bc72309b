#pragma once

// A test fixture for code that uses the UI kit: deterministic dispatch, a fresh headless desktop
// and a fresh application object (no windows, monitors, status items or scripted alert answers;
// inactive until a test activates it). Everything is reset again at the end.
//
//     class SwitcherWindowTest : public platform::ui::UIKitTest {};
//
//     TEST_F(SwitcherWindowTest, ShowsKey) {
//         app->activate(true);
//         auto window = ui::Window::withContentViewController(controller);
//         window->makeKeyAndOrderFront();
//         EXPECT_TRUE(window->isKeyWindow());
//     }

#include "Platform/Headless/HeadlessTestFixture.h"
#include "Platform/UI/Windows/Application.h"

namespace platform::ui {

class UIKitTest : public headless::HeadlessDesktopTest {
protected:
    UIKitTest() { Application::reset(); }
    ~UIKitTest() override { Application::reset(); }

    std::shared_ptr<Application> app = Application::shared();
};

}  // namespace platform::ui
