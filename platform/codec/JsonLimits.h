#pragma once
// JSON that comes from outside (frames, settings files, server replies) is checked for depth
// before it is parsed: the parser copes, but every later walk (dump, masking, flattening) is
// recursive, and a reply nested tens of thousands of levels would overflow the stack there.
// Parse such text through ParseJson; nothing that comes out of it is deeper than the bound.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::size_t kMaxJsonDepth = 512;

// The deepest nesting of arrays and objects in text (brackets inside strings do not count). The
// scan stops as soon as the depth passes stopAbove, so the answer is at most stopAbove + 1.
std::size_t JsonNestingDepth(std::string_view text, std::size_t stopAbove = kMaxJsonDepth);

// Parses text; a text that is not JSON, or is nested deeper than maxDepth, gives a discarded
// value, with the reason in *error when error is given.
template <class Json = nlohmann::json>
Json ParseJson(std::string_view text, std::string* error = nullptr, std::size_t maxDepth = kMaxJsonDepth) {
    if (JsonNestingDepth(text, maxDepth) > maxDepth) {
        if (error) *error = "JSON nested deeper than " + std::to_string(maxDepth) + " levels";
        return Json(Json::value_t::discarded);
    }
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() && error) *error = "not valid JSON";
    return j;
}

}  // namespace engine
