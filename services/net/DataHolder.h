#pragma once
// Reassembly of the hall server's byte stream into frames. A frame is 4 ASCII hex digits of
// payload length (either case) and the payload, scrambled with FTCode and zlib-compressed.
//
// Bytes are appended at the tail and consumed from a read offset, so taking a frame off the
// front never moves the backlog; unread bytes move to the front only when room is needed at
// the tail. The buffer grows to the largest backlog and never shrinks.
//
// Single-threaded: the receive thread owns it (the connect thread hands it over first).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "services/codec/ZlibCompress.h"

namespace services {

// A frame header that is not 4 hexadecimal digits: the stream cannot be resynchronised.
class FrameHeaderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataHolder {
public:
    static constexpr int HEADER_SIZE = 4;

    explicit DataHolder(int32_t connectionSeed = 0, size_t maxInflated = ZlibCompress::kDefaultMaxOut);

    void SetSeed(int32_t connectionSeed) { seed_ = connectionSeed; }
    int32_t Seed() const { return seed_; }

    void PushData(std::span<const uint8_t> bytes);

    // True when a whole frame sits at the front. Its payload, unscrambled and inflated, is then
    // in RecvData(): nullopt for a length-0 frame and for a payload that does not inflate (or
    // inflates past the limit), which still count as frames. Throws FrameHeaderError.
    // Calling it again before RemoveFromHead answers the same frame without decoding it again.
    bool IsFinished();
    // Drops the frame that IsFinished reported; nothing when none was reported.
    void RemoveFromHead();
    void Reset();

    const std::optional<std::vector<uint8_t>>& RecvData() const { return mRecvData; }
    std::optional<std::vector<uint8_t>> TakeRecvData() { return std::exchange(mRecvData, std::nullopt); }
    int32_t packLen() const { return packLen_; }

    // Bytes held and not yet consumed.
    size_t Count() const { return tail_ - head_; }
    size_t Capacity() const { return mRecvDataCache.size(); }

private:
    std::vector<uint8_t> mRecvDataCache;
    size_t head_ = 0;  // first unread byte
    size_t tail_ = 0;  // one past the last valid byte
    int32_t packLen_ = 0;
    bool frameReady_ = false;
    std::optional<std::vector<uint8_t>> mRecvData;
    int32_t seed_;
    size_t maxInflated_;
};

}  // namespace services
