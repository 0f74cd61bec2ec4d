#pragma once
// "{0}"-style composite formatting as the client's scripts and logs expect: "{index[,align][:spec]}",
// "{{" and "}}" for braces. It never throws: an item that cannot be formatted (a bad index, an
// unclosed brace, a brace of JSON text) is copied through as written.
#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace framework {

std::string FormatComposite(std::string_view format, const engine::Args& args);

// One value with a format spec: F<n>, N<n>, D<n>, X<n>/x<n>, E<n>, P<n>, G; anything else gives the
// value's display text.
std::string FormatValue(const engine::Value& value, std::string_view spec);

}  // namespace framework
