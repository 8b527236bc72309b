#pragma once

#include <map>
#include <string>
#include <string_view>

#include "Platform/Foundation/AttributedString.h"
#include "Platform/Foundation/TextAttributes.h"

// Turns a page of tag markup (the ".html" pages of the bundle) into an attributed text, as a small
// renderer does: each tag given a style applies its attributes to the text inside it, tags are
// removed, entities decoded.
//
// - Block tags (p, h1 to h6, div, li, ul, ol, blockquote, pre, tr) start on a new line; <br> breaks
//   the line; list items start with "• ". Runs of white space collapse to one blank, except
//   inside <pre>; the text has no leading or trailing line breaks.
// - <b> and <strong> make the current font bold, <u> underlines, <a href="..."> links the text to
//   the address. The contents of <head>, <title>, <style> and <script> are dropped. Other tags are
//   removed and their text kept.
// - Text outside every styled tag has the default attributes (none unless set: the text system's
//   default then applies).
//
//     TextAttributes heading, body;
//     heading.font = Font::boldSystemFont(22);
//     body.font = Font::systemFont(16);
//     auto text = ui::TagMarkupRenderer().style("h1", heading).style("p", body).render(page);
namespace platform::ui {

class TagMarkupRenderer {
public:
    TagMarkupRenderer& style(std::string tag, TextAttributes attributes);
    TagMarkupRenderer& defaultAttributes(TextAttributes attributes);

    AttributedString render(std::string_view markup) const;

private:
    std::map<std::string, TextAttributes, std::less<>> styles_;
    TextAttributes defaults_;
};

}  // namespace platform::ui
