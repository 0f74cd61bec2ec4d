#pragma once
// A stand-in fishing table server on loopback, for tests (in-process), the runner and the
// devserver program. It keeps the table wire rules on its own: on accept it sends the 4-hex-digit
// seed; it reads frames whose payloads are scrambled (length + seed) JSON text or binary "$fs"
// messages, and writes zlib-compressed, scrambled payloads and an empty frame ("0000") as its
// heartbeat.
//
// The table: JSON {"cmd": "game", "params": {"action": "enter_table", "userId": N}} seats the
// player (reply {"cmd": "game", "result": {"action": "enter_table", "code": 0, "tableId",
// "seatId", "gold", "serverStartTime", "serverTime", "fishGroups": [...]}}); "leave_table" and
// "sync_time" answer likewise; anything else gets {"cmd": "error", ...}. While players sit, a fish
// group of one of the tracks is pushed every fishGroupMs: {"action": "fish_group", "grpId" (the
// track file), "enT" (whole server seconds since the server's start), "fishesStartId", "died"
// (the ids caught so far)}; "fishGroups" of enter_table lists the groups still swimming. Binary
// fire verify (code 1) is checked (seated, own user, table and seat, aim inside the screen as a
// share of the centred UI space, -0.5 to 0.5, bullet id not in flight, gold for the shot) and
// answered with a fire response (code 2,
// reason 0 when taken) and a fire broadcast (code 3) to the other players. Catch verify (codes 4
// and 7) checks the bullet and that the fish swims, and answers catch success (code 5, or 8 for 7)
// to every player, or catch failed (code 6: reason 1 unknown bullet, 2 no such fish, 3 missed).
//
// One thread runs everything; the methods are thread-safe. Whatever a client sends, the server
// stays up: a bad header closes that connection, a bad request gets an error reply, a client that
// does not read is closed once 16 MiB wait for it. The request record keeps the newest 100,000
// requests (64 MiB at most).
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

class TableServer {
public:
    enum class Fault {
        None,
        Close,        // closes the connection once the player has entered
        Silent,       // sends the seed, then nothing at all
        Garbage,      // once entered, a header that is not hexadecimal
        Split,        // every frame in two writes, cut inside the header
        BadPayload,   // once entered, a frame that does not inflate
        ShortBinary,  // once entered, a catch success shorter than its item count says
    };

    // A track file of the sample content: its fish and how long its last fish swims.
    struct Track {
        std::string name;
        int count = 1;
        double lifeSeconds = 30;
    };
    // The track files under content/packages/BasePackage/Assets/GameRes/Config/tracks.
    static std::vector<Track> SampleTracks();

    struct Options {
        int seed = -1;  // -1: a random seed per connection
        Fault fault = Fault::None;
        int heartbeatMs = 1000;
        int fishGroupMs = 2000;
        std::vector<Track> tracks = SampleTracks();  // drawn at random for each group
        int catchPercent = 50;   // chance that a verified catch succeeds
        uint32_t rngSeed = 0;    // 0: random
        int64_t startGold = 100000;
        int shotCost = 10;       // gold per shot and weapon level (weaponId % 100, at least 1)
        int splitPauseMs = 20;
        std::function<void(const std::string&)> log;
    };

    struct Request {
        int connection;
        bool binary;
        std::string text;            // JSON text, unscrambled
        std::vector<uint8_t> bytes;  // binary payload, unscrambled
        std::string cmd;             // "cmd" or "cmd_action" of JSON; "fire_verify", "catch_verify", "catch_verify2"
    };

    TableServer();
    explicit TableServer(Options options);
    ~TableServer();
    TableServer(const TableServer&) = delete;
    TableServer& operator=(const TableServer&) = delete;

    // Listens on 127.0.0.1 (port 0: a free one) and returns the port. Throws on failure.
    uint16_t Start(uint16_t port = 0);
    void Stop();
    uint16_t port() const;

    void SetFault(Fault fault);
    // While set, new connections get no seed until it is cleared.
    void SetHoldSeeds(bool hold);

    // To every open connection.
    void SendMessage(std::string_view json);
    void SendBinary(std::vector<uint8_t> payload);  // compressed and framed
    void SendRaw(std::vector<uint8_t> bytes);
    void SendEmptyFrame();
    void CloseConnections();

    std::vector<Request> Requests() const;
    size_t CountOf(std::string_view cmd) const;
    int Accepted() const;
    int OpenConnections() const;
    int LastSeed() const;
    // Waits (up to timeout) until n requests or n accepted connections were seen.
    bool WaitForRequests(size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(60)) const;
    bool WaitForAccepted(int n, std::chrono::milliseconds timeout = std::chrono::seconds(60)) const;

    // The wire rules, for tests that build frames by hand.
    static std::vector<uint8_t> Frame(int32_t connectionSeed, std::vector<uint8_t> payload);
    static std::vector<uint8_t> CompressedFrame(int32_t connectionSeed, std::string_view inflated);
    static const char* FaultName(Fault fault);
    static bool ParseFault(std::string_view name, Fault& out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace devserver
