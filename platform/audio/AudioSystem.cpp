/*
 * Mixes the playing sources into one interleaved stereo block per frame and hands it to the
 * current output. Update turns elapsed seconds into a frame count; Mix walks the playing list and
 * moves each source along its clip through Render or, when it is silent, Skip. The methods share
 * one State, reached through S(), where a source's slot_ is its index in the playing list; Add and
 * Remove must keep the two in step. EnsureHook opens the output and registers the frame callback
 * on first need, and has to run again whenever opened is cleared.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "platform/assets/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioOutput.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace engine {

namespace {

constexpr int kOutChannels = 2;
constexpr int kMaxChainDepth = 64;
constexpr double kOne = 4294967296.0;  // 1.0 in 32.32 fixed point

// carry is the part of a frame, below 1, left over from the last Update. hook stays 0 until the
// render hook is registered, and opened is false whenever the output has yet to hear of the
// current sample rate.
struct State {
    std::unique_ptr<AudioOutput> output = std::make_unique<NullAudioOutput>();
    AudioConfiguration config;
    std::vector<AudioSource*> playing;
    std::vector<float> block;
    double carry = 0;
    int hook = 0;
    bool opened = false;
};

// Never destroyed: sources and listeners that the engine frees at exit still reach it.
State& S() {
    static State& s = *new State;
    static std::once_flag once;
    std::call_once(once, [] {
        // Sources live in scenes, which the reset frees first: the playing list is empty by now.
        Engine::AddResetHook([] { S() = State{}; });
    });
    return s;
}

void EnsureHook() {
    auto& s = S();
    if (!s.opened) {
        s.output->Open(s.config.sampleRate, kOutChannels);
        s.opened = true;
    }
    if (!s.hook) s.hook = Engine::AddRenderHook([] { AudioSystem::Update(Time::unscaledDeltaTime()); });
}

// The gain of a group and every group it sends through; negative when one of them is gone.
float ChainGain(const AudioMixerGroup* g) {
    // Climbs the parents first; from a group without a parent it goes on to the group its mixer
    // outputs to. Gains multiply, so 0.5 under 0.5 gives 0.25. The depth bound ends the walk even
    // if the routing forms a loop.
    float gain = 1;
    for (int depth = 0; g && depth < kMaxChainDepth; ++depth) {
        gain *= g->gain();
        if (g->parent()) {
            g = g->parent();
        } else {
            AudioMixer* m = g->audioMixer();
            g = m ? m->outputAudioMixerGroup() : nullptr;
        }
    }
    return gain;
}

// Borrows the clip's samples for one pass of Mix's loop. total must be at least 1, or total - 1 in
// Render wraps and the modulo by the clip's end divides by zero; Mix stops empty clips before
// building one.
struct Voice {
    const float* data;
    uint64_t total;  // frames
    int channels;
    bool loop;
};

// Left and right of frame idx, blended toward frame next by frac.
inline void Frame(const Voice& v, uint64_t idx, uint64_t next, float frac, float& l, float& r) {
    const float* a = v.data + idx * uint64_t(v.channels);
    const float* b = v.data + next * uint64_t(v.channels);
    l = a[0] + (b[0] - a[0]) * frac;
    r = v.channels > 1 ? a[1] + (b[1] - a[1]) * frac : l;
}

// Mixes n frames of the voice into out from pos by step, with the gain ramping g -> g + dg * n.
// Returns false when a clip that does not loop ran out.
template <int Channels>
bool Render(const Voice& v, uint64_t& pos, uint64_t step, float* out, size_t n, float g, float dg) {
    // Positions are 32.32 fixed point: the high half is the frame, the low half the fraction used
    // for blending. A clip that ends exactly with the block still returns true here, and the next
    // call returns false.
    const uint64_t end = v.total << 32;
    const uint64_t safe = (v.total - 1) << 32;  // positions whose next frame exists
    size_t i = 0;
    while (i < n) {
        if (pos >= end) {
            if (!v.loop) return false;
            // Modulo rather than zero keeps the overshoot, so the loop stays in time: 100.5 in a
            // clip of 100 frames becomes 0.5.
            pos %= end;
            continue;
        }
        if (pos < safe) {
            // The number of steps that start below safe, rounded up: with 2.5 frames left and a
            // step of 1, three steps (at 0, 1 and 2) still have a next frame. Inside the run no
            // bounds check is needed.
            size_t run = size_t(std::min<uint64_t>(n - i, (safe - pos + step - 1) / step));
            float* o = out + 2 * i;
            // At exactly one clip frame per output frame the samples are copied without blending;
            // the fraction of pos plays no part in the read but stays in pos.
            if (step == (uint64_t{1} << 32)) {
                const float* d = v.data + (pos >> 32) * uint64_t(v.channels);
                for (size_t k = 0; k < run; ++k, d += v.channels, g += dg) {
                    const float l = d[0];
                    const float r = Channels == 1 ? l : d[1];
                    o[2 * k] += l * g;
                    o[2 * k + 1] += r * g;
                }
                pos += step * run;
            } else {
                for (size_t k = 0; k < run; ++k, pos += step, g += dg) {
                    const uint64_t idx = pos >> 32;
                    const float frac = float(uint32_t(pos)) * (1.0f / 4294967296.0f);
                    // The stride is the clip's own channel count, so a clip with more than two
                    // channels goes through the two-channel version and only its first two are
                    // heard.
                    const float* a = v.data + idx * uint64_t(v.channels);
                    const float* b = a + v.channels;
                    const float l = a[0] + (b[0] - a[0]) * frac;
                    const float r = Channels == 1 ? l : a[1] + (b[1] - a[1]) * frac;
                    o[2 * k] += l * g;
                    o[2 * k + 1] += r * g;
                }
            }
            i += run;
        } else {
            // The last frame: toward the first when looping, else held.
            const uint64_t idx = pos >> 32;
            float l, r;
            Frame(v, idx, v.loop ? 0 : idx, float(uint32_t(pos)) * (1.0f / 4294967296.0f), l, r);
            out[2 * i] += l * g;
            out[2 * i + 1] += r * g;
            g += dg;
            pos += step;
            ++i;
        }
    }
    return true;
}

// Moves a silent voice on by n frames without rendering it.
bool Skip(const Voice& v, uint64_t& pos, uint64_t step, size_t n) {
    const uint64_t end = v.total << 32;
    // 128 bits, so the sum cannot wrap before it is compared with the end. A looping clip of 100
    // frames at 90, moved on by 25, lands on 15.
    const unsigned __int128 next = (unsigned __int128)pos + (unsigned __int128)step * n;
    if (next < end) {
        pos = uint64_t(next);
        return true;
    }
    if (!v.loop) return false;
    pos = uint64_t(next % end);
    return true;
}

}  // namespace

// The reference is writable: a new sample rate counts for Mix at once, but the output learns of it
// only when Reopen or SetOutput has it opened again.
AudioConfiguration& AudioSystem::Configuration() { return S().config; }

void AudioSystem::SetOutput(std::unique_ptr<AudioOutput> output) {
    auto& s = S();
    s.output = output ? std::move(output) : std::make_unique<NullAudioOutput>();
    s.opened = false;
    s.carry = 0;
    EnsureHook();
}

AudioOutput& AudioSystem::output() { return *S().output; }

size_t AudioSystem::PlayingCount() { return S().playing.size(); }

void AudioSystem::Add(AudioSource* source) {
    auto& s = S();
    // A source already in the list keeps its slot, so adding it twice cannot mix it twice.
    if (source->slot_ != UINT32_MAX) return;
    source->slot_ = uint32_t(s.playing.size());
    s.playing.push_back(source);
    EnsureHook();
}

void AudioSystem::Remove(AudioSource* source) {
    auto& s = S();
    const uint32_t slot = source->slot_;
    // A slot that does not lead back to this very source is ignored, so a repeated removal or a
    // stale index leaves the list alone.
    if (slot == UINT32_MAX || slot >= s.playing.size() || s.playing[slot] != source) return;
    // The last source fills the gap: removing A from [A, B, C] gives [C, B], with C now at slot 0.
    // The order of the list is not kept.
    AudioSource* last = s.playing.back();
    s.playing[slot] = last;
    last->slot_ = slot;
    s.playing.pop_back();
    // Must come last: when the source is itself the last entry, the swap above has just written
    // its slot back.
    source->slot_ = UINT32_MAX;
}

void AudioSystem::StopAll() {
    // Works on a copy, since Stop takes the source out of the list and would reorder it under the
    // loop.
    auto playing = S().playing;
    for (AudioSource* src : playing) src->Stop();
}

void AudioSystem::Reopen() {
    auto& s = S();
    s.opened = false;
    s.carry = 0;
    EnsureHook();
}

void AudioSystem::Mix(std::span<float> out) {
    auto& s = S();
    std::fill(out.begin(), out.end(), 0.0f);
    const size_t n = out.size() / kOutChannels;
    if (n == 0) return;
    const float listener = AudioListener::volume();
    const double rate = s.config.sampleRate;
    for (size_t i = 0; i < s.playing.size();) {
        AudioSource* src = s.playing[i];
        AudioClip* clip = src->clip_.get();
        AudioMixerGroup* group = src->group_.get();
        // hasGroup_ tells a source whose group is gone, which must stop, from one that has no
        // group and goes straight to the output.
        if (!clip || clip->samples() == 0 || (src->hasGroup_ && !group)) {
            src->Stop();  // swaps another source into slot i
            continue;
        }
        // Clip frames per output frame: a 44100 Hz clip at pitch 1 into 48000 Hz moves 0.91875
        // frames each time.
        const uint64_t step = uint64_t(std::llround(double(src->pitch_) * clip->frequency() / rate * kOne));
        // A held source stays in the list with its position and last gain; Render divides by step,
        // so it must not see 0.
        if (step == 0) {
            ++i;
            continue;
        }
        const float gain = src->mute_ ? 0.0f : src->volume_ * (group ? ChainGain(group) : 1.0f) * listener;
        // A negative last gain means there is no earlier block to ramp from, so the sound starts
        // at its full gain.
        const float from = src->lastGain_ < 0 ? gain : src->lastGain_;
        src->lastGain_ = gain;
        const Voice v{clip->data().data(), uint64_t(clip->samples()), clip->channels(), src->loop_};
        bool more;
        // Skipping needs both ends of the ramp to be 0: a source muted at 0.8 is rendered for one
        // more block while it fades to 0, and is skipped from the next.
        if (gain == 0 && from == 0)
            more = Skip(v, src->position_, step, n);
        else if (v.channels == 1)
            more = Render<1>(v, src->position_, step, out.data(), n, from, (gain - from) / float(n));
        else
            more = Render<2>(v, src->position_, step, out.data(), n, from, (gain - from) / float(n));
        if (!more) {
            src->Stop();
            continue;
        }
        ++i;
    }
    // Clipped after the sum, not per source: two voices at 0.7 add up to 1.4 and come out as 1.
    for (float& x : out) x = std::clamp(x, -1.0f, 1.0f);
}

void AudioSystem::Update(double seconds) {
    auto& s = S();
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0)) return;
    EnsureHook();
    // The fraction is carried so that rounding does not lose time: at 48000 Hz, 0.0167 s is 801.6
    // frames, which gives 801 and then, with 0.6 carried, 802.
    const double frames = std::min(seconds, kMaxBlockSeconds) * s.config.sampleRate + s.carry;
    const size_t n = size_t(frames);
    s.carry = frames - double(n);
    s.block.resize(n * kOutChannels);
    // While the listener is paused the output still gets a block of silence, but Mix does not run,
    // so the sources keep their positions.
    if (AudioListener::pause())
        std::fill(s.block.begin(), s.block.end(), 0.0f);
    else
        Mix(s.block);
    s.output->Write(s.block);
}

}  // namespace engine
