/*
 * Plays a fish-shooting table for a client over loopback: it seats players, charges their shots,
 * decides catches, and sends heartbeats and fish groups. StreamLoop calls Greet for a new
 * connection, OnFrame for a received frame and Tick on each pass. OnFrame unscrambles the payload
 * and hands it to HandleBinary or HandleJson, whose answers are compressed, framed with the
 * connection's seed and queued through QueueFrame, where some faults act. Game state belongs to
 * the loop thread. Public methods either take the lock for options and records, or post work to
 * the loop.
 */
#include "apps/devserver/TableServer.h"

#include <sys/socket.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>

#include "apps/devserver/HallServer.h"
#include "apps/devserver/RequestLog.h"
#include "apps/devserver/StreamLoop.h"
#include "platform/codec/JsonLimits.h"

namespace devserver {

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// Handed out in the enter_table reply; a shot has to carry it back or it is refused with reason 1.
constexpr int kTableId = 7001;
constexpr int kSeats = 4;

// Big-endian, first byte highest: 00 00 00 00 00 00 1B 59 reads as 7001. The caller must have
// checked that eight bytes are there.
uint64_t Get64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
    return v;
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
// Takes the four bytes as the bit pattern of an IEEE float, so 3F 00 00 00 gives 0.5. Arbitrary
// bytes can therefore give NaN, which HandleFire's range check has to cope with.
float GetFloat(const uint8_t* p) {
    return std::bit_cast<float>(static_cast<uint32_t>((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) |
                                                      (uint32_t{p[2]} << 8) | p[3]));
}

// A binary message being built: "$fs", the code, big-endian fields.
struct Binary {
    // Each writer keeps just the low bits of its value and returns the object for chaining;
    // u16(7001) appends 1B 59. The wider writers are built on u8, so the byte order is decided in
    // one place, u16 and up.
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

// A connection and the player on it.
struct TableConnection : StreamConnection {
    struct Bullet {
        int weaponId;
        int64_t cost;
    };
    bool entered = false;
    // Stays set when the player leaves the table, so a connection plays such a fault at most once,
    // even if it enters again.
    bool faulted = false;  // the fault of an entered player has been played
    int64_t userId = 0;
    int seatId = -1;
    int64_t gold = 0;
    // Shots accepted and not yet used up, keyed by the one-byte number the client chose.
    // HandleFire adds, HandleCatch removes, leave_table empties it.
    std::map<int, Bullet> bullets;
    Clock::time_point nextBeat;
};

}  // namespace

// Frames, Tick and posted commands run on the loop thread, so seats, gold, groups and fish ids
// need no lock. Settings, Record and Log take `lock` themselves; calling one with it held would
// deadlock, as the mutex is not recursive.
struct TableServer::Impl : StreamLoop<TableServer::Impl, TableConnection> {
    struct FishGroup {
        std::string track;
        int startFishId;
        int count;
        int enterTime;  // whole server seconds, as the group record carries it
        double lifeSeconds;
        // One flag per fish, indexed by fish id minus startFishId.
        std::vector<bool> caught;
    };

    using Conn = TableConnection;

    Options opt;  // guarded by lock, as are the records
    RequestLog<Request> requests{[](const Request& r) { return r.text.size() + r.bytes.size(); }};
    std::deque<FishGroup> groups;
    int nextFishId = 1;
    // The default value means that nobody has entered yet; the first enter_table starts the timer.
    Clock::time_point nextGroupAt{};
    int64_t startMs = 0;
    Clock::time_point startedAt{};
    std::mt19937 rng;

    Impl() { tickMs = 50; }  // heartbeats and fish groups are due on this beat

    double ServerSeconds() const {
        return std::chrono::duration<double>(Clock::now() - startedAt).count();
    }
    // Wall-clock time at Start plus steady time since, so a change of the system clock during a
    // run does not make the reported time jump.
    int64_t ServerMs() const {
        return startMs + std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - startedAt).count();
    }

    // One frame as the fault mode writes it.
    void QueueFrame(Conn& c, std::vector<uint8_t> frame) {
        // Silent and Split act here, on whatever passes through. The seed and SendRaw call Queue
        // directly and are not affected. Split cuts inside the 4-digit header: a heartbeat leaves
        // as "00", then "00" after splitPauseMs. Queue keeps later writes behind the delayed half,
        // so the stream stays in order.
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

    // Notifies after the lock is released, so a thread in WaitForRequests does not wake only to
    // block on it.
    void Record(Request r) {
        {
            std::lock_guard g(lock);
            requests.Add(std::move(r));
        }
        changed.notify_all();
    }

    // The seed, held while SetHoldSeeds says so; heartbeats start a period later.
    void Greet(Conn& c, const Options& o, bool hold) {
        c.nextBeat = Clock::now() + std::chrono::milliseconds(o.heartbeatMs);
        // The seed goes out as four bare hex digits, with no frame header, compression or
        // scrambling, since the client needs it before it can read frames; 7001 is sent as "1b59".
        // While it is held at the front of the queue, Flush sends nothing behind it, and `seeded`
        // keeps Tick from adding heartbeats.
        const std::string hex = Hex4(static_cast<size_t>(c.seed));
        Queue(c, std::vector<uint8_t>(hex.begin(), hex.end()), 0, hold);
        c.seeded = !hold;
    }

    // The client's group record: the track file, its entry time, its first fish and the dead.
    json FishGroupJson(const FishGroup& g) const {
        // Lists the caught fish by id: in a group starting at 100, caught[2] adds 102. A player
        // who enters late learns from this which fish are already gone.
        json died = json::array();
        for (size_t i = 0; i < g.caught.size(); ++i)
            if (g.caught[i]) died.push_back(g.startFishId + static_cast<int>(i));
        return {{"grpId", g.track}, {"enT", g.enterTime}, {"fishesStartId", g.startFishId}, {"died", std::move(died)}};
    }

    // `result` must be a JSON object (or null), because the action is added to it by key.
    void Reply(Conn& c, const std::string& action, json result) {
        result["action"] = action;
        SendJson(c, {{"cmd", "game"}, {"result", std::move(result)}});
    }

    void Error(Conn& c, const std::string& why) {
        SendJson(c, {{"cmd", "error"}, {"result", {{"code", 1}, {"error", why}}}});
    }

    // Gives the lowest free seat, or -1 when all are taken. A dropped connection still holds its
    // seat until Reap removes it at the end of the pass.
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
        // Set only when `params` is an object. A non-empty action is read through it, so past the
        // "unknown command" check below it is not null.
        const json* params = nullptr;
        if (!cmd.empty() && request.contains("params") && request["params"].is_object()) {
            params = &request["params"];
            if (params->contains("action") && (*params)["action"].is_string()) action = (*params)["action"].get<std::string>();
        }
        // Recorded before anything is refused, so tests also see malformed requests, with an empty
        // cmd. An enter_table request is stored as "game_enter_table", the name CountOf matches.
        Record({c.id, false, text, {}, action.empty() ? cmd : cmd + "_" + action});
        Log("connection " + std::to_string(c.id) + " ==> " + (cmd.empty() ? "(not a request: " + error + ")" : text.substr(0, 200)));
        if (cmd.empty()) return Error(c, error);
        if (cmd != "game" || action.empty()) return Error(c, "unknown command \"" + cmd + "\"");
        if (action == "enter_table") {
            const json* uid = params->contains("userId") ? &(*params)["userId"] : nullptr;
            if (!uid || !uid->is_number_integer()) return Error(c, "enter_table needs a whole \"userId\"");
            // Entering again while seated changes nothing: seat, gold and userId stay, and the
            // reply reports the present state. After leave_table a new entry takes a free seat and
            // starts again from startGold.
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
            // Clearing `entered` frees the seat for FreeSeat. Dropping the bullets means that a
            // catch sent afterwards is refused with reason 1.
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

    // Reads fixed offsets up to byte 31 without checking; HandleBinary has made sure of 32 bytes.
    void HandleFire(Conn& c, const uint8_t* p) {
        const int64_t userId = static_cast<int64_t>(Get64(p + 4));
        const int64_t tableId = static_cast<int64_t>(Get64(p + 12));
        const int seat = p[20], weapon = Get16(p + 21), bullet = p[31];
        const float x = GetFloat(p + 23), y = GetFloat(p + 27);
        const Options o = Settings();
        // The last two decimal digits of the weapon id multiply the price, with 1 as the least.
        // With shotCost 10, weapon 203 costs 30 and weapon 200 costs 10.
        const int64_t cost = int64_t{o.shotCost} * std::max(1, weapon % 100);
        int reason = 0;
        // The first failing check gives the reason: 1 wrong player, table or seat, 4 aim out of
        // range, 3 bullet number still in use, 2 too little gold. The aim test is a negated
        // "inside", so NaN, which fails all comparisons, is refused too.
        if (!c.entered || userId != c.userId || tableId != kTableId || seat != c.seatId) reason = 1;
        // The aim is the share of the UI space, whose origin is its centre.
        else if (!(x >= -0.5f && x <= 0.5f && y >= -0.5f && y <= 0.5f)) reason = 4;
        else if (c.bullets.count(bullet)) reason = 3;
        else if (c.gold < cost) reason = 2;
        if (reason == 0) {
            c.gold -= cost;
            c.bullets[bullet] = {weapon, cost};
        }
        // The shooter gets an answer either way, with the change in gold and the new balance. Gold
        // 100 and cost 30 give -30 and 70; gold 25 gives reason 2, a change of 0 and 25. The other
        // players hear only of accepted shots.
        SendBin(c, Binary(2).u8(bullet).u16(weapon).u8(reason).u64(static_cast<uint64_t>(reason ? 0 : -cost)).u64(
                       static_cast<uint64_t>(c.gold)));
        if (reason == 0)
            BroadcastBin(Binary(3).u8(seat).u8(bullet).u16(weapon).f32(x).f32(y).u64(static_cast<uint64_t>(c.gold)), &c);
    }

    // Finds the group that holds this id and is on screen now, and sets `index` to the fish's
    // place in it; null if there is none, with `index` untouched.
    FishGroup* FindFish(int fishId, size_t& index) {
        const double now = ServerSeconds();
        for (auto& g : groups) {
            // Adding 65535 before the remainder turns an id below the group's start into a large
            // offset. For a group of 5 starting at 100, fish 103 gives 3, while fish 99 gives
            // 65534 and fails the count test.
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
        // The draw comes last, so a catch refused earlier does not use up a random number and
        // shift a run with a fixed rngSeed. Draws are 0 to 99: catchPercent 100 lets them all
        // through, 0 none.
        if (!c.entered || b == c.bullets.end()) reason = 1;
        else if (!(group = FindFish(fishId, index)) || group->caught[index]) reason = 2;
        else if (static_cast<int>(rng() % 100) >= Settings().catchPercent) reason = 3;
        // The bullet is spent whether the catch succeeds or not, which frees its number for a new
        // shot.
        if (b != c.bullets.end()) c.bullets.erase(b);
        if (reason != 0) {
            SendBin(c, Binary(6).u8(bullet).u16(fishId).u8(reason));
            return;
        }
        group->caught[index] = true;
        // The fish's place in its group sets a factor from 2 to 6. With shotCost 10, weapon 203
        // and index 3 the reward is 10 * 3 * 5 = 150.
        const int64_t reward = int64_t{Settings().shotCost} * std::max(1, weapon % 100) * (2 + static_cast<int>(index % 5));
        c.gold += reward;
        // Code 4 is answered with message 5 and a 32-bit amount, code 7 with message 8 and a
        // 64-bit one. The u8(1) is the number of items that follow.
        Binary m(code == 4 ? 5 : 8);
        m.u8(c.seatId).u8(bullet).u16(weapon).u16(fishId).f32(dirx).f32(diry).u8(1).u16(1);
        if (code == 4) m.u32(static_cast<uint32_t>(reward));
        else m.u64(static_cast<uint64_t>(reward));
        // Goes to all entered players, the shooter included, who gets no separate reply for a
        // success.
        BroadcastBin(m, nullptr);
    }

    void HandleBinary(Conn& c, std::vector<uint8_t> payload) {
        const uint8_t code = payload.size() >= 4 ? payload[3] : 0;
        const char* name = code == 1 ? "fire_verify" : code == 4 ? "catch_verify" : code == 7 ? "catch_verify2" : "binary";
        // The least length per code, which is what lets the handlers read by offset; 0 marks an
        // unknown code. Longer messages are accepted. The message is recorded before this is
        // tested, so short and unknown ones are counted too.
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

    // One frame: "$fs" binary or JSON text.
    void OnFrame(Conn& c, std::vector<uint8_t> frame) {
        std::vector<uint8_t> payload(frame.begin() + 4, frame.end());
        // The key is the payload length plus the seed: 32 bytes with seed 7001 give 7033. The sum
        // is unsigned so that overflow wraps instead of being undefined. Client payloads are
        // unscrambled but not inflated, unlike what the server sends, which is compressed.
        HallServer::Scramble(static_cast<int32_t>(static_cast<uint32_t>(payload.size()) + static_cast<uint32_t>(c.seed)),
                             payload.data(), payload.size());
        if (payload.size() >= 3 && payload[0] == 0x24 && payload[1] == 0x66 && payload[2] == 0x73)
            HandleBinary(c, std::move(payload));
        else
            HandleJson(c, std::string(payload.begin(), payload.end()));
    }

    // Heartbeats, the entered players' fault, fish groups.
    void Tick() {
        const auto now = Clock::now();
        const Options o = Settings();
        for (auto& [id, c] : conns) {
            if (c.hangingUp && now >= c.hangUpBy) Drop(c, "told to close");
            if (c.dead || c.hangingUp || !c.seeded || now < c.nextBeat) continue;
            // Counted from now and not from the missed time, so a delayed loop sends one heartbeat
            // and no burst to catch up.
            c.nextBeat = now + std::chrono::milliseconds(o.heartbeatMs);
            // These faults are played once, in place of the first heartbeat due after the player
            // has entered. Split and Silent are left out because QueueFrame applies them to each
            // frame.
            if (c.entered && !c.faulted && o.fault != Fault::None && o.fault != Fault::Split && o.fault != Fault::Silent) {
                c.faulted = true;
                Log("connection " + std::to_string(id) + ": playing the fault " + FaultName(o.fault));
                switch (o.fault) {
                    case Fault::Close:
                        ::shutdown(c.fd, SHUT_WR);
                        // With the sending side shut, nothing queued can go out any more. Reading
                        // goes on until the client closes; the check at the top of this loop ends
                        // the wait after 30 seconds.
                        c.out.clear();
                        c.hangingUp = true;
                        c.hangUpBy = now + std::chrono::seconds(30);
                        continue;
                    case Fault::Garbage: Queue(c, {'z', 'z', '!', '!', 'x', 'x'}); continue;
                    case Fault::BadPayload: {
                        // The header and scrambling are right but the payload was never
                        // compressed, so the client gets through framing and fails only when it
                        // inflates.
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
            // A heartbeat is an empty frame: length zero and no payload.
            QueueFrame(c, {'0', '0', '0', '0'});
        }
        // Groups appear only while someone is seated. The timer is not moved while the table is
        // empty, so an overdue group comes on the first pass after a player enters.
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
        // Starts over before a group would pass the end: at 65533 a group of 5 begins at 1
        // instead. Ids given out thus run from 1 to 65534, which fits the modulus in FindFish.
        if (nextFishId + g.count > 65535) nextFishId = 1;  // fish ids travel as 16 bits
        g.startFishId = nextFishId;
        nextFishId += g.count;
        // Rounded up so that a group does not enter in the past: at 12.3 seconds it enters at 13,
        // and FindFish refuses its fish until then.
        g.enterTime = static_cast<int>(std::ceil(ServerSeconds()));
        g.lifeSeconds = track.lifeSeconds;
        g.caught.assign(static_cast<size_t>(g.count), false);
        // Stores a copy, as `g` is still needed for the push. Only the front is checked for
        // expiry, so a long-lived group can keep finished ones behind it; FindFish tests the time
        // itself.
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

};

TableServer::TableServer() : TableServer(Options()) {}

TableServer::TableServer(Options options) : impl_(std::make_unique<Impl>()) {
    impl_->opt = std::move(options);
    // Reads the seed from impl_->opt because `options` has been moved from. An rngSeed of 0 asks
    // for a random one; any other value repeats the same draws.
    impl_->rng.seed(impl_->opt.rngSeed ? impl_->opt.rngSeed : std::random_device{}());
}

// The loop thread uses impl_, so it must be joined before Impl is destroyed.
TableServer::~TableServer() { Stop(); }

uint16_t TableServer::Start(uint16_t port) {
    // Checked before the clocks are set, since a second Start must not shift the server time under
    // a running loop. The clocks are written before the thread exists and so need no lock.
    if (impl_->loop.joinable()) return impl_->boundPort;
    impl_->startedAt = Clock::now();
    impl_->startMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return impl_->StartLoop(port, "table server ");
}

void TableServer::Stop() { impl_->StopLoop(); }

uint16_t TableServer::port() const { return impl_->boundPort; }

// Takes effect with the next frame or heartbeat. A connection that has already played a fault from
// Tick does not play another.
void TableServer::SetFault(Fault fault) {
    std::lock_guard g(impl_->lock);
    impl_->opt.fault = fault;
}

void TableServer::SetHoldSeeds(bool hold) { impl_->HoldSeeds(hold); }

void TableServer::SendMessage(std::string_view json) {
    // Copies the text, because the command runs later on the loop thread, when the caller's view
    // may be gone. It is framed per connection, as the seeds differ, and reaches players who have
    // not entered too.
    impl_->Post([this, text = std::string(json)] {
        impl_->ForEach([&](Impl::Conn& c) { impl_->QueueFrame(c, CompressedFrame(c.seed, text)); });
    });
}

// The payload is sent as given, so the caller supplies "$fs" and the code itself.
void TableServer::SendBinary(std::vector<uint8_t> payload) {
    impl_->Post([this, payload = std::move(payload)] {
        const std::string_view text(reinterpret_cast<const char*>(payload.data()), payload.size());
        impl_->ForEach([&](Impl::Conn& c) { impl_->QueueFrame(c, CompressedFrame(c.seed, text)); });
    });
}

// Bypasses framing and the Silent and Split faults; the bytes reach each connection exactly as
// passed.
void TableServer::SendRaw(std::vector<uint8_t> bytes) {
    impl_->Post([this, bytes = std::move(bytes)] { impl_->ForEach([&](Impl::Conn& c) { impl_->Queue(c, bytes); }); });
}

void TableServer::SendEmptyFrame() { SendRaw({'0', '0', '0', '0'}); }

void TableServer::CloseConnections() {
    impl_->Post([this] {
        impl_->ForEach([&](Impl::Conn& c) {
            // From here Queue refuses new writes, and Flush drops the connection once its queue is
            // empty. A held seed keeps the queue from emptying, so such a connection stays open
            // until the seeds are released.
            c.closing = true;
            impl_->Flush(c);
        });
    });
}

std::vector<TableServer::Request> TableServer::Requests() const {
    std::lock_guard g(impl_->lock);
    return impl_->requests.All();
}

// Counts only the requests still kept in the log, whereas WaitForRequests goes by the total ever
// seen.
size_t TableServer::CountOf(std::string_view cmd) const {
    std::lock_guard g(impl_->lock);
    return impl_->requests.Count([&](const Request& r) { return r.cmd == cmd; });
}

int TableServer::Accepted() const { return impl_->AcceptedCount(); }
int TableServer::OpenConnections() const { return impl_->OpenCount(); }
int TableServer::LastSeed() const { return impl_->NewestSeed(); }

bool TableServer::WaitForRequests(size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock l(impl_->lock);
    // `n` is a total since the server was constructed, not a number of further requests. The wait
    // returns false if the timeout passes first.
    return impl_->changed.wait_for(l, timeout, [&] { return impl_->requests.total() >= n; });
}

bool TableServer::WaitForAccepted(int n, std::chrono::milliseconds timeout) const {
    return impl_->WaitForAccepted(n, timeout);
}

std::vector<uint8_t> TableServer::Frame(int32_t connectionSeed, std::vector<uint8_t> payload) {
    return HallServer::EncodeFrame(connectionSeed, std::move(payload));
}

// Compresses first and frames second, so the header length and the scrambling key come from the
// compressed size.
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

// Compares against FaultName, so the names are written once; a new fault must be added to this
// list as well as to that switch. An unknown name leaves `out` as it was.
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
