#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/assets/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/CaptureAudioOutput.h"
#include "platform/audio/SdlAudioOutput.h"
#include "platform/core/GameObject.h"
#include "platform/testing/EngineTest.h"

namespace {

using namespace engine;

// A clip holding one value in every frame: the mix of it shows the gain directly.
std::unique_ptr<AudioClip> Level(float value, int frequency = 48000, int64_t frames = 48000, int channels = 1) {
    std::vector<float> data(size_t(frames) * size_t(channels), value);
    return std::make_unique<AudioClip>("level", channels, frequency, std::move(data));
}

class AudioMixerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto out = std::make_unique<CaptureAudioOutput>();
        capture_ = out.get();
        AudioSystem::SetOutput(std::move(out));
    }

    AudioSource* Source(AudioClip* clip, AudioMixerGroup* group = nullptr, bool loop = true) {
        auto* go = GameObject::Create("source");
        auto* s = go->AddComponent<AudioSource>();
        s->set_clip(clip);
        s->set_loop(loop);
        s->set_outputAudioMixerGroup(group);
        return s;
    }

    // The level of the left channel over the last frame (800 frames at 60 frames a second).
    float LastFrameLevel() const { return capture_->PeakOfLast(0, 800); }

    CaptureAudioOutput* capture_ = nullptr;
};

TEST_F(AudioMixerTest, GroupVolumesScaleTheMixThroughEveryMixerAbove) {
    // music: its root sends to the master mixer's "Music" group.
    AudioMixer master("Master");
    auto* musicBus = master.AddGroup("Music");
    master.ExposeParameter("MasterVolume", master.masterGroup());
    master.ExposeParameter("MusicBus", musicBus);
    AudioMixer music("Bgm");
    auto* bgm = music.AddGroup("BgmGroup");
    music.ExposeParameter("BgmGroupVolume", bgm);
    music.SetOutputAudioMixerGroup(musicBus);

    auto clip = Level(0.2f);
    Source(clip.get(), bgm)->Play();

    struct Case {
        const char* name;
        float masterDb, busDb, groupDb;
        float expected;
    };
    const Case cases[] = {
        {"all at 0 dB", 0, 0, 0, 0.2f},
        {"-6 dB is half", 0, 0, -6, 0.2f * 0.5012f},
        {"gains multiply down the chain", -6, -6, 0, 0.2f * 0.5012f * 0.5012f},
        {"-80 dB is silence", 0, 0, -80, 0},
        {"below the floor is silence", 0, -120, 0, 0},
        {"+8 dB boosts", 0, 0, 8, 0.2f * 2.5119f},
        {"boost stops at +20 dB", 0, 0, 40, 0.2f * 10.0f},
        {"silence upstream wins over boost", -80, 0, 20, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(master.SetFloat("MasterVolume", c.masterDb));
        ASSERT_TRUE(master.SetFloat("MusicBus", c.busDb));
        ASSERT_TRUE(music.SetFloat("BgmGroupVolume", c.groupDb));
        Frames(2);  // the first block ramps from the previous gain
        EXPECT_NEAR(LastFrameLevel(), std::min(c.expected, 1.0f), 1e-3) << c.name;
        EXPECT_NEAR(capture_->PeakOfLast(1, 800), std::min(c.expected, 1.0f), 1e-3) << c.name << " (right)";
    }
}

TEST_F(AudioMixerTest, SourceVolumeMuteAndListenerScaleTheSource) {
    AudioMixer mixer("m");
    auto clip = Level(0.5f);
    auto* s = Source(clip.get(), mixer.masterGroup());
    s->Play();
    struct Case {
        const char* name;
        float volume;
        bool mute;
        float listener;
        bool paused;
        float expected;
    };
    const Case cases[] = {
        {"full", 1, false, 1, false, 0.5f},
        {"half volume", 0.5f, false, 1, false, 0.25f},
        {"muted", 1, true, 1, false, 0},
        {"listener at a quarter", 1, false, 0.25f, false, 0.125f},
        {"listener paused", 1, false, 1, true, 0},
        {"volume above 1 is 1", 3, false, 1, false, 0.5f},
    };
    for (const auto& c : cases) {
        s->set_volume(c.volume);
        s->set_mute(c.mute);
        AudioListener::set_volume(c.listener);
        AudioListener::set_pause(c.paused);
        Frames(2);
        EXPECT_NEAR(LastFrameLevel(), c.expected, 1e-4) << c.name;
    }
}

TEST_F(AudioMixerTest, SourcesSumAndTheOutputIsClipped) {
    auto a = Level(0.3f), b = Level(0.4f), c = Level(0.6f);
    Source(a.get())->Play();
    Source(b.get())->Play();
    Frames(1);
    EXPECT_NEAR(LastFrameLevel(), 0.7f, 1e-5);
    Source(c.get())->Play();
    Frames(1);
    EXPECT_FLOAT_EQ(LastFrameLevel(), 1.0f);
    EXPECT_EQ(AudioSystem::PlayingCount(), 3u);
}

TEST_F(AudioMixerTest, TheFrameLoopWritesTheOutputRateInRealTime) {
    Frames(60);
    EXPECT_EQ(capture_->framesWritten(), 48000u);
    EXPECT_EQ(capture_->sampleRate(), 48000);
    EXPECT_EQ(capture_->channels(), 2);
    Frames(3, 1.0f / 90);  // fractions of a frame carry over
    EXPECT_EQ(capture_->framesWritten(), 48000u + 1600u);
}

TEST(CaptureAudioOutputTest, HoldsABoundedSpanOfTheNewestFrames) {
    CaptureAudioOutput capture(1000);
    capture.Open(48000, 2);
    std::vector<float> block(2 * 300);
    for (int i = 0; i < 10; ++i) {
        for (size_t f = 0; f < 300; ++f) block[2 * f] = block[2 * f + 1] = float(i * 300 + int(f));
        capture.Write(block);
        EXPECT_LE(capture.frames(), 1000u);
    }
    EXPECT_EQ(capture.framesWritten(), 3000u);
    ASSERT_GE(capture.frames(), 750u);
    EXPECT_EQ(capture.Sample(capture.frames() - 1, 0), 2999.0f) << "the newest frame is last";
    EXPECT_EQ(capture.Sample(0, 1), float(3000 - capture.frames())) << "and they are contiguous";
    EXPECT_EQ(capture.Peak(0, 5, 2), 0.0f) << "an empty span";
}

TEST_F(AudioMixerTest, ClipsEndLoopAndFollowThePitch) {
    struct Case {
        const char* name;
        int frequency;
        float pitch;
        bool loop;
        int frames;  // of 1/60 s
        bool playing;
    };
    // A clip of 12000 frames: 0.25 s at 48 kHz, 0.5 s at 24 kHz.
    const Case cases[] = {
        {"ends after its length", 48000, 1, false, 16, false},
        {"still playing before its end", 48000, 1, false, 14, true},
        {"a slower clip lasts longer", 24000, 1, false, 29, true},
        {"pitch 2 halves the time", 24000, 2, false, 16, false},
        {"looping goes on", 48000, 1, true, 120, true},
        {"pitch 0 holds the source", 48000, 0, false, 120, true},
    };
    for (const auto& c : cases) {
        auto clip = Level(0.5f, c.frequency, 12000);
        auto* s = Source(clip.get(), nullptr, c.loop);
        s->set_pitch(c.pitch);
        s->Play();
        Frames(c.frames);
        EXPECT_EQ(s->isPlaying(), c.playing) << c.name;
        s->Stop();
    }
}

TEST_F(AudioMixerTest, ResamplingKeepsTheTone) {
    // 1 kHz at 44.1 kHz in, 48 kHz out: the output still crosses zero 2000 times a second.
    const int rate = 44100;
    std::vector<float> sine(static_cast<size_t>(rate));
    for (size_t i = 0; i < sine.size(); ++i) sine[i] = 0.5f * std::sin(2 * M_PI * 1000.0 * double(i) / rate);
    AudioClip clip("sine", 1, rate, std::move(sine));
    Source(&clip)->Play();
    Frames(30);
    int crossings = 0;
    for (size_t f = 1; f < capture_->frames(); ++f) crossings += (capture_->Sample(f - 1, 0) < 0) != (capture_->Sample(f, 0) < 0);
    EXPECT_NEAR(crossings, 1000, 4);
    EXPECT_NEAR(capture_->Peak(0), 0.5f, 0.01f);
}

TEST_F(AudioMixerTest, PauseHoldsThePositionAndStopRewinds) {
    auto clip = Level(0.5f);
    auto* s = Source(clip.get());
    s->Play();
    Frames(6);
    s->Pause();
    const int64_t at = s->timeSamples();
    EXPECT_EQ(at, 4800);
    EXPECT_FALSE(s->isPlaying());
    Frames(6);
    EXPECT_EQ(s->timeSamples(), at);
    EXPECT_EQ(LastFrameLevel(), 0.0f);
    s->UnPause();
    Frames(6);
    EXPECT_EQ(s->timeSamples(), 9600);
    EXPECT_NEAR(s->time(), 0.2f, 1e-6);
    s->Stop();
    EXPECT_EQ(s->timeSamples(), 0);
    EXPECT_EQ(AudioSystem::PlayingCount(), 0u);
}

TEST_F(AudioMixerTest, WhatGoesAwayStopsTheSourceOrLeavesTheMix) {
    auto clip = Level(0.5f);
    auto mixer = std::make_unique<AudioMixer>("m");
    auto* grouped = Source(clip.get(), mixer->masterGroup());
    auto doomedClip = Level(0.5f);
    auto* clipGone = Source(doomedClip.get());
    auto* destroyed = Source(clip.get());
    auto* disabled = Source(clip.get());
    for (auto* s : {grouped, clipGone, destroyed, disabled}) s->Play();
    EXPECT_EQ(AudioSystem::PlayingCount(), 4u);

    mixer.reset();
    doomedClip.reset();
    DestroyImmediate(destroyed->gameObject());
    disabled->set_enabled(false);
    Frames(1);
    EXPECT_FALSE(grouped->isPlaying());
    EXPECT_FALSE(clipGone->isPlaying());
    EXPECT_FALSE(disabled->isPlaying());
    EXPECT_EQ(AudioSystem::PlayingCount(), 0u);
    EXPECT_EQ(LastFrameLevel(), 0.0f);

    disabled->Play();
    EXPECT_FALSE(disabled->isPlaying()) << "a disabled source does not play";
    auto* noClip = Source(nullptr);
    noClip->Play();
    EXPECT_FALSE(noClip->isPlaying());
}

TEST_F(AudioMixerTest, AGainChangeRampsOverOneBlock) {
    AudioMixer mixer("m");
    mixer.ExposeParameter("v", mixer.masterGroup());
    auto clip = Level(0.5f);
    Source(clip.get(), mixer.masterGroup())->Play();
    Frames(1);
    mixer.SetFloat("v", -80);
    Frames(1);
    const size_t end = capture_->frames();
    EXPECT_NEAR(capture_->Sample(end - 800, 0), 0.5f, 1e-3) << "starts where it was";
    EXPECT_NEAR(capture_->Sample(end - 400, 0), 0.25f, 1e-2) << "halfway";
    EXPECT_LT(capture_->Sample(end - 1, 0), 1e-3f) << "ends at the new gain";
    Frames(1);
    EXPECT_EQ(LastFrameLevel(), 0.0f);
}

TEST_F(AudioMixerTest, MixerGroupsParametersAndRouting) {
    AudioMixer chat("Chat");
    auto* bus = chat.AddGroup("Voices");
    auto* chat1 = chat.AddGroup("Chat1Group", bus);
    auto* chat2 = chat.AddGroup("Chat2Group", bus);
    EXPECT_EQ(chat1->path(), "Master/Voices/Chat1Group");
    EXPECT_EQ(chat1->audioMixer(), &chat);
    EXPECT_EQ(chat.FindMatchingGroups("Chat1Group"), std::vector<AudioMixerGroup*>{chat1});
    EXPECT_EQ(chat.FindMatchingGroups("Voices/Chat2Group"), std::vector<AudioMixerGroup*>{chat2});
    EXPECT_TRUE(chat.FindMatchingGroups("hat1Group").empty()) << "whole names only";
    EXPECT_TRUE(chat.FindMatchingGroups("").empty());
    EXPECT_EQ(chat.FindMatchingGroups("Master").size(), 1u);

    chat.ExposeParameter("ChatMixerMasterVolume", chat.masterGroup());
    float v = 1;
    EXPECT_TRUE(chat.GetFloat("ChatMixerMasterVolume", v));
    EXPECT_EQ(v, 0.0f);
    EXPECT_TRUE(chat.SetFloat("ChatMixerMasterVolume", 8.0f));
    EXPECT_TRUE(chat.GetFloat("ChatMixerMasterVolume", v));
    EXPECT_EQ(v, 8.0f) << "read back as written, beyond the mixer's range too";
    EXPECT_FALSE(chat.SetFloat("ChatMixerMasterVolume", NAN));
    EXPECT_FALSE(chat.SetFloat("Nope", 0));
    EXPECT_FALSE(chat.GetFloat("Nope", v));
    EXPECT_EQ(chat.ExposedParameters(), std::vector<std::string>{"ChatMixerMasterVolume"});

    AudioMixer other("Other");
    EXPECT_THROW(chat.AddGroup("x", other.masterGroup()), std::invalid_argument);
    EXPECT_THROW(chat.ExposeParameter("x", other.masterGroup()), std::invalid_argument);
    EXPECT_THROW(chat.SetOutputAudioMixerGroup(chat1), std::invalid_argument);
    other.SetOutputAudioMixerGroup(chat1);
    EXPECT_THROW(chat.SetOutputAudioMixerGroup(other.masterGroup()), std::invalid_argument) << "a loop through two mixers";
}

TEST_F(AudioMixerTest, ConfigurationResetStopsSourcesAndReopensTheOutput) {
    auto clip = Level(0.5f);
    auto* s = Source(clip.get());
    s->Play();
    std::vector<bool> seen;
    const int id = AudioSettings::AddConfigurationChanged([&](bool changed) { seen.push_back(changed); });

    AudioConfiguration c = AudioSettings::GetConfiguration();
    EXPECT_EQ(c.sampleRate, 48000);
    c.dspBufferSize = 256;
    c.sampleRate = 44100;
    ASSERT_TRUE(AudioSettings::Reset(c));
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(AudioSettings::GetConfiguration().dspBufferSize, 256);
    EXPECT_EQ(capture_->sampleRate(), 44100);
    capture_->Clear();
    Frames(1, 0.1f);
    EXPECT_EQ(capture_->framesWritten(), 4410u);

    c.sampleRate = 1000;
    EXPECT_FALSE(AudioSettings::Reset(c));
    EXPECT_EQ(AudioSettings::GetConfiguration().sampleRate, 44100);

    AudioSettings::RaiseConfigurationChanged(true);
    AudioSettings::RemoveConfigurationChanged(id);
    AudioSettings::RaiseConfigurationChanged(false);
    EXPECT_EQ(seen, std::vector<bool>{true});
    EXPECT_EQ(AudioSettings::ConfigurationChangedCount(), 0u);
}

TEST_F(AudioMixerTest, ASecondListenerIsNotUsed) {
    auto* first = GameObject::Create("ears")->AddComponent<AudioListener>();
    GameObject::Create("more ears")->AddComponent<AudioListener>();
    EXPECT_EQ(AudioListener::main(), first);
    DestroyImmediate(first->gameObject());
    EXPECT_EQ(AudioListener::main(), nullptr);
}

TEST_F(AudioMixerTest, TheDeviceOutputQueuesABoundedAmount) {
    // SDL's dummy driver stands in for a sound card; it plays nothing and needs none.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto device = SdlAudioOutput::Create(&error);
    ASSERT_TRUE(device) << error;
    auto* sdl = device.get();
    EXPECT_TRUE(sdl->isOpen());
    EXPECT_STREQ(sdl->name(), "sdl");
    AudioSystem::SetOutput(std::move(device));
    auto clip = Level(0.5f);
    Source(clip.get())->Play();
    Frames(1);
    EXPECT_GT(sdl->queuedFrames() + sdl->droppedFrames(), 0u);
    // A second of sound written at once (far faster than it plays): the queue stays bounded.
    for (int i = 0; i < 60; ++i) AudioSystem::Update(1.0 / 60);
    EXPECT_LE(sdl->queuedFrames(), uint64_t(SdlAudioOutput::kMaxQueuedSeconds * 48000) + 800);

    AudioConfiguration c = AudioSettings::GetConfiguration();
    c.sampleRate = 44100;
    ASSERT_TRUE(AudioSettings::Reset(c));
    EXPECT_TRUE(sdl->isOpen()) << "reopened at the new rate";
    AudioSystem::SetOutput(nullptr);
    EXPECT_STREQ(AudioSystem::output().name(), "null");
}

}  // namespace
