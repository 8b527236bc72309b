/*
 * Walks the text once with a depth counter and an in-string flag, and stops at the first bracket
 * that takes the depth past the limit, so it needs neither recursion nor memory of its own.
 */
#include "Platform/Foundation/JsonNesting.h"

namespace platform {

bool jsonNestsDeeperThan(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;  // the escaped character cannot end the string
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > limit) {
                    return true;
                }
                break;
            case ']':
            case '}':
                // A stray closer at depth zero is ignored, since the unsigned counter would
                // otherwise wrap to a huge value.
                if (depth > 0) {
                    --depth;
                }
                break;
            default:
                break;
        }
    }
    return false;
}

}  // namespace platform
