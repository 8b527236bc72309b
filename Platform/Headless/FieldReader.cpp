/*
 * Turns the text of a JSON file into display, window and application specs, and stops with a
 * FormatError at the first mistake. readDocumentFile() gives the text and parseDocument() the JSON
 * value; a FieldReader then pairs one value inside it with its path, and field() and element()
 * step down to readers with longer paths. The leaf readers check kind and range before they
 * convert, so the spec readers can store what they return. A reader refers to the JSON value
 * without owning it, so the document must outlive its readers.
 */
#include "Platform/Headless/FieldReader.h"

#include <cmath>
#include <limits>

#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Foundation/JsonNesting.h"
#include "Platform/WindowServer/WindowLevel.h"

namespace platform::headless {

using nlohmann::json;

// The wording follows "found " in a message. The library's three number kinds read the same, so
// integer() says "found a number" for 2.5.
std::string kindOf(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a Boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return "a number";
        case json::value_t::string:
            return "a text";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        default:
            return "something else";
    }
}

namespace {

constexpr std::size_t maximumExcerpt = 40;
// The JSON library's explanations quote the text they stopped at, which may be long.
constexpr std::size_t maximumExplanation = 120;

// Lengths are in bytes, and the ellipsis comes on top of the maximum. With a maximum of 40 and a
// three-byte character in bytes 39 to 41, text[40] is a continuation byte, so end steps back to 39
// and the whole character is dropped.
std::string cut(std::string text, std::size_t maximum = maximumExcerpt) {
    if (text.size() <= maximum) {
        return text;
    }
    std::size_t end = maximum;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;  // never split a character
    }
    return text.substr(0, end) + "…";
}

}  // namespace

std::string excerpt(const json& value) {
    // With the library's default handling, dump() throws on text that is not valid UTF-8.
    // Replacing the bad bytes keeps the message about the field from being lost to a second error.
    return cut(value.dump(-1, ' ', false, json::error_handler_t::replace));
}

std::string quotedExcerpt(std::string_view text) {
    return "\"" + cut(std::string(text)) + "\"";
}

json parseDocument(std::string_view text, std::string_view source, std::size_t firstLine) {
    // The depth is checked on the raw text before a value is built. No position comes with the
    // answer, so the message names the first line and no column.
    if (platform::jsonNestsDeeperThan(text)) {
        throw FormatError(std::string(source) + ":" + std::to_string(firstLine) + ": nested deeper than " +
                          std::to_string(platform::maximumJsonNesting) + " levels");
    }
    try {
        return json::parse(text);
    } catch (const json::parse_error& error) {
        // parse_error derives from json::exception, so this handler has to stand before the
        // general one. It also carries the byte offset that gives the line and column.
        throw FormatError(describeSyntaxError(error, text, source, firstLine));
    } catch (const json::exception& error) {
        // A number beyond what a double holds ("1e999").
        std::string what = error.what();
        // The library puts its error name in brackets first, as in
        // "[json.exception.out_of_range.406] number overflow"; what follows "] " is kept. This
        // kind of error has no byte offset, so firstLine is the best position there is.
        auto explanation = what.find("] ");
        throw FormatError(
            std::string(source) + ":" + std::to_string(firstLine) + ": not valid JSON: " +
            cut(explanation == std::string::npos ? what : what.substr(explanation + 2), maximumExplanation));
    }
}

std::string readDocumentFile(const std::filesystem::path& path) {
    auto read = platform::readWholeFile(path);
    switch (read.status) {
        case platform::FileReadResult::Status::ok:
            // A member of a local is not moved implicitly on return, so without the move the whole
            // text would be copied.
            return std::move(read.contents);
        case platform::FileReadResult::Status::missing:
            throw FormatError(path.string() + ": no such file");
        case platform::FileReadResult::Status::failed:
            break;
    }
    throw FormatError(path.string() + ": cannot be read: " + read.error);
}

std::string describeSyntaxError(const json::parse_error& error,
                                std::string_view text,
                                std::string_view source,
                                std::size_t firstLine) {
    std::size_t line = firstLine;
    std::size_t column = 1;
    std::size_t end = std::min<std::size_t>(error.byte == 0 ? 0 : error.byte - 1, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    std::string what = error.what();
    // The library's message starts with its own position prefix; keep the explanation.
    auto explanation = what.find(": ");
    if (explanation != std::string::npos) {
        auto second = what.find(": ", explanation + 2);
        what = what.substr(second != std::string::npos ? second + 2 : explanation + 2);
    }
    return std::string(source) + ":" + std::to_string(line) + ":" + std::to_string(column) +
           ": not valid JSON: " + cut(what, maximumExplanation);
}

// A missing key is reported at the path of the object that lacks it, since there is no value to
// point a new reader at. A key that is there with the value null is found and returned.
FieldReader FieldReader::field(std::string_view key) const {
    if (!json_.is_object()) {
        fail("expected an object, found " + kindOf(json_));
    }
    auto found = json_.find(std::string(key));
    if (found == json_.end()) {
        fail("the field \"" + std::string(key) + "\" is missing");
    }
    std::string name = cut(std::string(key));
    // The child refers to the value inside the document and copies just the path. The root has an
    // empty path, so names grow as "windows", "windows[0]", "windows[0].frame", without a leading
    // dot.
    return FieldReader(*found, path_.empty() ? name : path_ + "." + name);
}

// Callers check that the value is an array and keep the index below its size; otherwise at()
// throws the JSON library's own exception, which is not a FormatError and names no path.
FieldReader FieldReader::element(std::size_t index) const {
    return FieldReader(json_.at(index), path_ + "[" + std::to_string(index) + "]");
}

void FieldReader::fail(std::string_view message) const {
    throw FormatError((path_.empty() ? std::string() : path_ + ": ") + std::string(message));
}

void FieldReader::expectObject(std::initializer_list<std::string_view> known) const {
    if (!json_.is_object()) {
        fail("expected an object, found " + kindOf(json_));
    }
    // The JSON object keeps its keys sorted, so with two unknown keys the one reported is first in
    // sorted order, not first in the file.
    for (const auto& [key, value] : json_.items()) {
        bool isKnown = false;
        for (auto candidate : known) {
            isKnown = isKnown || candidate == key;
        }
        if (!isKnown) {
            std::string list;
            for (auto candidate : known) {
                list += (list.empty() ? "" : ", ") + std::string(candidate);
            }
            // This reader exists just to put the unknown key into the path: "titel" in the first
            // window is reported at "windows[0].titel".
            FieldReader(value, path_.empty() ? cut(key) : path_ + "." + cut(key))
                .fail("unknown field (known fields: " + list + ")");
        }
    }
}

std::string FieldReader::text() const {
    if (!json_.is_string()) {
        fail("expected a text, found " + kindOf(json_));
    }
    return json_.get<std::string>();
}

double FieldReader::number() const {
    if (!json_.is_number()) {
        fail("expected a number, found " + kindOf(json_));
    }
    return json_.get<double>();  // finite: the parser refuses numbers beyond a double
}

bool FieldReader::boolean() const {
    if (!json_.is_boolean()) {
        fail("expected true or false, found " + kindOf(json_));
    }
    return json_.get<bool>();
}

std::int64_t FieldReader::integer() const {
    // The library counts signed and unsigned whole numbers as integers, but a number written with
    // a point or an exponent is a floating one, so 3.0 and 1e3 are refused.
    if (!json_.is_number_integer()) {
        fail("expected a whole number, found " + kindOf(json_));
    }
    // A number such as 9223372036854775808 is held unsigned, and reading it as signed 64 bits
    // would turn it negative without an error.
    if (json_.is_number_unsigned() &&
        json_.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        fail("the number " + excerpt(json_) + " is too large");
    }
    return json_.get<std::int64_t>();
}

std::uint64_t FieldReader::unsignedInteger(std::uint64_t maximum) const {
    // Whole numbers without a minus sign are parsed as unsigned, so the sign is looked at for the
    // signed kind alone. The message quotes a number such as -1 or 2.5 itself, and names just the
    // kind of another value.
    if (!json_.is_number_integer() || (!json_.is_number_unsigned() && json_.get<std::int64_t>() < 0)) {
        fail("expected a whole number not below 0, found " +
             (json_.is_number() ? excerpt(json_) : kindOf(json_)));
    }
    if (json_.get<std::uint64_t>() > maximum) {
        fail("the number " + excerpt(json_) + " is out of range (at most " + std::to_string(maximum) + ")");
    }
    return json_.get<std::uint64_t>();
}

Point FieldReader::point() const {
    // The order of the tests matters: indexing a constant array past its end is undefined, so the
    // kind and the size must be settled before json_[0] and json_[1] are read.
    if (!json_.is_array() || json_.size() != 2 || !json_[0].is_number() || !json_[1].is_number()) {
        fail("expected [x, y], found " + excerpt(json_));
    }
    expectCoordinates();
    return {json_[0].get<double>(), json_[1].get<double>()};
}

// Callers have already checked that the entries are numbers; get<double>() on a text would throw
// the library's exception without a path. The limit itself is allowed. For a rectangle, width and
// height are held to it too, but not x + width, so a right edge can lie at 2000000.
void FieldReader::expectCoordinates() const {
    for (const auto& entry : json_) {
        if (std::abs(entry.get<double>()) > maximumCoordinate) {
            fail("the numbers must be from -" + std::to_string(maximumCoordinate) + " to " +
                 std::to_string(maximumCoordinate) + ", found " + excerpt(entry));
        }
    }
}

Rect FieldReader::rect() const {
    if (!json_.is_array() || json_.size() != 4) {
        fail("expected [x, y, width, height], found " + excerpt(json_));
    }
    for (const auto& entry : json_) {
        if (!entry.is_number()) {
            fail("expected [x, y, width, height], found " + excerpt(json_));
        }
    }
    // A width or height of 0 passes here. display() refuses an empty frame itself, while window()
    // adds no such test.
    if (json_[2].get<double>() < 0 || json_[3].get<double>() < 0) {
        fail("width and height cannot be negative");
    }
    expectCoordinates();
    return Rect(json_[0].get<double>(), json_[1].get<double>(), json_[2].get<double>(),
                json_[3].get<double>());
}

std::uint32_t FieldReader::colour() const {
    std::string value = text();
    // The digits are checked first because stoul() would also take a sign, leading blanks or "0x",
    // and would stop quietly at a wrong character. At most eight hexadecimal digits remain, which
    // fit in 32 bits.
    bool hex = value.size() > 1 && value[0] == '#' &&
               value.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!hex || (value.size() != 7 && value.size() != 9)) {
        fail("expected a colour \"#RRGGBB\" or \"#AARRGGBB\", found " + quotedExcerpt(value));
    }
    auto parsed = static_cast<std::uint32_t>(std::stoul(value.substr(1), nullptr, 16));
    // Six digits carry no alpha and are made opaque: "#FF8000" gives 0xFFFF8000. Eight digits
    // bring their own, so "#80FF8000" gives 0x80FF8000.
    return value.size() == 7 ? 0xFF000000u | parsed : parsed;
}

Bitmap FieldReader::image(std::string name) const {
    expectObject({"size", "color"});
    Point size = field("size").point();
    // point() lets fractions and sides up to 1000000 through, so [100.5, 20] and [70000, 20] are
    // both caught here. After this test the casts to int below are exact.
    if (size.x < 1 || size.y < 1 || size.x != std::floor(size.x) || size.y != std::floor(size.y) ||
        size.x > maximumImageSide || size.y > maximumImageSide) {
        field("size").fail("expected a size in whole pixels from 1 x 1 to " +
                           std::to_string(maximumImageSide) + " x " + std::to_string(maximumImageSide));
    }
    // Without a color the image is opaque white. A null color is not the same as none: has() is
    // true for it, and colour() then fails because it is no text.
    std::uint32_t colour = has("color") ? field("color").colour() : 0xFFFFFFFFu;
    return Bitmap(static_cast<int>(size.x), static_cast<int>(size.y), colour, std::move(name));
}

DisplaySpec FieldReader::display() const {
    expectObject({"id", "frame", "scale", "spaces", "currentSpace"});
    DisplaySpec spec;
    // optional() treats null like a missing field. The has() and field() pairs below do not, so
    // "id": null is accepted while "frame": null is an error.
    spec.identifier = optional<std::string>("id", [](const FieldReader& r) { return r.text(); });
    if (has("frame")) {
        spec.frame = field("frame").rect();
        if (spec.frame.isEmpty()) {
            field("frame").fail("a display cannot be empty");
        }
    }
    if (has("scale")) {
        spec.backingScaleFactor = field("scale").number();
        // 0 is refused and 16 is allowed.
        if (!(spec.backingScaleFactor > 0 && spec.backingScaleFactor <= maximumScale)) {
            field("scale").fail("the scale must be above 0 and at most " + std::to_string(maximumScale));
        }
    }
    if (has("spaces")) {
        FieldReader spaces = field("spaces");
        if (!spaces.json().is_array() || spaces.json().empty()) {
            spaces.fail("expected a non-empty array of spaces");
        }
        // Spaces the new spec may start with must go, or the ones from the file would be added
        // behind them.
        spec.spaces.clear();
        for (std::size_t i = 0; i < spaces.json().size(); ++i) {
            FieldReader space = spaces.element(i);
            // A bare number is short for a space that is not full screen: [1, {"id": 2,
            // "fullScreen": true}] gives space 1 as an ordinary one and space 2 as a full screen
            // one.
            if (space.json().is_number()) {
                spec.spaces.push_back(SpaceSpec{space.unsignedInteger(), false});
            } else {
                space.expectObject({"id", "fullScreen"});
                SpaceSpec entry;
                entry.id =
                    space.optional<SpaceID>("id", [](const FieldReader& r) { return r.unsignedInteger(); });
                entry.fullScreen = space.has("fullScreen") && space.field("fullScreen").boolean();
                spec.spaces.push_back(entry);
            }
        }
    }
    spec.currentSpace =
        optional<SpaceID>("currentSpace", [](const FieldReader& r) { return r.unsignedInteger(); });
    return spec;
}

WindowSpec FieldReader::window() const {
    // A field read below must also be in this list, or expectObject() rejects the window before
    // the field is reached.
    expectObject({"label", "title", "subrole", "closeButton", "minimizeButton", "frame", "space", "allSpaces",
                  "minimized", "titleElement", "identifier", "labelValue", "image", "level", "accessible",
                  "focus"});
    WindowSpec spec;
    if (has("label")) {
        spec.label = field("label").text();
    }
    if (has("title")) {
        spec.title = field("title").text();
    }
    if (has("subrole")) {
        // Three cases differ here: a missing subrole leaves the spec's initial value, null removes
        // it, and a text replaces it.
        spec.subrole =
            field("subrole").json().is_null() ? std::nullopt : std::optional(field("subrole").text());
    }
    if (has("closeButton")) {
        spec.closeButton = field("closeButton").boolean();
    }
    if (has("minimizeButton")) {
        spec.minimizeButton = field("minimizeButton").boolean();
    }
    spec.frame = optional<Rect>("frame", [](const FieldReader& r) { return r.rect(); });
    spec.space = optional<SpaceID>("space", [](const FieldReader& r) { return r.unsignedInteger(); });
    if (has("allSpaces")) {
        spec.allSpaces = field("allSpaces").boolean();
    }
    if (has("minimized")) {
        spec.minimized = field("minimized").boolean();
    }
    spec.titleElementValue =
        optional<std::string>("titleElement", [](const FieldReader& r) { return r.text(); });
    spec.identifier = optional<std::string>("identifier", [](const FieldReader& r) { return r.text(); });
    spec.labelValue = optional<std::string>("labelValue", [](const FieldReader& r) { return r.text(); });
    if (has("image")) {
        FieldReader image = field("image");
        // A text chooses a named kind of image. Other values go to image(), which reports a number
        // or an array as not being an object.
        if (image.json().is_string()) {
            std::string kind = image.text();
            if (kind == "drawn") {
                spec.image = WindowImage::drawn();
            } else if (kind == "none") {
                spec.image = WindowImage::none();
            } else {
                image.fail(
                    "expected \"drawn\", \"none\" or {\"size\": [w, h], \"color\": \"#RRGGBB\"}, found " +
                    quotedExcerpt(kind));
            }
        } else {
            // The name uses the title, so "title" has to be read before "image".
            spec.image = WindowImage::given(image.image("window " + spec.title));
        }
    }
    if (has("level")) {
        FieldReader level = field("level");
        if (level.json().is_string()) {
            std::string name = level.text();
            using windowserver::WindowLevelKey;
            if (name == "normal") {
                spec.level = windowserver::windowLevelForKey(WindowLevelKey::normal);
            } else if (name == "floating") {
                spec.level = windowserver::windowLevelForKey(WindowLevelKey::floating);
            } else if (name == "desktop") {
                spec.level = windowserver::windowLevelForKey(WindowLevelKey::desktop);
            } else if (name == "overlay") {
                spec.level = windowserver::windowLevelForKey(WindowLevelKey::overlay);
            } else {
                level.fail(
                    "expected a number or \"normal\", \"floating\", \"overlay\" or \"desktop\", found " +
                    quotedExcerpt(name));
            }
        } else {
            std::int64_t value = level.integer();
            // The check comes before the cast, so 2147483648 is an error and does not wrap round
            // to a negative level.
            if (value < INT32_MIN || value > INT32_MAX) {
                level.fail("the level does not fit in 32 bits");
            }
            spec.level = static_cast<std::int32_t>(value);
        }
    }
    if (has("accessible")) {
        spec.accessible = field("accessible").boolean();
    }
    if (has("focus")) {
        spec.focus = field("focus").boolean();
    }
    return spec;
}

ApplicationSpec FieldReader::application() const {
    expectObject({"pid", "name", "bundleIdentifier", "bundleURL", "executableURL", "icon", "activationPolicy",
                  "windows", "activate", "hidden", "current"});
    ApplicationSpec spec;
    if (has("pid")) {
        std::int64_t pid = field("pid").integer();
        // The range is tested on the 64-bit value, before the cast to Pid. Both ends give the same
        // message, so a number above INT32_MAX is also reported this way.
        if (pid <= 0 || pid > INT32_MAX) {
            field("pid").fail("a process identifier must be a whole number above 0");
        }
        spec.pid = static_cast<Pid>(pid);
    }
    spec.name = optional<std::string>("name", [](const FieldReader& r) { return r.text(); });
    spec.bundleIdentifier =
        optional<std::string>("bundleIdentifier", [](const FieldReader& r) { return r.text(); });
    spec.bundleURL = optional<std::string>("bundleURL", [](const FieldReader& r) { return r.text(); });
    spec.executableURL =
        optional<std::string>("executableURL", [](const FieldReader& r) { return r.text(); });
    if (has("icon")) {
        FieldReader icon = field("icon");
        // "none" sets noIcon, which keeps an icon that is switched off apart from one that is not
        // mentioned. Other texts fail, and the remaining kinds of value go to image().
        if (icon.json().is_string() && icon.text() == "none") {
            spec.noIcon = true;
        } else if (icon.json().is_string()) {
            icon.fail("expected \"none\" or {\"size\": [w, h], \"color\": \"#RRGGBB\"}");
        } else {
            // The name must have been read by now. An application known by its bundle identifier
            // alone gets "icon of ?".
            spec.icon = icon.image("icon of " + spec.name.value_or("?"));
        }
    }
    if (has("activationPolicy")) {
        std::string policy = field("activationPolicy").text();
        if (policy == "regular") {
            spec.activationPolicy = workspace::ActivationPolicy::regular;
        } else if (policy == "accessory") {
            spec.activationPolicy = workspace::ActivationPolicy::accessory;
        } else if (policy == "prohibited") {
            spec.activationPolicy = workspace::ActivationPolicy::prohibited;
        } else {
            field("activationPolicy")
                .fail("expected \"regular\", \"accessory\" or \"prohibited\", found " +
                      quotedExcerpt(policy));
        }
    }
    if (has("windows")) {
        FieldReader windows = field("windows");
        if (!windows.json().is_array()) {
            windows.fail("expected an array of windows, found " + kindOf(windows.json()));
        }
        spec.windows.reserve(windows.json().size());
        for (std::size_t i = 0; i < windows.json().size(); ++i) {
            // element(i) puts the index into the path, so a mistake is reported as
            // "windows[1].frame" below the application's own path. It ends the reading of the
            // whole application.
            spec.windows.push_back(windows.element(i).window());
        }
    }
    if (has("activate")) {
        spec.activate = field("activate").boolean();
    }
    if (has("hidden")) {
        spec.hidden = field("hidden").boolean();
    }
    // A null name or identifier counts as missing, so {"name": null} fails here. The check comes
    // last, so mistakes in single fields are reported first.
    if (!spec.name && !spec.bundleIdentifier) {
        fail("an application needs a \"name\" or a \"bundleIdentifier\"");
    }
    return spec;
}

}  // namespace platform::headless
