#pragma once
// Where the mixed sound goes: the mixer hands each block of interleaved stereo frames, at the
// configured rate, to the one output in use. Main thread only.
#include <cstdint>
#include <span>

namespace engine {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Called when the output becomes the one in use and whenever the configuration is reset.
    virtual void Open(int sampleRate, int channels) = 0;
    // frames() * channels interleaved values in [-1, 1].
    virtual void Write(std::span<const float> interleaved) = 0;
    virtual const char* name() const = 0;
};

}  // namespace engine
