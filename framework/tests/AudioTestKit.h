#pragma once
// The hall's audio on a virtual clock: the seven mixers on a placed mixer manager, the mix going
// to a capture output, and a fake hall package behind AudioAssetsHook whose loads complete at
// once or when the test says. Every clip holds one level (0.5) in every frame, so the captured
// level divided by 0.5 is the gain of the path the clip took.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/audio/AudioManager.h"
#include "framework/audio/AudioManagerWithMixer.h"
#include "framework/audio/AudioMixerManager.h"
#include "framework/audio/AudioSourceManager.h"
#include "framework/audio/HallAudioMixers.h"
#include "framework/hooks/AudioAssetsHook.h"
#include "platform/assets/AudioClip.h"
#include "platform/assets/TextAsset.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/CaptureAudioOutput.h"
#include "platform/core/GameObject.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/testing/EngineTest.h"

namespace framework::testing {

inline constexpr float kClipLevel = 0.5f;

// 10^(dB/20), with the mixer's -80 dB floor as silence.
inline float Gain(float db) { return db <= -80.0f ? 0.0f : std::pow(10.0f, db / 20.0f); }
// The gain of a 0-to-1 volume written as (v - 1) * 80 dB.
inline float VolumeGain(float v) { return Gain((v - 1.0f) * 80.0f); }

class AudioTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto out = std::make_unique<engine::CaptureAudioOutput>();
        capture = out.get();
        engine::AudioSystem::SetOutput(std::move(out));
        auto* go = engine::GameObject::Create("AudioMixers");
        mixers = go->AddComponent<AudioMixerManager>();
        HallAudioMixers::Attach(*mixers);
        AudioAssetsHook::Install({[this](const std::string& path, AudioAssetsHook::Loaded onDone) {
            ++loads[path];
            if (deferLoads)
                pending.push_back({path, std::move(onDone)});
            else
                onDone(Make(path));
        }});
    }

    // A fresh asset per load, as a package hands out: a level clip named after the file, a text
    // asset for paths containing "notaclip", nothing for paths containing "missing".
    engine::Object* Make(const std::string& path) {
        if (path.find("missing") != std::string::npos) return nullptr;
        const std::string stem = std::filesystem::path(path).stem().string();
        if (path.find("notaclip") != std::string::npos)
            return assets.emplace_back(std::make_unique<engine::TextAsset>(stem, "")).get();
        std::vector<float> data(48000, kClipLevel);
        return assets.emplace_back(std::make_unique<engine::AudioClip>(stem, 1, 48000, std::move(data))).get();
    }

    // Completes the oldest pending load (with the asset the path gives).
    void CompleteNext() {
        ASSERT_FALSE(pending.empty());
        auto p = std::move(pending.front());
        pending.pop_front();
        p.onDone(Make(p.path));
    }
    void CompleteAll() {
        while (!pending.empty()) CompleteNext();
    }

    static void Store(const char* key, float v) { engine::PlayerPrefs::SetFloat(key, v); }

    AudioManager* InitFacade() {
        auto* facade = AudioManager::Instance();
        facade->init();
        return facade;
    }

    // The gain the captured output shows over the last frame of 1/60 s.
    float HeardGain() const { return capture->PeakOfLast(0, 800) / kClipLevel; }

    float Db(const engine::Ref<engine::AudioMixer>& mixer, const char* name) const {
        float v = 12345;
        EXPECT_TRUE(mixer->GetFloat(name, v)) << name;
        return v;
    }

    struct Pending {
        std::string path;
        AudioAssetsHook::Loaded onDone;
    };
    engine::CaptureAudioOutput* capture = nullptr;
    AudioMixerManager* mixers = nullptr;
    bool deferLoads = false;
    std::deque<Pending> pending;
    std::map<std::string, int> loads;
    std::vector<std::unique_ptr<engine::Object>> assets;
};

}  // namespace framework::testing
