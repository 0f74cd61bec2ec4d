// The sound facade: stored volumes measured on the mix, music switching and its fade, the
// environment sound, configuration changes and the vibration switch.
#include "framework/audio/VibrateManager.h"
#include "framework/hooks/VibrateHook.h"
#include "framework/tests/AudioTestKit.h"
#include "platform/audio/AudioSettings.h"

namespace framework {
namespace {

using testing::AudioTest;
using testing::Gain;
using testing::VolumeGain;

// Plays sounds through the facade and measures what comes out of the mix, so stored volumes, mixer
// parameters and the audible result are checked against each other. The sound tests store their
// values before the facade is built, because it reads them at start-up, and then let frames pass,
// because a level is heard only from the next block on. Restarts are recognised by counting loads,
// since music is loaded again for each start. The vibration switch and the bundle names need no
// facade and are tested directly on their own classes.
constexpr const char* kHallBgm = "Assets/AssetsMJ/ABRes/Audio/Bgm/hall_bgm.ogg";
constexpr const char* kMatchBgm = "Assets/AssetsMJ/ABRes/Audio/Bgm/match_bgm.ogg";
constexpr const char* kRain = "Assets/AssetsMJ/ABRes/Audio/Env/rain.ogg";

class AudioManagerTest : public AudioTest {
protected:
    // Plays one sound alone and answers the gain heard once it settled (fades included).
    float HeardAlone(const std::function<void()>& play, int frames = 2) {
        // Sounds left over from an earlier step would add to the measured gain, so the mix is
        // emptied before the sound under test starts.
        engine::AudioSystem::StopAll();
        play();
        // Two frames are enough for a sound without a fade. Music and environment pass 70, because
        // their one-second fade-in needs up to 62 frames to reach full level.
        Frames(frames);
        return HeardGain();
    }

    // The start is forced because HeardAlone has just stopped the source: an unforced request for
    // the music already current may be taken as still playing and start nothing.
    float Music(AudioManager* facade) {
        return HeardAlone([&] { facade->StartPlayBgAudio(kHallBgm, true); }, 70);
    }
};

// Each case stores a pair of volumes, builds a facade and then listens to one sound per channel.
// Pairs with unequal values, such as 0.5 and 1, would show the two volumes being swapped.
TEST_F(AudioManagerTest, StoredVolumesReachTheRightGroupsAtStart) {
    struct Case {
        const char* name;
        float bgm, sfx;  // < 0: not stored
    };
    const Case cases[] = {
        {"first run: both at 1", -1, -1},
        {"music at half", 0.5f, 1},
        {"effects at a quarter", 1, 0.25f},
        {"both muted", 0, 0},
        {"music at 0.9, effects at 0.8", 0.9f, 0.8f},
    };
    for (const auto& c : cases) {
        // Stored values outlive a facade, so without this the first-run case could read volumes
        // left behind by something earlier.
        engine::PlayerPrefs::DeleteAll();
        if (c.bgm >= 0) Store("bgm_volume", c.bgm);
        if (c.sfx >= 0) Store("sfx_volume", c.sfx);
        auto* facade = InitFacade();
        auto* player = AudioManagerWithMixer::Instance();
        // A missing key counts as full volume, not as silence, for music and effects alike.
        const float music = c.bgm >= 0 ? c.bgm : 1, sfx = c.sfx >= 0 ? c.sfx : 1;
        EXPECT_FLOAT_EQ(facade->mTargetVolume, music) << c.name;
        EXPECT_FLOAT_EQ(facade->mSFXVolume, sfx) << c.name;

        // A volume v stands for 80 * v - 80 dB: 0.5 gives -40 dB, 0.25 gives -60 dB and 0 gives
        // the floor of -80 dB.
        const float expectMusic = VolumeGain(music), expectSfx = VolumeGain(sfx);
        EXPECT_NEAR(Music(facade), expectMusic, 1e-3) << c.name << ": music";
        // The environment sound follows the effects volume, not the music volume, although it
        // loops and fades in like music.
        EXPECT_NEAR(HeardAlone([&] { facade->StartPlayBgEnvironmentAudio(kRain); }, 70), expectSfx, 1e-3)
            << c.name << ": environment";
        struct Sound {
            const char* what;
            std::function<void()> play;
        };
        // One sound for each remaining way into the mixers, all held to the same effects volume.
        // The lambdas capture locals of this loop pass, so they must be run before it ends.
        const Sound sounds[] = {
            {"effect", [&] { facade->StartPlayEffectAudio("Assets/AssetsMJ/ABRes/Audio/Effect/win.ogg"); }},
            {"common sound", [&] { facade->StartPlayEffectAudio("Assets/AssetsMJ/ABRes/Audio/Common/click.ogg"); }},
            {"paid chat", [&] { facade->StartChatAudio("Assets/AssetsMJ/ABRes/Audio/Chat/hello.ogg", false, false, ""); }},
            {"mahjong voice", [&] { facade->StartMJAudio("Assets/AssetsMJ/ABRes/Audio/Human/Man/peng.ogg"); }},
            {"discarded tile", [&] { player->PlayChupai("Assets/AssetsMJ/ABRes/Audio/Chupai/tile.ogg"); }},
        };
        for (const auto& s : sounds)
            EXPECT_NEAR(HeardAlone(s.play), expectSfx, 1e-3) << c.name << ": " << s.what;
    }
}

TEST_F(AudioManagerTest, ChangedVolumesApplyWhenTheScriptsSetThem) {
    auto* facade = InitFacade();
    EXPECT_NEAR(Music(facade), 1.0f, 1e-3);

    // The scripts store the new volume and set it; the music follows at once.
    Store("bgm_volume", 0.75f);
    // The ceiling changes while the music keeps playing, so HeardGain is used directly from here;
    // HeardAlone would stop the music. 0.75 is -20 dB.
    facade->SetBgAudioVolume(0.75f);
    EXPECT_NEAR(HeardGain(), 1.0f, 1e-3) << "not before the next block";
    Frames(2);
    EXPECT_NEAR(HeardGain(), VolumeGain(0.75f), 1e-3);
    // A new music start reads the stored value again.
    EXPECT_NEAR(Music(facade), VolumeGain(0.75f), 1e-3);

    Store("sfx_volume", 0.5f);
    facade->SetEffectAudioVolume(0.5f);
    EXPECT_NEAR(HeardAlone([&] { facade->StartPlayEffectAudio("Audio/Effect/win.ogg"); }), VolumeGain(0.5f), 1e-3);

    // Muting through the ceilings: music silent, effects untouched and the other way round.
    EXPECT_NEAR(Music(facade), VolumeGain(0.75f), 1e-3);
    // Only the ceiling is set; the stored value stays at 0.75. The next music start would
    // therefore undo this mute.
    facade->SetBgAudioVolume(0);
    Frames(2);
    // The comparison is exact on purpose: the floor of -80 dB has to come out as true silence, not
    // merely as a very small gain.
    EXPECT_EQ(HeardGain(), 0.0f) << "music muted";
    facade->SetEffectAudioVolume(0);
    EXPECT_EQ(HeardAlone([&] { facade->StartPlayEffectAudio("Audio/Effect/win.ogg"); }), 0.0f) << "effects muted";
    // Music reads its stored volume on each start, so storing 1 is enough to lift the mute without
    // another call to SetBgAudioVolume.
    Store("bgm_volume", 1);
    EXPECT_NEAR(Music(facade), 1.0f, 1e-3) << "music back, effects still muted";
}

// Each case brings the facade into a state with before, makes one request and compares the current
// path, the last path and whether the music restarted. An unforced repeat is skipped only when a
// last music is known; it then moves the current path into mlastBgPath. A forced repeat restarts
// and leaves mlastBgPath alone.
TEST_F(AudioManagerTest, MusicSwitching) {
    struct Case {
        const char* name;
        std::function<void(AudioManager*)> before;
        const char* path;
        bool force;
        const char* bg;
        const char* last;
        bool restarts;
    };
    const Case cases[] = {
        {"first music", [](AudioManager*) {}, kHallBgm, false, kHallBgm, "", true},
        {"same music, nothing before it", [](AudioManager* f) { f->StartPlayBgAudio(kHallBgm); }, kHallBgm, false,
         kHallBgm, "", true},
        {"same music with a last one", [](AudioManager* f) { f->StartPlayBgAudio(kMatchBgm), f->StartPlayBgAudio(kHallBgm); },
         kHallBgm, false, kHallBgm, kHallBgm, false},
        {"another music", [](AudioManager* f) { f->StartPlayBgAudio(kHallBgm); }, kMatchBgm, false, kMatchBgm, kHallBgm,
         true},
        {"same music forced", [](AudioManager* f) { f->StartPlayBgAudio(kMatchBgm), f->StartPlayBgAudio(kHallBgm); },
         kHallBgm, true, kHallBgm, kMatchBgm, true},
        {"same music after the environment stopped",
         [](AudioManager* f) { f->StartPlayBgAudio(kMatchBgm), f->StartPlayBgAudio(kHallBgm), f->StopBgEnvironmentAudio(); },
         kHallBgm, false, kHallBgm, kHallBgm, true},
    };
    for (const auto& c : cases) {
        // The current and last paths live in the facade, so a new one is needed for each case to
        // begin with both empty.
        engine::DestroyImmediate(AudioManager::Instance()->gameObject());
        auto* facade = InitFacade();
        c.before(facade);
        // Lets the fade begun by before run out. Otherwise a level below 0 dB after the request
        // could come from the earlier start.
        Frames(70);
        // The counters run on across the cases, so only the difference tells whether this request
        // loaded the music again.
        const int loadsBefore = loads[c.path];
        facade->StartPlayBgAudio(c.path, c.force);
        EXPECT_EQ(facade->mBgPath, c.bg) << c.name;
        EXPECT_EQ(facade->mlastBgPath, c.last) << c.name;
        EXPECT_TRUE(facade->isPlayBg) << c.name;
        EXPECT_EQ(loads[c.path] - loadsBefore, c.restarts ? 1 : 0) << c.name;
        // A restart starts the fade from 0.6 (-32 dB); otherwise the music stays at full level.
        EXPECT_NEAR(Db(mixers->bgmMixer, "BgmGroupVolume"), c.restarts ? -32.0f : 0.0f, 1e-4) << c.name;
        // No frame passes between the request and these checks: the named source must already hold
        // the right clip and be playing when the call returns.
        auto* bgm = AudioSourceManager::Instance()->reservedAudioSources["bgm"].get();
        ASSERT_TRUE(bgm) << c.name;
        EXPECT_TRUE(bgm->isPlaying()) << c.name;
        EXPECT_EQ(bgm->clip()->name(), std::filesystem::path(c.bg).stem().string()) << c.name;
        EXPECT_TRUE(bgm->loop()) << c.name;
    }
}

// Checks the fade twice over, in the mixer parameter and in the heard gain, which may trail the
// parameter by a block.
TEST_F(AudioManagerTest, MusicFadesInOverOneSecondOnTheVirtualClock) {
    auto* facade = InitFacade();
    facade->StartPlayBgAudio(kHallBgm);
    Frames(1);
    EXPECT_NEAR(HeardGain(), Gain(-32), 1e-3) << "the first block after the start";
    Frames(30);
    // Some way into the fade only the bounds are checked, so the shape of the curve can change
    // without breaking the test.
    const float half = Db(mixers->bgmMixer, "BgmGroupVolume");
    EXPECT_GT(half, -32.0f);
    EXPECT_LT(half, 0.0f);
    EXPECT_NEAR(HeardGain() / Gain(half), 1.0f, 0.1f) << "the mix follows the fade";
    // Together with the 1 and 30 frames above this makes 62, just past the one second of the fade.
    // The mix gets one more frame below to catch up with the parameter.
    Frames(31);
    EXPECT_FLOAT_EQ(Db(mixers->bgmMixer, "BgmGroupVolume"), 0.0f);
    Frames(1);
    EXPECT_NEAR(HeardGain(), 1.0f, 1e-3);

    // Louder all the way: the level never drops while it fades in.
    facade->StartPlayBgAudio(kMatchBgm);
    float previous = 0;
    for (int i = 0; i < 62; ++i) {
        Frames(1);
        const float now = capture->RmsOfLast(0, 800);
        // The small allowance absorbs rounding between two blocks of equal level; a real drop is
        // far larger.
        EXPECT_GE(now + 1e-6f, previous) << "frame " << i;
        previous = now;
    }

    // Pausing drops the music at once and clears the playing state with the environment.
    facade->PauseBgAudio();
    // Read before any frame runs: pausing writes the music group's parameter directly instead of
    // fading it out.
    EXPECT_FLOAT_EQ(Db(mixers->bgmMixer, "BgmGroupVolume"), -80.0f);
    EXPECT_FALSE(facade->isPlayBg);
    Frames(2);
    EXPECT_EQ(HeardGain(), 0.0f);
    // Pausing kept both paths, so this swaps them: match was current and hall last, and afterwards
    // hall is current and match last.
    facade->PlayLastBgAudio();
    EXPECT_EQ(facade->mBgPath, kHallBgm) << "the last music comes back";
    EXPECT_EQ(facade->mlastBgPath, kMatchBgm);
}

// A single piece plays on the music source without becoming the current music: mBgPath still names
// the match music while the clip is win_bgm. It does empty mlastBgPath, which held the hall music.
TEST_F(AudioManagerTest, SingleMusicAndStopping) {
    auto* facade = InitFacade();
    facade->StartPlayBgAudio(kHallBgm);
    facade->StartPlayBgAudio(kMatchBgm);
    facade->PlaySingleBgm("Assets/AssetsMJ/ABRes/Audio/Bgm/win_bgm.ogg");
    EXPECT_EQ(facade->mBgPath, kMatchBgm);
    EXPECT_EQ(facade->mlastBgPath, "");
    auto* bgm = AudioSourceManager::Instance()->reservedAudioSources["bgm"].get();
    EXPECT_EQ(bgm->clip()->name(), "win_bgm");

    // Stopping lowers the ceiling and with it the mixer's master parameter, whereas pausing lowers
    // the group. Raising the group alone would therefore not bring the music back.
    facade->StopBgAudio();
    EXPECT_FLOAT_EQ(mixers->bgmMaxVolume, 0.0f);
    EXPECT_FLOAT_EQ(Db(mixers->bgmMixer, "BgmMixerMasterVolume"), -80.0f);
    EXPECT_FALSE(facade->isPlayBg);
    Frames(2);
    EXPECT_EQ(HeardGain(), 0.0f);
    // Playing again reads the stored volume back into the ceiling.
    facade->PlayBgAudio();
    // Nothing was stored in this test, so the ceiling returns to the default of 1 and the fade
    // ends at full level.
    Frames(70);
    EXPECT_NEAR(HeardGain(), 1.0f, 1e-3);
}

TEST_F(AudioManagerTest, EnvironmentMuteSkipsTheFadeIn) {
    auto* facade = InitFacade();
    facade->SetBgEnvironmentAudioMute(true);
    Frames(70);
    EXPECT_FLOAT_EQ(Db(mixers->envMixer, "EnvGroupVolume"), -80.0f);
    // A normal start would set the group to -32 dB and raise it to 0, which would break the mute.
    facade->StartPlayBgEnvironmentAudio(kRain);
    Frames(70);
    EXPECT_FLOAT_EQ(Db(mixers->envMixer, "EnvGroupVolume"), -80.0f) << "the group stays where the mute left it";
    EXPECT_EQ(HeardGain(), 0.0f);
    // The muted source keeps running, so lifting the mute makes the rain audible without a new
    // start.
    EXPECT_TRUE(AudioSourceManager::Instance()->reservedAudioSources["env"]->isPlaying());

    facade->SetBgEnvironmentAudioMute(false);
    Frames(70);
    EXPECT_FLOAT_EQ(Db(mixers->envMixer, "EnvGroupVolume"), 0.0f);
    EXPECT_NEAR(HeardGain(), 1.0f, 1e-3);
    facade->StartPlayBgEnvironmentAudio(kRain);
    EXPECT_FLOAT_EQ(Db(mixers->envMixer, "EnvGroupVolume"), -32.0f) << "unmuted, the fade-in runs";
}

TEST_F(AudioManagerTest, DeviceChangeResetsTheSoundAndRestartsTheMusic) {
    auto* facade = InitFacade();
    // A handler registered twice would restart the music twice for one change and spoil the load
    // counts below.
    facade->init();  // a second init (back from a plug-in game) listens once
    EXPECT_EQ(engine::AudioSettings::ConfigurationChangedCount(), 1u);
    facade->StartPlayBgAudio(kHallBgm);
    facade->StartPlayBgEnvironmentAudio(kRain);
    Frames(70);
    auto& named = AudioSourceManager::Instance()->reservedAudioSources;
    const int musicLoads = loads[kHallBgm];

    // The flag says that the device itself changed. This path resets the sound system with a
    // buffer of 256, which stops the environment too; only the music is started again.
    engine::AudioSettings::RaiseConfigurationChanged(true);
    EXPECT_EQ(engine::AudioSettings::GetConfiguration().dspBufferSize, 256);
    EXPECT_FALSE(named["env"]->isPlaying()) << "the reset stopped every source";
    EXPECT_TRUE(named["bgm"]->isPlaying());
    EXPECT_EQ(loads[kHallBgm], musicLoads + 1);

    engine::AudioSettings::RaiseConfigurationChanged(false);
    EXPECT_EQ(loads[kHallBgm], musicLoads + 2) << "the music restarts on any change";

    // The event outlives the facade, so the facade has to take its handler off when it is
    // destroyed, or a later change would call into a dead object.
    engine::DestroyImmediate(facade->gameObject());
    EXPECT_EQ(engine::AudioSettings::ConfigurationChangedCount(), 0u);
}

// Only a stored 1 or a missing key turns vibration on; the value 2 counts as off.
TEST_F(AudioManagerTest, VibrationFollowsTheStoredSwitch) {
    int vibrations = 0;
    // The hook refers to the local counter, so it must be reset before the test returns.
    VibrateHook::Install([&] { ++vibrations; });
    struct Case {
        const char* name;
        int stored;  // -1: not stored
        bool on;
    };
    const Case cases[] = {{"first run", -1, true}, {"on", 1, true}, {"off", 0, false}, {"not 1 is off", 2, false}};
    for (const auto& c : cases) {
        engine::PlayerPrefs::DeleteAll();
        if (c.stored >= 0) engine::PlayerPrefs::SetInt("zhendong", c.stored);
        auto* v = VibrateManager::Instance();
        v->Init();
        EXPECT_EQ(v->IsOpenVibrate(), c.on) << c.name;
        // Cleared after Init, so that only the DoVibrate call below is counted.
        vibrations = 0;
        v->DoVibrate();
        EXPECT_EQ(vibrations, c.on ? 1 : 0) << c.name;
    }
    auto* v = VibrateManager::Instance();
    v->set_IsOpenVibrate(true);
    // The last case left 2 in the store. Had the setter written its value, a 1 would be read here.
    EXPECT_FALSE(engine::PlayerPrefs::GetInt("zhendong", 0) == 1) << "the switch is not stored here";
    VibrateHook::Reset();
    EXPECT_NO_THROW(v->DoVibrate()) << "without the bridge nothing happens";
}

TEST_F(AudioManagerTest, RequestsWhileDestroyedAreIgnored) {
    auto* facade = InitFacade();
    // Set by hand to stand for a facade already torn down; the load counter then shows that no
    // request got as far as loading.
    facade->isDestroyed = true;
    facade->StartPlayEffectAudio("Audio/Effect/win.ogg");
    facade->StartChatAudio("Audio/Chat/hi.ogg", true, true, "seat");
    facade->StartMJAudio("Audio/Human/Man/peng.ogg");
    EXPECT_TRUE(loads.empty());
    // The flag is not final: a new init makes the same facade usable again.
    facade->init();
    EXPECT_FALSE(facade->isDestroyed);
}

TEST_F(AudioManagerTest, BundleNamesOfHumanVoices) {
    struct Case {
        const char* path;
        std::optional<std::string> bundle;
    };
    // The bundle is the folder directly around the file, in lower case, plus ".ab":
    // Human/WoMan_SiChuan/Chi/1.ogg gives chi.ab, not the name of the folder above. A path outside
    // Human, or an empty one, has no bundle.
    const Case cases[] = {
        {"Assets/AssetsMJ/ABRes/Audio/Human/Man/peng.ogg", "man.ab"},
        {"Assets/AssetsMJ/ABRes/Audio/Human/WoMan_SiChuan/Chi/1.ogg", "chi.ab"},
        {"Assets/AssetsMJ/ABRes/Audio/Common/click.ogg", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AudioManager::getBundleName(c.path), c.bundle) << c.path;
        // Both classes offer this function, and they must agree on each path.
        EXPECT_EQ(AudioManagerWithMixer::getBundleName(c.path), c.bundle) << c.path;
    }
}

}  // namespace
}  // namespace framework
