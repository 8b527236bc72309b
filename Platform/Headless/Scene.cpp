/*
 * Reads a description of a desktop from JSON and puts it in place of a desktop's state. parse
 * checks the shape and the single values, and leaves out what the text leaves out; load does the
 * same from a file. applyTo supplies the defaults and checks what depends on several parts
 * together, such as whether a named display or space exists. It builds a new state in a fixed
 * order: displays first, then process identifiers, windows and stacking, installed applications,
 * and last the frontmost one. Mistakes in either stage surface as SceneError with the scene's
 * source in front.
 */
#include "Platform/Headless/Scene.h"

#include <unordered_set>

#include "Platform/Headless/FieldReader.h"
#include "Platform/Headless/HeadlessDesktop.h"

namespace platform::headless {

// There are two try blocks because parseDocument gets the source and puts it into its messages
// itself, while errors from the field readers start with the field and get the source added here.
Scene Scene::parse(std::string_view text, std::string_view source) {
    nlohmann::json json;
    try {
        json = parseDocument(text, source);
    } catch (const FormatError& error) {
        throw SceneError(error.what());
    }
    Scene scene;
    scene.source = std::string(source);
    try {
        FieldReader root(json, "");
        root.expectObject({"displays", "mainDisplay", "mouse", "accessibility", "spaceSwitchDelay",
                           "applications", "installed", "frontmost"});
        if (root.has("displays")) {
            FieldReader displays = root.field("displays");
            if (!displays.json().is_array()) {
                displays.fail("expected an array of displays, found " + kindOf(displays.json()));
            }
            for (std::size_t i = 0; i < displays.json().size(); ++i) {
                scene.displays.push_back(displays.element(i).display());
            }
        }
        // A missing field stays an empty optional, so that applyTo can tell "not given" from a
        // given value.
        scene.mainDisplay =
            root.optional<std::string>("mainDisplay", [](const FieldReader& r) { return r.text(); });
        scene.mouse = root.optional<Point>("mouse", [](const FieldReader& r) { return r.point(); });
        if (root.has("accessibility")) {
            scene.accessibility = root.field("accessibility").boolean();
        }
        if (root.has("spaceSwitchDelay")) {
            scene.spaceSwitchDelay = root.field("spaceSwitchDelay").number();
            if (*scene.spaceSwitchDelay < 0) {
                root.field("spaceSwitchDelay").fail("a delay cannot be negative");
            }
        }
        if (root.has("applications")) {
            FieldReader applications = root.field("applications");
            if (!applications.json().is_array()) {
                applications.fail("expected an array of applications, found " + kindOf(applications.json()));
            }
            scene.applications.reserve(applications.json().size());
            for (std::size_t i = 0; i < applications.json().size(); ++i) {
                FieldReader entry = applications.element(i);
                SceneApplication app;
                app.spec = entry.application();
                // Missing means false; the has() test comes first because reading a missing field
                // fails.
                app.current = entry.has("current") && entry.field("current").boolean();
                scene.applications.push_back(std::move(app));
            }
        }
        if (root.has("installed")) {
            FieldReader installed = root.field("installed");
            if (!installed.json().is_array()) {
                installed.fail("expected an array of applications, found " + kindOf(installed.json()));
            }
            for (std::size_t i = 0; i < installed.json().size(); ++i) {
                scene.installed.push_back(installed.element(i).application());
            }
        }
        scene.frontmost =
            root.optional<std::string>("frontmost", [](const FieldReader& r) { return r.text(); });
    } catch (const FormatError& error) {
        throw SceneError(std::string(source) + ": " + error.what());
    }
    return scene;
}

// Only the file's name becomes the source, so messages do not show its directory.
Scene Scene::load(const std::filesystem::path& path) {
    std::string text;
    try {
        text = readDocumentFile(path);
    } catch (const FormatError& error) {
        throw SceneError(error.what());
    }
    return parse(text, path.filename().string());
}

void Scene::applyTo(HeadlessDesktop& desktop) const {
    try {
        desktop.changeSilently([&](DesktopState& state) {
            // Built aside, so that a mistake leaves the desktop as it was.
            DesktopState fresh;
            // The program's own identifier and the records carry over from the old state.
            // Everything else starts from a new state's defaults, so nothing of an earlier scene
            // remains.
            fresh.currentPid = state.currentPid;
            fresh.records = state.records;
            // launch and activate need an outbox to write to; nothing here reads it afterwards.
            Outbox ignored;
            ignored.keeps = false;

            // A scene without displays gets a default one, so the list is never empty and front()
            // below is valid.
            if (displays.empty()) {
                fresh.addDisplay(DisplaySpec{});
            }
            for (const auto& display : displays) {
                fresh.addDisplay(display);
            }
            if (mainDisplay) {
                const auto* main = fresh.display(*mainDisplay);
                if (!main) {
                    // Errors in this function name only the field; the handlers at the end add the
                    // source once.
                    throw SceneError("mainDisplay: no display has the id \"" + *mainDisplay + "\"");
                }
                fresh.mainDisplayID = main->displayID;
            }
            const auto& primary = fresh.displays.front().frame;
            // Without a position in the scene the mouse starts at the centre of the first display
            // in the list.
            fresh.mouse = mouse.value_or(Point{primary.midX(), primary.midY()});
            fresh.trusted = accessibility;
            fresh.spaceSwitchDelay = dispatch::seconds(spaceSwitchDelay.value_or(0));

            // The running program's own identifier is the real process's, which can be any number:
            // when a scene names that number for another application, the program takes a free one
            // instead, as the scene's identifiers are what its tests and scripts refer to.
            for (const auto& app : applications) {
                if (!app.current && app.spec.pid == fresh.currentPid) {
                    // Takes one more than the highest identifier the scene gives to other
                    // applications. If the program runs as 500 and the scene names 500 and 700,
                    // free becomes 701, or nextPid if that is higher.
                    Pid free = 1;
                    for (const auto& other : applications) {
                        if (!other.current && other.spec.pid && *other.spec.pid >= free) {
                            free = *other.spec.pid + 1;
                        }
                    }
                    fresh.currentPid = std::max(free, fresh.nextPid);
                    break;
                }
            }

            // Process identifiers and launches follow the listing. The applications are launched
            // from the scene's own specs, never copies: a scene of 100,000 windows would otherwise
            // copy every window twice before opening it.
            std::vector<std::optional<Pid>> pids;
            pids.reserve(applications.size());
            std::unordered_set<Pid> given;
            std::size_t windowCount = 0;
            for (const auto& app : applications) {
                // pids runs parallel to applications, and the loops below rely on equal indexes.
                // The running program gets its identifier from currentPid, whatever its spec says.
                pids.push_back(app.current ? std::optional<Pid>(fresh.currentPid) : app.spec.pid);
                if (pids.back()) {
                    given.insert(*pids.back());
                }
                windowCount += app.spec.windows.size();
            }
            // A second pass, once all given identifiers are known; otherwise an early application
            // could take a number that a later one names. With nextPid at 100 and the list (none,
            // 100, none), the first gets 101 and the last 102.
            for (auto& pid : pids) {
                if (!pid) {
                    while (given.contains(fresh.nextPid)) {
                        ++fresh.nextPid;
                    }
                    pid = fresh.nextPid++;
                }
            }
            // Checked before launching, so that the message can point to the exact window. It
            // needs the displays, which were added above.
            for (std::size_t i = 0; i < applications.size(); ++i) {
                const auto& windows = applications[i].spec.windows;
                for (std::size_t j = 0; j < windows.size(); ++j) {
                    const auto& space = windows[j].space;
                    if (space && !fresh.displayOfSpace(*space)) {
                        throw SceneError("applications[" + std::to_string(i) + "].windows[" +
                                         std::to_string(j) + "].space: no display has the space " +
                                         std::to_string(*space));
                    }
                }
            }
            // The listing is the stacking order, front to back: set once at the end rather than
            // window by window.
            fresh.reserveWindows(windowCount);
            fresh.stackingDeferred = true;
            for (std::size_t i = 0; i < applications.size(); ++i) {
                try {
                    // An invalid spec is reported with the application's index, which launch is
                    // not given.
                    fresh.launch(applications[i].spec, pids[i], false, ignored);
                } catch (const std::invalid_argument& error) {
                    throw SceneError("applications[" + std::to_string(i) + "]: " + error.what());
                }
            }
            fresh.stackingDeferred = false;
            // Rebuilds the order from the listing: if the first application has windows 1 and 2
            // and the second has 3, the result is 1, 2, 3. Every pid is found here, since a launch
            // that threw has already left the function.
            fresh.stacking.clear();
            for (const auto& pid : pids) {
                const auto& windows = fresh.application(*pid)->windows;
                fresh.stacking.insert(fresh.stacking.end(), windows.begin(), windows.end());
            }
            for (const auto& app : installed) {
                std::string url =
                    app.bundleURL.value_or("file:///Applications/" + app.name.value_or("") + ".app/");
                ApplicationSpec spec = app;
                spec.bundleURL = url;
                fresh.installed[url] = std::move(spec);
            }

            std::optional<Pid> front;
            if (frontmost) {
                // The text may be a name or a bundle identifier. The loop does not stop at a
                // match, so the last of several wins.
                for (const auto& app : fresh.applications) {
                    if (app.identity->localizedName == *frontmost ||
                        app.identity->bundleIdentifier == *frontmost) {
                        front = app.pid();
                    }
                }
                if (!front) {
                    throw SceneError("frontmost: no application is named \"" + *frontmost + "\"");
                }
            } else {
                // Without a choice in the scene, the first listed application that is regular and
                // not hidden comes to the front. If there is none, nothing is activated.
                for (std::size_t i = 0; i < applications.size() && !front; ++i) {
                    if (!applications[i].spec.hidden &&
                        applications[i].spec.activationPolicy == workspace::ActivationPolicy::regular) {
                        front = pids[i];
                    }
                }
            }
            if (front) {
                fresh.activate(*front, true, ignored);
            }
            // Must stay the last step: whatever throws above does so before the desktop's state is
            // touched.
            state = std::move(fresh);
        });
    } catch (const SceneError& error) {
        throw SceneError(source + ": " + error.what());
    } catch (const std::invalid_argument& error) {
        // Covers invalid values reported outside the launch loop, which have no application index
        // to show.
        throw SceneError(source + ": " + error.what());
    }
}

}  // namespace platform::headless
