#pragma once
// The hall's sound facade, called by compiled views and the scripts. It keeps the background
// music state (mBgPath, mlastBgPath, isPlayBg), applies the stored volumes ("bgm_volume" as the
// music ceiling, "sfx_volume" as the ceiling of every other sound) and forwards to
// AudioManagerWithMixer, doing nothing where that manager does not exist. Effect and voice
// requests are ignored while isDestroyed is set; init clears it. Music and environment sound
// play on the named sources "bgm" and "env", starting with a fade from 0.6 to 1 over 1 s
// (-32 dB to 0 dB). Main thread only.
#include <optional>
#include <string>

#include "framework/core/MonoSingleton.h"

namespace framework {

class AudioManager : public MonoSingleton<AudioManager> {
    ENGINE_COMPONENT(AudioManager, "AudioManager")
public:
    static constexpr const char* kBgmSource = "bgm";
    static constexpr const char* kEnvSource = "env";
    static constexpr float kFadeInStart = 0.6f;
    static constexpr float kFadeInEnd = 1.0f;
    static constexpr float kFadeInSeconds = 1.0f;
    static constexpr int kDspBufferSizeOnDeviceChange = 256;
    static constexpr const char* kHumanVoiceFolder = "Assets/AssetsMJ/ABRes/Audio/Human/";

    bool isDestroyed = false;
    std::string mBgPath;
    std::string mlastBgPath;
    float mTargetVolume = 1;
    float mSFXVolume = 1;
    bool isPlayBg = false;
    // Open to the scripts; nothing here uses it.
    std::string mBgEnvironmentPath;

    void OnDestroy() override;

    // Reads the stored volumes into both ceilings and listens for audio configuration changes
    // (once, however often it runs). Throws when the hall's mixers are missing.
    void init();
    // A new output device: the sound system is reset with a DSP buffer of 256 frames, which
    // stops every source; then the current music, if any, starts again.
    void OnAudioConfigurationChanged(bool deviceWasChanged);

    // Switches the music: a different path, a forced replay, or music not playing (re)starts it;
    // the same path again only remembers it as the last one. The path is a copy: callers pass
    // the fields it rewrites (PlayLastBgAudio).
    void StartPlayBgAudio(std::string audioPath, bool forceReplay = false);
    void PlayLastBgAudio();
    void PlayBgAudio();
    // Plays audioPath as the music without making it current (mBgPath stays) and forgets the
    // last music.
    void PlaySingleBgm(const std::string& audioPath);
    void StopBgAudio();
    void SetBgAudioVolume(float volume);
    void PauseBgAudio();
    void StartPlayBgEnvironmentAudio(const std::string& audioPath);
    void StopBgEnvironmentAudio();
    void PauseBgEnvironmentAudio();
    void SetBgEnvironmentAudioMute(bool state);

    void StartPlayEffectAudio(const std::string& audioPath);
    // isNormal has no effect.
    void StartChatAudio(const std::string& audioPath, bool isNormal, bool isInterupt, const std::string& audioSourceName);
    void StartMJAudio(const std::string& audioPath);
    void SetEffectAudioVolume(float volume);
    void PlayRoleStateAudio(const std::string& audioPath, const std::string& audioSourceName, bool isLoop);
    void StopAudioEff(const std::string& audioPath, const std::string& audioSourceName);
    void StopAudioEffByAudioSource(const std::string& audioSourceName);
    void DestroyAudioAssets();

    // For a path under kHumanVoiceFolder: the lower-case name of its parent folder + ".ab".
    static std::optional<std::string> getBundleName(const std::string& path);

    // Kept for the scripts; they do nothing.
    void SetBgEnvironmentAudioVolume(float volume);
    void clearAudioClip();
    void ChangeAudio();

private:
    void StartBgAudio();
    // Reads "bgm_volume" and makes it the music ceiling.
    void ApplyStoredMusicVolume();
    int configurationListener_ = 0;
};

}  // namespace framework
