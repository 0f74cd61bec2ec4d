#pragma once
// zlib-format (RFC 1950) deflate at the default level and inflate over streams, byte arrays,
// Base64 text and files. Failures of the codec become an empty result, never an exception, so
// the caller decides (the hall socket drops a payload that does not inflate).
//
// Only network frames are bounded by default: DecompressBytesSubOne stops at kDefaultMaxOut, so
// a tiny hostile payload cannot exhaust memory. Files and streams are the client's own
// downloads and packages: they inflate piece by piece without a limit, and the byte and string
// forms without one unless the caller passes it. Output beyond a given maxOut fails like a bad
// stream.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace services {

class ZlibCompress {
public:
    static constexpr size_t kDefaultMaxOut = 16u << 20;  // a network frame's inflated bytes
    static constexpr size_t kNoLimit = SIZE_MAX;

    // Copies in chunks of 2000 bytes until a read returns nothing, then flushes the output.
    static void CopyStream(std::istream& input, std::ostream& output);

    // The zlib stream of the rest of the source, or of its inflated data, in a new stream
    // positioned at its end; null on any error.
    static std::unique_ptr<std::stringstream> CompressStream(std::istream& source);
    static std::unique_ptr<std::stringstream> DecompressStream(std::istream& source, size_t maxOut = kNoLimit);

    static std::optional<std::vector<uint8_t>> CompressBytes(std::span<const uint8_t> bytes);
    // Empty for data that is not one whole zlib stream (bad header, bad data, truncated,
    // checksum mismatch) or that inflates past maxOut. Bytes after the stream's end are ignored.
    static std::optional<std::vector<uint8_t>> DecompressBytes(std::span<const uint8_t> bytes,
                                                               size_t maxOut = kNoLimit);
    // The hall socket's frame inflate: DecompressBytes bounded by the frame limit.
    static std::optional<std::vector<uint8_t>> DecompressBytesSubOne(std::span<const uint8_t> bytes,
                                                                     size_t maxOut = kDefaultMaxOut) {
        return DecompressBytes(bytes, maxOut);
    }

    // Base64 of the deflated UTF-8 bytes; empty when compression failed.
    static std::optional<std::string> CompressString(std::string_view text);
    // Text that is not Base64 raises engine::Base64FormatError; only a failed inflation is empty.
    static std::optional<std::string> DecompressString(std::string_view base64Text, size_t maxOut = kNoLimit);

    // The target is created (or truncated) first; a file that cannot be opened raises
    // std::runtime_error. A failure during the copy gives false and removes the partial target.
    static bool CompressFile(const std::string& sourcePath, const std::string& targetPath);
    static bool DecompressFile(const std::string& compressedPath, const std::string& targetPath,
                               size_t maxOut = kNoLimit);
};

}  // namespace services
