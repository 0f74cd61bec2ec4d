/*
 * Decides which sound is played and how loud, and leaves the playing to AudioManagerWithMixer and
 * the volume limits to AudioMixerManager. The music state is the current path, the one before it
 * and whether music was ever started; StartPlayBgAudio chooses from these whether to start,
 * restart or carry on. init loads the stored volumes. Where the player or the mixer is not there,
 * the call to it is skipped.
 */
#include "framework/audio/AudioManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "framework/audio/AudioManagerWithMixer.h"
#include "framework/audio/AudioMixerManager.h"
#include "framework/audio/StoredAudioSettings.h"
#include "platform/audio/AudioSettings.h"

namespace framework {

namespace {
AudioManagerWithMixer* Player() { return AudioManagerWithMixer::GetInstance(); }
}  // namespace

void AudioManager::OnDestroy() {
    if (configurationListener_) engine::AudioSettings::RemoveConfigurationChanged(configurationListener_);
    configurationListener_ = 0;
    MonoSingleton<AudioManager>::OnDestroy();
}

void AudioManager::init() {
    isDestroyed = false;
    if (auto* player = AudioManagerWithMixer::Instance()) player->init();
    mTargetVolume = StoredAudioSettings::BgmVolume();
    mSFXVolume = StoredAudioSettings::SfxVolume();
    if (auto* mixer = AudioMixerManager::Instance()) mixer->SetBgmMaxVolume(mTargetVolume);
    SetEffectAudioVolume(mSFXVolume);
    // init may run more than once; the check keeps a second listener from being added.
    if (!configurationListener_) {
        engine::Ref<AudioManager> self(this);
        configurationListener_ = engine::AudioSettings::AddConfigurationChanged([self](bool deviceWasChanged) {
            // The listener holds a Ref and asks it on each call, so a change reported after the
            // manager is gone does nothing.
            if (AudioManager* m = self.get()) m->OnAudioConfigurationChanged(deviceWasChanged);
        });
    }
}

void AudioManager::OnAudioConfigurationChanged(bool deviceWasChanged) {
    if (deviceWasChanged) {
        // Starts from the current configuration so that only the buffer size changes.
        engine::AudioConfiguration config = engine::AudioSettings::GetConfiguration();
        config.dspBufferSize = kDspBufferSizeOnDeviceChange;
        engine::AudioSettings::Reset(config);
    }
    // Music is started again after any change, whether or not the device is a new one, provided a
    // path was ever set.
    if (!mBgPath.empty()) StartBgAudio();
}

// The path is taken by value on purpose: PlayLastBgAudio passes in mBgPath or mlastBgPath, and
// both are overwritten here. After A and then B, the last path is A and the current one B.
void AudioManager::StartPlayBgAudio(std::string audioPath, bool forceReplay) {
    if (!isPlayBg || mBgPath != audioPath) {
        mlastBgPath = mBgPath;
        mBgPath = audioPath;
        // mBgPath must be set by now, as StartBgAudio plays whatever it holds.
        StartBgAudio();
    } else if (forceReplay || mlastBgPath.empty()) {
        mBgPath = audioPath;
        StartBgAudio();
    } else {
        // The same track is already current and goes on undisturbed; it now counts as the last one
        // too.
        mlastBgPath = mBgPath;
    }
    isPlayBg = true;
}

// After A and then B this plays A and makes B the last one, so repeated calls switch between the
// two. Without a last path the current one is used.
void AudioManager::PlayLastBgAudio() { StartPlayBgAudio(mlastBgPath.empty() ? mBgPath : mlastBgPath, false); }

void AudioManager::PlayBgAudio() { StartBgAudio(); }

void AudioManager::ApplyStoredMusicVolume() {
    mTargetVolume = StoredAudioSettings::BgmVolume();
    if (auto* mixer = AudioMixerManager::GetInstance()) mixer->SetBgmMaxVolume(mTargetVolume);
}

void AudioManager::StartBgAudio() {
    // StopBgAudio sets the music's maximum volume to 0, so the stored volume has to be put back
    // before playing, or the new track would stay silent.
    ApplyStoredMusicVolume();
    if (auto* player = Player()) player->PlayBgm(kBgmSource, mBgPath, kFadeInStart, kFadeInEnd, kFadeInSeconds);
}

void AudioManager::PlaySingleBgm(const std::string& audioPath) {
    // mBgPath is left alone, so PlayBgAudio or a configuration change returns to the earlier
    // track. The empty last path makes StartPlayBgAudio restart that track when asked for it,
    // instead of taking it as still playing.
    mlastBgPath.clear();
    ApplyStoredMusicVolume();
    if (auto* player = Player()) player->PlayBgm(kBgmSource, audioPath, kFadeInStart, kFadeInEnd, kFadeInSeconds);
}

void AudioManager::StopBgAudio() {
    // Turns the volume limit down; mBgPath, isPlayBg and the stored volume stay, so the music can
    // be started again.
    SetBgAudioVolume(0);
    StopBgEnvironmentAudio();
}

void AudioManager::SetBgAudioVolume(float volume) {
    if (auto* mixer = AudioMixerManager::GetInstance()) mixer->SetBgmMaxVolume(volume);
}

void AudioManager::PauseBgAudio() {
    // Unlike StopBgAudio, this leaves the mixer's music volume as it is.
    if (auto* player = Player()) player->FadeBgm(0, 0);
    PauseBgEnvironmentAudio();
}

void AudioManager::StartPlayBgEnvironmentAudio(const std::string& audioPath) {
    if (auto* player = Player()) player->PlayEnv(kEnvSource, audioPath, kFadeInStart, kFadeInEnd, kFadeInSeconds);
}

void AudioManager::StopBgEnvironmentAudio() {
    if (auto* player = Player()) player->FadeEnv(0, 0);
}

void AudioManager::PauseBgEnvironmentAudio() {
    if (auto* player = Player()) player->FadeEnv(0, 0);
}

void AudioManager::SetBgEnvironmentAudioMute(bool state) {
    if (auto* player = Player()) player->MuteEnv(state, 1.0f);
}

void AudioManager::StartPlayEffectAudio(const std::string& audioPath) {
    // Effects and voices are ignored while isDestroyed is set; init clears it.
    if (isDestroyed) return;
    if (auto* player = Player()) player->PlayEffect(audioPath, 1, 1, 0);
}

// The second parameter has no influence; isInterupt is passed on to the player.
void AudioManager::StartChatAudio(const std::string& audioPath, bool /*isNormal*/, bool isInterupt,
                                  const std::string& audioSourceName) {
    if (isDestroyed) return;
    if (auto* player = Player()) player->PlayPayedChat(audioPath, isInterupt, audioSourceName, 1, 1, 0);
}

void AudioManager::StartMJAudio(const std::string& audioPath) {
    if (isDestroyed) return;
    if (auto* player = Player()) player->PlayNormalChat(audioPath, false, "", 1, 1, 0);
}

void AudioManager::SetEffectAudioVolume(float volume) {
    if (auto* mixer = AudioMixerManager::GetInstance()) mixer->SetGeneralEffectMaxVolume(volume);
}

void AudioManager::PlayRoleStateAudio(const std::string& audioPath, const std::string& audioSourceName, bool isLoop) {
    if (auto* player = Player()) player->PlayRoleStateAudio(audioPath, audioSourceName, isLoop, 1);
}

void AudioManager::StopAudioEff(const std::string& audioPath, const std::string& audioSourceName) {
    // Without a path there is no clip to look for; StopAudioEffByAudioSource stops by source
    // alone.
    if (audioPath.empty()) return;
    if (auto* player = Player()) player->StopAudioEff(audioPath, audioSourceName);
}

void AudioManager::StopAudioEffByAudioSource(const std::string& audioSourceName) {
    if (auto* player = Player()) player->StopAudioEffByAudioSource(audioSourceName);
}

void AudioManager::DestroyAudioAssets() {
    if (auto* player = Player()) player->DestroyAudioAssets();
}

std::optional<std::string> AudioManager::getBundleName(const std::string& path) {
    // Paths outside the human voice folder have no bundle name.
    if (path.find(kHumanVoiceFolder) == std::string::npos) return std::nullopt;
    std::string folder = std::filesystem::path(path).parent_path().filename().string();
    // The bundle is named after the clip's own folder in lower case: a clip in Boy gives boy.ab.
    // The character is taken as unsigned because tolower is undefined for negative values.
    std::transform(folder.begin(), folder.end(), folder.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return folder + ".ab";
}

void AudioManager::SetBgEnvironmentAudioVolume(float) {}
void AudioManager::clearAudioClip() {}
void AudioManager::ChangeAudio() {}

}  // namespace framework
