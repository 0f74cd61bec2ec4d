#pragma once
// A real sound device through SDL2's audio, for a machine that has one (off by default: the
// mixer writes to NullAudioOutput until this is chosen with AudioSystem::SetOutput). Blocks are
// queued to the device as float stereo at the mixer's rate; SDL plays them on its own thread
// and converts to what the device takes. At most kMaxQueuedSeconds wait: a block beyond that is
// dropped and counted, so a frame loop that runs ahead of real time (a virtual clock) does not
// pile sound up. SDL_AUDIODRIVER chooses the driver as usual ("dummy" has no device behind it).
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioOutput.h"

namespace engine {

class SdlAudioOutput final : public AudioOutput {
public:
    static constexpr double kMaxQueuedSeconds = 0.25;
    static constexpr int kDeviceFrames = 1024;

    // The default device, opened at 48 kHz stereo; null with *error when SDL has none.
    static std::unique_ptr<SdlAudioOutput> Create(std::string* error = nullptr);
    ~SdlAudioOutput() override;

    // Opens the device again at the new rate (a failure is logged and leaves it closed).
    void Open(int sampleRate, int channels) override;
    void Write(std::span<const float> interleaved) override;
    const char* name() const override { return "sdl"; }

    bool isOpen() const { return device_ != 0; }
    uint64_t queuedFrames() const;
    uint64_t droppedFrames() const { return dropped_; }

private:
    SdlAudioOutput() = default;
    bool OpenDevice(int sampleRate, int channels, std::string* error);
    void Close();

    uint32_t device_ = 0;
    int sampleRate_ = 0;
    int channels_ = 0;
    uint64_t dropped_ = 0;
};

}  // namespace engine
