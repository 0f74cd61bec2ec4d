#pragma once
// "{0}"-style composite formatting as the client's scripts and logs expect: "{index[,align][:spec]}",
// "{{" and "}}" for braces. It never throws: an item that cannot be formatted (a bad index, an
// unclosed brace, a brace of JSON text) is copied through as written, and a lone "{" is text
// that leaves the items after it to be filled.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace framework {

// With used given, (*used)[i] tells whether an item placed argument i.
std::string FormatComposite(std::string_view format, const engine::Args& args, std::vector<bool>* used = nullptr);

// One value with a format spec: F<n>, N<n>, D<n>, X<n>/x<n>, E<n>, P<n>, G; anything else gives the
// value's display text.
std::string FormatValue(const engine::Value& value, std::string_view spec);

}  // namespace framework
