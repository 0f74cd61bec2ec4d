#pragma once
// Options shared by the runner's roads, and the frame driver that runs the engine on the real
// clock (paced at 60 frames a second) or on a fast virtual one.
#include <cstdint>
#include <cstdio>
#include <string>

namespace client {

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
    // One frame; on the real clock it first waits for the frame's time slot.
    void Frame();
    // Frames until done() answers true or the frame budget is spent; true when done() answered.
    template <class Done>
    bool RunUntil(int maxFrames, Done done) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

private:
    bool fast_;
    bool started_ = false;
    double nextAt_ = 0;
};

// Prints one step of the road.
void Step(const std::string& text);

}  // namespace client
