/*
 * Inflates each payload in a single zlib call into a fixed area allocated once. The constructor
 * sets up the stream, Inflate rewinds and reuses it, and output() shows the result only until the
 * next Inflate call overwrites it.
 */
#include "fishing/battle/net/NetInflater.h"

#include <zlib.h>

#include <stdexcept>

namespace fishing {

struct NetInflater::Stream {
    z_stream z{};
    bool ready = false;
};

NetInflater::NetInflater() : stream_(std::make_unique<Stream>()), out_(std::make_unique<uint8_t[]>(Capacity)) {
    if (inflateInit(&stream_->z) != Z_OK) throw std::runtime_error("zlib inflateInit failed");
    stream_->ready = true;
}

NetInflater::~NetInflater() {
    if (stream_->ready) inflateEnd(&stream_->z);
}

bool NetInflater::Inflate(std::span<const uint8_t> input, std::string& error) {
    size_ = 0;
    z_stream& z = stream_->z;
    if (inflateReset(&z) != Z_OK) {
        error = "zlib stream could not be reset";
        return false;
    }
    z.next_in = const_cast<Bytef*>(input.data());
    z.avail_in = static_cast<uInt>(input.size());
    z.next_out = out_.get();
    z.avail_out = static_cast<uInt>(Capacity);
    const int rc = inflate(&z, Z_FINISH);
    size_ = Capacity - z.avail_out;
    if (rc == Z_STREAM_END) return true;
    // Success is tested first because a payload of exactly 65536 bytes also leaves avail_out at 0.
    // One byte more leaves it at 0 without Z_STREAM_END and is reported as too large.
    if (z.avail_out == 0 && (rc == Z_BUF_ERROR || rc == Z_OK))
        error = "payload inflates to more than " + std::to_string(Capacity) + " bytes";
    else if (rc == Z_BUF_ERROR)
        error = "payload of " + std::to_string(input.size()) + " bytes is a truncated zlib stream";
    else
        error = "payload of " + std::to_string(input.size()) + " bytes does not inflate: " +
                (z.msg ? z.msg : "zlib error " + std::to_string(rc));
    // Drops the partial result, so output() is empty after a failure.
    size_ = 0;
    return false;
}

}  // namespace fishing
