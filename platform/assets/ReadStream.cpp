/*
 * Implements the two byte sources, one over stdio and one over a vector. Both track position_,
 * which Read advances by the bytes actually delivered and Seek replaces. A file that failed to
 * open leaves file_ null, so Read then gives 0 and Seek false.
 */
#include "platform/assets/ReadStream.h"

#include <cerrno>
#include <cstring>

namespace engine {

FileReadStream::FileReadStream(const std::string& path) {
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) {
        error_ = path + ": " + std::strerror(errno);
        return;
    }
    // If seeking to the end or ftello fails, length_ stays empty and the stream still counts as
    // open.
    if (fseeko(file_, 0, SEEK_END) == 0) {
        off_t end = ftello(file_);
        if (end >= 0) length_ = uint64_t(end);
    }
    fseeko(file_, 0, SEEK_SET);
}

FileReadStream::~FileReadStream() {
    if (file_) std::fclose(file_);
}

size_t FileReadStream::Read(void* dst, size_t n) {
    if (!file_) return 0;
    const size_t got = std::fread(dst, 1, n, file_);
    position_ += got;
    return got;
}

bool FileReadStream::Seek(uint64_t position) {
    if (!file_ || position > uint64_t(INT64_MAX)) return false;
    // Payloads are mostly read in the order they lie in: each seek would drop the read buffer.
    if (position == position_ && !std::ferror(file_)) return true;
    if (fseeko(file_, off_t(position), SEEK_SET) != 0) return false;
    position_ = position;
    return true;
}

size_t MemoryReadStream::Read(void* dst, size_t n) {
    size_t left = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
    if (n > left) n = left;
    if (n) std::memcpy(dst, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

bool MemoryReadStream::Seek(uint64_t position) {
    // The end itself is a valid position: with 10 bytes, Seek(10) succeeds and the next Read
    // returns 0, while Seek(11) fails and leaves position_ alone.
    if (position > bytes_.size()) return false;
    position_ = size_t(position);
    return true;
}

}  // namespace engine
