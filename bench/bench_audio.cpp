// The mixer's hot path: one second of 48 kHz stereo output mixed from 32 playing sources, in
// the blocks a 60 Hz frame loop hands it (800 frames), through the hall's mixer groups. The
// target is under 5 ms of CPU per second of sound. Beside it: the same with clips that need
// resampling (44.1 kHz stereo, and pitched), and a silent group, which only moves its sources on.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "framework/audio/AudioMixerManager.h"
#include "framework/audio/HallAudioMixers.h"
#include "platform/assets/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace {

using namespace engine;

// The benchmark reports this number as its "sources" counter and compares it with the playing
// count after the run, so changing it changes what the 5 ms target is measured against.
constexpr int kSources = 32;
constexpr int kOutputRate = 48000;
// 800 frames divide 48,000 exactly, so an iteration mixes 60 blocks and stops at precisely one
// second; a size that does not divide it would mix more than a second.
constexpr size_t kBlockFrames = 800;

// The clip lasts one second. With a whole number of hertz the wave ends on a full cycle, so a
// looping source meets no jump at the seam.
std::unique_ptr<AudioClip> Tone(int rate, int channels, double hz) {
    std::vector<float> data(size_t(rate) * size_t(channels));
    // Samples are interleaved, and the division turns the sample index into a frame index: in
    // stereo, samples 6 and 7 both belong to frame 3 and get the same value.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = 0.1f * float(std::sin(2 * M_PI * hz * double(i / size_t(channels)) / rate));
    return std::make_unique<AudioClip>("tone", channels, rate, std::move(data));
}

enum class Kind { SameRateMono, ResampledStereo, Pitched, SilentGroup };

void MixOneSecond(benchmark::State& state, Kind kind) {
    Engine::Reset();
    auto* go = GameObject::Create("mixers");
    auto* mixers = go->AddComponent<framework::AudioMixerManager>();
    framework::HallAudioMixers::Attach(*mixers);
    mixers->GetGroups();
    // The volume is set on the mixer of effectGroup, and in this case all the sources are routed
    // to that group below.
    if (kind == Kind::SilentGroup) mixers->effectGroup->audioMixer()->SetFloat("EffectGroupVolume", -80);
    AudioMixerGroup* groups[] = {mixers->bgmGroup.get(),   mixers->envGroup.get(),
                                               mixers->chat1Group.get(), mixers->chuPaiGroup.get(),
                                               mixers->effectGroup.get(), mixers->otherGroup.get()};

    // The sources get raw pointers into this vector, so it has to keep the clips alive for as long
    // as the sources play.
    std::vector<std::unique_ptr<AudioClip>> clips;
    for (int i = 0; i < kSources; ++i) {
        const bool resampled = kind == Kind::ResampledStereo;
        clips.push_back(Tone(resampled ? 44100 : kOutputRate, resampled ? 2 : 1, 220.0 + 10 * i));
        auto* s = GameObject::Create("source")->AddComponent<AudioSource>();
        s->set_clip(clips.back().get());
        // The clips are one second long and the benchmark runs for many iterations, so without
        // looping the sources would run out and later blocks would mix nothing.
        s->set_loop(true);
        s->set_volume(0.8f);
        // Pitches run from 0.90 to 1.21 in steps of 0.01, so nearly all sources read their clip at
        // a rate other than the output's.
        if (kind == Kind::Pitched) s->set_pitch(0.9f + 0.01f * float(i));
        // Spread over six groups, 32 sources put six in each of the first two groups and five in
        // each of the others.
        s->set_outputAudioMixerGroup(kind == Kind::SilentGroup ? mixers->effectGroup.get()
                                                               : groups[i % 6]);
        s->Play();
    }
    // Two floats per frame for stereo, 1,600 in all, allocated once so that the loop measures
    // mixing alone.
    std::vector<float> block(kBlockFrames * 2);
    for (auto _ : state) {
        for (size_t done = 0; done < size_t(kOutputRate); done += kBlockFrames) {
            AudioSystem::Mix(block);
            benchmark::DoNotOptimize(block.data());
        }
    }
    // A stopped source would make the mix cheaper and the time look better, so such a run is
    // reported as an error.
    if (AudioSystem::PlayingCount() != size_t(kSources)) state.SkipWithError("a source stopped");
    state.counters["sources"] = kSources;
    // The reset comes while the clips are still in scope, so the sources go before the sample data
    // they point to.
    Engine::Reset();
}

void BM_Mix32Sources_48kMono(benchmark::State& s) { MixOneSecond(s, Kind::SameRateMono); }
void BM_Mix32Sources_44kStereoResampled(benchmark::State& s) { MixOneSecond(s, Kind::ResampledStereo); }
void BM_Mix32Sources_Pitched(benchmark::State& s) { MixOneSecond(s, Kind::Pitched); }
void BM_Mix32Sources_SilentGroup(benchmark::State& s) { MixOneSecond(s, Kind::SilentGroup); }

BENCHMARK(BM_Mix32Sources_48kMono)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mix32Sources_44kStereoResampled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mix32Sources_Pitched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mix32Sources_SilentGroup)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
