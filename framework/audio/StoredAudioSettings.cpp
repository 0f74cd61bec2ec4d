/*
 * Reads each setting through Guarded, which turns an exception from the store into a logged error
 * and the default value.
 */
#include "framework/audio/StoredAudioSettings.h"

#include <exception>

#include "framework/logging/MJDebug.h"
#include "platform/storage/PlayerPrefs.h"

namespace framework {

namespace {

// T comes from the fallback, so read must return something convertible to it. The {0} in line
// receives the exception's text.
template <class T, class Read>
T Guarded(const char* line, T fallback, Read read) {
    try {
        return read();
    } catch (const std::exception& e) {
        MJDebug::LogError(line, {engine::Value(std::string(e.what()))});
        return fallback;
    }
}

float ReadFloat(const char* key, float fallback) {
    return Guarded("GetFloat Exception e: {0} ", fallback, [&] { return engine::PlayerPrefs::GetFloat(key, fallback); });
}

}  // namespace

float StoredAudioSettings::BgmVolume() { return ReadFloat(kBgmVolume, 1.0f); }
float StoredAudioSettings::SfxVolume() { return ReadFloat(kSfxVolume, 1.0f); }

bool StoredAudioSettings::Vibration() {
    return Guarded("GetBool Exception e: {0}", true, [] {
        // Only a stored 1 means on: 0 or 2 gives false, a missing key true.
        return engine::PlayerPrefs::HasKey(kVibration) ? engine::PlayerPrefs::GetInt(kVibration, 0) == 1 : true;
    });
}

}  // namespace framework
