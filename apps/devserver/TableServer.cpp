#include "apps/devserver/TableServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "apps/devserver/HallServer.h"
#include "platform/codec/JsonLimits.h"

namespace devserver {

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr size_t kMaxQueuedOut = size_t{16} << 20;
constexpr size_t kMaxRecorded = 100000;
constexpr size_t kMaxRecordedBytes = size_t{64} << 20;
constexpr int kTableId = 7001;
constexpr int kSeats = 4;

std::string Errno(const char* what) { return std::system_error(errno, std::generic_category(), what).what(); }

int HexValue(const uint8_t* p) {
    int v = 0;
    for (int i = 0; i < 4; ++i) {
        const int c = p[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return -1;
        v = v * 16 + d;
    }
    return v;
}

uint64_t Get64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
    return v;
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
float GetFloat(const uint8_t* p) {
    return std::bit_cast<float>(static_cast<uint32_t>((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) |
                                                      (uint32_t{p[2]} << 8) | p[3]));
}

// A binary message being built: "$fs", the code, big-endian fields.
struct Binary {
    std::vector<uint8_t> b;
    explicit Binary(uint8_t code) : b{0x24, 0x66, 0x73, code} {}
    Binary& u8(uint32_t v) {
        b.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Binary& u16(uint32_t v) { return u8(v >> 8).u8(v); }
    Binary& u32(uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
    Binary& u64(uint64_t v) { return u32(static_cast<uint32_t>(v >> 32)).u32(static_cast<uint32_t>(v)); }
    Binary& f32(float f) { return u32(std::bit_cast<uint32_t>(f)); }
};

}  // namespace

struct TableServer::Impl {
    struct Pending {
        Clock::time_point at;
        std::vector<uint8_t> bytes;
        bool held = false;
    };
    struct Bullet {
        int weaponId;
        int64_t cost;
    };
    struct Conn {
        int id = 0;
        int fd = -1;
        int seed = 0;
        std::vector<uint8_t> in;
        std::deque<Pending> out;
        size_t sent = 0;
        size_t queued = 0;
        bool dead = false;
        bool closing = false;
        // The close fault: our side is shut; what the client still sends is read and dropped
        // until it closes too, so it sees the end of the stream and not a reset.
        bool hangingUp = false;
        Clock::time_point hangUpBy{};
        std::string why;
        bool seeded = false;  // the seed has been queued (not held)
        bool entered = false;
        bool faulted = false;  // the fault of an entered player has been played
        int64_t userId = 0;
        int seatId = -1;
        int64_t gold = 0;
        std::map<int, Bullet> bullets;
        Clock::time_point nextBeat;
    };
    struct FishGroup {
        std::string track;
        int startFishId;
        int count;
        int enterTime;  // whole server seconds, as the group record carries it
        double lifeSeconds;
        std::vector<bool> caught;
    };

    Options opt;
    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::deque<Request> requests;
    std::vector<std::function<void()>> commands;
    int accepted = 0;
    int open = 0;
    int lastSeed = -1;
    bool holdSeeds = false;
    size_t requestCount = 0;
    size_t recordedBytes = 0;

    std::map<int, Conn> conns;
    std::deque<FishGroup> groups;
    int nextFishId = 1;
    Clock::time_point nextGroupAt{};
    int64_t startMs = 0;
    Clock::time_point startedAt{};
    int listenFd = -1;
    uint16_t boundPort = 0;
    int wake[2] = {-1, -1};
    std::atomic<bool> stopping{false};
    std::thread loop;
    std::mt19937 rng;

    Options Settings() {
        std::lock_guard g(lock);
        return opt;
    }
    void Log(const std::string& line) {
        std::function<void(const std::string&)> log;
        {
            std::lock_guard g(lock);
            log = opt.log;
        }
        if (log) log(line);
    }
    void Post(std::function<void()> fn) {
        {
            std::lock_guard g(lock);
            commands.push_back(std::move(fn));
        }
        char c = 1;
        (void)!::write(wake[1], &c, 1);
    }

    double ServerSeconds() const {
        return std::chrono::duration<double>(Clock::now() - startedAt).count();
    }
    int64_t ServerMs() const {
        return startMs + std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - startedAt).count();
    }

    void Drop(Conn& c, const std::string& why) {
        if (c.dead) return;
        c.dead = true;
        c.why = why;
    }

    void Flush(Conn& c) {
        const auto now = Clock::now();
        if (c.hangingUp) c.out.clear();
        while (!c.dead && !c.out.empty() && !c.out.front().held && c.out.front().at <= now) {
            Pending& p = c.out.front();
            while (c.sent < p.bytes.size()) {
                const ssize_t n = ::send(c.fd, p.bytes.data() + c.sent, p.bytes.size() - c.sent, MSG_NOSIGNAL);
                if (n > 0) c.sent += static_cast<size_t>(n);
                else if (n < 0 && errno == EINTR) continue;
                else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
                else {
                    Drop(c, "write error");
                    return;
                }
            }
            c.queued -= p.bytes.size();
            c.sent = 0;
            c.out.pop_front();
        }
        if (c.closing && c.out.empty()) Drop(c, "told to close");
    }

    void Queue(Conn& c, std::vector<uint8_t> bytes, int delayMs = 0, bool held = false) {
        if (c.dead || c.closing) return;
        auto at = Clock::now() + std::chrono::milliseconds(delayMs);
        if (!c.out.empty()) at = std::max(at, c.out.back().at);
        c.queued += bytes.size();
        c.out.push_back({at, std::move(bytes), held});
        if (c.queued > kMaxQueuedOut) {
            Drop(c, "it does not read: " + std::to_string(c.queued) + " bytes wait to be written");
            return;
        }
        Flush(c);
    }

    // One frame as the fault mode writes it.
    void QueueFrame(Conn& c, std::vector<uint8_t> frame) {
        const Options o = Settings();
        if (o.fault == Fault::Silent) return;
        if (o.fault == Fault::Split && frame.size() > 2) {
            std::vector<uint8_t> first(frame.begin(), frame.begin() + 2);
            std::vector<uint8_t> rest(frame.begin() + 2, frame.end());
            Queue(c, std::move(first));
            Queue(c, std::move(rest), o.splitPauseMs);
            return;
        }
        Queue(c, std::move(frame));
    }

    void SendJson(Conn& c, const json& j) {
        const std::string text = j.dump();
        QueueFrame(c, CompressedFrame(c.seed, text));
        Log("connection " + std::to_string(c.id) + " <== " + text.substr(0, 200));
    }
    void SendBin(Conn& c, const Binary& m) {
        QueueFrame(c, CompressedFrame(c.seed, std::string_view(reinterpret_cast<const char*>(m.b.data()), m.b.size())));
    }

    void Record(Request r) {
        {
            std::lock_guard g(lock);
            recordedBytes += r.text.size() + r.bytes.size();
            requests.push_back(std::move(r));
            ++requestCount;
            while (requests.size() > kMaxRecorded || recordedBytes > kMaxRecordedBytes) {
                recordedBytes -= requests.front().text.size() + requests.front().bytes.size();
                requests.pop_front();
            }
        }
        changed.notify_all();
    }

    void Accept() {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        Options o;
        int id;
        bool hold;
        {
            std::lock_guard g(lock);
            o = opt;
            hold = holdSeeds;
            id = ++accepted;
            ++open;
        }
        const int seed = o.seed >= 0 ? (o.seed & 0xFFFF) : static_cast<int>(rng() & 0xFFFF);
        {
            std::lock_guard g(lock);
            lastSeed = seed;
        }
        changed.notify_all();
        Conn& c = conns[id];
        c.id = id;
        c.fd = fd;
        c.seed = seed;
        c.nextBeat = Clock::now() + std::chrono::milliseconds(o.heartbeatMs);
        Log("connection " + std::to_string(id) + " accepted, seed " + std::to_string(seed));
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04x", seed);
        Queue(c, std::vector<uint8_t>(hex, hex + 4), 0, hold);
        c.seeded = !hold;
    }

    // The client's group record: the track file, its entry time, its first fish and the dead.
    json FishGroupJson(const FishGroup& g) const {
        json died = json::array();
        for (size_t i = 0; i < g.caught.size(); ++i)
            if (g.caught[i]) died.push_back(g.startFishId + static_cast<int>(i));
        return {{"grpId", g.track}, {"enT", g.enterTime}, {"fishesStartId", g.startFishId}, {"died", std::move(died)}};
    }

    void Reply(Conn& c, const std::string& action, json result) {
        result["action"] = action;
        SendJson(c, {{"cmd", "game"}, {"result", std::move(result)}});
    }

    void Error(Conn& c, const std::string& why) {
        SendJson(c, {{"cmd", "error"}, {"result", {{"code", 1}, {"error", why}}}});
    }

    int FreeSeat() const {
        for (int s = 1; s <= kSeats; ++s) {  // the client numbers seats 1 to 4
            bool taken = false;
            for (const auto& [id, other] : conns) taken = taken || (other.entered && other.seatId == s);
            if (!taken) return s;
        }
        return -1;
    }

    void HandleJson(Conn& c, const std::string& text) {
        std::string error;
        const json request = engine::ParseJson(text, &error);
        std::string cmd, action;
        if (!request.is_discarded()) {
            if (!request.is_object()) error = "a request is a JSON object";
            else if (!request.contains("cmd") || !request["cmd"].is_string()) error = "a request needs a \"cmd\" string";
            else cmd = request["cmd"].get<std::string>();
        }
        const json* params = nullptr;
        if (!cmd.empty() && request.contains("params") && request["params"].is_object()) {
            params = &request["params"];
            if (params->contains("action") && (*params)["action"].is_string()) action = (*params)["action"].get<std::string>();
        }
        Record({c.id, false, text, {}, action.empty() ? cmd : cmd + "_" + action});
        Log("connection " + std::to_string(c.id) + " ==> " + (cmd.empty() ? "(not a request: " + error + ")" : text.substr(0, 200)));
        if (cmd.empty()) return Error(c, error);
        if (cmd != "game" || action.empty()) return Error(c, "unknown command \"" + cmd + "\"");
        if (action == "enter_table") {
            const json* uid = params->contains("userId") ? &(*params)["userId"] : nullptr;
            if (!uid || !uid->is_number_integer()) return Error(c, "enter_table needs a whole \"userId\"");
            if (!c.entered) {
                const int seat = FreeSeat();
                if (seat < 0) return Reply(c, action, {{"code", 2}, {"error", "the table is full"}});
                c.entered = true;
                c.seatId = seat;
                c.userId = uid->get<int64_t>();
                c.gold = Settings().startGold;
                if (nextGroupAt == Clock::time_point{})
                    nextGroupAt = Clock::now() + std::chrono::milliseconds(Settings().fishGroupMs);
            }
            json fish = json::array();
            for (const auto& g : groups) fish.push_back(FishGroupJson(g));
            Reply(c, action, {{"code", 0},
                              {"tableId", kTableId},
                              {"seatId", c.seatId},
                              {"userId", c.userId},
                              {"gold", c.gold},
                              {"serverStartTime", startMs},
                              {"serverTime", ServerMs()},
                              {"fishGroups", std::move(fish)}});
        } else if (action == "leave_table") {
            c.entered = false;
            c.bullets.clear();
            Reply(c, action, {{"code", 0}});
        } else if (action == "sync_time") {
            Reply(c, action, {{"code", 0}, {"serverStartTime", startMs}, {"serverTime", ServerMs()}});
        } else {
            Error(c, "unknown action \"" + action + "\"");
        }
    }

    void BroadcastBin(const Binary& m, const Conn* except) {
        for (auto& [id, other] : conns)
            if (&other != except && other.entered && !other.dead) SendBin(other, m);
    }

    void HandleFire(Conn& c, const uint8_t* p) {
        const int64_t userId = static_cast<int64_t>(Get64(p + 4));
        const int64_t tableId = static_cast<int64_t>(Get64(p + 12));
        const int seat = p[20], weapon = Get16(p + 21), bullet = p[31];
        const float x = GetFloat(p + 23), y = GetFloat(p + 27);
        const Options o = Settings();
        const int64_t cost = int64_t{o.shotCost} * std::max(1, weapon % 100);
        int reason = 0;
        if (!c.entered || userId != c.userId || tableId != kTableId || seat != c.seatId) reason = 1;
        // The aim is the share of the UI space, whose origin is its centre.
        else if (!(x >= -0.5f && x <= 0.5f && y >= -0.5f && y <= 0.5f)) reason = 4;
        else if (c.bullets.count(bullet)) reason = 3;
        else if (c.gold < cost) reason = 2;
        if (reason == 0) {
            c.gold -= cost;
            c.bullets[bullet] = {weapon, cost};
        }
        SendBin(c, Binary(2).u8(bullet).u16(weapon).u8(reason).u64(static_cast<uint64_t>(reason ? 0 : -cost)).u64(
                       static_cast<uint64_t>(c.gold)));
        if (reason == 0)
            BroadcastBin(Binary(3).u8(seat).u8(bullet).u16(weapon).f32(x).f32(y).u64(static_cast<uint64_t>(c.gold)), &c);
    }

    FishGroup* FindFish(int fishId, size_t& index) {
        const double now = ServerSeconds();
        for (auto& g : groups) {
            const int offset = (fishId - g.startFishId + 65535) % 65535;
            if (offset < g.count && now >= g.enterTime && now < g.enterTime + g.lifeSeconds) {
                index = static_cast<size_t>(offset);
                return &g;
            }
        }
        return nullptr;
    }

    void HandleCatch(Conn& c, const uint8_t* p, uint8_t code) {
        const int bullet = p[21], weapon = Get16(p + 22), fishId = Get16(p + 24);
        const float dirx = GetFloat(p + 26), diry = GetFloat(p + 30);
        int reason = 0;
        auto b = c.bullets.find(bullet);
        size_t index = 0;
        FishGroup* group = nullptr;
        if (!c.entered || b == c.bullets.end()) reason = 1;
        else if (!(group = FindFish(fishId, index)) || group->caught[index]) reason = 2;
        else if (static_cast<int>(rng() % 100) >= Settings().catchPercent) reason = 3;
        if (b != c.bullets.end()) c.bullets.erase(b);
        if (reason != 0) {
            SendBin(c, Binary(6).u8(bullet).u16(fishId).u8(reason));
            return;
        }
        group->caught[index] = true;
        const int64_t reward = int64_t{Settings().shotCost} * std::max(1, weapon % 100) * (2 + static_cast<int>(index % 5));
        c.gold += reward;
        Binary m(code == 4 ? 5 : 8);
        m.u8(c.seatId).u8(bullet).u16(weapon).u16(fishId).f32(dirx).f32(diry).u8(1).u16(1);
        if (code == 4) m.u32(static_cast<uint32_t>(reward));
        else m.u64(static_cast<uint64_t>(reward));
        BroadcastBin(m, nullptr);
    }

    void HandleBinary(Conn& c, std::vector<uint8_t> payload) {
        const uint8_t code = payload.size() >= 4 ? payload[3] : 0;
        const char* name = code == 1 ? "fire_verify" : code == 4 ? "catch_verify" : code == 7 ? "catch_verify2" : "binary";
        const size_t need = code == 1 ? 32 : (code == 4 || code == 7) ? 34 : 0;
        Record({c.id, true, {}, payload, name});
        if (need == 0 || payload.size() < need) {
            Log("connection " + std::to_string(c.id) + " ==> a binary message it cannot read (" +
                std::to_string(payload.size()) + " bytes, code " + std::to_string(code) + ")");
            return Error(c, "unknown or short binary message");
        }
        if (code == 1) HandleFire(c, payload.data());
        else HandleCatch(c, payload.data(), code);
    }

    void Read(Conn& c) {
        uint8_t buf[16384];
        const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        if (n <= 0) {
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
            Drop(c, c.hangingUp ? "told to close" : n == 0 ? "by the client" : "read error");
            return;
        }
        if (c.hangingUp) return;
        c.in.insert(c.in.end(), buf, buf + n);
        size_t pos = 0;
        while (!c.dead && c.in.size() - pos >= 4) {
            const int len = HexValue(c.in.data() + pos);
            if (len < 0) {
                Drop(c, "frame header is not hexadecimal");
                return;
            }
            if (c.in.size() - pos - 4 < static_cast<size_t>(len)) break;
            std::vector<uint8_t> payload(c.in.begin() + static_cast<std::ptrdiff_t>(pos + 4),
                                         c.in.begin() + static_cast<std::ptrdiff_t>(pos + 4 + len));
            pos += 4 + static_cast<size_t>(len);
            HallServer::Scramble(static_cast<int32_t>(static_cast<uint32_t>(len) + static_cast<uint32_t>(c.seed)),
                                 payload.data(), payload.size());
            if (payload.size() >= 3 && payload[0] == 0x24 && payload[1] == 0x66 && payload[2] == 0x73)
                HandleBinary(c, std::move(payload));
            else
                HandleJson(c, std::string(payload.begin(), payload.end()));
        }
        c.in.erase(c.in.begin(), c.in.begin() + static_cast<std::ptrdiff_t>(pos));
    }

    // Heartbeats, the entered players' fault, fish groups.
    void Tick() {
        const auto now = Clock::now();
        const Options o = Settings();
        for (auto& [id, c] : conns) {
            if (c.hangingUp && now >= c.hangUpBy) Drop(c, "told to close");
            if (c.dead || c.hangingUp || !c.seeded || now < c.nextBeat) continue;
            c.nextBeat = now + std::chrono::milliseconds(o.heartbeatMs);
            if (c.entered && !c.faulted && o.fault != Fault::None && o.fault != Fault::Split && o.fault != Fault::Silent) {
                c.faulted = true;
                Log("connection " + std::to_string(id) + ": playing the fault " + FaultName(o.fault));
                switch (o.fault) {
                    case Fault::Close:
                        ::shutdown(c.fd, SHUT_WR);
                        c.out.clear();
                        c.hangingUp = true;
                        c.hangUpBy = now + std::chrono::seconds(30);
                        continue;
                    case Fault::Garbage: Queue(c, {'z', 'z', '!', '!', 'x', 'x'}); continue;
                    case Fault::BadPayload: {
                        std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'};
                        Queue(c, Frame(c.seed, std::move(junk)));
                        continue;
                    }
                    case Fault::ShortBinary: {
                        Binary m(5);
                        m.u8(c.seatId).u8(1).u16(1).u16(1).f32(0).f32(1).u8(3).u16(1).u32(10);  // 3 items said, 1 sent
                        SendBin(c, m);
                        continue;
                    }
                    default: break;
                }
            }
            QueueFrame(c, {'0', '0', '0', '0'});
        }
        bool anyone = false;
        for (auto& [id, c] : conns) anyone = anyone || (c.entered && !c.dead);
        if (!anyone || nextGroupAt == Clock::time_point{} || now < nextGroupAt) return;
        nextGroupAt = now + std::chrono::milliseconds(o.fishGroupMs);
        if (o.tracks.empty()) return;
        const Track& track = o.tracks[rng() % o.tracks.size()];
        const int count = std::clamp(track.count, 1, 1000);
        FishGroup g;
        g.track = track.name;
        g.count = count;
        if (nextFishId + g.count > 65535) nextFishId = 1;  // fish ids travel as 16 bits
        g.startFishId = nextFishId;
        nextFishId += g.count;
        g.enterTime = static_cast<int>(std::ceil(ServerSeconds()));
        g.lifeSeconds = track.lifeSeconds;
        g.caught.assign(static_cast<size_t>(g.count), false);
        groups.push_back(g);
        while (!groups.empty() && groups.front().enterTime + groups.front().lifeSeconds < ServerSeconds()) groups.pop_front();
        const json push = {{"cmd", "game"}, {"result", [&] {
                               json r = FishGroupJson(g);
                               r["action"] = "fish_group";
                               return r;
                           }()}};
        for (auto& [id, c] : conns)
            if (c.entered && !c.dead) SendJson(c, push);
    }

    template <class F>
    void Guarded(Conn* c, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            if (c) Drop(*c, std::string("internal error: ") + e.what());
            else Log(std::string("internal error: ") + e.what());
        }
    }

    template <class F>
    void ForEach(F&& f) {
        for (auto& entry : conns) {
            Conn& c = entry.second;  // a structured binding cannot be captured by every compiler
            if (!c.dead) Guarded(&c, [&] { f(c); });
        }
    }

    void Reap() {
        for (auto it = conns.begin(); it != conns.end();) {
            if (!it->second.dead) {
                ++it;
                continue;
            }
            ::close(it->second.fd);
            const std::string line = "connection " + std::to_string(it->first) + " closed: " + it->second.why;
            it = conns.erase(it);
            {
                std::lock_guard g(lock);
                --open;
            }
            changed.notify_all();
            Log(line);
        }
    }

    void Run() {
        while (!stopping.load()) {
            const auto now = Clock::now();
            std::vector<pollfd> fds{{wake[0], POLLIN, 0}, {listenFd, POLLIN, 0}};
            std::vector<int> ids;
            int timeout = 50;  // heartbeats and fish groups are due on this beat
            for (auto& [id, c] : conns) {
                short events = POLLIN;
                if (!c.out.empty() && !c.out.front().held) {
                    if (c.out.front().at <= now) events |= POLLOUT;
                    else timeout = std::min<int>(timeout, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(c.out.front().at - now).count()) + 1);
                }
                fds.push_back({c.fd, events, 0});
                ids.push_back(id);
            }
            if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
                Log(Errno("poll"));
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            if (fds[0].revents) {
                char drain[64];
                while (::read(wake[0], drain, sizeof drain) > 0) {
                }
                std::vector<std::function<void()>> run;
                {
                    std::lock_guard g(lock);
                    run.swap(commands);
                }
                for (auto& fn : run) Guarded(nullptr, fn);
            }
            if (fds[1].revents & POLLIN) Guarded(nullptr, [&] { Accept(); });
            for (size_t i = 2; i < fds.size(); ++i) {
                auto it = conns.find(ids[i - 2]);
                if (it == conns.end() || it->second.fd != fds[i].fd || it->second.dead) continue;
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) Guarded(&it->second, [&] { Read(it->second); });
            }
            Guarded(nullptr, [&] { Tick(); });
            ForEach([&](Conn& c) { Flush(c); });
            Reap();
        }
        for (auto& [id, c] : conns) ::close(c.fd);
        conns.clear();
        if (listenFd >= 0) ::close(listenFd);
        listenFd = -1;
    }
};

TableServer::TableServer() : TableServer(Options()) {}

TableServer::TableServer(Options options) : impl_(std::make_unique<Impl>()) {
    impl_->opt = std::move(options);
    impl_->rng.seed(impl_->opt.rngSeed ? impl_->opt.rngSeed : std::random_device{}());
}

TableServer::~TableServer() { Stop(); }

uint16_t TableServer::Start(uint16_t port) {
    if (impl_->loop.joinable()) return impl_->boundPort;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) throw std::runtime_error(Errno("socket"));
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0) {
        const std::string e = Errno("bind/listen");
        ::close(fd);
        throw std::runtime_error(e);
    }
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    if (::pipe2(impl_->wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        const std::string e = Errno("pipe");
        ::close(fd);
        throw std::runtime_error(e);
    }
    impl_->listenFd = fd;
    impl_->boundPort = ntohs(a.sin_port);
    impl_->startedAt = Clock::now();
    impl_->startMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    impl_->stopping.store(false);
    impl_->loop = std::thread([this] { impl_->Run(); });
    impl_->Log("table server listening on 127.0.0.1:" + std::to_string(impl_->boundPort));
    return impl_->boundPort;
}

void TableServer::Stop() {
    if (!impl_->loop.joinable()) return;
    impl_->stopping.store(true);
    char c = 1;
    (void)!::write(impl_->wake[1], &c, 1);
    impl_->loop.join();
    ::close(impl_->wake[0]);
    ::close(impl_->wake[1]);
    impl_->wake[0] = impl_->wake[1] = -1;
    std::lock_guard g(impl_->lock);
    impl_->open = 0;
}

uint16_t TableServer::port() const { return impl_->boundPort; }

void TableServer::SetFault(Fault fault) {
    std::lock_guard g(impl_->lock);
    impl_->opt.fault = fault;
}

void TableServer::SetHoldSeeds(bool hold) {
    {
        std::lock_guard g(impl_->lock);
        impl_->holdSeeds = hold;
    }
    if (!hold && impl_->loop.joinable())
        impl_->Post([this] {
            for (auto& [id, c] : impl_->conns) {
                for (auto& p : c.out) p.held = false;
                c.seeded = true;
                impl_->Flush(c);
            }
        });
}

void TableServer::SendMessage(std::string_view json) {
    impl_->Post([this, text = std::string(json)] {
        impl_->ForEach([&](Impl::Conn& c) { impl_->QueueFrame(c, CompressedFrame(c.seed, text)); });
    });
}

void TableServer::SendBinary(std::vector<uint8_t> payload) {
    impl_->Post([this, payload = std::move(payload)] {
        const std::string_view text(reinterpret_cast<const char*>(payload.data()), payload.size());
        impl_->ForEach([&](Impl::Conn& c) { impl_->QueueFrame(c, CompressedFrame(c.seed, text)); });
    });
}

void TableServer::SendRaw(std::vector<uint8_t> bytes) {
    impl_->Post([this, bytes = std::move(bytes)] { impl_->ForEach([&](Impl::Conn& c) { impl_->Queue(c, bytes); }); });
}

void TableServer::SendEmptyFrame() { SendRaw({'0', '0', '0', '0'}); }

void TableServer::CloseConnections() {
    impl_->Post([this] {
        impl_->ForEach([&](Impl::Conn& c) {
            c.closing = true;
            impl_->Flush(c);
        });
    });
}

std::vector<TableServer::Request> TableServer::Requests() const {
    std::lock_guard g(impl_->lock);
    return {impl_->requests.begin(), impl_->requests.end()};
}

size_t TableServer::CountOf(std::string_view cmd) const {
    std::lock_guard g(impl_->lock);
    return static_cast<size_t>(std::count_if(impl_->requests.begin(), impl_->requests.end(),
                                             [&](const Request& r) { return r.cmd == cmd; }));
}

int TableServer::Accepted() const {
    std::lock_guard g(impl_->lock);
    return impl_->accepted;
}

int TableServer::OpenConnections() const {
    std::lock_guard g(impl_->lock);
    return impl_->open;
}

int TableServer::LastSeed() const {
    std::lock_guard g(impl_->lock);
    return impl_->lastSeed;
}

bool TableServer::WaitForRequests(size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock l(impl_->lock);
    return impl_->changed.wait_for(l, timeout, [&] { return impl_->requestCount >= n; });
}

bool TableServer::WaitForAccepted(int n, std::chrono::milliseconds timeout) const {
    std::unique_lock l(impl_->lock);
    return impl_->changed.wait_for(l, timeout, [&] { return impl_->accepted >= n; });
}

std::vector<uint8_t> TableServer::Frame(int32_t connectionSeed, std::vector<uint8_t> payload) {
    return HallServer::EncodeFrame(connectionSeed, std::move(payload));
}

std::vector<uint8_t> TableServer::CompressedFrame(int32_t connectionSeed, std::string_view inflated) {
    return Frame(connectionSeed, HallServer::Compress(inflated));
}

std::vector<TableServer::Track> TableServer::SampleTracks() {
    return {{"fish_line_01", 5, 14.6}, {"fish_pair_02", 4, 15.0}, {"fish_cross_03", 4, 14.7}, {"fish_big_04", 3, 13.8}};
}

const char* TableServer::FaultName(Fault fault) {
    switch (fault) {
        case Fault::None: return "normal";
        case Fault::Close: return "close";
        case Fault::Silent: return "silent";
        case Fault::Garbage: return "garbage";
        case Fault::Split: return "split";
        case Fault::BadPayload: return "bad-payload";
        case Fault::ShortBinary: return "short-binary";
    }
    return "?";
}

bool TableServer::ParseFault(std::string_view name, Fault& out) {
    for (Fault f : {Fault::None, Fault::Close, Fault::Silent, Fault::Garbage, Fault::Split, Fault::BadPayload,
                    Fault::ShortBinary}) {
        if (name == FaultName(f)) {
            out = f;
            return true;
        }
    }
    return false;
}

}  // namespace devserver
