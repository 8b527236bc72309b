// velmar-render: pictures a headless session as PNG.
//
//     velmar-render --scene desktop.json [--script session.jsonl] --window docs --out docs.png
//     velmar-render --scene desktop.json --display --out screen.png --scale 1
//     velmar-render --demo --out demo.png
//
// The scene is loaded into the headless desktop and the script (if any) is played to its end in
// virtual time. Then one window of the window server (by label or number), a whole display (the
// main one, or one by identifier), or a small sample window of the UI kit (--demo) is drawn.
// Exit status: 0 when the picture was written, 1 when something could not be loaded, played or
// drawn, 2 for a mistake on the command line; nothing is written unless the picture was drawn.

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Headless/HeadlessDesktop.h"
#include "Platform/Headless/InputScript.h"
#include "Platform/Headless/Scene.h"
#include "Platform/Headless/ScriptRunner.h"
#include "Platform/Render/CairoImage.h"
#include "Platform/Render/DesktopRenderer.h"
#include "Platform/Render/PNG.h"
#include "Platform/Render/WindowRenderer.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Views/Box.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/Dispatch/Deterministic.h"

namespace {

using namespace platform;

// An absent optional means the option was not given, which is not the same as an empty value:
// display holds an empty string when --display came without an identifier.
struct Options {
    std::optional<std::string> scene;
    std::optional<std::string> script;
    std::optional<std::string> window;
    std::optional<std::string> display;
    bool demo = false;
    std::string out;
    // Stays absent when not given, because the fallback depends on what is drawn: main uses 1 for
    // a window or display of the desktop, and hands the absence itself to the renderer for the
    // demo.
    std::optional<double> scale;
};

constexpr const char* usageText =
    "usage: velmar-render [--scene FILE] [--script FILE] (--window LABEL|NUMBER | --display [ID] | --demo)\n"
    "                     --out FILE [--scale N]\n"
    "\n"
    "Pictures a headless session as PNG: loads the scene (a desktop, JSON), plays the input script\n"
    "(JSON Lines) to its end in virtual time, then draws one thing to FILE.\n"
    "\n"
    "  --scene FILE      the desktop to start from (default: one empty display)\n"
    "  --script FILE     what a user does; every step must run, or nothing is drawn\n"
    "  --window WHAT     a window of the desktop, by its label in the scene or its number\n"
    "  --display [ID]    a whole display: the main one, or the one with this identifier\n"
    "  --demo            a small sample window of the UI kit\n"
    "  --out FILE        the PNG to write\n"
    "  --scale N         device pixels per point, above 0 and at most 16 (default: 1; for --demo,\n"
    "                    the window's own)\n"
    "  --help            this text\n"
    "\n"
    "Exit status: 0 when the picture was written, 1 when the scene, the script or the drawing\n"
    "failed, 2 for a mistake on the command line.\n";

// Ends the process, so callers need no way back after a mistake and can use their values as
// checked from there on.
[[noreturn]] void usage(const std::string& problem) {
    std::fprintf(stderr, "velmar-render: %s\n%s", problem.c_str(), usageText);
    std::exit(2);
}

// A number given in full ("2", "1.5"); nothing for "abc", "2x" or an empty text.
std::optional<double> parseNumber(const std::string& text) {
    // strtod skips leading white space by itself, so " 2" has to be refused here. The test for an
    // empty text comes first because front() needs a character.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) {
        return std::nullopt;
    }
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    // The whole text must have been used: for "2x" the end pointer stops at the x, for "abc" it
    // stays at the start. ERANGE refuses texts such as "1e999". The words "nan" and "inf" do pass,
    // so callers have to check the range themselves.
    if (end != text.c_str() + text.size() || errno == ERANGE) {
        return std::nullopt;
    }
    return value;
}

// A window number given in full decimal digits that fits a window number.
std::optional<platform::WindowNumber> parseWindowNumber(const std::string& text) {
    // With digits only and at most ten of them the value is at most 9999999999, so stoull cannot
    // throw. Signs are refused here because stoull would accept "-1" and wrap it round to a huge
    // number.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    std::uint64_t value = std::stoull(text);
    // Ten digits can still be too many for a 32-bit number: without this check the cast would turn
    // 4294967396 into 100, the number of quite another window.
    if (value > std::numeric_limits<platform::WindowNumber>::max()) {
        return std::nullopt;
    }
    return static_cast<platform::WindowNumber>(value);
}

// Reads the arguments from left to right; an option given twice keeps its last value. Mistakes
// leave through usage(), so the result has an output name and at least one thing to draw. If
// several things are named, main takes the demo before the window and the window before the
// display.
Options parse(int argc, char** argv) {
    Options options;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Takes the argument after the option and moves i onto it, so the loop goes on behind the
        // value. Text that begins with a dash is taken as well, which is how "--scale -1" gets its
        // own message instead of being an unknown option.
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) {
                usage(args[i] + " needs a value");
            }
            return args[++i];
        };
        if (args[i] == "--help" || args[i] == "-h") {
            // Answered as soon as it is reached: later arguments are not looked at, and neither
            // --out nor a thing to draw is demanded.
            std::fputs(usageText, stdout);
            std::exit(0);
        } else if (args[i] == "--scene") {
            options.scene = value();
        } else if (args[i] == "--script") {
            options.script = value();
        } else if (args[i] == "--window") {
            options.window = value();
        } else if (args[i] == "--display") {
            // The identifier is optional, so the next argument is taken only if it does not begin
            // with two dashes. "--display External" takes External; "--display --out a.png" stores
            // an empty identifier and leaves --out for the next round.
            options.display =
                i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0 ? args[++i] : std::string();
        } else if (args[i] == "--demo") {
            options.demo = true;
        } else if (args[i] == "--out") {
            options.out = value();
        } else if (args[i] == "--scale") {
            std::string text = value();
            auto scale = parseNumber(text);
            // The range check also turns away nan and inf, which parseNumber lets through.
            if (!scale || !render::isDrawableScale(*scale)) {
                usage("--scale needs a number above 0 and at most 16, not \"" + text + "\"");
            }
            options.scale = scale;
        } else {
            usage("unknown option " + args[i]);
        }
    }
    // Checked after the loop because the options may come in any order. An --out with an empty
    // value counts as missing too.
    if (options.out.empty()) {
        usage("--out is needed");
    }
    if (!options.demo && !options.window && !options.display) {
        usage("say what to draw: --window, --display or --demo");
    }
    return options;
}

// A small window of the kit's controls, to look at the renderer.
std::shared_ptr<ui::Window> demoWindow() {
    auto window =
        std::make_shared<ui::Window>(Rect(200, 300, 420, 260), ui::style::titled | ui::style::closable);
    window->setTitle("Velmar");
    auto content = window->contentView();

    auto list = std::make_shared<ui::View>(Rect(20, 70, 380, 140));
    // setWantsLayer comes before the calls that reach through layer().
    list->setWantsLayer(true);
    list->layer()->setBackgroundColor(Color::white());
    list->layer()->setCornerRadius(6);
    list->layer()->setBorderWidth(1);
    list->layer()->setBorderColor(Color::grey(0, 0.2));
    content->addSubview(list);
    const char* titles[] = {"Safari — Docs", "Mail — Inbox", "Notes — Ideas"};
    for (int i = 0; i < 3; ++i) {
        // Rows of 40 with gaps of 4 are counted down from the list's height of 140, so y is 92, 48
        // and 4 for the three titles.
        auto row = std::make_shared<ui::View>(Rect(4, 140 - 4 - 44 * (i + 1), 372, 40));
        row->setWantsLayer(true);
        row->layer()->setCornerRadius(4);
        // The middle row gets the dark background, so its underline and text are switched to white
        // below to stay readable.
        row->layer()->setBackgroundColor(i == 1 ? Color::rgb(0.184, 0.424, 0.737) : Color::white());
        TextAttributes underline;
        underline.underlineStyle = UnderlineStyle::single;
        underline.underlineColor = i == 1 ? Color::white() : Color::grey(0, 0.87);
        AttributedString title(titles[i]);
        // The range covers the first two letters of each title: Sa, Ma and No.
        title.addAttributes(underline, {0, 2});
        auto label = std::make_shared<ui::TextField>(Rect(12, 8, 340, 22));
        label->setAttributedStringValue(title);
        label->setEditable(false);
        label->setBezeled(false);
        label->setTextColor(i == 1 ? Color::white() : Color::black());
        row->addSubview(label);
        list->addSubview(row);
    }
    auto search = std::make_shared<ui::TextField>(Rect(20, 222, 380, 24));
    search->setStringValue("ma");
    content->addSubview(search);
    auto checkbox = ui::Button::checkbox("Start Velmar when you log in", Rect(20, 30, 260, 22));
    checkbox->setState(ui::controlstate::on);
    content->addSubview(checkbox);
    content->addSubview(ui::Button::pushButton("Start", Rect(310, 24, 90, 32)));
    return window;
}

}  // namespace

// Scene, script and drawing share one desktop, so their order matters: the script plays on the
// scene already applied, and drawing waits until the script has finished.
int main(int argc, char** argv) {
    Options options = parse(argc, argv);
    render::registerImageDecoders();
    // Set up before anything can schedule work and held until main returns, so that the script's
    // virtual time and the drawing both fall within it.
    dispatch::DeterministicScope deterministic;
    auto& desktop = headless::HeadlessDesktop::shared();
    auto fail = [](const std::string& message) {
        std::fprintf(stderr, "velmar-render: %s\n", message.c_str());
        return 1;
    };
    // Loading and playing report failure by exception, and its text becomes the message. Drawing,
    // further down, reports through an absent picture and an error text instead.
    try {
        if (options.scene) {
            headless::Scene::load(*options.scene).applyTo(desktop);
        }
        if (options.script) {
            auto script = headless::InputScript::load(*options.script);
            headless::ScriptRunner runner(desktop);
            runner.start(script);
            // Moves virtual time over the script's whole length so that its timed steps come due,
            // then lets the work they started finish. Only after that do error() and isFinished()
            // speak of the whole run.
            dispatch::advance(script.duration());
            dispatch::runUntilIdle();
            // The runner's own error goes first because it names a cause; the count of steps below
            // serves a run that stopped without one.
            if (auto error = runner.error()) {
                return fail(*error);
            }
            // A picture of a session cut short would show a state the script never reached.
            if (!runner.isFinished()) {
                return fail(script.source + ": the script did not run to its end (" +
                            std::to_string(runner.stepsRun()) + " of " + std::to_string(script.steps.size()) +
                            " steps ran)");
            }
        }
    } catch (const std::exception& failure) {
        return fail(failure.what());
    }

    // For a window or display of the desktop, no picture and an empty error means it was not
    // found; no picture with an error text means the drawing failed.
    std::optional<Bitmap> picture;
    std::string error;
    if (options.demo) {
        auto window = demoWindow();
        window->orderFront();
        picture = render::renderWindow(*window, render::RenderOptions{options.scale}, &error);
    } else if (options.window) {
        std::optional<platform::WindowNumber> number;
        try {
            // The label is tried first, so a window labelled "12" wins over a window with the
            // number 12. An exception here is not yet a failure: the text is then tried as a
            // number.
            number = desktop.windowLabelled(*options.window);
        } catch (const std::exception&) {
            number = parseWindowNumber(*options.window);
        }
        if (!number) {
            return fail("no window is labelled \"" + *options.window + "\", and it is not a window number");
        }
        picture = render::renderDesktopWindow(*number, options.scale.value_or(1), &error);
        if (!picture && error.empty()) {
            return fail("no window \"" + *options.window + "\" is on screen");
        }
    } else {
        // parse made sure that display is set when neither the demo nor a window was asked for, so
        // it can be dereferenced. It is empty for a bare --display.
        picture = render::renderDisplay(*options.display, options.scale.value_or(1), &error);
        if (!picture && error.empty()) {
            return fail("no display \"" + *options.display + "\"");
        }
    }
    if (!picture) {
        return fail("cannot draw: " + error);
    }
    if (!render::writePNG(*picture, options.out, &error)) {
        return fail(error);
    }
    return 0;
}
