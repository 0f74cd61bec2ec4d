#pragma once
// What the runner shows besides its road: PNG screenshots of the cameras' output at chosen
// frames (--screenshot DIR) and the screen in a desktop window (--window). Both run after each
// frame the frame driver ticks, across every road.
#include <string>
#include <vector>

namespace client {

struct FrameOutputOptions {
    std::string screenshotDir;         // empty: no screenshots
    std::vector<int> screenshotFrames;  // frame numbers (from 1); empty: every kDefaultEvery-th
    bool window = false;
};

class FrameOutputs {
public:
    static constexpr int kDefaultEvery = 60;
    // False (with the reason on stderr) when the folder cannot be made or the window not opened.
    static bool Configure(const FrameOutputOptions& options);
    static void AfterFrame();
    // Writes <dir>/<camera>-<frame>.png for every camera and <dir>/screen-<frame>.png now.
    static bool WriteScreenshots(const std::string& dir, int frame, std::string* error = nullptr);
    static void Shutdown();
    static int frame();
};

}  // namespace client
