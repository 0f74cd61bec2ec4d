#pragma once
#include <string>

namespace startup {

// The text without its last character; an empty text stays empty.
inline std::string RemoveLastChar(const std::string& str) {
    return str.empty() ? str : str.substr(0, str.size() - 1);
}

}  // namespace startup
