/*
 * Turns tag markup into attributed text in one pass from left to right, without building a tree.
 * render() cuts the input into text, comments and tags, keeps a stack of open tags with the
 * attributes in effect inside them, and hands text and line breaks to a Builder. The Builder
 * collapses white space and joins neighbouring pieces with equal attributes into runs. Its
 * finish() has to be the last call, because it writes out the run still being collected. An end
 * tag also closes unclosed tags inside its element, and an end tag that matches nothing is
 * ignored.
 */
#include "Platform/UI/Text/TagMarkupRenderer.h"
#include "Platform/Foundation/Unicode.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <stdexcept>
#include <vector>

namespace platform::ui {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes of non-ASCII UTF-8 can be as plain char.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Decodes the entity starting at text[i] ('&'); appends it and returns the index after it, or
// appends '&' and returns i + 1 when it is not one.
std::size_t decodeEntity(std::string_view text, std::size_t i, std::string& out) {
    auto end = text.find(';', i);
    // A ';' more than 10 bytes away belongs to later text, so a name has at most nine characters.
    // Returning i + 1 makes the caller read what follows the '&' as plain text.
    if (end == std::string_view::npos || end - i > 10) {
        out += '&';
        return i + 1;
    }
    std::string name(text.substr(i + 1, end - i - 1));
    static const std::map<std::string, unsigned long> named = {
        {"amp", '&'},      {"lt", '<'},       {"gt", '>'},       {"quot", '"'},     {"apos", '\''},
        {"nbsp", 0xA0},    {"copy", 0xA9},    {"reg", 0xAE},     {"trade", 0x2122}, {"hellip", 0x2026},
        {"mdash", 0x2014}, {"ndash", 0x2013}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C},
        {"rdquo", 0x201D}, {"bull", 0x2022}};
    if (auto found = named.find(name); found != named.end()) {
        platform::text::appendUtf8(out, static_cast<char32_t>(found->second));
        return end + 1;
    }
    if (name.size() > 1 && name[0] == '#') {
        bool hex = name[1] == 'x' || name[1] == 'X';
        // For "&#x2019;" the name is "#x2019", and "2019" is read in base 16. Without digits, or
        // with a number too large for unsigned long, stoul throws a logic_error; control then
        // falls through to the plain '&' below.
        try {
            unsigned long code = std::stoul(name.substr(hex ? 2 : 1), nullptr, hex ? 16 : 10);
            // Beyond the last character it is no character (and would not fit a char32_t).
            platform::text::appendUtf8(out, code <= 0x10FFFF ? static_cast<char32_t>(code) : U'\uFFFD');
            return end + 1;
        } catch (const std::logic_error&) {
        }
    }
    out += '&';
    return i + 1;
}

struct Tag {
    std::string name;
    bool closing = false;
    bool selfClosing = false;
    std::map<std::string, std::string> attributes;
};

// Takes what stands between '<' and '>'. For a href="?a=1&amp;b=2" it gives the name "a" and the
// attribute href with the value "?a=1&b=2". Tag and attribute names come out in lower case, which
// the name comparisons and the style lookup in render() rely on.
Tag parseTag(std::string_view inside) {
    Tag tag;
    std::size_t i = 0;
    if (i < inside.size() && inside[i] == '/') {
        tag.closing = true;
        ++i;
    }
    // The slash is cut off before the name is read, so "br/" gives the name "br".
    if (!inside.empty() && inside.back() == '/') {
        tag.selfClosing = true;
        inside.remove_suffix(1);
    }
    std::size_t start = i;
    while (i < inside.size() && !std::isspace(static_cast<unsigned char>(inside[i]))) {
        ++i;
    }
    tag.name = lower(inside.substr(start, i - start));
    while (i < inside.size()) {
        while (i < inside.size() && std::isspace(static_cast<unsigned char>(inside[i]))) {
            ++i;
        }
        std::size_t keyStart = i;
        while (i < inside.size() && inside[i] != '=' &&
               !std::isspace(static_cast<unsigned char>(inside[i]))) {
            ++i;
        }
        std::string key = lower(inside.substr(keyStart, i - keyStart));
        std::string value;
        if (i < inside.size() && inside[i] == '=') {
            ++i;
            if (i < inside.size() && (inside[i] == '"' || inside[i] == '\'')) {
                char quote = inside[i++];
                std::size_t valueStart = i;
                while (i < inside.size() && inside[i] != quote) {
                    ++i;
                }
                std::string_view raw = inside.substr(valueStart, i - valueStart);
                for (std::size_t k = 0; k < raw.size();) {
                    if (raw[k] == '&') {
                        k = decodeEntity(raw, k, value);
                    } else {
                        value += raw[k++];
                    }
                }
                // Steps over the closing quote. If the quote is missing, i ends one past the size,
                // which the loop conditions treat as the end.
                ++i;
            } else {
                std::size_t valueStart = i;
                while (i < inside.size() && !std::isspace(static_cast<unsigned char>(inside[i]))) {
                    ++i;
                }
                value = std::string(inside.substr(valueStart, i - valueStart));
            }
        }
        // The key is empty after trailing white space. An attribute without '=' is stored with an
        // empty value, and a repeated one keeps its last value.
        if (!key.empty()) {
            tag.attributes[key] = value;
        }
    }
    return tag;
}

bool isBlock(const std::string& name) {
    static const char* blocks[] = {"p",     "h1",      "h2",     "h3",     "h4",         "h5",  "h6",
                                   "div",   "li",      "ul",     "ol",     "blockquote", "pre", "tr",
                                   "table", "section", "header", "footer", "article"};
    return std::any_of(std::begin(blocks), std::end(blocks),
                       [&](const char* block) { return name == block; });
}

bool isDropped(const std::string& name) {
    return name == "head" || name == "title" || name == "style" || name == "script";
}

// Collects the output of one render() call. Text goes from emit() into runText_, and flush() moves
// it to result_ when the attributes change or the text ends.
class Builder {
public:
    explicit Builder(const TextAttributes& defaults) : defaults_(defaults) {}

    // White space is not written when met but remembered in pendingSpace_, which lasts across
    // calls. A blank before a tag and another after it therefore still give one blank.
    void text(std::string_view chunk, const TextAttributes& attributes, bool preformatted) {
        for (std::size_t i = 0; i < chunk.size();) {
            char c = chunk[i];
            if (!preformatted && std::isspace(static_cast<unsigned char>(c))) {
                // White space at the start of a line is dropped, so the line feed between "</h1>"
                // and "<p>" leaves no trace.
                if (!atLineStart()) {
                    pendingSpace_ = true;
                }
                ++i;
                continue;
            }
            std::string piece;
            if (c == '&') {
                i = decodeEntity(chunk, i, piece);
            } else {
                piece += c;
                ++i;
            }
            if (pendingSpace_) {
                // The blank takes the attributes of the text before it: in "a <u>b</u>" it is not
                // underlined.
                emit(" ", spaceAttributes_);
                pendingSpace_ = false;
            }
            emit(piece, attributes);
            spaceAttributes_ = attributes;
        }
    }

    void lineBreak(bool hard) {
        // A blank still waiting at the end of a line is discarded, so "Plain <p>" leaves none
        // after "Plain".
        pendingSpace_ = false;
        // A soft break does nothing at the start of a line, so "</li></ul><p>" yields one line
        // feed, not three. A hard break is always written, so two <br> in a row leave an empty
        // line.
        if (hard || !atLineStart()) {
            if (!(out_.empty() && !hard)) {
                emit("\n", defaults_);
            }
        }
    }

    AttributedString finish() {
        // Without this the last run would be missing from result_.
        flush();
        // No leading or trailing line breaks.
        while (result_.length() > 0 && result_.utf16().back() == u'\n') {
            result_.replaceCharacters({result_.length() - 1, 1}, "");
        }
        std::size_t leading = 0;
        // Counts the leading line feeds first and removes them together; "<br><br>Hi" starts with
        // two.
        while (leading < result_.length() && result_.utf16()[leading] == u'\n') {
            ++leading;
        }
        if (leading > 0) {
            result_.replaceCharacters({0, leading}, "");
        }
        return result_;
    }

private:
    bool atLineStart() const { return out_.empty() || out_.back() == '\n'; }

    void emit(const std::string& piece, const TextAttributes& attributes) {
        // The old run has to be flushed before runAttributes_ is overwritten, or its text would
        // get the new attributes.
        if (!runText_.empty() && !(attributes == runAttributes_)) {
            flush();
        }
        runAttributes_ = attributes;
        runText_ += piece;
        out_ += piece;
    }

    void flush() {
        if (!runText_.empty()) {
            result_.append(runText_, runAttributes_);
            runText_.clear();
        }
    }

    TextAttributes defaults_;
    AttributedString result_;
    // All text emitted so far. atLineStart() needs it because flush() empties runText_.
    std::string out_;
    std::string runText_;
    TextAttributes runAttributes_;
    TextAttributes spaceAttributes_;
    bool pendingSpace_ = false;
};

}  // namespace

TagMarkupRenderer& TagMarkupRenderer::style(std::string tag, TextAttributes attributes) {
    // Stored in lower case to match the names from parseTag(). Styling a tag again replaces its
    // earlier style.
    styles_[lower(tag)] = std::move(attributes);
    return *this;
}

TagMarkupRenderer& TagMarkupRenderer::defaultAttributes(TextAttributes attributes) {
    defaults_ = std::move(attributes);
    return *this;
}

AttributedString TagMarkupRenderer::render(std::string_view markup) const {
    struct Open {
        std::string name;
        TextAttributes attributes;  // in effect inside it
    };
    std::vector<Open> stack;
    Builder builder(defaults_);
    // Counters rather than flags, since such tags nest: <title> inside <head> raises this to 2,
    // and text is written again only when it is back at 0.
    int dropped = 0;
    int preformatted = 0;
    auto current = [&]() -> const TextAttributes& {
        return stack.empty() ? defaults_ : stack.back().attributes;
    };

    std::size_t i = 0;
    while (i < markup.size()) {
        if (markup[i] != '<') {
            std::size_t next = markup.find('<', i);
            if (next == std::string_view::npos) {
                next = markup.size();
            }
            if (dropped == 0) {
                builder.text(markup.substr(i, next - i), current(), preformatted > 0);
            }
            i = next;
            continue;
        }
        if (markup.compare(i, 4, "<!--") == 0) {
            auto end = markup.find("-->", i);
            // A comment that is never closed swallows the rest of the markup.
            i = end == std::string_view::npos ? markup.size() : end + 3;
            continue;
        }
        auto end = markup.find('>', i);
        if (end == std::string_view::npos) {
            // A '<' with no '>' after it is ordinary text, so "a < b" comes out unchanged.
            if (dropped == 0) {
                builder.text(markup.substr(i), current(), preformatted > 0);
            }
            break;
        }
        std::string_view inside = markup.substr(i + 1, end - i - 1);
        i = end + 1;
        if (inside.empty() || inside[0] == '!' || inside[0] == '?') {
            continue;
        }
        Tag tag = parseTag(inside);
        if (tag.name.empty()) {
            continue;
        }
        if (tag.closing) {
            // Searches from the innermost open tag. Finding the match first keeps a stray end tag
            // from emptying the whole stack in the loop below.
            auto found = std::find_if(stack.rbegin(), stack.rend(),
                                      [&](const Open& open) { return open.name == tag.name; });
            if (found == stack.rend()) {
                continue;
            }
            // Closes everything down to the match: for "<div><b>x</div>" it pops b, then div. Each
            // popped tag must undo the counts it added when it was opened.
            while (!stack.empty()) {
                Open open = stack.back();
                stack.pop_back();
                if (isDropped(open.name)) {
                    --dropped;
                }
                if (open.name == "pre") {
                    --preformatted;
                }
                if (isBlock(open.name) && dropped == 0) {
                    builder.lineBreak(false);
                }
                if (open.name == tag.name) {
                    break;
                }
            }
            continue;
        }
        if (tag.name == "br") {
            if (dropped == 0) {
                builder.lineBreak(true);
            }
            continue;
        }
        // These have no end tag. Pushed on the stack, they would stay open until an enclosing
        // element closed.
        if (tag.name == "img" || tag.name == "hr" || tag.name == "meta" || tag.name == "link" ||
            tag.name == "input") {
            continue;
        }
        // A copy of the enclosing attributes, so a nested tag inherits them and its own changes
        // end when it is popped.
        TextAttributes attributes = current();
        if (auto found = styles_.find(tag.name); found != styles_.end()) {
            attributes.merge(found->second);
        }
        if (tag.name == "b" || tag.name == "strong") {
            // Runs after the tag's style was merged, so bold builds on that font. Family and size
            // are kept, std::max leaves a heavier weight alone, and text without a font starts
            // from the 13 point system font.
            Font font = attributes.font.value_or(Font::systemFont(13));
            attributes.font =
                Font(font.family(), font.pointSize(), std::max(font.weight(), Font::Weight::bold));
        } else if (tag.name == "u") {
            attributes.underlineStyle = UnderlineStyle::single;
        } else if (tag.name == "a") {
            if (auto href = tag.attributes.find("href"); href != tag.attributes.end()) {
                attributes.link = href->second;
            }
        }
        if (isBlock(tag.name) && dropped == 0) {
            builder.lineBreak(false);
        }
        // A self-closing block tag has already broken the line, but it opens nothing and must not
        // reach the stack or the counters.
        if (tag.selfClosing) {
            continue;
        }
        if (isDropped(tag.name)) {
            ++dropped;
        }
        if (tag.name == "pre") {
            ++preformatted;
        }
        stack.push_back(Open{tag.name, attributes});
        if (tag.name == "li" && dropped == 0) {
            // Passed as preformatted so the blank after the bullet is written at once instead of
            // waiting for the item's text.
            builder.text("\xE2\x80\xA2 ", attributes, true);
        }
    }
    return builder.finish();
}

}  // namespace platform::ui
