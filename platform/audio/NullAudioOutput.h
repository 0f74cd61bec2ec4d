#pragma once
// The headless default: mixed sound is dropped (the mixer still runs, so sources advance and end
// as they would with a device).
#include "platform/audio/AudioOutput.h"

namespace engine {

class NullAudioOutput final : public AudioOutput {
public:
    void Open(int, int) override {}
    void Write(std::span<const float>) override {}
    const char* name() const override { return "null"; }
};

}  // namespace engine
