/*
 * Loads the stored switch into a member, so DoVibrate tests that copy and does not read the store.
 */
#include "framework/audio/VibrateManager.h"

#include "framework/audio/StoredAudioSettings.h"
#include "framework/hooks/VibrateHook.h"

namespace framework {

void VibrateManager::Init() { _isOpenVibrate = StoredAudioSettings::Vibration(); }

void VibrateManager::DoVibrate() {
    if (_isOpenVibrate) VibrateHook::Vibrate();
}

}  // namespace framework
