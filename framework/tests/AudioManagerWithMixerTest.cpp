// Playing clips by path: groups, the clip cache, shared and named sources, loads that fail or
// land late, stopping and clearing.
#include "framework/logging/MJDebug.h"
#include "framework/tests/AudioTestKit.h"
#include "platform/core/Debug.h"

namespace framework {
namespace {

using testing::AudioTest;
using testing::VolumeGain;

// Drives the player that turns a clip path into a playing source, and watches the clip cache, the
// source lists and the load counters around it. A request picks a shared or a named source, takes
// the clip from the cache or loads it, and starts it when the clip is there. The kit can hold
// loads back until CompleteAll, which lets the tests change or destroy things between a request
// and its clip. Shared state is rebuilt by the fixture, which starts the facade first because the
// volume ceilings are 0 until it sets them.
constexpr const char* kWin = "Assets/AssetsMJ/ABRes/Audio/Effect/win.ogg";
constexpr const char* kClick = "Assets/AssetsMJ/ABRes/Audio/Common/click.ogg";

class AudioManagerWithMixerTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // The flag is static and opens the console output that the cache test reads back. TearDown
        // must close it again, or it would stay on for later tests.
        MJDebug::IsOutputConsole = true;
        InitFacade();
        player = AudioManagerWithMixer::Instance();
        sources = AudioSourceManager::Instance();
    }
    void TearDown() override {
        MJDebug::IsOutputConsole = false;
        AudioTest::TearDown();
    }
    // Borrowed pointers to the singletons, fetched anew for each test. Once a test destroys the
    // player's object, this pointer must not be used again.
    AudioManagerWithMixer* player = nullptr;
    AudioSourceManager* sources = nullptr;
};

// The channel chooses the group, except for a path under Common, which goes to the other group
// whichever call asked for it.
TEST_F(AudioManagerWithMixerTest, EachChannelPlaysInItsGroup) {
    // The cases copy the group references when the array is built, so the groups must be looked up
    // before that.
    mixers->GetGroups();
    struct Case {
        const char* name;
        std::function<engine::AudioSource*()> play;
        engine::Ref<engine::AudioMixerGroup> group;
        bool loop;
    };
    const Case cases[] = {
        {"music", [&] { return player->PlayBgm("bgm", "Audio/Bgm/hall.ogg", 1, 1, 0); }, mixers->bgmGroup, true},
        {"environment", [&] { return player->PlayEnv("env", "Audio/Env/rain.ogg", 1, 1, 0); }, mixers->envGroup, true},
        {"paid chat", [&] { return player->PlayPayedChat("Audio/Chat/hi.ogg", false, ""); }, mixers->chat1Group, false},
        {"normal chat", [&] { return player->PlayNormalChat("Audio/Chat/hi.ogg", false, ""); }, mixers->chat2Group, false},
        {"discarded tile", [&] { return player->PlayChupai("Audio/Tile/t.ogg"); }, mixers->chuPaiGroup, false},
        {"effect", [&] { return player->PlayEffect(kWin); }, mixers->effectGroup, false},
        {"a common sound asked as an effect", [&] { return player->PlayEffect(kClick); }, mixers->otherGroup, false},
        {"a common sound asked as chat", [&] { return player->PlayPayedChat(kClick, false, ""); }, mixers->otherGroup, false},
        {"role state", [&] { return player->PlayRoleStateAudio("Audio/Role/ready.ogg", "role", true, 1); },
         mixers->effectGroup, true},
    };
    for (const auto& c : cases) {
        engine::AudioSource* s = c.play();
        ASSERT_TRUE(s) << c.name;
        EXPECT_EQ(s->outputAudioMixerGroup(), c.group.get()) << c.name;
        EXPECT_EQ(s->loop(), c.loop) << c.name;
        EXPECT_TRUE(s->isPlaying()) << c.name;
        EXPECT_FALSE(s->playOnAwake()) << c.name;
        // Frees the source, so a shared one can serve the next case and no two cases sound
        // together.
        s->Stop();
    }
}

TEST_F(AudioManagerWithMixerTest, StartVolumesSetTheirGroupUnderTheCeiling) {
    // Sets the ceiling to 0.5, or -40 dB. The full start volume asked for next is cut down to it.
    AudioManager::Instance()->SetEffectAudioVolume(0.5f);
    player->PlayEffect(kWin, 1);
    EXPECT_FLOAT_EQ(Db(mixers->chuPaiAndEffectMixer, "EffectGroupVolume"), -40.0f) << "the ceiling, not 1";
    Frames(2);
    EXPECT_NEAR(HeardGain(), VolumeGain(0.5f), 1e-4);

    // Below 1 the start volume is set once the clip plays and faded to the end volume.
    engine::AudioSystem::StopAll();
    // The clip is cached by now and plays at once, so the start volume of 0.25 can be read
    // straight away as -60 dB. The fade then ends at 0.5, or -40 dB, after one second.
    player->PlayEffect(kWin, 0.25f, 0.5f, 1);
    EXPECT_FLOAT_EQ(Db(mixers->chuPaiAndEffectMixer, "EffectGroupVolume"), -60.0f);
    Frames(70);
    EXPECT_FLOAT_EQ(Db(mixers->chuPaiAndEffectMixer, "EffectGroupVolume"), -40.0f);

    // A start volume of -1 leaves the group where it is.
    player->FadeChat(0.5f, 0, -1);
    EXPECT_FLOAT_EQ(Db(mixers->chatMixer, "ChatMixerMasterVolume"), -40.0f);
    // The -1 skips the start volume and the duration of 0 writes the end volume at once: 0.25
    // gives -60 dB, which lies below the ceiling of 0.5 and is not cut.
    player->PlayPayedChat("Audio/Chat/hi.ogg", false, "", -1, 0.25f, 0);
    EXPECT_FLOAT_EQ(Db(mixers->chatMixer, "ChatMixerMasterVolume"), -60.0f);
}

// Requests made before the first clip arrives cannot share its load, so each loads for itself.
// Both completions play, but they leave a single cache entry.
TEST_F(AudioManagerWithMixerTest, EffectsAreCachedAndEarlyRequestsBothPlay) {
    deferLoads = true;
    engine::AudioSource* first = player->PlayEffect(kWin);
    engine::AudioSource* second = player->PlayEffect(kWin);
    // Neither source is playing yet, so being idle is not enough to be free; a waiting source has
    // to be held back as well.
    EXPECT_NE(first, second) << "a source waiting for its clip is not handed out again";
    EXPECT_EQ(loads[kWin], 2);
    EXPECT_TRUE(player->audioClipDic.empty());

    // The capture must exist before the loads complete, because it is the completions that write
    // the lines counted below.
    engine::Debug::Capture log;
    CompleteAll();
    EXPECT_TRUE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    ASSERT_EQ(player->audioClipDic.size(), 1u);
    engine::AudioClip* cached = player->audioClipDic[kWin].get();
    EXPECT_EQ(first->clip(), cached) << "the first completion fills the cache";
    EXPECT_EQ(log.Lines(engine::LogType::Info).size(), 2u);
    EXPECT_TRUE(log.Contains(std::string("load finish! audioclip:") + kWin));

    // The next request plays from the cache at once, on a third source.
    log.Clear();
    engine::AudioSource* third = player->PlayEffect(kWin);
    EXPECT_EQ(loads[kWin], 2);
    EXPECT_TRUE(third->isPlaying());
    EXPECT_EQ(third->clip(), cached);
    // The first two sources are still playing, so a new one is added for the third request.
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    EXPECT_TRUE(log.Contains(std::string("cache find! audioclip:") + kWin));

    // Music is never cached.
    deferLoads = false;
    player->PlayBgm("bgm", "Audio/Bgm/hall.ogg", 1, 1, 0);
    player->PlayBgm("bgm", "Audio/Bgm/hall.ogg", 1, 1, 0);
    EXPECT_EQ(loads["Audio/Bgm/hall.ogg"], 2);
    EXPECT_EQ(player->audioClipDic.count("Audio/Bgm/hall.ogg"), 0u);
}

// A failed load leaves no cache entry, while an asset of the wrong type leaves an empty one. In
// both cases the source is released and the next request loads again.
TEST_F(AudioManagerWithMixerTest, FailedAndWrongLoads) {
    struct Case {
        const char* name;
        const char* path;
        bool cachedEmpty;
    };
    const Case cases[] = {
        {"a load that fails", "Audio/Effect/missing.ogg", false},
        {"an asset that is not a clip", "Audio/Effect/notaclip.ogg", true},
    };
    for (const auto& c : cases) {
        engine::AudioSource* s = player->PlayEffect(c.path);
        EXPECT_FALSE(s->isPlaying()) << c.name;
        EXPECT_FALSE(sources->IsReserved(s)) << c.name << ": the source is free again";
        // Getting the same source back proves the release: a source still waiting would have been
        // passed over.
        EXPECT_EQ(sources->GetAvailableAudioSource(), s) << c.name;
        EXPECT_EQ(player->audioClipDic.count(c.path), c.cachedEmpty ? 1u : 0u) << c.name;
        player->PlayEffect(c.path);
        // Two loads for two requests show that an empty entry does not count as a cache hit.
        EXPECT_EQ(loads[c.path], 2) << c.name << ": loads again";
    }

    // Music whose clip is not named in its path plays nothing, and keeps nothing.
    engine::AudioSource* bgm = player->PlayBgm("bgm", "Audio/Bgm/notaclip.ogg", 1, 1, 0);
    EXPECT_FALSE(bgm->isPlaying());
}

TEST_F(AudioManagerWithMixerTest, AnEmptyCacheEntryIsFilledByTheNextGoodLoad) {
    // The clip of a cached path has been unloaded (a memory clean-up): the entry is empty.
    player->PlayEffect(kWin);
    ASSERT_TRUE(player->audioClipDic[kWin]);
    // Drops the kit's hold on the clips. The cache does not keep them alive, so its reference
    // turns empty while the key stays.
    assets.clear();
    EXPECT_FALSE(player->audioClipDic[kWin]);
    engine::AudioSource* s = player->PlayEffect(kWin);
    EXPECT_EQ(loads[kWin], 2);
    EXPECT_TRUE(s->isPlaying());
    ASSERT_TRUE(player->audioClipDic[kWin]) << "refilled";
    player->PlayEffect(kWin);
    EXPECT_EQ(loads[kWin], 2) << "and used";
}

// A named source belongs to one speaker: an interrupting phrase with the same name replaces the
// clip on it, and another name gets another source.
TEST_F(AudioManagerWithMixerTest, NamedSourcesPlayOneSoundAtATime) {
    engine::AudioSource* a = player->PlayPayedChat("Audio/Chat/hello.ogg", true, "seat1");
    engine::AudioSource* b = player->PlayPayedChat("Audio/Chat/bye.ogg", true, "seat1");
    EXPECT_EQ(a, b) << "an interrupting phrase takes the seat's source";
    EXPECT_EQ(b->clip()->name(), "bye");
    EXPECT_EQ(sources->GetAudioSourceByName("seat1"), a);
    EXPECT_NE(sources->GetAudioSourceByName("seat2"), a);

    // A slow load that lands after a newer request on the same source does not replace it.
    deferLoads = true;
    // Three steps make the race: the slow phrase is requested and held back, a cached phrase takes
    // over the source, and only then does the slow clip land.
    player->PlayPayedChat("Audio/Chat/slow.ogg", true, "seat1");
    deferLoads = false;
    player->PlayPayedChat("Audio/Chat/bye.ogg", true, "seat1");  // cached: plays now
    CompleteAll();
    EXPECT_EQ(a->clip()->name(), "bye");
    EXPECT_TRUE(player->audioClipDic.count("Audio/Chat/slow.ogg")) << "the late clip is still cached";

    // Without a name an interrupting phrase is an error and takes a shared source.
    engine::Debug::Capture log;
    // Without a name there is no source to interrupt, so the phrase falls back to a shared one,
    // logs an error and still leaves the seat's source alone.
    engine::AudioSource* shared = player->PlayPayedChat("Audio/Chat/hello.ogg", true, "");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, AudioManagerWithMixer::kNoInterruptSourceError));
    EXPECT_NE(shared, a);
    EXPECT_TRUE(std::find_if(sources->sharedAudioSources.begin(), sources->sharedAudioSources.end(),
                             [&](auto& r) { return r.get() == shared; }) != sources->sharedAudioSources.end());
}

TEST_F(AudioManagerWithMixerTest, SharedSourcesGrowOnlyWhenAllAreBusy) {
    engine::AudioSource* a = player->PlayEffect(kWin);
    engine::AudioSource* b = player->PlayEffect(kWin);
    EXPECT_EQ(sources->sharedAudioSources.size(), 2u);
    a->Stop();
    // Two sources exist and only the first has stopped, so it is reused and the list stays at two.
    EXPECT_EQ(player->PlayEffect(kWin), a) << "the first idle source";
    EXPECT_EQ(sources->sharedAudioSources.size(), 2u);

    // The playing source of a clip, by the clip's file name.
    auto* win = sources->GetPointAudioSource("Sound/Effect/win.mp3");
    // Both sources play the same clip, so either one is a right answer. The folder and the
    // extension differ from the path played, because only the bare file name is compared.
    EXPECT_TRUE(win == a || win == b);
    EXPECT_EQ(AudioSourceManager::ClipNameOf("Sound/Effect/win.mp3"), "win");
    // The name ends at the first dot after the last slash, not at the last dot; a path ending in a
    // slash gives an empty name.
    EXPECT_EQ(AudioSourceManager::ClipNameOf("win.tar.gz"), "win");
    EXPECT_EQ(AudioSourceManager::ClipNameOf("a/b/"), "");
    // Asking for a clip that is not playing, again and again, adds one idle source at most.
    for (int i = 0; i < 10; ++i) sources->GetPointAudioSource("Sound/Effect/lose.mp3");
    // The first request finds both sources busy and adds a third. The other nine find that one
    // idle and reuse it.
    EXPECT_EQ(sources->sharedAudioSources.size(), 3u);
}

// With a source name, StopAudioEff stops that source only if it holds the clip asked for. Without
// one it stops the shared sources playing the clip and leaves other clips running.
TEST_F(AudioManagerWithMixerTest, StoppingAndClearing) {
    auto* facade = AudioManager::Instance();
    engine::AudioSource* shared = player->PlayEffect(kWin);
    engine::AudioSource* named = player->PlayRoleStateAudio(kWin, "role", true, 1);
    engine::AudioSource* other = player->PlayEffect("Audio/Effect/lose.ogg");
    // A reference turns empty when its object is destroyed, which the plain pointer could not
    // show.
    const engine::Ref<engine::AudioSource> otherRef(other);

    facade->StopAudioEff("", "");  // an empty path stops nothing
    facade->StopAudioEff("Audio/Effect/never.ogg", "role");  // not its clip
    EXPECT_TRUE(named->isPlaying());
    facade->StopAudioEff(kWin, "role");
    EXPECT_FALSE(named->isPlaying());
    facade->StopAudioEff(kWin, "");
    EXPECT_FALSE(shared->isPlaying());
    EXPECT_TRUE(other->isPlaying());

    player->PlayRoleStateAudio(kWin, "role", true, 1);
    // This call looks at the name only: it stops the source whatever it plays and also takes its
    // clip away.
    facade->StopAudioEffByAudioSource("role");
    EXPECT_FALSE(named->isPlaying());
    EXPECT_EQ(named->clip(), nullptr);
    facade->StopAudioEffByAudioSource("nobody");
    // Looked up with count, because the index operator would itself create the entry being tested
    // for.
    EXPECT_EQ(sources->reservedAudioSources.count("nobody"), 0u) << "asking does not make one";

    facade->DestroyAudioAssets();
    EXPECT_TRUE(player->audioClipDic.empty());
    EXPECT_TRUE(sources->sharedAudioSources.empty());
    EXPECT_TRUE(sources->reservedAudioSources.empty());
    EXPECT_EQ(engine::AudioSystem::PlayingCount(), 0u);
    // The sources fall silent at once, but the objects are destroyed only when the frame ends.
    Frames(1);
    EXPECT_FALSE(otherRef) << "the sources are destroyed";
    EXPECT_TRUE(player->PlayEffect(kWin)->isPlaying()) << "and made again on demand";
}

// A completion must check that its source and its player still exist. First the sources go and the
// player stays, then the player itself is destroyed with a load still pending.
TEST_F(AudioManagerWithMixerTest, LoadsLandingAfterTheirOwnersAreGone) {
    deferLoads = true;
    player->PlayEffect(kWin);
    player->PlayBgm("bgm", "Audio/Bgm/hall.ogg", 0.6f, 1, 1);
    player->DestroyAudioAssets();
    Frames(1);
    EXPECT_NO_FATAL_FAILURE(CompleteAll());
    EXPECT_EQ(engine::AudioSystem::PlayingCount(), 0u);

    player->PlayEffect("Audio/Effect/lose.ogg");
    // The loads are still held back here, so the clip arrives after the player is gone. The
    // pointer is not touched again.
    engine::DestroyImmediate(player->gameObject());
    EXPECT_NO_FATAL_FAILURE(CompleteAll());
    EXPECT_EQ(engine::AudioSystem::PlayingCount(), 0u);
}

}  // namespace
}  // namespace framework
