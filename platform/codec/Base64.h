#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding). Decoding skips white space (space, tab, CR,
// LF) anywhere, since servers and settings files wrap long values over lines; the rest must be
// whole groups of four with at most two "=" at the very end. Anything else is a
// Base64FormatError.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Base64FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Base64 {
public:
    static std::string Encode(std::span<const uint8_t> bytes);
    static std::string Encode(std::string_view bytes);
    // Raises Base64FormatError for text that is not Base64.
    static std::vector<uint8_t> Decode(std::string_view text);
    // The same without raising: false (and out cleared) for text that is not Base64.
    static bool TryDecode(std::string_view text, std::vector<uint8_t>& out);
};

}  // namespace engine
