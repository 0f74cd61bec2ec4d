#pragma once
// Inflation of received payloads into one fixed 64 KiB area, reusing one zlib stream, so the
// receive path allocates nothing per payload. One per connection (its receive thread).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace fishing {

class NetInflater {
public:
    static constexpr size_t Capacity = 65536;

    NetInflater();
    ~NetInflater();
    NetInflater(const NetInflater&) = delete;
    NetInflater& operator=(const NetInflater&) = delete;

    // Inflates one whole zlib stream. True with the bytes in output(); false with the reason
    // (not zlib, truncated, a bad checksum, or more than Capacity bytes).
    bool Inflate(std::span<const uint8_t> input, std::string& error);
    std::span<const uint8_t> output() const { return {out_.get(), size_}; }

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
    std::unique_ptr<uint8_t[]> out_;
    size_t size_ = 0;
};

}  // namespace fishing
