// The switcher of the Velmar executable on a real X11 desktop, used as a person uses it: Velmar runs
// as `Velmar --platform=x11` on the test's own Xvfb with openbox and real client windows; the test
// holds the cycle hotkey through XTest, taps Tab, looks at the screen (screenshots of the root
// window, kept in the build folder under x11-artefacts/) and lets go.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Application/Testing/X11/VelmarProcess.h"
#include "Application/Testing/X11/XvfbDesktop.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Render/PNG.h"

namespace velmar {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kDeadline = 20s;
constexpr std::uint32_t kSuperL = 0xffeb;
constexpr std::uint32_t kTab = 0xff09;

// A rectangle of the root window's pixels (0xRRGGBB), row by row.
struct Shot {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int column, int row) const {
        return pixels[static_cast<std::size_t>(row * width + column)];
    }
    bool operator==(const Shot&) const = default;
};

class VelmarSwitcherOnX11Test : public ::testing::Test {
protected:
    VelmarSwitcherOnX11Test() {
        char pattern[] = "/tmp/velmar-switcher-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        folder = pattern;
        fs::create_directories(folder / "home/.config/velmar/defaults");
        // Someone who has run Velmar before: no onboarding.
        std::ofstream(folder / "home/.config/velmar/defaults/com.hestovar.Velmar.json")
            << R"({"NotFirstLaunch": true})";
        fs::create_directories(artefacts());
        probe = xcb_connect(x.display().c_str(), nullptr);
        if (xcb_connection_has_error(probe) != 0) {
            throw std::runtime_error("cannot connect to " + x.display());
        }
        root = xcb_setup_roots_iterator(xcb_get_setup(probe)).data->root;
        symbols = xcb_key_symbols_alloc(probe);
    }
    ~VelmarSwitcherOnX11Test() override {
        velmar.reset();
        xcb_key_symbols_free(symbols);
        xcb_disconnect(probe);
        std::error_code ignored;
        if (!getenv("KEEP"))
            fs::remove_all(folder, ignored);
    }

    static fs::path artefacts() { return fs::path(VELMAR_ARTEFACTS_DIR); }

    void startVelmar() {
        std::vector<std::string> environment;
        for (const auto& entry : x.environmentEntries()) {
            if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0) {
                environment.push_back(entry);
            }
        }
        environment.push_back("HOME=" + (folder / "home").string());
        environment.push_back("XDG_CONFIG_HOME=" + (folder / "home/.config").string());
        environment.push_back("XDG_DATA_HOME=" + (folder / "home/.local/share").string());
        environment.push_back("VELMAR_PLATFORM=x11");
        velmar = std::make_unique<testing::VelmarProcess>(
            folder, environment, std::vector<std::string>{"--log", (folder / "Velmar.log").string()});
        ASSERT_TRUE(velmar->started());
        // Running with its hotkeys once its log says they are bound. (Trying to take Super+Tab
        // meanwhile, to see whether it is held, could take it from Velmar while it claims it.)
        ASSERT_TRUE(velmar->waitUntil(
            [&] {
                return testing::readAll(folder / "Velmar.log").find("Hotkey enabled snapshot") !=
                       std::string::npos;
            },
            kDeadline))
            << velmar->errors();
        ASSERT_TRUE(superTabIsTaken()) << testing::readAll(folder / "Velmar.log");
    }

    bool superTabIsTaken() {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, kTab);
        bool taken = false;
        if (codes != nullptr) {
            xcb_generic_error_t* error =
                xcb_request_check(probe, xcb_grab_key_checked(probe, 0, root, XCB_MOD_MASK_4, codes[0],
                                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            taken = error != nullptr;
            if (!taken) {
                xcb_ungrab_key(probe, codes[0], root, XCB_MOD_MASK_4);
            }
            std::free(error);
        }
        std::free(codes);
        return taken;
    }

    void sync() { std::free(xcb_get_input_focus_reply(probe, xcb_get_input_focus(probe), nullptr)); }

    void key(std::uint32_t keysym, bool down) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        ASSERT_NE(codes, nullptr);
        xcb_test_fake_input(probe, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, codes[0], XCB_CURRENT_TIME,
                            XCB_NONE, 0, 0, 0);
        std::free(codes);
        sync();
    }
    void tap(std::uint32_t keysym) {
        key(keysym, true);
        key(keysym, false);
    }

    // Opens a client window and makes it the active one, as a person clicking it would.
    std::uint32_t openAndActivate(const std::string& title) {
        x.spawn({testing::testClientPath(), title, title});
        std::optional<std::uint32_t> window;
        EXPECT_TRUE(x.waitUntil([&] { return (window = x.clientTitled(title)).has_value(); }, kDeadline))
            << x.diagnosis();
        if (!window) {
            return 0;
        }
        x.requestActive(*window);
        EXPECT_TRUE(x.waitUntil([&] { return x.activeWindow() == window; }, kDeadline)) << x.diagnosis();
        return *window;
    }

    // Velmar's own override-redirect window on screen (the switcher), if any.
    std::optional<Shot> switcherPlace() {
        auto* tree = xcb_query_tree_reply(probe, xcb_query_tree(probe, root), nullptr);
        std::optional<Shot> found;
        if (tree == nullptr) {
            return found;
        }
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            auto* attributes = xcb_get_window_attributes_reply(
                probe, xcb_get_window_attributes(probe, children[i]), nullptr);
            const bool candidate = attributes != nullptr && attributes->override_redirect != 0 &&
                                   attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (!candidate) {
                continue;
            }
            auto* property = xcb_get_property_reply(
                probe, xcb_get_property(probe, 0, children[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64),
                nullptr);
            const bool velmarWindow = property != nullptr && xcb_get_property_value_length(property) >= 6 &&
                                      std::memcmp(xcb_get_property_value(property), "velmar", 6) == 0;
            std::free(property);
            auto* geometry = xcb_get_geometry_reply(probe, xcb_get_geometry(probe, children[i]), nullptr);
            if (velmarWindow && geometry != nullptr && geometry->width > 40 && geometry->height > 40) {
                found = Shot{geometry->x, geometry->y, geometry->width, geometry->height, {}};
            }
            std::free(geometry);
        }
        std::free(tree);
        return found;
    }

    // The pixels of a rectangle of the screen.
    Shot shoot(Shot place) {
        auto* reply = xcb_get_image_reply(
            probe,
            xcb_get_image(probe, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(place.x),
                          static_cast<std::int16_t>(place.y), static_cast<std::uint16_t>(place.width),
                          static_cast<std::uint16_t>(place.height), ~0u),
            nullptr);
        place.pixels.clear();
        if (reply != nullptr) {
            const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
            const int count = xcb_get_image_data_length(reply) / 4;
            for (int i = 0; i < count && i < place.width * place.height; ++i) {
                place.pixels.push_back(data[i] & 0xFFFFFF);
            }
        }
        std::free(reply);
        return place;
    }
    Shot screen() {
        auto* geometry = xcb_get_geometry_reply(probe, xcb_get_geometry(probe, root), nullptr);
        Shot whole{0, 0, geometry->width, geometry->height, {}};
        std::free(geometry);
        return shoot(whole);
    }
    void keep(const Shot& shot, const std::string& name) {
        std::vector<std::uint32_t> argb;
        argb.reserve(shot.pixels.size());
        for (std::uint32_t pixel : shot.pixels) {
            argb.push_back(0xFF000000u | pixel);
        }
        platform::render::writePNG(platform::Image::fromPixels(shot.width, shot.height, std::move(argb)),
                                   (artefacts() / (name + ".png")).string());
    }

    // The switcher once its picture has settled (icons and previews come in as they load): the same
    // pixels on two looks in a row, different from `unlike` when given.
    std::optional<Shot> settledSwitcher(const std::optional<Shot>& unlike = std::nullopt) {
        std::optional<Shot> last;
        std::optional<Shot> settled;
        velmar->waitUntil(
            [&] {
                auto place = switcherPlace();
                if (!place) {
                    last.reset();
                    return false;
                }
                Shot now = shoot(*place);
                if (last && *last == now && (!unlike || !(now == *unlike))) {
                    settled = now;
                    return true;
                }
                last = now;
                return false;
            },
            kDeadline);
        return settled;
    }

    testing::XvfbDesktop x;
    fs::path folder;
    std::unique_ptr<testing::VelmarProcess> velmar;
    xcb_connection_t* probe = nullptr;
    xcb_window_t root = 0;
    xcb_key_symbols_t* symbols = nullptr;
};

// Where a shot shows the highlighted row: the rows in which at least half the pixels have the
// highlight's colour, as (top, height), and the left edge of the highlight in the first of them.
struct Band {
    int top = -1;
    int height = 0;
    int left = -1;
};
Band bandOf(const Shot& shot, std::uint32_t colour) {
    Band band;
    for (int row = 0; row < shot.height; ++row) {
        int count = 0;
        int left = -1;
        for (int column = 0; column < shot.width; ++column) {
            if (shot.at(column, row) == colour) {
                ++count;
                left = left < 0 ? column : left;
            }
        }
        if (count * 2 >= shot.width / 3) {
            if (band.top < 0) {
                band.top = row;
                band.left = left;
            }
            ++band.height;
        }
    }
    return band;
}

// How many row heights below the top of the list a band lies: the list's top is the first white
// pixel in the band's left column.
double rowsBelowListTop(const Shot& shot, const Band& band) {
    const int column = band.left + 2;
    for (int row = 0; row < band.top; ++row) {
        if (shot.at(column, row) == 0xFFFFFFu) {
            return static_cast<double>(band.top - row) / band.height;
        }
    }
    return -1;
}

TEST_F(VelmarSwitcherOnX11Test,
       HoldingTheCycleHotkeyAndTappingTabShowsTheSwitcherAndLettingGoRaisesTheChoice) {
    startVelmar();
    const std::uint32_t alpha = openAndActivate("Alpha");
    openAndActivate("Bravo");
    openAndActivate("Charlie");  // most recent first: Charlie, Bravo, Alpha

    key(kSuperL, true);
    tap(kTab);
    auto first = settledSwitcher();
    ASSERT_TRUE(first) << "no switcher on screen: " << x.diagnosis() << velmar->errors();
    keep(screen(), "switcher-first-tab");
    tap(kTab);
    auto second = settledSwitcher(first);
    ASSERT_TRUE(second) << "the switcher did not change on the second Tab: " << velmar->errors();
    keep(screen(), "switcher-second-tab");
    ASSERT_EQ(second->x, first->x);
    ASSERT_EQ(second->height, first->height);

    // The highlight's colour: the most common one in the rows of the list that changed, on the
    // first look (where the highlight was on the upper of the two rows that changed). The list is
    // on the left, the preview of the highlighted window on the right.
    const int listWidth = first->width * 35 / 100;
    int top = -1;
    int bottom = -1;
    for (int row = 0; row < first->height; ++row) {
        bool differs = false;
        for (int column = 0; column < listWidth && !differs; ++column) {
            differs = first->at(column, row) != second->at(column, row);
        }
        if (differs) {
            top = top < 0 ? row : top;
            bottom = row + 1;
        }
    }
    ASSERT_GE(top, 0);
    std::map<std::uint32_t, int> colours;
    for (int row = top; row < (top + bottom) / 2; ++row) {
        for (int column = 0; column < listWidth; ++column) {
            ++colours[first->at(column, row)];
        }
    }
    const std::uint32_t highlight = std::max_element(colours.begin(), colours.end(), [](auto& a, auto& b) {
                                        return a.second < b.second;
                                    })->first;
    const Band before = bandOf(*first, highlight);
    const Band after = bandOf(*second, highlight);
    ASSERT_GT(before.height, 10) << std::hex << highlight;
    ASSERT_EQ(after.height, before.height);
    // Rows in the order of use: Charlie, Bravo, Alpha. One tap marks Bravo, the second Alpha.
    EXPECT_NEAR(rowsBelowListTop(*first, before), 1.0, 0.1);
    EXPECT_NEAR(rowsBelowListTop(*second, after), 2.0, 0.1);

    key(kSuperL, false);
    EXPECT_TRUE(x.waitUntil([&] { return x.activeWindow() == alpha; }, kDeadline))
        << "active " << x.activeWindow().value_or(0) << ": " << x.diagnosis() << velmar->errors();
    EXPECT_TRUE(velmar->waitUntil([&] { return !switcherPlace().has_value(); }, kDeadline))
        << "the switcher stays";
    keep(screen(), "switcher-released");
}

}  // namespace
}  // namespace velmar
