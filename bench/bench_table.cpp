// The fishing table client's hot paths: decoding received payloads (unscramble, inflate, parse),
// a catch success with 10 items, a fire verify encoded and queued for the send thread, and the
// dispatch of 1,000 queued messages.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "fishing/battle/net/NetCenter.h"
#include "fishing/battle/net/NetCoder.h"
#include "fishing/battle/net/NetInflater.h"
#include "fishing/battle/net/NetSocket.h"
#include "platform/core/Debug.h"

// Counts allocations so the fire benchmark can show none in steady state. GCC sees the malloc
// behind this operator new meet std::free through inlined allocators; the pair is consistent.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using fishing::JObject;
using fishing::NetCoder;

std::vector<uint8_t> Scrambled(const std::string& json, int32_t seed) {
    uLongf size = compressBound(static_cast<uLong>(json.size()));
    std::vector<uint8_t> z(size);
    compress2(z.data(), &size, reinterpret_cast<const Bytef*>(json.data()), static_cast<uLong>(json.size()), Z_DEFAULT_COMPRESSION);
    z.resize(size);
    NetCoder::XorCodeing(z.data(), 0, z.size(), seed);
    return z;
}

// A table reply of about the given size: fish groups as the server announces them.
std::string TableJson(size_t bytes) {
    std::string s = R"({"cmd":"game","result":{"action":"enter_table","code":0,"tableId":7001,"fishGroups":[)";
    for (int i = 0; s.size() + 120 < bytes; ++i) {
        if (i) s += ',';
        s += R"({"grpId":"fish_line_)" + std::to_string(i % 37) + R"(","enT":)" + std::to_string(12 + i) +
             R"(,"fishesStartId":)" + std::to_string(i * 5 + 1) + R"(,"died":[)" + std::to_string(i * 5 + 2) + "]}";
    }
    return s + "]}}";
}

void DecodePayload(benchmark::State& state, size_t bytes) {
    const std::string json = TableJson(bytes);
    const auto wire = Scrambled(json, 0x2345);
    std::vector<uint8_t> buffer(wire.size());
    fishing::NetInflater inflater;
    for (auto _ : state) {
        std::memcpy(buffer.data(), wire.data(), wire.size());
        auto d = NetCoder::Decode(buffer, 0x2345, inflater);
        if (!d.message) state.SkipWithError(d.error.c_str());
        benchmark::DoNotOptimize(d);
    }
    state.counters["json_bytes"] = static_cast<double>(json.size());
}

void BM_DecodeJson300(benchmark::State& state) { DecodePayload(state, 300); }
BENCHMARK(BM_DecodeJson300);

void BM_DecodeJson64K(benchmark::State& state) { DecodePayload(state, 65000); }
BENCHMARK(BM_DecodeJson64K);

void BM_DecodeCatchSuccess10(benchmark::State& state) {
    std::vector<uint8_t> b = {0x24, 0x66, 0x73, 5, 1, 2, 0, 3, 0, 4, 0x3f, 0, 0, 0, 0x3f, 0, 0, 0, 10};
    for (int i = 0; i < 10; ++i) b.insert(b.end(), {0, static_cast<uint8_t>(i), 0, 0, 1, static_cast<uint8_t>(i)});
    for (auto _ : state) {
        auto m = NetCoder::DecodeCatchSuccess(b);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_DecodeCatchSuccess10);

// Accepts one connection, sends a seed and reads everything until the client goes.
class Sink {
public:
    Sink() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listen_, 1);
        socklen_t len = sizeof a;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            const int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) return;
            (void)!::write(fd, "1234", 4);
            char buf[65536];
            while (::read(fd, buf, sizeof buf) > 0) {
            }
            ::close(fd);
        });
    }
    ~Sink() {
        ::shutdown(listen_, SHUT_RDWR);
        thread_.join();
        ::close(listen_);
    }
    int port() const { return port_; }

private:
    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
};

void BM_FireVerifyEncodeAndEnqueue(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    Sink sink;
    std::atomic<bool> connected{false};
    fishing::NetSocket socket(
        "127.0.0.1", sink.port(), [&](bool ok) { connected.store(ok); }, [](JObject&&, size_t) { return true; }, [] {},
        [] {});
    while (!connected.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Shots outrun loopback writes here; the send thread catches up (untimed) now and then, so
    // the buffers go round the pool as in a game instead of piling up.
    auto drain = [&] {
        while (socket.PendingBufferCount() > 0) std::this_thread::yield();
    };
    for (int i = 0; i < 20000; ++i) {
        socket.FireVerify(1, 7001, 0, 1, 0.5f, 0.5f, i);  // fills the buffer pool
        if (i % 256 == 0) drain();
    }
    drain();
    const long before = g_allocations.load();
    int bullet = 0;
    for (auto _ : state) {
        socket.FireVerify(1, 7001, 0, 1, 0.5f, 0.5f, ++bullet);
        if ((bullet & 1023) == 0 && socket.PendingBufferCount() > 1) {
            state.PauseTiming();
            drain();
            state.ResumeTiming();
        }
    }
    state.counters["allocations_per_shot"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    socket.Stop();
}
BENCHMARK(BM_FireVerifyEncodeAndEnqueue);

void BM_Dispatch1000(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    auto& center = fishing::NetCenter::inst();
    long handled = 0;
    for (const char* key : {"fire_broadcast", "game_fish_group", "catch_success"})
        fishing::NetCenter::Listen(key, fishing::NetHandler::Anonymous([&](const JObject&) { ++handled; }));
    const JObject messages[] = {
        JObject{{"cmd", "fire_broadcast"}, {"seatId", 1}, {"bulletId", 9}, {"weaponId", 1}, {"x", 0.5}, {"y", 0.25}, {"gold", 5}},
        JObject::parse(R"({"cmd":"game","result":{"action":"fish_group","grpId":"fish_line_01","enT":12,"fishesStartId":1,"died":[]}})"),
        JObject::parse(R"({"cmd":"catch_success","seatId":1,"bulletId":2,"fishId":4,"items":[{"itemId":1,"count":10}]})"),
    };
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 1000; ++i) center.Deliver(messages[i % 3]);
        state.ResumeTiming();
        center.Update();
    }
    benchmark::DoNotOptimize(handled);
    center.Reset();
}
BENCHMARK(BM_Dispatch1000);

}  // namespace

BENCHMARK_MAIN();
