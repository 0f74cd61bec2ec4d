/*
 * Queues mixed blocks to an SDL device instead of serving a callback. Create starts SDL's audio
 * and opens the device, Open reopens it when the format changes, and Write drops blocks while too
 * much is waiting. device_ is 0 whenever nothing is open, and the other methods test it first.
 */
#include "platform/audio/SdlAudioOutput.h"

#include <SDL2/SDL.h>

#include "platform/core/Debug.h"

namespace engine {

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Create(std::string* error) {
    // SDL counts these calls, so each success needs one quit, which the destructor makes. A
    // failure here returns before an object exists, so nothing is quit.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput());
    if (!out->OpenDevice(48000, 2, error)) return nullptr;  // the destructor quits the subsystem
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    // The device has to be closed before its subsystem goes.
    Close();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioOutput::OpenDevice(int sampleRate, int channels, std::string* error) {
    Close();
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = uint8_t(channels);
    want.samples = kDeviceFrames;
    want.callback = nullptr;  // queued
    SDL_AudioSpec have{};
    // With no format changes allowed (the last 0), SDL converts to the hardware itself, so the
    // values asked for are the ones that hold.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        if (error) *error = std::string("SDL audio: ") + SDL_GetError();
        return false;
    }
    sampleRate_ = sampleRate;
    channels_ = channels;
    // SDL opens devices paused; without this, queued sound would never play.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioOutput::Close() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
}

void SdlAudioOutput::Open(int sampleRate, int channels) {
    // Reopening would throw away the sound still queued, so an unchanged format keeps the device.
    // After a failure device_ is 0, and the next Open tries again.
    if (device_ && sampleRate == sampleRate_ && channels == channels_) return;
    std::string error;
    if (!OpenDevice(sampleRate, channels, &error)) Debug::LogError(error);
}

uint64_t SdlAudioOutput::queuedFrames() const {
    if (!device_ || !channels_) return 0;
    // SDL answers in bytes: a stereo float frame takes 8, so 96000 bytes are 12000 frames.
    return SDL_GetQueuedAudioSize(device_) / (sizeof(float) * uint32_t(channels_));
}

void SdlAudioOutput::Write(std::span<const float> interleaved) {
    if (!device_ || !channels_ || interleaved.empty()) return;
    const uint64_t frames = interleaved.size() / size_t(channels_);
    // Looks at what already waits, before this block: at 48000 Hz the block is dropped whole once
    // more than 12000 frames are queued.
    if (double(queuedFrames()) > kMaxQueuedSeconds * sampleRate_) {
        dropped_ += frames;
        return;
    }
    if (SDL_QueueAudio(device_, interleaved.data(), uint32_t(interleaved.size_bytes())) != 0) dropped_ += frames;
}

}  // namespace engine
