/*
 * Wraps nettle's SHA-256 so that its context type stays out of the header: the object holds raw
 * aligned bytes that Ctx views as the context. The static helpers run a fresh hasher through
 * Update and FinishHex.
 */
#include "platform/packages/Sha256.h"

#include <nettle/sha2.h>

#include <cstdio>
#include <memory>

namespace engine {

// If nettle's context outgrew state_, sha256_init would write past it.
static_assert(sizeof(sha256_ctx) <= 128, "sha256 state does not fit");

namespace {
sha256_ctx* Ctx(unsigned char* s) { return reinterpret_cast<sha256_ctx*>(s); }
}  // namespace

Sha256::Sha256() { sha256_init(Ctx(state_)); }

void Sha256::Update(std::span<const uint8_t> bytes) { sha256_update(Ctx(state_), bytes.size(), bytes.data()); }

std::string Sha256::FinishHex() {
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(Ctx(state_), sizeof digest, digest);
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(2 * sizeof digest);
    for (uint8_t b : digest) {
        // High half first: 0xAF gives 'a', then 'f'.
        out.push_back(hex[b >> 4]);
        out.push_back(hex[b & 15]);
    }
    return out;
}

std::string Sha256::OfBytes(std::span<const uint8_t> bytes) {
    Sha256 h;
    h.Update(bytes);
    return h.FinishHex();
}

std::string Sha256::OfText(const std::string& text) {
    return OfBytes({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

std::optional<std::string> Sha256::OfFile(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return std::nullopt;
    Sha256 h;
    uint8_t buf[64 * 1024];
    for (;;) {
        size_t n = std::fread(buf, 1, sizeof buf, f.get());
        if (n > 0) h.Update({buf, n});
        // A short read means end or error, which ferror separates below; an empty file gets the
        // digest of no bytes.
        if (n < sizeof buf) break;
    }
    if (std::ferror(f.get())) return std::nullopt;
    return h.FinishHex();
}

}  // namespace engine
