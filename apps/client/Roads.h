#pragma once
#include <cstdint>
#include <cstddef>
#include <string>
#include <string_view>

#include "apps/client/RunOptions.h"
#include "platform/core/Value.h"

namespace client {

// The login road: the login service (empty: the embedded stand-ins) and how long to keep the
// heartbeat once bound.
struct LoginOptions {
    std::string loginUrl;
    double seconds = 10;
    // When set, the hall package (this folder, packed) is opened for its scripts, the Lua host
    // starts on them after the login and the scripts' callbacks bind the user; the road then
    // also needs "user_info" to reach the scripts.
    std::string hallScripts;
};

// `client pack SRC OUT`.
struct PackOptions {
    std::string source;
    std::string output;
};

// `client update`: the content server's base URL (empty: the embedded one).
struct UpdateOptions {
    std::string contentUrl;
};

// `client table`: the table server (empty: the embedded stand-in), how long to keep the
// heartbeat once seated, the user that enters.
struct TableOptions {
    std::string server;
    double seconds = 10;
    int64_t userId = 10001;
};

// `client fish-table`: the table server (empty: the embedded stand-in), how long to play once
// seated, the user that enters.
struct FishTableOptions {
    std::string server;
    double seconds = 5;
    int64_t userId = 10001;
};

int RunDefaultRoad(const RunOptions& options);
// Enters a fishing table and keeps its heartbeat; non-zero when it did not.
int RunTableRoad(const RunOptions& options, const TableOptions& table);
// Plays a table with an automatic shooter and prints fish spawned, shots, hits and catches;
// non-zero when it could not sit down, the server failed it, or no fish came while it played.
int RunFishTableRoad(const RunOptions& options, const FishTableOptions& table);
// Builds the package versions of a content folder; non-zero on failure.
int RunPackRoad(const PackOptions& pack);
// Brings the hall package up to the server's version; 0 once it is ready and verified.
int RunUpdateRoad(const RunOptions& options, const UpdateOptions& update);
// Connects to the hall server, binds, keeps the heartbeat; non-zero when "user_info" never came.
int RunHallRoad(const RunOptions& options, const HallOptions& hall);
// The "cmd" of a server message; empty when the text is not a JSON object (nested within the
// depth limit) whose "cmd" is a string.
std::string MessageCmd(std::string_view text);
// The text of a "RawMsg" event, by reference (the event holds the one copy); empty when none.
const std::string& RawMessageText(const engine::Args& args);
// Longer messages are logged by their head, and never parsed by the roads.
inline constexpr size_t kWholeMessageLine = 64 * 1024;
// Logs in as a guest, connects to the hall server of the reply, binds, keeps the heartbeat;
// non-zero when the login or the connection failed.
int RunLoginRoad(const RunOptions& options, const LoginOptions& login);

}  // namespace client
