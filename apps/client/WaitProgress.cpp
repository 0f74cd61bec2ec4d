#include "apps/client/WaitProgress.h"

#include <chrono>

#include "apps/client/RunOptions.h"

namespace client {

namespace {
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

WaitProgress::WaitProgress(std::string what, double timeoutSeconds, std::string timeoutOf)
    : what_(std::move(what)), timeout_(timeoutSeconds), timeoutOf_(std::move(timeoutOf)), start_(Now()), nextAt_(start_ + kEverySeconds) {}

double WaitProgress::Elapsed() const { return Now() - start_; }

void WaitProgress::Tick() {
    const double now = Now();
    if (now < nextAt_) return;
    while (nextAt_ <= now) nextAt_ += kEverySeconds;
    Step("still waiting for " + what_ + ": " + std::to_string(static_cast<int>(now - start_)) + " s so far, time-out " +
         std::to_string(static_cast<int>(timeout_ + 0.5)) + " s" + timeoutOf_);
}

}  // namespace client
