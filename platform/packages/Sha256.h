#pragma once
// SHA-256 digests as 64 lower-case hexadecimal digits: the digest of package files and manifests.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace engine {

class Sha256 {
public:
    Sha256();
    void Update(std::span<const uint8_t> bytes);
    // The digest of everything given so far, as hex; the state starts again afterwards.
    std::string FinishHex();

    static std::string OfBytes(std::span<const uint8_t> bytes);
    static std::string OfText(const std::string& text);
    // The digest of a whole file; none when it cannot be read.
    static std::optional<std::string> OfFile(const std::string& path);

private:
    alignas(8) unsigned char state_[128];
};

}  // namespace engine
