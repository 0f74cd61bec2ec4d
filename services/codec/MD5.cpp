/*
 * Computes MD5 digests with Nettle, from memory in one update or from a file through a read loop,
 * and renders them as hex. The string-returning forms are the digest forms followed by ToString.
 */
#include "services/codec/MD5.h"

#include <fcntl.h>
#include <nettle/md5.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace services {

MD5::Digest MD5::ComputeHash(std::span<const uint8_t> bytes) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, bytes.size(), bytes.data());
    Digest d;
    md5_digest(&ctx, d.size(), d.data());
    return d;
}

MD5::Digest MD5::ComputeHash(std::string_view text) {
    // Views the characters as raw bytes without copying, so no terminator or encoding change
    // enters the hash.
    return ComputeHash(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string MD5::ToString(std::span<const uint8_t> bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(bytes.size() * 2, '0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The high half goes first: 0x3a becomes "3" then "a".
        out[2 * i] = kHex[bytes[i] >> 4];
        out[2 * i + 1] = kHex[bytes[i] & 15];
    }
    return out;
}

std::string MD5::ComputeHashString(std::span<const uint8_t> bytes) { return ToString(ComputeHash(bytes)); }

std::string MD5::ComputeHashString(std::string_view text) { return ToString(ComputeHash(text)); }

MD5::Digest MD5::ComputeHashFromFile(const std::string& filename) {
    int fd = ::open(filename.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("MD5: cannot open " + filename + ": " + std::strerror(errno));
    // Closes the descriptor on every way out, including the throw for a failed read or allocation.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    constexpr size_t kChunk = 256 * 1024;
    auto buf = std::make_unique<uint8_t[]>(kChunk);
    md5_ctx ctx;
    md5_init(&ctx);
    for (;;) {
        ssize_t n = ::read(fd, buf.get(), kChunk);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the call before any data arrived, so retrying skips no bytes.
            if (errno == EINTR) continue;
            throw std::runtime_error("MD5: cannot read " + filename + ": " + std::strerror(errno));
        }
        // Only the n bytes just read are hashed, since a read may fill less than the buffer; how
        // the data is split does not change the digest.
        md5_update(&ctx, static_cast<size_t>(n), buf.get());
    }
    Digest d;
    md5_digest(&ctx, d.size(), d.data());
    return d;
}

std::string MD5::ComputeHashStringFromFile(const std::string& filename) { return ToString(ComputeHashFromFile(filename)); }

}  // namespace services
