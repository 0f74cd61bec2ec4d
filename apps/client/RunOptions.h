#pragma once
// Options shared by the runner's roads, and the frame driver that runs the engine on the real
// clock (paced at 60 frames a second) or on a fast virtual one.
#include <cstdint>
#include <cstdio>
#include <string>

#include "apps/client/Interrupt.h"

namespace client {

// The runner's only exit codes, besides 128 + signal (130, 143) when a signal stopped the road.
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;  // the road ran and failed
constexpr int kExitSetup = 2;   // bad arguments, settings, data folder or log file

struct RunOptions {
    int frames = 0;  // at most this many frames on the default road; 0: until its goals are done
    bool fast = false;
    std::string dataDir;
    std::string settingsFile;  // empty: the settings installed beside the program
    std::string host = "desktop";  // the native host: "desktop" or a host script file
};

// The hall road: the server (empty: the embedded stand-in), how long to keep the heartbeat,
// and the identity that "bind_user" presents.
struct HallOptions {
    std::string server;
    double seconds = 10;
    int64_t userId = 10001;
    std::string authorCode = "dev-author-code";
};

class FrameDriver {
public:
    explicit FrameDriver(const RunOptions& options) : fast_(options.fast) {}
    // The frames that make the seconds at 60 a second.
    static int FramesIn(double seconds) { return static_cast<int>(seconds * 60.0 + 0.5); }
    // One frame; on the real clock it first waits for the frame's time slot.
    void Frame();
    // Frames until done() answers true, the frame budget is spent or a signal asks the road to
    // stop; true when done() answered.
    template <class Done>
    bool RunUntil(int maxFrames, Done done) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            if (Interrupt::Requested()) return false;
            Frame();
        }
        return done();
    }

private:
    bool fast_;
    bool started_ = false;
    double nextAt_ = 0;
};

// Seconds on the steady clock, for the roads' wall-clock budgets.
double MonotonicSeconds();

// Prints one step of the road.
void Step(const std::string& text);

}  // namespace client
