/*
 * Reads from the file, then undoes the XOR on just the bytes received.
 */
#include "startup/update/BundleStream.h"

namespace startup {

size_t BundleStream::Read(void* dst, size_t n) {
    const size_t got = file_.Read(dst, n);
    auto* bytes = static_cast<uint8_t*>(dst);
    for (size_t i = 0; i < got; ++i) bytes[i] ^= KEY;
    return got;
}

}  // namespace startup
