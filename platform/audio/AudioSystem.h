#pragma once
// The mixer behind every AudioSource: each frame (after LateUpdate, on unscaled time) it mixes
// the playing sources into one block of interleaved stereo frames at the configured rate and
// hands it to the output in use (NullAudioOutput unless SetOutput chose another). A source's gain
// is its volume times the gains of its mixer group and every group above it, through the mixers
// it sends to, times the listener's volume; the mixed values are clipped to [-1, 1].
//
// Costs: a frame walks only the playing sources; playing, stopping and destroying a source are
// O(1). One long frame mixes at most kMaxBlockSeconds (a stall drops sound rather than piling
// it up). Main thread only; an engine reset stops everything and goes back to the null output.
#include <cstddef>
#include <memory>
#include <span>

namespace engine {

class AudioOutput;
struct AudioConfiguration;
class AudioSource;

class AudioSystem {
public:
    static constexpr double kMaxBlockSeconds = 0.5;

    // The output in use from now on (null: the null output). It is opened at the configured rate.
    static void SetOutput(std::unique_ptr<AudioOutput> output);
    static AudioOutput& output();

    // Mixes out.size() / 2 stereo frames from the playing sources into out (overwriting it) and
    // moves them on, without writing to the output. The frame loop calls this through Update.
    static void Mix(std::span<float> out);
    // Mixes seconds' worth of frames (with the fraction carried over to the next call) and
    // writes them to the output. Called by the frame loop with its unscaled delta.
    static void Update(double seconds);

    static size_t PlayingCount();
    // Stops every playing source (a device restart).
    static void StopAll();

private:
    friend class AudioSource;
    friend class AudioSettings;
    static void Add(AudioSource* source);
    static void Remove(AudioSource* source);
    static void Reopen();
    static AudioConfiguration& Configuration();
};

}  // namespace engine
