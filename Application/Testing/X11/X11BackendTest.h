#pragma once

// The fixture of the tests of the X11 desktop behind the platform: the test's own Xvfb and
// openbox, the program's backend connected to it, deterministic dispatch for the program's work.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "Application/Testing/X11/XvfbDesktop.h"
#include "Platform/Backend/DesktopBackend.h"
#include "Support/Dispatch/Deterministic.h"

namespace velmar::testing {

class X11BackendTest : public ::testing::Test {
protected:
    static constexpr std::chrono::milliseconds deadline{10000};

    X11BackendTest() {
        std::string error =
            platform::backend::start(platform::backend::Kind::x11, {x.display(), [](const std::string&) {}});
        if (!error.empty()) {
            throw std::runtime_error(error);
        }
    }
    ~X11BackendTest() override { platform::backend::stop(); }

    // Applies what the X server reports and runs the program's work until `condition` holds; false
    // when the deadline passes first.
    bool pumpUntil(const std::function<bool()>& condition) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= end) {
                return false;
            }
            platform::backend::realDesktop()->processEvents(std::chrono::milliseconds(20));
            dispatch::runUntilIdle();
        }
        return true;
    }

    // The managed client titled so, once the window manager has it; throws when it never comes.
    std::uint32_t client(const std::string& title, std::chrono::milliseconds bound = deadline) {
        std::optional<std::uint32_t> window;
        x.waitUntil([&] { return (window = x.clientTitled(title)).has_value(); }, bound);
        if (!window) {
            throw std::runtime_error("no client window titled " + title);
        }
        return *window;
    }

    XvfbDesktop x;
    dispatch::DeterministicScope scope;
};

}  // namespace velmar::testing
