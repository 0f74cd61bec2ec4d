// Hall socket hot paths. Targets: scramble >= 500 MB/s, and a 64-byte frame (the size of most
// requests and heartbeats) within 10x of copying its bytes (BM_Scramble/64 against
// BM_ScrambleAnchorMemcpy/64); a 32 KiB read of small frames through
// reassembly, unscramble, inflate, heartbeat signal and receive queue < 0.5 ms; unscramble and
// inflate of a 64 KiB payload < 0.5 ms; an idle pump step < 2 us.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "framework/events/Notification.h"
#include "platform/core/Engine.h"
#include "services/codec/ZlibCompress.h"
#include "services/net/DataHolder.h"
#include "services/net/FTCode.h"
#include "services/net/SocketConnect.h"

namespace {

using services::DataHolder;
using services::FTCode;

constexpr int32_t kSeed = 24681;

std::vector<uint8_t> ServerFrame(const std::string& text) {
    auto payload = *services::ZlibCompress::CompressBytes(std::span<const uint8_t>(
        reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    FTCode::xorCodeing(FTCode::FrameSeed(payload.size(), kSeed), payload);
    char header[5];
    std::snprintf(header, sizeof header, "%04zx", payload.size());
    std::vector<uint8_t> frame(4 + payload.size());
    std::memcpy(frame.data(), header, 4);
    std::memcpy(frame.data() + 4, payload.data(), payload.size());
    return frame;
}

// Small hall replies. kind 0: a heartbeat reply (about 50 bytes; deflate writes it with the
// fixed Huffman code); kind 1: a game reply of about 125 bytes (a dynamic Huffman block,
// whose code tables inflate has to build for every frame).
std::string SmallReply(int kind, int n) {
    if (kind == 0) return "{\"cmd\":\"heart_beat\",\"result\":{\"time\":" + std::to_string(1798612763009LL + n) + "}}";
    return "{\"cmd\":\"game\",\"result\":{\"action\":\"CMM_match_state\",\"matchId\":" + std::to_string(100000 + n) +
           ",\"state\":2,\"players\":[" + std::to_string(n) + ",17,23,42],\"round\":" + std::to_string(n % 8) +
           ",\"text\":\"ok\"}}";
}

void BM_Scramble(benchmark::State& state) {
    std::vector<uint8_t> bytes(static_cast<size_t>(state.range(0)), 0x5A);
    for (auto _ : state) {
        FTCode::xorCodeing(kSeed, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Scramble)->Arg(64)->Arg(65535);

// The anchor of BM_Scramble: copying the same number of bytes.
void BM_ScrambleAnchorMemcpy(benchmark::State& state) {
    std::vector<uint8_t> from(static_cast<size_t>(state.range(0)), 0x5A);
    std::vector<uint8_t> to(from.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(from.data());
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ScrambleAnchorMemcpy)->Arg(64)->Arg(65535);

// What the receive thread does with one read: reassemble, decode, signal, queue.
void BM_ReceiveRead32KiBOfSmallFrames(benchmark::State& state) {
    engine::Engine::Reset();
    std::vector<uint8_t> read;
    int frames = 0;
    for (int n = 0;; ++n) {
        auto f = ServerFrame(SmallReply(static_cast<int>(state.range(0)), n));
        if (read.size() + f.size() > services::SocketConnect::CacheSize) break;
        read.insert(read.end(), f.begin(), f.end());
        ++frames;
    }
    auto count = std::make_shared<std::atomic<int>>(0);
    static const char identity = 0;
    framework::Notification::Listen(services::NetEventType::MSG_HEART_BEAT,
                                    framework::Callback::WithIdentity(&identity, &identity,
                                                                      [count](const engine::Args&) { count->store(0); }),
                                    &identity);
    DataHolder holder(kSeed);
    std::mutex lock;
    std::deque<std::vector<uint8_t>> queue;
    for (auto _ : state) {
        holder.PushData(read);
        while (holder.IsFinished()) {
            framework::Notification::Trigger(services::NetEventType::MSG_HEART_BEAT);
            if (auto payload = holder.TakeRecvData()) {
                std::lock_guard g(lock);
                queue.push_back(std::move(*payload));
            }
            holder.RemoveFromHead();
        }
        if (queue.size() != static_cast<size_t>(frames)) state.SkipWithError("lost frames");
        queue.clear();
    }
    state.counters["frames"] = frames;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(read.size()));
    engine::Engine::Reset();
}
BENCHMARK(BM_ReceiveRead32KiBOfSmallFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Arg 0: 64 KiB of JSON (compresses well); arg 1: a payload that is itself nearly 64 KiB.
void BM_UnscrambleInflate64KiB(benchmark::State& state) {
    std::string text = "{\"cmd\":\"rank\",\"result\":[";
    std::mt19937 rng(7);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    while (text.size() < 65536 - 64) {
        if (state.range(0) == 0) {
            text += "{\"userId\":" + std::to_string(rng() % 1000000) + ",\"score\":" + std::to_string(rng() % 5000) +
                    ",\"name\":\"player\"},";
        } else {
            for (int i = 0; i < 48; ++i) text += alphabet[rng() % 64];
        }
    }
    text += "0]}";
    if (state.range(0) == 1) {
        // Grow until the compressed payload is just under the frame limit.
        while (ServerFrame(text).size() < 65535 - 400)
            for (int i = 0; i < 64; ++i) text.insert(text.size() - 3, 1, alphabet[rng() % 64]);
    }
    auto frame = ServerFrame(text);
    DataHolder holder(kSeed);
    for (auto _ : state) {
        holder.PushData(frame);
        if (!holder.IsFinished() || !holder.RecvData() || holder.RecvData()->size() != text.size())
            state.SkipWithError("frame did not decode");
        holder.RemoveFromHead();
    }
    state.counters["payload"] = static_cast<double>(frame.size() - 4);
    state.counters["inflated"] = static_cast<double>(text.size());
}
BENCHMARK(BM_UnscrambleInflate64KiB)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_EmptyPumpStep(benchmark::State& state) {
    engine::Engine::Reset();
    auto* socket = services::SocketConnect::Instance();
    for (auto _ : state) socket->FixedUpdate();
    engine::Engine::Reset();
}
BENCHMARK(BM_EmptyPumpStep);

}  // namespace

BENCHMARK_MAIN();
