#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Application/AppDelegate.h"
#include "Application/StatusMenu.h"
#include "Application/Testing/ShellTestTargetAssembly.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Platform/Headless/Scene.h"
#include "Platform/LoginItems/LoginItems.h"
#include "Platform/UI/Controls/MenuItem.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/ProcessInfo.h"
#include "Support/Base/Testing/TemporaryFolder.h"

namespace velmar::testing {

// A fresh headless desktop with this process as "Velmar", a temporary home (HOME and
// XDG_CONFIG_HOME point into it, so user defaults, login items and the log file stay there), the
// main bundle at "<home>/Applications/Velmar.app", and the whole application composed by an
// AppDelegate over a test target assembly. Nothing is launched until `launch()`.
class ShellTest : public platform::headless::HeadlessDesktopTest {
protected:
    ShellTest() : previousMain_(platform::Bundle::main()) {
        saveEnvironment("HOME");
        saveEnvironment("XDG_CONFIG_HOME");
        ::setenv("HOME", home().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home() / ".config").c_str(), 1);
        platform::UserDefaults::resetStandardForTesting(home() / ".config" / "velmar" / "defaults");
        platform::loginitems::setAutostartFolderForTesting(std::nullopt);
        platform::headless::Scene::parse(R"({
          "applications": [
            {"name": "Editor", "pid": 401, "windows": [{"title": "Notes"}, {"title": "Plan"}]},
            {"name": "Mail", "pid": 402, "windows": [{"title": "Inbox"}]},
            {"name": "Velmar", "bundleIdentifier": "com.hestovar.Velmar", "current": true}
          ],
          "frontmost": "Editor"
        })")
            .applyTo(desktop);
        platform::ui::Application::reset();
        useMainBundle({});
        platform::ui::ProcessInfo::setArguments(
            std::vector<std::string>{"/Applications/Velmar.app/Contents/MacOS/Velmar"});
    }
    ~ShellTest() override {
        delegate.reset();
        target.reset();
        platform::ui::Application::reset();
        platform::ui::ProcessInfo::setArguments(std::vector<std::string>{});
        platform::Bundle::setMain(previousMain_);
        platform::UserDefaults::resetStandardForTesting(std::nullopt);
        for (const auto& [name, value] : environment_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

    const std::filesystem::path& home() const { return home_.path(); }
    std::filesystem::path logFile() const { return home() / "Velmar.log"; }

    // Composes the application (not launched yet).
    void compose(ShellTestTargetAssembly::Options options = {}) {
        target = std::make_shared<ShellTestTargetAssembly>(options);
        ApplicationAssembly::Settings settings;
        settings.logFilePath = logFile().string();
        delegate =
            std::make_shared<AppDelegate>(std::vector<std::shared_ptr<di::Assembly>>{target}, settings);
        platform::ui::Application::shared()->setDelegate(delegate);
    }
    // Launches: the start-up runs; then what it started settles.
    void launch() {
        platform::ui::Application::shared()->finishLaunching();
        settleFully();
    }
    void settleFully() {
        settle();
        advance(2.5);
        settle();
    }

    // Makes the main bundle anew at "<home>/Applications/Velmar.app" with these information keys, and
    // the application's identifier where they name none.
    platform::Bundle useMainBundle(platform::Value::Dictionary info) {
        info.emplace("CFBundleIdentifier", platform::Value(std::string("com.hestovar.Velmar")));
        bundle_ = platform::Bundle::create((home() / "Applications" / "Velmar.app").string(), info);
        platform::Bundle::setMain(*bundle_);
        return *bundle_;
    }
    // Opens the status menu and chooses its item with this action, as the user would; fails the
    // test when the menu has no such item.
    void chooseFromStatusMenu(const std::string& action) {
        auto menu = delegate->statusMenu();
        menu->open();
        for (const auto& item : menu->items()) {
            if (item->action() == action) {
                ASSERT_TRUE(menu->choose(item));
                settle();
                return;
            }
        }
        FAIL() << "no item " << action;
    }

    std::shared_ptr<ShellTestTargetAssembly> target;
    std::shared_ptr<AppDelegate> delegate;

private:
    void saveEnvironment(const char* name) {
        const char* value = std::getenv(name);
        environment_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }

    base::testing::TemporaryFolder home_;
    platform::Bundle previousMain_;
    std::optional<platform::Bundle> bundle_;
    std::vector<std::pair<std::string, std::optional<std::string>>> environment_;
};

}  // namespace velmar::testing
