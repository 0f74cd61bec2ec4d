#pragma once
// The sound system's configuration and its change notification. Reset applies a configuration
// like a device restart: every playing source stops and the output opens again at the new rate.
// Handlers of the change notification get whether the output device itself changed; the host
// (or a test) raises it with RaiseConfigurationChanged.
#include <functional>

namespace engine {

struct AudioConfiguration {
    int sampleRate = 48000;
    // Frames per block that a device output asks for; the frame-driven mixer ignores it.
    int dspBufferSize = 1024;
    // Output channels: always 2 (stereo).
    int channels = 2;
};

class AudioSettings {
public:
    using ConfigurationChanged = std::function<void(bool deviceWasChanged)>;

    static AudioConfiguration GetConfiguration();
    // False (and nothing changes) for a rate outside [8000, 192000] or a buffer size outside
    // [16, 16384].
    static bool Reset(const AudioConfiguration& config);

    static int AddConfigurationChanged(ConfigurationChanged handler);
    static void RemoveConfigurationChanged(int id);
    static void RaiseConfigurationChanged(bool deviceWasChanged);
    static size_t ConfigurationChangedCount();
};

}  // namespace engine
