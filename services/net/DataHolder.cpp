#include "services/net/DataHolder.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "services/net/FTCode.h"

namespace services {

namespace {

int HexDigit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Printable(const uint8_t* p, size_t n) {
    std::string out;
    static const char* hex = "0123456789abcdef";
    for (size_t i = 0; i < n; ++i) {
        if (p[i] >= 0x20 && p[i] < 0x7f) {
            out += static_cast<char>(p[i]);
        } else {
            out += "\\x";
            out += hex[p[i] >> 4];
            out += hex[p[i] & 15];
        }
    }
    return out;
}

}  // namespace

DataHolder::DataHolder(int32_t connectionSeed, size_t maxInflated) : seed_(connectionSeed), maxInflated_(maxInflated) {}

void DataHolder::PushData(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return;
    if (mRecvDataCache.size() - tail_ < bytes.size()) {
        // Move the unread bytes to the front first; grow only when that is not enough.
        const size_t held = Count();
        if (head_ > 0) {
            if (held > 0) std::memmove(mRecvDataCache.data(), mRecvDataCache.data() + head_, held);
            head_ = 0;
            tail_ = held;
        }
        const size_t needed = held + bytes.size();
        if (mRecvDataCache.size() < needed) mRecvDataCache.resize(std::max(needed, mRecvDataCache.size() * 2));
    }
    std::memcpy(mRecvDataCache.data() + tail_, bytes.data(), bytes.size());
    tail_ += bytes.size();
}

bool DataHolder::IsFinished() {
    if (frameReady_) return true;
    if (Count() < HEADER_SIZE) return false;
    const uint8_t* p = mRecvDataCache.data() + head_;
    int len = 0;
    for (int i = 0; i < HEADER_SIZE; ++i) {
        int d = HexDigit(p[i]);
        if (d < 0) throw FrameHeaderError("frame header is not hexadecimal: \"" + Printable(p, HEADER_SIZE) + "\"");
        len = len * 16 + d;
    }
    packLen_ = len;
    if (len == 0) {
        mRecvData.reset();
        frameReady_ = true;
        return true;
    }
    if (Count() - HEADER_SIZE < static_cast<size_t>(len)) return false;
    // The frame is consumed either way, so unscramble it where it lies.
    std::span<uint8_t> payload(mRecvDataCache.data() + head_ + HEADER_SIZE, static_cast<size_t>(len));
    FTCode::xorCodeing(FTCode::FrameSeed(payload.size(), seed_), payload);
    mRecvData = ZlibCompress::DecompressBytesSubOne(payload, maxInflated_);
    frameReady_ = true;
    return true;
}

void DataHolder::RemoveFromHead() {
    if (!frameReady_) return;
    frameReady_ = false;
    head_ += HEADER_SIZE + static_cast<size_t>(packLen_);
    if (head_ == tail_) head_ = tail_ = 0;
}

void DataHolder::Reset() {
    head_ = tail_ = 0;
    packLen_ = 0;
    frameReady_ = false;
    mRecvData.reset();
}

}  // namespace services
