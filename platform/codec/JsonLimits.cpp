/*
 * Finds how deeply JSON text nests in one pass without recursion, so the depth of the input costs
 * no stack. It does not validate: "[}" counts as an opening and a closing.
 */
#include "platform/codec/JsonLimits.h"

namespace engine {

std::size_t JsonNestingDepth(std::string_view text, std::size_t stopAbove) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets after it stay uncounted.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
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
            if (++depth > deepest) {
                deepest = depth;
                // With stopAbove at 2, "[[[[" returns 3 at the third bracket.
                if (deepest > stopAbove) return deepest;
            }
            break;
        case ']':
        case '}':
            // A stray closing bracket must not take the unsigned depth below 0, where it would
            // wrap to a huge value.
            if (depth > 0) --depth;
            break;
        default:
            break;
        }
    }
    return deepest;
}

}  // namespace engine
