#include "Platform/X11/X11Desktop.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "Platform/Foundation/SystemLog.h"
#include "Platform/Headless/HeadlessDesktop.h"
#include "Platform/WindowServer/WindowList.h"
#include "Platform/X11/X11EventPump.h"
#include "Platform/X11/X11Titles.h"
#include "Support/Dispatch/Queue.h"

namespace platform::x11 {
namespace {

using headless::HeadlessDesktop;

constexpr std::uint32_t kAllDesktops = 0xFFFFFFFFu;
// Process identifiers given to clients without _NET_WM_PID lie above every real one.
constexpr Pid kFirstClientPid = 0x40000000;

HeadlessDesktop& model() {
    return HeadlessDesktop::shared();
}

// The largest icon cell is 32 points wide; icons are read for it at the densest display's scale.
constexpr int kIconPoints = 32;

std::optional<WindowType> windowTypeOf(const xcb_ewmh_connection_t& ewmh, xcb_atom_t atom) {
    const std::pair<xcb_atom_t, WindowType> known[] = {
        {ewmh._NET_WM_WINDOW_TYPE_NORMAL, WindowType::normal},
        {ewmh._NET_WM_WINDOW_TYPE_DIALOG, WindowType::dialog},
        {ewmh._NET_WM_WINDOW_TYPE_UTILITY, WindowType::utility},
        {ewmh._NET_WM_WINDOW_TYPE_TOOLBAR, WindowType::toolbar},
        {ewmh._NET_WM_WINDOW_TYPE_MENU, WindowType::menu},
        {ewmh._NET_WM_WINDOW_TYPE_DROPDOWN_MENU, WindowType::dropdownMenu},
        {ewmh._NET_WM_WINDOW_TYPE_POPUP_MENU, WindowType::popupMenu},
        {ewmh._NET_WM_WINDOW_TYPE_TOOLTIP, WindowType::tooltip},
        {ewmh._NET_WM_WINDOW_TYPE_NOTIFICATION, WindowType::notification},
        {ewmh._NET_WM_WINDOW_TYPE_COMBO, WindowType::combo},
        {ewmh._NET_WM_WINDOW_TYPE_DND, WindowType::dnd},
        {ewmh._NET_WM_WINDOW_TYPE_SPLASH, WindowType::splash},
        {ewmh._NET_WM_WINDOW_TYPE_DOCK, WindowType::dock},
        {ewmh._NET_WM_WINDOW_TYPE_DESKTOP, WindowType::desktop},
    };
    for (const auto& [value, type] : known) {
        if (value == atom) {
            return type;
        }
    }
    return std::nullopt;
}

// What the model is told of a client window when it opens.
headless::WindowSpec windowSpecOf(const std::string& title, const WindowKind& kind, bool hidden) {
    headless::WindowSpec spec;
    spec.title = title;
    spec.subrole = kind.subrole;
    spec.closeButton = kind.listed;
    spec.minimizeButton = kind.listed;
    spec.minimized = hidden;
    spec.image = headless::WindowImage::none();
    spec.focus = false;
    return spec;
}

// Bytes a row of an image of `depth` as the server sends it (its pixmap format's pad); 0 when the
// server has no format of that depth.
int imageStride(const xcb_setup_t* setup, int depth, int width, int& bitsPerPixel) {
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0;
         xcb_format_next(&formats)) {
        if (formats.data->depth == depth) {
            bitsPerPixel = formats.data->bits_per_pixel;
            const int pad = std::max<int>(8, formats.data->scanline_pad);
            return ((width * bitsPerPixel + pad - 1) / pad) * pad / 8;
        }
    }
    return 0;
}

// Reads of a window's properties, split into the request and the reading of its reply so that
// many can be on their way at once. Every request sent is answered: its reply is read, or
// discarded when it is not needed.
xcb_get_property_cookie_t requestWindowProperty(xcb_connection_t* connection,
                                                std::uint32_t window,
                                                std::uint32_t property,
                                                std::uint32_t type,
                                                std::uint32_t longs) {
    return xcb_get_property(connection, 0, window, property, type, 0, longs);
}

std::optional<std::uint32_t> windowCardinalFrom(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::optional<std::uint32_t> value;
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
        value = *static_cast<std::uint32_t*>(xcb_get_property_value(reply));
    }
    std::free(reply);
    return value;
}

std::vector<std::uint32_t> windowAtomsFrom(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::vector<std::uint32_t> values;
    if (reply != nullptr && reply->format == 32) {
        auto* data = static_cast<std::uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

std::pair<std::string, std::string> windowClassFrom(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::pair<std::string, std::string> names;
    if (reply != nullptr && reply->format == 8) {
        // "instance\0class\0"
        std::string both(static_cast<const char*>(xcb_get_property_value(reply)),
                         static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        auto split = both.find('\0');
        names.first = both.substr(0, split);
        names.second = split == std::string::npos ? both : both.substr(split + 1);
        while (!names.second.empty() && names.second.back() == '\0') {
            names.second.pop_back();
        }
    }
    std::free(reply);
    return names;
}

xcb_get_property_cookie_t requestWindowClass(xcb_connection_t* connection, std::uint32_t window) {
    return requestWindowProperty(connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 256);
}

// The icon pixmap and mask a window's WM_HINTS name (none: 0).
std::pair<std::uint32_t, std::uint32_t> hintsIconIdsFrom(xcb_connection_t* connection,
                                                         xcb_get_property_cookie_t cookie) {
    xcb_icccm_wm_hints_t hints{};
    if (xcb_icccm_get_wm_hints_reply(connection, cookie, &hints, nullptr) == 0) {
        return {0, 0};
    }
    const std::uint32_t pixmap = (hints.flags & XCB_ICCCM_WM_HINT_ICON_PIXMAP) != 0 ? hints.icon_pixmap : 0;
    const std::uint32_t mask = (hints.flags & XCB_ICCCM_WM_HINT_ICON_MASK) != 0 ? hints.icon_mask : 0;
    return {pixmap, mask};
}

}  // namespace

struct X11Desktop::PlaceReads {
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t position;
};

struct X11Desktop::TitleReads {
    xcb_get_property_cookie_t netWmName;
    xcb_get_property_cookie_t wmName;
};

struct X11Desktop::KindReads {
    xcb_get_property_cookie_t types;
    xcb_get_property_cookie_t state;
    // Read only for a window without a type; discarded otherwise.
    xcb_get_property_cookie_t transientFor;
};

struct X11Desktop::ClientReads {
    std::uint32_t window = 0;
    xcb_void_cookie_t watched;  // fails when the window is gone already
    xcb_get_property_cookie_t pid;
    TitleReads title;
    KindReads kind;  // its state also says whether the window is minimised
    xcb_get_property_cookie_t desktop;
    xcb_get_property_cookie_t hints;
    // Needed for an application's first window only, but asked with the rest: which window is the
    // first is known only from the replies.
    xcb_get_property_cookie_t wmClass;
    PlaceReads place;
};

struct X11Desktop::ChangeReads {
    std::uint32_t window = 0;
    unsigned changes = 0;  // which of the reads below were asked
    KindReads kind;        // its state also says whether the window is minimised
    xcb_get_property_cookie_t desktop{};
    PlaceReads place{};
    xcb_get_property_cookie_t hints{};
    TitleReads title{};
};

struct X11Desktop::Atoms {
    xcb_ewmh_connection_t ewmh{};
    bool ewmhLoaded = false;
    xcb_atom_t wmName = XCB_ATOM_WM_NAME;
    xcb_atom_t wmClass = XCB_ATOM_WM_CLASS;

    ~Atoms() {
        if (ewmhLoaded) {
            xcb_ewmh_connection_wipe(&ewmh);
        }
    }
};

std::shared_ptr<X11Desktop> X11Desktop::connect(const std::string& display,
                                                LostHandler onLost,
                                                backend::CommandKey commandKey,
                                                std::chrono::milliseconds windowManagerWait,
                                                std::string& error) {
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(display.empty() ? nullptr : display.c_str(), &screen);
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
        if (connection != nullptr) {
            xcb_disconnect(connection);
        }
        const char* shown = display.empty() ? std::getenv("DISPLAY") : display.c_str();
        error = "Cannot connect to the X server at \"" + std::string(shown ? shown : "") + "\"";
        return nullptr;
    }
    auto desktop =
        std::shared_ptr<X11Desktop>(new X11Desktop(connection, screen, std::move(onLost), commandKey));
    desktop->windowManagerWait_ = windowManagerWait;
    desktop->self_ = desktop;
    if (!desktop->load(error)) {
        return nullptr;
    }
    return desktop;
}

X11Desktop::X11Desktop(xcb_connection_t* connection,
                       int screen,
                       LostHandler onLost,
                       backend::CommandKey commandKey)
    : connection_(connection),
      screen_(screen),
      atoms_(std::make_unique<Atoms>()),
      onLost_(std::move(onLost)),
      commandKey_(commandKey) {}

X11Desktop::~X11Desktop() {
    stopping_ = true;
    if (thread_.joinable()) {
        // The event thread sleeps until an event comes: send it one. (With the connection broken
        // its wait has already ended.)
        wakeEventWait(connection_, wakeWindow_, XCB_ATOM_NONE);
        thread_.join();
    }
    keyboard_.reset();
    images_.reset();
    atoms_.reset();
    xcb_disconnect(connection_);
}

bool X11Desktop::load(std::string& error) {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int index = 0; index < screen_ && screens.rem > 0; ++index) {
        xcb_screen_next(&screens);
    }
    if (screens.rem == 0) {
        error = "The X server has no screen " + std::to_string(screen_);
        return false;
    }
    xcb_screen_t* screen = screens.data;
    root_ = screen->root;

    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(connection_, &atoms_->ewmh);
    if (xcb_ewmh_init_atoms_replies(&atoms_->ewmh, cookies, nullptr) == 0) {
        error = "The X server did not answer for the EWMH atoms";
        return false;
    }
    atoms_->ewmhLoaded = true;

    if (!waitForWindowManager(windowManagerWait_)) {
        error = "No EWMH window manager runs on the X server";
        return false;
    }

    keyboard_ = std::make_unique<X11Keyboard>(connection_, root_, commandKey_);
    images_ = std::make_unique<X11WindowImages>(connection_);
    // A picture taken before its window's client had drawn is followed by a fresh one once it has.
    images_->onLateRepaint([this](std::uint32_t window) {
        if (std::optional<WindowNumber> number = modelWindow(window)) {
            windowserver::latePictureReady(*number);
        }
    });

    const std::uint32_t rootEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &rootEvents);
    wakeWindow_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, wakeWindow_, root_, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);

    rootWidth_ = screen->width_in_pixels;
    rootHeight_ = screen->height_in_pixels;
    randrEvent_ = X11Monitors::changeEvent(connection_);

    model().reset();
    installDisplays(true);
    double scale = 1.0;
    for (const auto& display : monitors_->displays(desktopCount_, 0)) {
        scale = std::max(scale, display.backingScaleFactor);
    }
    iconLookup_ = std::make_unique<ApplicationIconLookup>(DesktopEntries::fromEnvironment(),
                                                          IconThemes::fromEnvironment(),
                                                          static_cast<int>(kIconPoints * scale));
    {
        std::lock_guard lock(mutex_);
        syncClients();
        takeStackingOrder();
        syncActive(true);
    }
    xcb_flush(connection_);
    return checkConnection();
}

void X11Desktop::takeStackingOrder() {
    // The window manager's stacking order (bottom to top) is the best guess of the order of use
    // of the windows open before the program started.
    xcb_ewmh_get_windows_reply_t list{};
    if (xcb_ewmh_get_client_list_stacking_reply(
            &atoms_->ewmh, xcb_ewmh_get_client_list_stacking(&atoms_->ewmh, screen_), &list, nullptr) == 0) {
        return;
    }
    std::vector<WindowNumber> frontToBack;
    for (std::uint32_t index = list.windows_len; index-- > 0;) {
        auto found = clients_.find(list.windows[index]);
        if (found != clients_.end()) {
            frontToBack.push_back(found->second.number);
        }
    }
    xcb_ewmh_get_windows_reply_wipe(&list);
    model().change([&](headless::DesktopState& state, headless::Outbox&) {
        std::vector<WindowNumber> order;
        std::set<WindowNumber> placed;
        for (WindowNumber number : frontToBack) {
            if (state.windows.count(number) != 0 && placed.insert(number).second) {
                order.push_back(number);
            }
        }
        for (WindowNumber number : state.stacking) {
            if (placed.count(number) == 0) {
                order.push_back(number);
            }
        }
        state.stacking = std::move(order);
    });
}

std::uint32_t X11Desktop::desktopCount() {
    const std::uint32_t named = cardinal(root_, atoms_->ewmh._NET_NUMBER_OF_DESKTOPS).value_or(1);
    if (named > kMaxDesktops && !desktopCountCapped_) {
        desktopCountCapped_ = true;
        systemLog(SystemLogLevel::warning, "The root window names " + std::to_string(named) +
                                               " desktops (_NET_NUMBER_OF_DESKTOPS); only the first " +
                                               std::to_string(kMaxDesktops) + " are followed");
    }
    return std::clamp<std::uint32_t>(named, 1, kMaxDesktops);
}

void X11Desktop::installDisplays(bool watch) {
    desktopCount_ = desktopCount();
    const std::uint32_t current = cardinal(root_, atoms_->ewmh._NET_CURRENT_DESKTOP).value_or(0);
    currentDesktop_ = current;
    monitors_ =
        std::make_unique<X11Monitors>(X11Monitors::read(connection_, root_, watch), rootWidth_, rootHeight_);
    std::vector<headless::DisplaySpec> specs;
    for (const auto& display : monitors_->displays(desktopCount_, current)) {
        headless::DisplaySpec spec;
        spec.identifier = display.identifier;
        spec.frame = display.frame;
        spec.backingScaleFactor = display.backingScaleFactor;
        spec.spaces.clear();
        for (std::uint64_t space : display.spaces) {
            spec.spaces.push_back(headless::SpaceSpec{space, false});
        }
        spec.currentSpace = display.currentSpace;
        specs.push_back(std::move(spec));
    }
    // The displays change in one step with the windows on them: no one looking at the model sees
    // a window on a space that no display has.
    model().change([&](headless::DesktopState& state, headless::Outbox&) {
        state.displays.clear();
        for (const headless::DisplaySpec& spec : specs) {
            state.addDisplay(spec);
        }
        for (auto& [window, client] : clients_) {
            headless::WindowState* placed = state.window(client.number);
            if (placed == nullptr) {
                continue;
            }
            const Frame& frame = client.frame;
            client.monitor = monitors_->monitorOf(frame.x, frame.y, frame.width, frame.height);
            if (frame != Frame{}) {
                placed->frame = monitors_->windowFrame(frame.x, frame.y, frame.width, frame.height);
            }
            placed->allSpaces = client.desktop == kAllDesktops;
            if (!placed->allSpaces) {
                // A desktop that is no more: the window manager moves its windows to the last one.
                placed->spaces = {
                    X11Monitors::space(client.monitor, std::min(client.desktop, desktopCount_ - 1))};
            }
        }
    });
}

bool X11Desktop::checkConnection() {
    if (xcb_connection_has_error(connection_) == 0) {
        return true;
    }
    if (!lost_.exchange(true) && onLost_) {
        onLost_("The connection to the X server was lost");
    }
    return false;
}

// ---- Reading properties ------------------------------------------------------------------------

std::optional<std::uint32_t> X11Desktop::cardinal(std::uint32_t window, std::uint32_t atom) {
    return windowCardinalFrom(connection_, requestWindowProperty(connection_, window, atom, XCB_ATOM_CARDINAL, 1));
}

std::vector<std::uint32_t> X11Desktop::clientList() {
    xcb_ewmh_get_windows_reply_t list{};
    std::vector<std::uint32_t> windows;
    if (xcb_ewmh_get_client_list_reply(&atoms_->ewmh, xcb_ewmh_get_client_list(&atoms_->ewmh, screen_), &list,
                                       nullptr) != 0) {
        windows.assign(list.windows, list.windows + list.windows_len);
        xcb_ewmh_get_windows_reply_wipe(&list);
    }
    return windows;
}

X11Desktop::TitleReads X11Desktop::requestTitle(std::uint32_t window) {
    // A bounded length of either; both asked at once, WM_NAME used only without a _NET_WM_NAME.
    const auto longs = static_cast<std::uint32_t>(maxTitleBytes / 4);
    return {requestWindowProperty(connection_, window, atoms_->ewmh._NET_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, longs),
            requestWindowProperty(connection_, window, atoms_->wmName, XCB_GET_PROPERTY_TYPE_ANY, longs)};
}

std::string X11Desktop::titleFrom(const TitleReads& reads) {
    // _NET_WM_NAME (UTF-8) first, else WM_NAME (Latin-1 when of type STRING).
    for (const auto& [property, cookie] : {std::pair{atoms_->ewmh._NET_WM_NAME, reads.netWmName},
                                           std::pair{atoms_->wmName, reads.wmName}}) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
        const bool utf8 = reply != nullptr && reply->type == atoms_->ewmh.UTF8_STRING;
        const bool text = reply != nullptr && reply->format == 8 &&
                          (utf8 || (property == atoms_->wmName && reply->type != XCB_ATOM_NONE));
        std::string title;
        if (text) {
            title = titleText(std::string_view(static_cast<const char*>(xcb_get_property_value(reply)),
                                               static_cast<std::size_t>(xcb_get_property_value_length(reply))),
                              reply->type == XCB_ATOM_STRING);
        }
        std::free(reply);
        if (text) {
            if (property == atoms_->ewmh._NET_WM_NAME) {
                xcb_discard_reply(connection_, reads.wmName.sequence);
            }
            return title;
        }
    }
    return {};
}

bool X11Desktop::waitForWindowManager(std::chrono::milliseconds wait) {
    // Property changes of the root are watched before the first look, so that a window manager
    // that announces itself between the look and the wait is not missed.
    const std::uint32_t rootEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &rootEvents);
    auto announced = [this] {
        xcb_window_t check = XCB_NONE;
        if (xcb_ewmh_get_supporting_wm_check_reply(&atoms_->ewmh,
                                                   xcb_ewmh_get_supporting_wm_check(&atoms_->ewmh, root_),
                                                   &check, nullptr) == 0 ||
            check == XCB_NONE) {
            return false;
        }
        // A window manager that has ended leaves the root's property behind, naming a window that is
        // gone (or whose number another client has taken since): only a check window that names
        // itself belongs to one that runs. Its own changes are watched before it is read, so that a
        // window manager that names the window on the root before the window names itself still
        // ends the wait. (Checked: the error for a window that is gone would otherwise come among
        // the events and end the wait for nothing, at every look.)
        const std::uint32_t checkEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_generic_error_t* gone = xcb_request_check(
            connection_,
            xcb_change_window_attributes_checked(connection_, check, XCB_CW_EVENT_MASK, &checkEvents));
        if (gone != nullptr) {
            std::free(gone);
            return false;
        }
        xcb_window_t itself = XCB_NONE;
        return xcb_ewmh_get_supporting_wm_check_reply(&atoms_->ewmh,
                                                      xcb_ewmh_get_supporting_wm_check(&atoms_->ewmh, check),
                                                      &itself, nullptr) != 0 &&
               itself == check;
    };
    const auto end = std::chrono::steady_clock::now() + wait;
    while (!announced()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || xcb_connection_has_error(connection_) != 0) {
            return false;
        }
        // Whatever the root reports until then (its events are read again when the desktop loads)
        // only ends the wait early.
        pumpEvents(connection_, left, [](const void*) {}, [this] { return xcb_connection_has_error(connection_) == 0; });
    }
    return true;
}

X11Desktop::KindReads X11Desktop::requestKind(std::uint32_t window) {
    const auto& ewmh = atoms_->ewmh;
    return {requestWindowProperty(connection_, window, ewmh._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, 64),
            requestWindowProperty(connection_, window, ewmh._NET_WM_STATE, XCB_ATOM_ATOM, 64),
            requestWindowProperty(connection_, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1)};
}

WindowKind X11Desktop::kindFrom(const KindReads& reads, const std::vector<std::uint32_t>& state) {
    const auto& ewmh = atoms_->ewmh;
    std::vector<WindowType> types;
    for (std::uint32_t atom : windowAtomsFrom(connection_, reads.types)) {
        if (auto type = windowTypeOf(ewmh, atom)) {
            types.push_back(*type);
        }
    }
    auto has = [&](xcb_atom_t atom) { return std::find(state.begin(), state.end(), atom) != state.end(); };
    WindowStateFlags flags{has(ewmh._NET_WM_STATE_MODAL), has(ewmh._NET_WM_STATE_SKIP_TASKBAR),
                           has(ewmh._NET_WM_STATE_SKIP_PAGER)};
    bool transient = false;
    if (types.empty()) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, reads.transientFor, nullptr);
        transient = reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 4 &&
                    *static_cast<std::uint32_t*>(xcb_get_property_value(reply)) != XCB_NONE;
        std::free(reply);
    } else {
        xcb_discard_reply(connection_, reads.transientFor.sequence);
    }
    return windowKind(types, transient, flags);
}

std::optional<Bitmap> X11Desktop::readNetWmIcon(std::uint32_t window) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection_,
                               xcb_get_property(connection_, 0, window, atoms_->ewmh._NET_WM_ICON,
                                                XCB_ATOM_CARDINAL, 0, kMaxIconPropertyValues),
                               nullptr);
    std::optional<Bitmap> icon;
    if (reply != nullptr && reply->format == 32) {
        icon = chooseNetWmIcon(static_cast<const std::uint32_t*>(xcb_get_property_value(reply)),
                               static_cast<std::size_t>(xcb_get_property_value_length(reply)) / 4,
                               iconLookup_->pixels(), "icon of window " + std::to_string(window));
    }
    std::free(reply);
    return icon;
}

std::optional<Bitmap> X11Desktop::readHintsIcon(std::uint32_t window) {
    xcb_icccm_wm_hints_t hints{};
    if (xcb_icccm_get_wm_hints_reply(connection_, xcb_icccm_get_wm_hints(connection_, window), &hints,
                                     nullptr) == 0 ||
        (hints.flags & XCB_ICCCM_WM_HINT_ICON_PIXMAP) == 0 || hints.icon_pixmap == XCB_NONE) {
        return std::nullopt;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    // The pixels of a pixmap; the owner of `data` is the reply kept in `keep`.
    auto read = [&](xcb_pixmap_t pixmap, xcb_get_image_reply_t*& keep) -> std::optional<IconPixmapImage> {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, pixmap), nullptr);
        if (geometry == nullptr) {
            return std::nullopt;
        }
        IconPixmapImage image;
        image.width = geometry->width;
        image.height = geometry->height;
        image.depth = geometry->depth;
        std::free(geometry);
        int bitsPerPixel = 0;
        image.stride = imageStride(setup, image.depth, image.width, bitsPerPixel);
        if (image.width <= 0 || image.height <= 0 || image.width > kMaxIconPixels ||
            image.height > kMaxIconPixels || image.stride == 0 || (image.depth == 1) != (bitsPerPixel == 1) ||
            (image.depth != 1 &&
             (bitsPerPixel != 32 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST))) {
            return std::nullopt;
        }
        image.leastSignificantBitFirst = setup->bitmap_format_bit_order == XCB_IMAGE_ORDER_LSB_FIRST;
        keep = xcb_get_image_reply(connection_,
                                   xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0,
                                                 static_cast<std::uint16_t>(image.width),
                                                 static_cast<std::uint16_t>(image.height), 0xFFFFFFFFu),
                                   nullptr);
        if (keep == nullptr) {
            return std::nullopt;
        }
        image.data = xcb_get_image_data(keep);
        image.size = static_cast<std::size_t>(xcb_get_image_data_length(keep));
        return image;
    };
    xcb_get_image_reply_t* imageReply = nullptr;
    xcb_get_image_reply_t* maskReply = nullptr;
    std::optional<Bitmap> icon;
    if (auto image = read(hints.icon_pixmap, imageReply)) {
        std::optional<IconPixmapImage> mask;
        if ((hints.flags & XCB_ICCCM_WM_HINT_ICON_MASK) != 0 && hints.icon_mask != XCB_NONE) {
            mask = read(hints.icon_mask, maskReply);
        }
        icon = bitmapFromIconPixmap(*image, mask, "icon of window " + std::to_string(window));
    }
    std::free(imageReply);
    std::free(maskReply);
    return icon;
}

std::optional<Bitmap> X11Desktop::readIcon(std::uint32_t window, const std::pair<std::string, std::string>& names) {
    ApplicationIconLookup::Window sources;
    sources.className = names.second;
    sources.instanceName = names.first;
    sources.netWmIcon = [this, window] { return readNetWmIcon(window); };
    sources.hintsIcon = [this, window] { return readHintsIcon(window); };
    return iconLookup_->icon(sources);
}

// ---- Following the desktop ---------------------------------------------------------------------

void X11Desktop::syncClients() {
    std::vector<std::uint32_t> listed = clientList();
    if (listTaken_ && listed == lastListed_) {
        return;
    }
    // A window listed again before its grace ran out is the one the program knows, in its place.
    if (!unmanaged_.empty()) {
        for (std::uint32_t window : listed) {
            unmanaged_.erase(window);
        }
    }
    // What the list no longer names and what it names anew, in one pass over both in window order.
    sortedListed_.assign(listed.begin(), listed.end());
    if (!std::is_sorted(sortedListed_.begin(), sortedListed_.end())) {
        std::sort(sortedListed_.begin(), sortedListed_.end());
    }
    sortedListed_.erase(std::unique(sortedListed_.begin(), sortedListed_.end()), sortedListed_.end());
    std::vector<std::uint32_t> gone;
    std::vector<std::uint32_t> fresh;
    auto next = sortedListed_.cbegin();
    const auto end = sortedListed_.cend();
    if (listTaken_) {
        // The clients are the windows of the list last taken in and those in their grace: the two
        // lists tell what changed, and only the windows new to the list are looked up.
        auto before = sortedLast_.cbegin();
        while (before != sortedLast_.cend() || next != end) {
            if (next == end || (before != sortedLast_.cend() && *before < *next)) {
                gone.push_back(*before++);
            } else if (before == sortedLast_.cend() || *next < *before) {
                if (clients_.count(*next) == 0) {
                    fresh.push_back(*next);
                }
                ++next;
            } else {
                ++before;
                ++next;
            }
        }
    } else {
        auto client = clients_.cbegin();
        while (client != clients_.cend() || next != end) {
            if (next == end || (client != clients_.cend() && client->first < *next)) {
                if (unmanaged_.count(client->first) == 0) {
                    gone.push_back(client->first);
                }
                ++client;
            } else if (client == clients_.cend() || *next < client->first) {
                fresh.push_back(*next++);
            } else {
                ++client;
                ++next;
            }
        }
    }
    const std::set<std::uint32_t> kept = stillShown(gone);
    if (!kept.empty()) {
        const dispatch::TimePoint deadline = dispatch::now() + kUnmanagedGrace;
        for (std::uint32_t window : kept) {
            unmanaged_[window] = deadline;
        }
        dispatch::Queue::global()->asyncAfter(deadline, [weak = self_] {
            if (auto desktop = weak.lock()) {
                desktop->endGrace();
            }
        });
    }
    for (std::uint32_t window : gone) {
        if (kept.count(window) == 0) {
            removeClient(window);
        }
    }
    // The new windows come into the model in the list's order (the order they were managed in).
    std::vector<std::uint32_t> added;
    if (!fresh.empty()) {
        std::vector<bool> taken(fresh.size(), false);
        added.reserve(fresh.size());
        for (std::uint32_t window : listed) {
            auto found = std::lower_bound(fresh.begin(), fresh.end(), window);
            if (found != fresh.end() && *found == window && !taken[static_cast<std::size_t>(found - fresh.begin())]) {
                taken[static_cast<std::size_t>(found - fresh.begin())] = true;
                added.push_back(window);
            }
        }
    }
    // Taken in, unless a window it names is gone when read (takeClient).
    listTaken_ = true;
    addClients(added);
    lastListed_ = std::move(listed);
    sortedLast_.swap(sortedListed_);
}

std::set<std::uint32_t> X11Desktop::stillShown(const std::vector<std::uint32_t>& windows) {
    // A client that closes or withdraws its window destroys or unmaps it before the window manager
    // lists it no more; a window manager that stops leaves its windows mapped for the next one.
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (std::uint32_t window : windows) {
        cookies.push_back(xcb_get_window_attributes(connection_, window));
    }
    std::set<std::uint32_t> shown;
    for (std::size_t index = 0; index < windows.size(); ++index) {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(connection_, cookies[index], nullptr);
        if (attributes != nullptr && attributes->map_state != XCB_MAP_STATE_UNMAPPED) {
            shown.insert(windows[index]);
        }
        std::free(attributes);
    }
    return shown;
}

void X11Desktop::endGrace() {
    std::lock_guard lock(mutex_);
    const dispatch::TimePoint now = dispatch::now();
    std::vector<std::uint32_t> due;
    for (const auto& [window, deadline] : unmanaged_) {
        if (deadline <= now) {
            due.push_back(window);
        }
    }
    if (due.empty()) {
        return;
    }
    // Listed again, but the event saying so not read yet: it stays.
    std::vector<std::uint32_t> listed = clientList();
    const std::set<std::uint32_t> present(listed.begin(), listed.end());
    for (std::uint32_t window : due) {
        unmanaged_.erase(window);
        if (present.count(window) == 0) {
            removeClient(window);
        } else {
            listTaken_ = false;  // a client the list last taken in does not name: look at it again
        }
    }
}

void X11Desktop::addClients(const std::vector<std::uint32_t>& windows) {
    // Windows are read in chunks: what the server's replies take in memory stays bounded however
    // many windows come at once.
    constexpr std::size_t kWindowsReadTogether = 256;
    std::vector<ClientReads> reads;
    for (std::size_t first = 0; first < windows.size(); first += kWindowsReadTogether) {
        const std::size_t last = std::min(windows.size(), first + kWindowsReadTogether);
        // For windows that name no desktop of their own: the one shown.
        const xcb_get_property_cookie_t current = requestWindowProperty(
            connection_, root_, atoms_->ewmh._NET_CURRENT_DESKTOP, XCB_ATOM_CARDINAL, 1);
        reads.clear();
        for (std::size_t index = first; index < last; ++index) {
            reads.push_back(requestClient(windows[index]));
        }
        const std::uint32_t shown = windowCardinalFrom(connection_, current).value_or(0);
        for (const ClientReads& client : reads) {
            takeClient(client, shown);
        }
    }
}

X11Desktop::ClientReads X11Desktop::requestClient(std::uint32_t window) {
    // Its changes are watched before anything is read, so that none falls between.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    ClientReads reads;
    reads.watched = xcb_change_window_attributes_checked(connection_, window, XCB_CW_EVENT_MASK, &events);
    reads.window = window;
    reads.pid = xcb_ewmh_get_wm_pid(&atoms_->ewmh, window);
    reads.title = requestTitle(window);
    reads.kind = requestKind(window);
    reads.desktop = requestWindowProperty(connection_, window, atoms_->ewmh._NET_WM_DESKTOP, XCB_ATOM_CARDINAL, 1);
    reads.hints = xcb_icccm_get_wm_hints(connection_, window);
    reads.wmClass = requestWindowClass(connection_, window);
    reads.place = requestPlace(window);
    return reads;
}

void X11Desktop::takeClient(const ClientReads& reads, std::uint32_t currentDesktop) {
    const std::uint32_t window = reads.window;
    Client client;
    std::uint32_t pid = 0;
    if (xcb_ewmh_get_wm_pid_reply(&atoms_->ewmh, reads.pid, &pid, nullptr) != 0 && pid > 0 &&
        pid < static_cast<std::uint32_t>(kFirstClientPid)) {
        client.pid = static_cast<Pid>(pid);
    } else {
        // The X client that made the window: its resource-id base (the bits above the server's
        // mask, whose width depends on how many clients the server allows).
        const std::uint32_t mask = xcb_get_setup(connection_)->resource_id_mask;
        client.pid = kFirstClientPid + static_cast<Pid>((window & ~mask) >> std::countr_one(mask));
    }
    client.title = titleFrom(reads.title);
    const std::vector<std::uint32_t> state = windowAtomsFrom(connection_, reads.kind.state);
    client.hidden = std::find(state.begin(), state.end(), atoms_->ewmh._NET_WM_STATE_HIDDEN) != state.end();
    client.desktop = windowCardinalFrom(connection_, reads.desktop).value_or(currentDesktop);
    client.kind = kindFrom(reads.kind, state);
    client.hintsIcon = hintsIconIdsFrom(connection_, reads.hints);
    const std::pair<std::string, std::string> names = windowClassFrom(connection_, reads.wmClass);
    const std::optional<Frame> frame = placeFrom(reads.place);
    // Destroyed between the list that names it and these reads (the later replies have come, so
    // this asks the server nothing): no window to take up, and no destruction will be reported.
    // The list may go on naming its number for a window of a new client, which is then new: the
    // next list is compared with the clients, not with this one.
    if (xcb_generic_error_t* gone = xcb_request_check(connection_, reads.watched)) {
        std::free(gone);
        listTaken_ = false;
        return;
    }

    if (clientsOfPid_[client.pid]++ == 0) {
        headless::ApplicationSpec application;
        application.pid = client.pid;
        // The class names the application.
        if (!names.second.empty()) {
            application.name = names.second;
            application.bundleIdentifier = names.second;
        }
        auto known = icons_.find(client.pid);
        if (known == icons_.end()) {
            known = icons_.emplace(client.pid, ApplicationIcon{readIcon(window, names), window}).first;
        }
        application.icon = known->second.icon;
        application.activate = false;
        model().launch(application);
    }

    headless::WindowSpec spec = windowSpecOf(client.title, client.kind, client.hidden);
    if (frame) {
        client.monitor = monitors_->monitorOf(frame->x, frame->y, frame->width, frame->height);
        client.frame = *frame;
        spec.frame = monitors_->windowFrame(frame->x, frame->y, frame->width, frame->height);
    }
    if (client.desktop == kAllDesktops) {
        spec.allSpaces = true;
    } else if (client.desktop < desktopCount_) {
        spec.space = X11Monitors::space(client.monitor, client.desktop);
    }
    client.number = model().openWindow(client.pid, spec);
    byNumber_[client.number] = window;
    clients_[window] = client;
}

void X11Desktop::removeClient(std::uint32_t window) {
    auto found = clients_.find(window);
    if (found == clients_.end()) {
        return;
    }
    Client client = found->second;
    clients_.erase(found);
    unmanaged_.erase(window);
    byNumber_.erase(client.number);
    model().closeWindow(client.number);
    if (--clientsOfPid_[client.pid] == 0) {
        clientsOfPid_.erase(client.pid);
        icons_.erase(client.pid);
        model().quit(client.pid);
    }
}

void X11Desktop::syncTitle(std::uint32_t window, const std::string& now) {
    auto found = clients_.find(window);
    if (found == clients_.end()) {
        return;
    }
    if (now != found->second.title) {
        found->second.title = now;
        model().retitleWindow(found->second.number, now);
    }
}

void X11Desktop::syncState(std::uint32_t window, const std::vector<std::uint32_t>& state) {
    auto found = clients_.find(window);
    if (found == clients_.end()) {
        return;
    }
    bool hidden = std::find(state.begin(), state.end(), atoms_->ewmh._NET_WM_STATE_HIDDEN) != state.end();
    if (hidden != found->second.hidden) {
        found->second.hidden = hidden;
        model().minimizeWindow(found->second.number, hidden);
    }
}

void X11Desktop::syncKind(std::uint32_t window, const WindowKind& kind) {
    auto found = clients_.find(window);
    if (found == clients_.end()) {
        return;
    }
    Client& client = found->second;
    if (kind == client.kind) {
        return;
    }
    const bool listedBefore = client.kind.listed;
    client.kind = kind;
    if (kind.listed == listedBefore) {
        model().setWindowSubrole(client.number, kind.subrole);
        return;
    }
    // The program decides whether a window is one to switch to when it first sees it: the window
    // goes and comes back as its new kind, where it was.
    headless::WindowSpec spec = windowSpecOf(client.title, client.kind, client.hidden);
    if (auto state = model().window(client.number)) {
        spec.frame = state->frame;
        spec.allSpaces = state->allSpaces;
        if (!state->spaces.empty() && !state->allSpaces) {
            spec.space = state->spaces.front();
        }
    }
    const bool focused =
        model().frontmostPid() == client.pid && model().focusedWindow(client.pid) == client.number;
    byNumber_.erase(client.number);
    model().closeWindow(client.number);
    spec.focus = focused;
    client.number = model().openWindow(client.pid, spec);
    byNumber_[client.number] = window;
}

void X11Desktop::syncIcon(std::uint32_t window) {
    auto found = clients_.find(window);
    if (found == clients_.end()) {
        return;
    }
    const Pid pid = found->second.pid;
    ApplicationIcon& known = icons_[pid];
    std::optional<Bitmap> icon;
    if (window == known.window) {
        icon = readIcon(window, windowClassFrom(connection_, requestWindowClass(connection_, window)));
    } else {
        // Another window of the application: only an icon of its own replaces the application's;
        // one that has none leaves the icon that came from elsewhere as it is.
        icon = readNetWmIcon(window);
        if (!icon) {
            icon = readHintsIcon(window);
        }
        if (!icon) {
            return;
        }
        known.window = window;
    }
    if (icon == known.icon) {
        return;
    }
    known.icon = icon;
    model().setApplicationIcon(pid, std::move(icon));
}

void X11Desktop::syncWindowDesktop(std::uint32_t window, std::optional<std::uint32_t> desktop) {
    auto found = clients_.find(window);
    if (found == clients_.end()) {
        return;
    }
    if (!desktop || *desktop == found->second.desktop) {
        return;
    }
    found->second.desktop = *desktop;
    if (*desktop == kAllDesktops) {
        model().setWindowOnAllSpaces(found->second.number, true);
    } else if (*desktop < desktopCount_) {
        model().setWindowOnAllSpaces(found->second.number, false);
        model().moveWindowToSpace(found->second.number, X11Monitors::space(found->second.monitor, *desktop));
    }
}

X11Desktop::PlaceReads X11Desktop::requestPlace(std::uint32_t window) {
    return {xcb_get_geometry(connection_, window), xcb_translate_coordinates(connection_, window, root_, 0, 0)};
}

std::optional<X11Desktop::Frame> X11Desktop::placeFrom(const PlaceReads& reads) {
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection_, reads.geometry, nullptr);
    xcb_translate_coordinates_reply_t* position =
        xcb_translate_coordinates_reply(connection_, reads.position, nullptr);
    std::optional<Frame> frame;
    if (geometry != nullptr && position != nullptr) {
        frame = Frame{position->dst_x, position->dst_y, geometry->width, geometry->height};
    }
    std::free(geometry);
    std::free(position);
    return frame;
}

void X11Desktop::syncFrame(std::uint32_t window, std::optional<Frame> frame) {
    auto found = clients_.find(window);
    if (found == clients_.end()) {
        return;
    }
    if (!frame || *frame == found->second.frame) {
        return;
    }
    Client& client = found->second;
    client.frame = *frame;
    model().setWindowFrame(client.number,
                           monitors_->windowFrame(frame->x, frame->y, frame->width, frame->height));
    const std::size_t monitor = monitors_->monitorOf(frame->x, frame->y, frame->width, frame->height);
    if (monitor != client.monitor) {
        client.monitor = monitor;
        if (client.desktop != kAllDesktops && client.desktop < desktopCount_) {
            model().moveWindowToSpace(client.number, X11Monitors::space(monitor, client.desktop));
        }
    }
}

std::optional<Point> X11Desktop::pointerLocation() {
    xcb_query_pointer_reply_t* pointer =
        xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr);
    std::optional<Point> location;
    if (pointer != nullptr) {
        std::lock_guard lock(mutex_);
        location = monitors_->screenPoint(pointer->root_x, pointer->root_y);
    }
    std::free(pointer);
    return location;
}

void X11Desktop::syncActive(bool listRead) {
    xcb_window_t active = XCB_NONE;
    if (xcb_ewmh_get_active_window_reply(&atoms_->ewmh, xcb_ewmh_get_active_window(&atoms_->ewmh, screen_),
                                         &active, nullptr) == 0 ||
        active == XCB_NONE) {
        activated_ = false;
        return;
    }
    if (clients_.count(active) == 0) {
        if (clientListChanged_) {
            // Listed in the change still to be applied, which reads the active window again (and
            // takes the activation with it): reading the whole list here, for each window a client
            // opens in a burst, costs the square of them.
            return;
        }
        if (listRead) {
            activated_ = false;  // not listed in the list just read: not a window to switch to
            return;
        }
        syncClients();  // activated before its listing was read
    }
    const bool activated = std::exchange(activated_, false);
    auto found = clients_.find(active);
    if (found == clients_.end()) {
        return;
    }
    const Pid pid = found->second.pid;
    const WindowNumber number = found->second.number;
    if (auto raising = raising_.find(pid); raising != raising_.end() && raising->second == number) {
        raising_.erase(raising);  // the raise asked for has come
    }
    if (model().frontmostPid() != pid || model().focusedWindow(pid) != number) {
        model().focusWindow(number);
    } else if (activated) {
        // The window manager made active the window the model already names focused (one that
        // started after the program took the desktop in, say, and activates a window the program
        // counted focused already). It is still a focus change to the program, whose order of use
        // may not have that window first: the focus is made known again.
        model().change([&](headless::DesktopState& state, headless::Outbox& out) {
            if (auto* application = state.application(pid)) {
                application->focusedWindow.reset();
            }
            state.focusWindow(number, out);
        });
    }
}

void X11Desktop::syncCurrentDesktop() {
    std::optional<std::uint32_t> current = cardinal(root_, atoms_->ewmh._NET_CURRENT_DESKTOP);
    if (current) {
        currentDesktop_ = *current;
    }
    if (current && *current < desktopCount_) {
        for (std::size_t monitor = 0; monitor < monitors_->count(); ++monitor) {
            model().switchToSpace(X11Monitors::space(monitor, *current));
        }
    }
}

void X11Desktop::handle(const void* received) {
    const auto* event = static_cast<const xcb_generic_event_t*>(received);
    if (keyboard_ && keyboard_->handle(received)) {
        return;
    }
    if (images_ && images_->handle(received)) {
        return;
    }
    const std::uint8_t type = event->response_type & 0x7F;
    if (randrEvent_ != 0 && type == randrEvent_) {
        const auto* change = reinterpret_cast<const xcb_randr_screen_change_notify_event_t*>(event);
        std::lock_guard lock(mutex_);
        if (change->root == root_) {
            rootWidth_ = change->width;
            rootHeight_ = change->height;
        }
        installDisplays(false);
        return;
    }
    if (type == XCB_DESTROY_NOTIFY) {
        const std::uint32_t window = reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
        // Before any later event can bring a new window with the same number into the model.
        if (images_) {
            images_->destroyed(window);
        }
        // A destroyed window is gone, listed or not. Its number can come back at once with a window
        // of a new client (the server hands a gone client's numbers to the next), and a list read
        // after that names the number as before: the window that has it then is taken up as new.
        std::lock_guard lock(mutex_);
        if (clients_.count(window) != 0) {
            removeClient(window);
            listTaken_ = false;  // the next list is compared with the clients, not with the last list
        }
        return;
    }
    if (type == XCB_UNMAP_NOTIFY) {
        // A window kept through its grace that its client withdraws will not be managed again
        // either. Whether it stays unmapped is asked when the changes are applied: a window manager
        // that lets a window go reparents it, which unmaps it and maps it again at once.
        std::lock_guard lock(mutex_);
        const std::uint32_t window = reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window;
        if (unmanaged_.count(window) != 0) {
            noteWindowChange(window, kUnmapped);
        }
        return;
    }
    if (type == XCB_CONFIGURE_NOTIFY) {
        std::lock_guard lock(mutex_);
        noteWindowChange(reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window, kFrameChanged);
        return;
    }
    if (type != XCB_PROPERTY_NOTIFY) {
        return;
    }
    const auto* notify = static_cast<const xcb_property_notify_event_t*>(received);
    const auto& ewmh = atoms_->ewmh;
    std::lock_guard lock(mutex_);
    if (notify->window == root_) {
        if (notify->atom == ewmh._NET_CLIENT_LIST) {
            // Read once for the burst it comes in: a client opening many windows changes the list
            // with each, and only the last list matters.
            clientListChanged_ = true;
        } else if (notify->atom == ewmh._NET_ACTIVE_WINDOW) {
            // The windows' own changes that came before come first (a window moved to the desktop
            // it is then activated on).
            activated_ = true;
            applyWindowChanges();
            syncActive();
        } else if (notify->atom == ewmh._NET_CURRENT_DESKTOP) {
            applyWindowChanges();
            syncCurrentDesktop();
        } else if (notify->atom == ewmh._NET_NUMBER_OF_DESKTOPS) {
            if (desktopCount() != desktopCount_) {
                installDisplays(false);
            }
        }
        return;
    }
    // Only the latest value of a property matters: a window whose title (or state, icon...)
    // changes many times in a burst has it read once.
    if (notify->atom == ewmh._NET_WM_NAME || notify->atom == atoms_->wmName) {
        noteWindowChange(notify->window, kTitleChanged);
    } else if (notify->atom == ewmh._NET_WM_STATE) {
        noteWindowChange(notify->window, kStateChanged);
    } else if (notify->atom == ewmh._NET_WM_WINDOW_TYPE || notify->atom == XCB_ATOM_WM_TRANSIENT_FOR) {
        noteWindowChange(notify->window, kKindChanged);
    } else if (notify->atom == ewmh._NET_WM_ICON) {
        noteWindowChange(notify->window, kIconChanged);
    } else if (notify->atom == XCB_ATOM_WM_HINTS) {
        // Read once per burst (urgency may blink); whether the icon changed is decided then.
        noteWindowChange(notify->window, kHintsChanged);
    } else if (notify->atom == ewmh._NET_WM_DESKTOP) {
        noteWindowChange(notify->window, kDesktopChanged);
    }
}

void X11Desktop::noteWindowChange(std::uint32_t window, unsigned change) {
    // Clients only: what waits is bounded by the windows the model holds, whatever a flood sends.
    if (clients_.count(window) != 0) {
        changed_[window] |= change;
    }
}

void X11Desktop::applyWindowChanges() {
    std::lock_guard lock(mutex_);
    // Taken first: reading a property may read further events into xcb's queue, not into this map.
    std::map<std::uint32_t, unsigned> changed;
    changed.swap(changed_);
    std::vector<std::uint32_t> unmapped;
    for (const auto& [window, changes] : changed) {
        if ((changes & kUnmapped) != 0 && unmanaged_.count(window) != 0) {
            unmapped.push_back(window);
        }
    }
    if (!unmapped.empty()) {
        const std::set<std::uint32_t> shown = stillShown(unmapped);
        for (std::uint32_t window : unmapped) {
            if (shown.count(window) == 0) {
                removeClient(window);
            }
        }
    }
    // What changed is asked of the server for many windows at once, then applied window by window.
    constexpr std::size_t kWindowsReadTogether = 256;
    std::vector<ChangeReads> reads;
    for (auto next = changed.cbegin(); next != changed.cend();) {
        reads.clear();
        for (; next != changed.cend() && reads.size() < kWindowsReadTogether; ++next) {
            if (clients_.count(next->first) != 0) {
                reads.push_back(requestChanges(next->first, next->second));
            }
        }
        for (const ChangeReads& window : reads) {
            applyChanges(window);
        }
    }
}

X11Desktop::ChangeReads X11Desktop::requestChanges(std::uint32_t window, unsigned changes) {
    ChangeReads reads;
    reads.window = window;
    reads.changes = changes;
    if ((changes & (kStateChanged | kKindChanged)) != 0) {
        reads.kind = requestKind(window);
    }
    if ((changes & kDesktopChanged) != 0) {
        reads.desktop =
            requestWindowProperty(connection_, window, atoms_->ewmh._NET_WM_DESKTOP, XCB_ATOM_CARDINAL, 1);
    }
    if ((changes & kFrameChanged) != 0) {
        reads.place = requestPlace(window);
    }
    if ((changes & kHintsChanged) != 0) {
        reads.hints = xcb_icccm_get_wm_hints(connection_, window);
    }
    if ((changes & kTitleChanged) != 0) {
        reads.title = requestTitle(window);
    }
    return reads;
}

void X11Desktop::applyChanges(const ChangeReads& reads) {
    const std::uint32_t window = reads.window;
    const unsigned changes = reads.changes;
    // Every reply is taken before anything is applied.
    std::vector<std::uint32_t> state;
    std::optional<WindowKind> kind;
    if ((changes & (kStateChanged | kKindChanged)) != 0) {
        state = windowAtomsFrom(connection_, reads.kind.state);
        kind = kindFrom(reads.kind, state);
    }
    std::optional<std::uint32_t> desktop;
    if ((changes & kDesktopChanged) != 0) {
        desktop = windowCardinalFrom(connection_, reads.desktop);
    }
    std::optional<Frame> frame;
    if ((changes & kFrameChanged) != 0) {
        frame = placeFrom(reads.place);
    }
    std::optional<std::pair<std::uint32_t, std::uint32_t>> hintsIcon;
    if ((changes & kHintsChanged) != 0) {
        hintsIcon = hintsIconIdsFrom(connection_, reads.hints);
    }
    std::optional<std::string> title;
    if ((changes & kTitleChanged) != 0) {
        title = titleFrom(reads.title);
    }

    if ((changes & kStateChanged) != 0) {
        syncState(window, state);
    }
    if (kind) {
        syncKind(window, *kind);
    }
    if ((changes & kDesktopChanged) != 0) {
        syncWindowDesktop(window, desktop);
    }
    if ((changes & kFrameChanged) != 0) {
        syncFrame(window, frame);
    }
    bool iconChanged = (changes & kIconChanged) != 0;
    if (hintsIcon) {
        // The hints change for other reasons (urgency, input) far more often than their icon.
        if (auto found = clients_.find(window); found != clients_.end() && *hintsIcon != found->second.hintsIcon) {
            found->second.hintsIcon = *hintsIcon;
            iconChanged = true;
        }
    }
    if (iconChanged) {
        syncIcon(window);
    }
    if (title) {
        syncTitle(window, *title);
    }
}

void X11Desktop::applyCoalesced() {
    std::lock_guard lock(mutex_);
    if (clientListChanged_) {
        clientListChanged_ = false;
        syncClients();
        // The window manager may name a window active before it lists it.
        syncActive(true);
    }
    applyWindowChanges();
}

bool X11Desktop::processEvents(std::chrono::milliseconds wait) {
    // Coalesced changes are applied each time the events read so far are handled, before more are
    // read, so that they are neither read once per event nor held back while a flood goes on; the
    // requests that read them then take in at most what the server sent meanwhile.
    const bool alive = pumpEvents(
        connection_, wait, [this](const void* event) { handle(event); }, [this] { return checkConnection(); },
        [this] { applyCoalesced(); });
    applyCoalesced();
    return alive && checkConnection();
}

void X11Desktop::startEventThread() {
    if (thread_.joinable()) {
        return;
    }
    // The thread waits in xcb itself rather than on the socket: a request of another thread that
    // waits for its reply reads the events that came before the reply into xcb's queue, and a
    // wait on the socket would not see them until more came (a window made active, then another,
    // would reach the model as one change).
    thread_ = std::thread([this] {
        while (!stopping_) {
            xcb_generic_event_t* event = xcb_wait_for_event(connection_);
            if (event == nullptr) {
                checkConnection();
                return;
            }
            if (stopping_) {
                std::free(event);
                return;
            }
            handle(event);
            std::free(event);
            processEvents(std::chrono::milliseconds(0));
        }
    });
}

// ---- Requests ----------------------------------------------------------------------------------

bool X11Desktop::raiseWindow(WindowNumber number) {
    std::lock_guard lock(mutex_);
    auto found = byNumber_.find(number);
    if (found == byNumber_.end()) {
        return false;
    }
    const std::uint32_t window = found->second;
    auto client = clients_.find(window);
    if (client == clients_.end()) {
        return false;
    }
    raising_[client->second.pid] = number;
    // No round trip here: at the end of a switch the server is busy with the switcher going away,
    // and an answer would wait behind all of it. The desktops are what the window manager last
    // reported, as the model shows them.
    const std::uint32_t desktop = client->second.desktop;
    if (desktop != kAllDesktops && desktop != currentDesktop_) {
        xcb_ewmh_request_change_current_desktop(&atoms_->ewmh, screen_, desktop, XCB_CURRENT_TIME);
    }
    xcb_ewmh_request_change_active_window(&atoms_->ewmh, screen_, window, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                          XCB_CURRENT_TIME, XCB_NONE);
    xcb_flush(connection_);
    return checkConnection();
}

bool X11Desktop::activateApplication(Pid pid) {
    // A window of the application asked to be raised that the window manager has not reported
    // active yet is the one the application comes forward with: the model's focus still names the
    // one before it.
    std::optional<WindowNumber> target;
    {
        std::lock_guard lock(mutex_);
        if (auto raising = raising_.find(pid); raising != raising_.end()) {
            if (byNumber_.count(raising->second) != 0) {
                target = raising->second;
            }
            raising_.erase(raising);
        }
    }
    if (!target) {
        target = model().focusedWindow(pid);
    }
    if (!target) {
        std::lock_guard lock(mutex_);
        for (const auto& [window, client] : clients_) {
            if (client.pid == pid) {
                target = client.number;
                break;
            }
        }
    }
    return target && raiseWindow(*target);
}

bool X11Desktop::switchSpace(int steps) {
    std::optional<std::uint32_t> current = cardinal(root_, atoms_->ewmh._NET_CURRENT_DESKTOP);
    if (!current) {
        return false;
    }
    long target = static_cast<long>(*current) + steps;
    target = std::clamp<long>(target, 0, static_cast<long>(desktopCount_) - 1);
    if (target == static_cast<long>(*current)) {
        return false;
    }
    xcb_ewmh_request_change_current_desktop(&atoms_->ewmh, screen_, static_cast<std::uint32_t>(target),
                                            XCB_CURRENT_TIME);
    xcb_flush(connection_);
    return checkConnection();
}

std::vector<events::KeyCombination> X11Desktop::claimKeys(const std::vector<events::KeyCombination>& keys) {
    if (!keyboard_ || !checkConnection()) {
        return {};
    }
    return keyboard_->claim(keys);
}

bool X11Desktop::takeKeyboard() {
    return keyboard_ && checkConnection() && keyboard_->take();
}

void X11Desktop::releaseKeyboard() {
    if (keyboard_ && checkConnection()) {
        keyboard_->release();
    }
}

std::optional<Bitmap> X11Desktop::windowImage(WindowNumber window) {
    std::optional<std::uint32_t> native = nativeWindow(window);
    if (!native || !images_ || !checkConnection()) {
        return std::nullopt;
    }
    return images_->capture(*native, "window " + std::to_string(window));
}

std::optional<std::uint32_t> X11Desktop::nativeWindow(WindowNumber window) const {
    std::lock_guard lock(mutex_);
    auto found = byNumber_.find(window);
    return found == byNumber_.end() ? std::nullopt : std::optional<std::uint32_t>(found->second);
}

std::optional<WindowNumber> X11Desktop::modelWindow(std::uint32_t nativeWindow) const {
    std::lock_guard lock(mutex_);
    auto found = clients_.find(nativeWindow);
    return found == clients_.end() ? std::nullopt : std::optional<WindowNumber>(found->second.number);
}

}  // namespace platform::x11
