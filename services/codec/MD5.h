#pragma once
// MD5 (RFC 1321) of bytes, text and files, written as 32 lower-case hex digits. Each call uses
// its own context, so any thread may call. Files are read in chunks: memory stays bounded
// whatever their size.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace services {

class MD5 {
public:
    using Digest = std::array<uint8_t, 16>;

    static Digest ComputeHash(std::span<const uint8_t> bytes);
    static Digest ComputeHash(std::string_view text);
    // Lower-case hex pairs without separators.
    static std::string ToString(std::span<const uint8_t> bytes);
    static std::string ComputeHashString(std::span<const uint8_t> bytes);
    static std::string ComputeHashString(std::string_view text);
    static std::string ComputeHashString(const char* text) { return ComputeHashString(std::string_view(text)); }
    // A file that cannot be opened or read raises std::runtime_error naming it.
    static Digest ComputeHashFromFile(const std::string& filename);
    static std::string ComputeHashStringFromFile(const std::string& filename);
};

}  // namespace services
