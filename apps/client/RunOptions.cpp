/*
 * Runs the engine one frame at a time, either as fast as it can with a fixed step of 1/60 s or
 * held to 60 slots a second on the steady clock, and prints the roads' step lines.
 */
#include "apps/client/RunOptions.h"

#include <chrono>
#include <thread>

#include "apps/client/ChaosHooks.h"
#include "apps/client/FrameOutputs.h"
#include "platform/core/Engine.h"

namespace client {

double MonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void FrameDriver::Frame() {
    ChaosHooks::OnFrame();
    if (fast_) {
        engine::Engine::Tick(1.0f / 60.0f);
        FrameOutputs::AfterFrame();
        return;
    }
    double now = MonotonicSeconds();
    if (!started_) {
        started_ = true;
        nextAt_ = now;
    }
    if (nextAt_ > now) std::this_thread::sleep_for(std::chrono::duration<double>(nextAt_ - now));
    // The next slot counts from the planned time, not from now, so a late frame is caught up:
    // after a 50 ms stall the slots at 16.7 and 33.3 ms run without sleeping.
    nextAt_ += 1.0 / 60.0;
    engine::Engine::TickRealtime();
    FrameOutputs::AfterFrame();
}

void Step(const std::string& text) {
    std::printf("step: %s\n", text.c_str());
    std::fflush(stdout);
}

}  // namespace client
