#pragma once
// A stand-in hall server on loopback, for tests (in-process) and for the devserver program.
// It keeps the hall wire rules on its own (it shares no code with the client's framing):
// on accept it sends the 4-hex-digit seed, then reads frames (4 hex digits of length, payload
// scrambled with length + seed) and answers {"cmd", "result"} JSON, zlib-compressed and
// scrambled: "bind_user" with "user_info", "heart_beat" with "heart_beat", anything else with
// {"code": 0}. It can be told to misbehave, per reply or by direct injection.
//
// One thread runs everything (accept, reads, timed writes); the methods are thread-safe and
// hand their work to it. It stays up whatever a client does: writes never block (each
// connection queues what its client has not taken yet, and one that lets 16 MiB pile up is
// closed), a malformed request gets an {"cmd": "error"} reply (a bad "bind_user" its own error
// reply), a connection whose handling fails is closed, and when descriptors run out a waiting
// connection is closed unanswered instead of the loop spinning. The request record keeps the
// newest 100,000 requests (64 MiB at most).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

class HallServer {
public:
    enum class Reply {
        Normal,
        Silent,      // reads every request, answers none
        NoUserInfo,  // answers everything but "bind_user"
        Close,       // closes the connection instead of answering "heart_beat"
        Garbage,     // answers "heart_beat" with a header that is not hexadecimal
        Split,       // every reply in two writes, cut inside the header
        Pair,        // every reply followed by a second message in the same write
        BadPayload,  // a frame that does not inflate before every reply
        Bomb,        // after "user_info", kBombFrames frames of about 16 KB inflating to 15 MiB each
        CutAt,       // every reply's first cutAt bytes (always short of the whole frame), then closes
    };
    static constexpr int kBombFrames = 20;
    static constexpr size_t kBombInflatedBytes = size_t{15} << 20;

    struct Options {
        int seed = -1;                   // -1: a random seed per connection
        Reply reply = Reply::Normal;
        int seedDelayMs = 0;             // wait before sending the seed
        bool splitSeed = false;          // the seed in two writes
        std::vector<uint8_t> afterSeed;  // bytes sent in the same write as the seed
        int splitPauseMs = 30;           // pause between the parts of a split write
        size_t cutAt = 0;                // bytes of a reply that Reply::CutAt sends
        std::function<void(const std::string&)> log;  // one line per event, when set
    };

    struct Request {
        int connection;             // 1 for the first accepted connection
        std::string text;           // the unscrambled payload
        std::vector<uint8_t> wire;  // the frame as it arrived
    };

    HallServer();
    explicit HallServer(Options options);
    ~HallServer();
    HallServer(const HallServer&) = delete;
    HallServer& operator=(const HallServer&) = delete;

    // Listens on 127.0.0.1 (port 0: a free one) and returns the port. Throws on failure.
    uint16_t Start(uint16_t port = 0);
    void Stop();
    uint16_t port() const;

    // Changes that apply from the next event on.
    void SetReply(Reply reply);
    void SetSeed(int seed);
    void SetSeedDelay(int ms);
    void SetSplitSeed(bool split);
    void SetCutAt(size_t bytes);
    void SetAfterSeed(std::vector<uint8_t> bytes);
    // Closes the listening socket (connections are refused) or opens it again on the same port.
    void SetRefuse(bool refuse);
    // While set, connections accepted from then on get no seed (nor anything after it) until
    // it is cleared, which sends the held seeds.
    void SetHoldSeeds(bool hold);

    // To every open connection, after whatever it was sent before (the seed included).
    void CloseConnections();
    // Aborts every connection with a reset instead of an orderly close.
    void ResetConnections();
    void SendMessage(std::string_view json);
    // Throws std::length_error when a message compresses to more than a frame holds.
    void SendMessages(const std::vector<std::string>& jsons);  // all frames in one write
    void SendMessageSplit(std::string_view json, size_t cut);  // two writes, a pause between
    void SendBadPayload();                                     // a frame that does not inflate
    void SendEmptyFrame();                                     // "0000"
    void SendRaw(std::vector<uint8_t> bytes);

    std::vector<Request> Requests() const;
    size_t CountOf(std::string_view cmd) const;  // requests whose "cmd" is cmd
    int Accepted() const;
    int OpenConnections() const;
    int LastSeed() const;  // seed of the newest connection; -1 before any

    // The wire rules, for tests that build frames by hand.
    static void Scramble(int32_t frameSeed, uint8_t* bytes, size_t n);
    static std::vector<uint8_t> Compress(std::string_view text);
    static std::vector<uint8_t> EncodeFrame(int32_t connectionSeed, std::vector<uint8_t> payload);
    static const char* ReplyName(Reply reply);
    static bool ParseReply(std::string_view name, Reply& out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace devserver
