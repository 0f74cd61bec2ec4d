#pragma once
// A line every kEverySeconds while a wait lasts longer than that: what the road waits for, how
// long so far, and the wait's time-out, so a stalled server is never silent.
#include <string>

namespace client {

class WaitProgress {
public:
    static constexpr double kEverySeconds = 2;

    // timeoutOf follows the time-out in the line (" per transfer").
    WaitProgress(std::string what, double timeoutSeconds, std::string timeoutOf = "");
    // Call once a frame; prints when the next line is due.
    void Tick();
    double Elapsed() const;

private:
    std::string what_;
    double timeout_;
    std::string timeoutOf_;
    double start_;
    double nextAt_;
};

}  // namespace client
