#pragma once
// The requests a stand-in has seen, for tests to read back. It keeps the newest 100,000
// (64 MiB at most, by the size the server counts for each); the oldest go first. Every call
// runs under the server's own mutex.
#include <algorithm>
#include <cstddef>
#include <deque>
#include <vector>

namespace devserver {

template <class Request>
class RequestLog {
public:
    static constexpr size_t kMaxEntries = 100000;
    static constexpr size_t kMaxBytes = size_t{64} << 20;
    using SizeOf = size_t (*)(const Request&);

    explicit RequestLog(SizeOf sizeOf) : sizeOf_(sizeOf) {}

    void Add(Request r) {
        bytes_ += sizeOf_(r);
        entries_.push_back(std::move(r));
        ++total_;
        while (entries_.size() > kMaxEntries || bytes_ > kMaxBytes) {
            bytes_ -= sizeOf_(entries_.front());
            entries_.pop_front();
        }
    }
    void Clear() {
        entries_.clear();
        bytes_ = 0;
    }
    std::vector<Request> All() const { return {entries_.begin(), entries_.end()}; }
    template <class Pred>
    size_t Count(Pred&& pred) const {
        return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), pred));
    }
    // Every request seen, the ones no longer kept included.
    size_t total() const { return total_; }

private:
    SizeOf sizeOf_;
    std::deque<Request> entries_;
    size_t bytes_ = 0;
    size_t total_ = 0;
};

}  // namespace devserver
