/*
 * Measures a wait on the monotonic clock and, as Tick is called, reports it through Step once
 * another kEverySeconds mark since construction has passed.
 */
#include "apps/client/WaitProgress.h"

#include "apps/client/RunOptions.h"

namespace client {

WaitProgress::WaitProgress(std::string what, double timeoutSeconds, std::string timeoutOf)
    : what_(std::move(what)),
      timeout_(timeoutSeconds),
      timeoutOf_(std::move(timeoutOf)),
      start_(MonotonicSeconds()),
      nextAt_(start_ + kEverySeconds) {}

double WaitProgress::Elapsed() const { return MonotonicSeconds() - start_; }

void WaitProgress::Tick() {
    const double now = MonotonicSeconds();
    if (now < nextAt_) return;
    while (nextAt_ <= now) nextAt_ += kEverySeconds;
    // After a 7 s gap the mark stands at 8 s: one line, not three.
    Step("still waiting for " + what_ + ": " + std::to_string(static_cast<int>(now - start_)) + " s so far, time-out " +
         std::to_string(static_cast<int>(timeout_ + 0.5)) + " s" + timeoutOf_);
}

}  // namespace client
