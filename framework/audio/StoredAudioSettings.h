#pragma once
// The three stored settings the audio managers read: "bgm_volume" (default 1), "sfx_volume"
// (default 1) and "zhendong" (default true, stored as the integer 1). They are written by the
// stored-settings operations of the services layer (from the scripts); the managers only read
// them, straight from the settings store with the same keys, types and defaults. A store that
// cannot be read answers the default, logged as an error.
namespace framework {

class StoredAudioSettings {
public:
    static constexpr const char* kBgmVolume = "bgm_volume";
    static constexpr const char* kSfxVolume = "sfx_volume";
    static constexpr const char* kVibration = "zhendong";

    static float BgmVolume();
    static float SfxVolume();
    static bool Vibration();
};

}  // namespace framework
