#include "apps/devserver/HallServer.h"

#include <sys/socket.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>

#include "apps/devserver/RequestLog.h"
#include "apps/devserver/StreamLoop.h"
#include "platform/codec/JsonLimits.h"

namespace devserver {

namespace {

nlohmann::json ErrorResult(const std::string& error) { return {{"code", 1}, {"error", error}}; }

// The user id of a "bind_user" request: absent is 0; anything but a whole number that fits 64
// bits is refused with the reason.
bool ReadUserId(const nlohmann::json& request, int64_t& userId, std::string& error) {
    userId = 0;
    auto params = request.find("params");
    if (params == request.end()) return true;
    if (!params->is_object()) {
        error = "\"params\" must be an object";
        return false;
    }
    auto id = params->find("userId");
    if (id == params->end()) return true;
    if (id->is_number_unsigned()) {
        if (id->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
            error = "\"userId\" is out of range";
            return false;
        }
        userId = static_cast<int64_t>(id->get<uint64_t>());
        return true;
    }
    if (id->is_number_integer()) {
        userId = id->get<int64_t>();
        return true;
    }
    error = "\"userId\" must be a whole number";
    return false;
}

}  // namespace

struct HallServer::Impl : StreamLoop<HallServer::Impl, StreamConnection> {
    using Conn = StreamConnection;

    Options opt;  // guarded by lock, as are the records
    RequestLog<Request> requests{[](const Request& r) { return r.text.size() + r.wire.size(); }};
    std::mt19937 rng{std::random_device{}()};

    // The seed, held, paused or in two writes as the options say.
    void Greet(Conn& c, const Options& o, bool hold) {
        c.seeded = !hold;
        std::string text = Hex4(static_cast<size_t>(c.seed));
        std::vector<uint8_t> bytes(text.begin(), text.end());
        bytes.insert(bytes.end(), o.afterSeed.begin(), o.afterSeed.end());
        if (hold) Queue(c, {}, 0, true);
        if (o.seedDelayMs > 0) Queue(c, {}, o.seedDelayMs);
        if (o.splitSeed) WriteSplit(c, std::move(bytes), 2, o.splitPauseMs);
        else Queue(c, std::move(bytes));
    }

    // Closes after what is due has been written; held and paused writes are dropped.
    void CloseWhenWritten(Conn& c) {
        const auto now = Clock::now();
        size_t keep = 0;
        while (keep < c.out.size() && !c.out[keep].held && c.out[keep].at <= now) ++keep;
        for (size_t i = keep; i < c.out.size(); ++i) c.queued -= c.out[i].bytes.size();
        c.out.erase(c.out.begin() + static_cast<std::ptrdiff_t>(keep), c.out.end());
        c.closing = true;
        Flush(c);
    }

    void WriteSplit(Conn& c, std::vector<uint8_t> bytes, size_t cut, int pauseMs) {
        cut = std::min(cut, bytes.size());
        std::vector<uint8_t> first(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        std::vector<uint8_t> rest(bytes.begin() + static_cast<std::ptrdiff_t>(cut), bytes.end());
        Queue(c, std::move(first));
        Queue(c, std::move(rest), pauseMs);
    }

    std::vector<uint8_t> Frame(const Conn& c, std::string_view json) { return EncodeFrame(c.seed, Compress(json)); }

    void Record(Request r) {
        std::lock_guard g(lock);
        requests.Add(std::move(r));
    }

    void SendReply(Conn& c, const Options& o, const std::string& text) {
        std::vector<uint8_t> frame = Frame(c, text);
        switch (o.reply) {
            case HallServer::Reply::Split: WriteSplit(c, std::move(frame), 2, o.splitPauseMs); break;
            case HallServer::Reply::CutAt: {
                // The connection drops inside the frame.
                const size_t n = std::min(o.cutAt, frame.size() - 1);
                frame.resize(n);
                Queue(c, std::move(frame));
                CloseWhenWritten(c);
                Log("connection " + std::to_string(c.id) + ": reply cut after " + std::to_string(n) + " bytes");
                return;
            }
            case HallServer::Reply::Pair: {
                auto second = Frame(c, nlohmann::json{{"cmd", "notice"}, {"result", {{"text", "paired"}}}}.dump());
                frame.insert(frame.end(), second.begin(), second.end());
                Queue(c, std::move(frame));
                break;
            }
            case HallServer::Reply::BadPayload: {
                auto bad = BadFrame(c);
                bad.insert(bad.end(), frame.begin(), frame.end());
                Queue(c, std::move(bad));
                break;
            }
            default: Queue(c, std::move(frame)); break;
        }
        Log("connection " + std::to_string(c.id) + " <== " + text);
    }

    void Reply(Conn& c, const Options& o, const std::string& cmd, const nlohmann::json& request) {
        nlohmann::json result;
        std::string replyCmd = cmd;
        if (cmd == "bind_user") {
            if (o.reply == HallServer::Reply::NoUserInfo) return;
            int64_t userId = 0;
            std::string error;
            if (!ReadUserId(request, userId, error)) {
                SendReply(c, o, nlohmann::json{{"cmd", cmd}, {"result", ErrorResult(error)}}.dump());
                return;
            }
            replyCmd = "user_info";
            result = {{"userId", userId}, {"nickname", "Player" + std::to_string(userId)}, {"gold", 10000}, {"vip", 0}};
            if (o.reply == HallServer::Reply::Bomb) {
                SendReply(c, o, nlohmann::json{{"cmd", replyCmd}, {"result", result}}.dump());
                SendBomb(c);
                return;
            }
        } else if (cmd == "heart_beat") {
            auto now = std::chrono::system_clock::now().time_since_epoch();
            result = {{"time", std::chrono::duration_cast<std::chrono::milliseconds>(now).count()}};
            if (o.reply == HallServer::Reply::Close) {
                Drop(c, "told to close");
                return;
            }
            if (o.reply == HallServer::Reply::Garbage) {
                Queue(c, {'z', 'z', '!', '!', 'x', 'x'});
                Log("connection " + std::to_string(c.id) + ": sent a garbage header");
                return;
            }
        } else {
            result = {{"code", 0}};
        }
        SendReply(c, o, nlohmann::json{{"cmd", replyCmd}, {"result", result}}.dump());
    }

    // Frames that cost little on the wire and much once inflated, all in one write.
    void SendBomb(Conn& c) {
        static const std::vector<uint8_t> payload = [] {
            std::string text = "{\"cmd\":\"bomb\",\"result\":{\"pad\":\"";
            text.append(HallServer::kBombInflatedBytes - text.size() - 3, ' ');
            text += "\"}}";
            return Compress(text);
        }();
        std::vector<uint8_t> all;
        for (int i = 0; i < HallServer::kBombFrames; ++i) {
            auto f = EncodeFrame(c.seed, payload);
            all.insert(all.end(), f.begin(), f.end());
        }
        Queue(c, std::move(all));
        Log("connection " + std::to_string(c.id) + " <== " + std::to_string(HallServer::kBombFrames) + " bomb frames of " +
            std::to_string(payload.size()) + " bytes");
    }

    static std::vector<uint8_t> BadFrame(const Conn& c) {
        std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'};
        return EncodeFrame(c.seed, junk);
    }

    // One request: recorded, then answered; a malformed one gets an error reply.
    void OnFrame(Conn& c, std::vector<uint8_t> wire) {
        std::string text(wire.begin() + 4, wire.end());
        Scramble(static_cast<int32_t>(static_cast<uint32_t>(text.size()) + static_cast<uint32_t>(c.seed)),
                 reinterpret_cast<uint8_t*>(text.data()), text.size());
        Record({c.id, text, std::move(wire)});
        std::string error;
        auto request = engine::ParseJson(text, &error);
        std::string cmd;
        if (!request.is_discarded()) {
            auto it = request.is_object() ? request.find("cmd") : request.end();
            if (!request.is_object()) error = "a request is a JSON object";
            else if (it == request.end() || !it->is_string()) error = "a request needs a \"cmd\" string";
            else cmd = it->get<std::string>();
        }
        Log("connection " + std::to_string(c.id) + " ==> " + (cmd.empty() ? "(not a request: " + error + ")" : cmd));
        const Options o = Settings();
        if (o.reply == HallServer::Reply::Silent) return;
        if (cmd.empty()) SendReply(c, o, nlohmann::json{{"cmd", "error"}, {"result", ErrorResult(error)}}.dump());
        else Reply(c, o, cmd, request);
    }

};

HallServer::HallServer() : HallServer(Options()) {}

HallServer::HallServer(Options options) : impl_(std::make_unique<Impl>()) { impl_->opt = std::move(options); }

HallServer::~HallServer() { Stop(); }

uint16_t HallServer::Start(uint16_t port) { return impl_->StartLoop(port, ""); }

void HallServer::Stop() { impl_->StopLoop(); }

uint16_t HallServer::port() const { return impl_->boundPort; }

void HallServer::SetReply(Reply reply) {
    std::lock_guard g(impl_->lock);
    impl_->opt.reply = reply;
}
void HallServer::SetSeed(int seed) {
    std::lock_guard g(impl_->lock);
    impl_->opt.seed = seed;
}
void HallServer::SetSeedDelay(int ms) {
    std::lock_guard g(impl_->lock);
    impl_->opt.seedDelayMs = ms;
}
void HallServer::SetCutAt(size_t bytes) {
    std::lock_guard g(impl_->lock);
    impl_->opt.cutAt = bytes;
}
void HallServer::SetSplitSeed(bool split) {
    std::lock_guard g(impl_->lock);
    impl_->opt.splitSeed = split;
}
void HallServer::SetAfterSeed(std::vector<uint8_t> bytes) {
    std::lock_guard g(impl_->lock);
    impl_->opt.afterSeed = std::move(bytes);
}

void HallServer::SetRefuse(bool refuse) {
    if (!impl_->loop.joinable()) throw std::logic_error("HallServer::SetRefuse before Start");
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::string error;
    impl_->Post([&] {
        try {
            if (refuse) impl_->CloseListener();
            else if (impl_->listenFd < 0) impl_->OpenListener(impl_->boundPort);
        } catch (const std::exception& e) {
            error = e.what();
        }
        std::lock_guard g(m);
        done = true;
        cv.notify_one();
    });
    // Wait, so a connect made after this call sees the new state.
    std::unique_lock l(m);
    cv.wait(l, [&] { return done; });
    if (!error.empty()) throw std::runtime_error(error);
}

void HallServer::SetHoldSeeds(bool hold) { impl_->HoldSeeds(hold); }

void HallServer::CloseConnections() {
    impl_->Post([this] { impl_->ForEach([&](Impl::Conn& c) { impl_->CloseWhenWritten(c); }); });
}

void HallServer::ResetConnections() {
    impl_->Post([this] {
        impl_->ForEach([&](Impl::Conn& c) {
            linger l{1, 0};
            ::setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
            impl_->Drop(c, "reset");
        });
    });
}

namespace {
// Compressed on the caller's thread, so a message too long for a frame is the caller's error.
std::vector<uint8_t> FramePayload(std::string_view json) {
    auto payload = HallServer::Compress(json);
    if (payload.size() > 0xFFFF)
        throw std::length_error("message of " + std::to_string(json.size()) + " bytes compresses to " +
                                std::to_string(payload.size()) + ", over the frame limit of 65535");
    return payload;
}
}  // namespace

void HallServer::SendMessage(std::string_view json) { SendMessages({std::string(json)}); }

void HallServer::SendMessages(const std::vector<std::string>& jsons) {
    std::vector<std::vector<uint8_t>> payloads;
    for (auto& j : jsons) payloads.push_back(FramePayload(j));
    impl_->Post([this, payloads = std::move(payloads)] {
        impl_->ForEach([&](Impl::Conn& c) {
            std::vector<uint8_t> all;
            for (auto& p : payloads) {
                auto f = EncodeFrame(c.seed, p);
                all.insert(all.end(), f.begin(), f.end());
            }
            impl_->Queue(c, std::move(all));
        });
    });
}

void HallServer::SendMessageSplit(std::string_view json, size_t cut) {
    impl_->Post([this, payload = FramePayload(json), cut] {
        const int pause = impl_->Settings().splitPauseMs;
        impl_->ForEach([&](Impl::Conn& c) { impl_->WriteSplit(c, EncodeFrame(c.seed, payload), cut, pause); });
    });
}

void HallServer::SendBadPayload() {
    impl_->Post([this] { impl_->ForEach([&](Impl::Conn& c) { impl_->Queue(c, Impl::BadFrame(c)); }); });
}

void HallServer::SendEmptyFrame() { SendRaw({'0', '0', '0', '0'}); }

void HallServer::SendRaw(std::vector<uint8_t> bytes) {
    impl_->Post([this, bytes = std::move(bytes)] { impl_->ForEach([&](Impl::Conn& c) { impl_->Queue(c, bytes); }); });
}

std::vector<HallServer::Request> HallServer::Requests() const {
    std::lock_guard g(impl_->lock);
    return impl_->requests.All();
}

size_t HallServer::CountOf(std::string_view cmd) const {
    std::lock_guard g(impl_->lock);
    return impl_->requests.Count([&](const Request& r) {
        auto j = engine::ParseJson(r.text);
        return j.is_object() && j.contains("cmd") && j["cmd"] == cmd;
    });
}

int HallServer::Accepted() const { return impl_->AcceptedCount(); }
int HallServer::OpenConnections() const { return impl_->OpenCount(); }
int HallServer::LastSeed() const { return impl_->NewestSeed(); }

void HallServer::Scramble(int32_t frameSeed, uint8_t* bytes, size_t n) {
    uint32_t s = static_cast<uint32_t>(frameSeed);
    for (size_t i = 0; i < n; ++i) {
        s = ((s * 1103515245u + 12345u) >> 16) & 0x7FFFu;
        bytes[i] = static_cast<uint8_t>(bytes[i] ^ (s % 255u));
    }
}

std::vector<uint8_t> HallServer::Compress(std::string_view text) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("compress failed");
    out.resize(size);
    return out;
}

std::vector<uint8_t> HallServer::EncodeFrame(int32_t connectionSeed, std::vector<uint8_t> payload) {
    if (payload.size() > 0xFFFF) throw std::length_error("frame payload over 65535 bytes");
    Scramble(static_cast<int32_t>(static_cast<uint32_t>(payload.size()) + static_cast<uint32_t>(connectionSeed)),
             payload.data(), payload.size());
    std::string header = Impl::Hex4(payload.size());
    std::vector<uint8_t> frame(header.begin(), header.end());
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

const char* HallServer::ReplyName(Reply reply) {
    switch (reply) {
        case Reply::Normal: return "normal";
        case Reply::Silent: return "silent";
        case Reply::NoUserInfo: return "no-user-info";
        case Reply::Close: return "close";
        case Reply::Garbage: return "garbage";
        case Reply::Split: return "split";
        case Reply::Pair: return "pair";
        case Reply::BadPayload: return "bad-payload";
        case Reply::Bomb: return "bomb";
        case Reply::CutAt: return "cut-at";
    }
    return "?";
}

bool HallServer::ParseReply(std::string_view name, Reply& out) {
    for (Reply r : {Reply::Normal, Reply::Silent, Reply::NoUserInfo, Reply::Close, Reply::Garbage, Reply::Split, Reply::Pair,
                    Reply::BadPayload, Reply::Bomb, Reply::CutAt}) {
        if (name == ReplyName(r)) {
            out = r;
            return true;
        }
    }
    return false;
}

}  // namespace devserver
