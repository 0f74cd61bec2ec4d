// The client runner: runs the engine headless along a road and prints each step it takes.
//
// A road is one entry of Roads() below: its name, what it does, the runner options it uses, its
// own options and how it runs. A runner option is one entry of RunnerOptionList(). Options are
// read as text and checked here, so every mistake gets one plain line and exit code 2.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "apps/client/ChaosHooks.h"
#include "apps/client/ChaosRunner.h"
#include "apps/client/Console.h"
#include "apps/client/FetchRoad.h"
#include "apps/client/FishStartStep.h"
#include "apps/client/FrameOutputs.h"
#include "apps/client/HallScriptsStep.h"
#include "apps/client/Interrupt.h"
#include "apps/client/MahjongAppStep.h"
#include "apps/client/NativeStep.h"
#include "apps/client/Roads.h"
#include "apps/client/SetupError.h"
#include "platform/core/Application.h"
#include "services/config/ClientSettings.h"

namespace fs = std::filesystem;

namespace {

using client::SetupError;

// Help text only: Run returns client::kExitDone, kExitFailed, kExitSetup or Interrupt::ExitCode(),
// so a changed code has to be changed here as well. It is the footer of the program's help and of
// each road's help.
constexpr const char* kExitCodes =
    "Exit codes: 0 the road completed; 1 the road failed; 2 bad arguments or set-up (settings, data folder, log "
    "file); 130 stopped by SIGINT; 143 stopped by SIGTERM. A first signal stops at the next frame and cleans up, a "
    "second one stops at once.";

// The runner's options as typed, before they are checked.
struct RunnerArgs {
    // Kept as text so that an empty string means "not typed" and a bad number gets the checks' own
    // message. An option may be registered on the program and again on a road, and both
    // registrations write to the same field here.
    std::string frames, data, appData, streamingAssets, settings, host, screenshot, screenshotFrames;
    bool window = false;
    bool fast = false;
};

// Tells Run how to register one option on a given CLI::App. Run calls add for the program itself
// and again for each road that uses the bit, and keeps the returned CLI::Option to ask its count()
// after parsing.
struct RunnerOption {
    unsigned bit;
    const char* name;
    // CLI11 keeps a reference to the RunnerArgs field it is given, so the struct must outlive the
    // parse; Run holds it as a local for its whole length.
    std::function<CLI::Option*(CLI::App&, RunnerArgs&)> add;
};

// One bit per option, so that Road::uses can be a plain mask. kAll is the sum of the ten bits, 1 +
// 2 + ... + 512 = 1023. An eleventh option would take 1024 and kAll would have to become 2047, or
// the default road would refuse the new option as one it does not use.
enum : unsigned {
    kFrames = 1,
    kFast = 2,
    kData = 4,
    kAppData = 8,
    kStreaming = 16,
    kSettings = 32,
    kHost = 64,
    kScreenshot = 128,
    kScreenshotFrames = 256,
    kWindow = 512,
    kOutputs = kScreenshot | kScreenshotFrames | kWindow,
    kAll = 1023
};

// Built at the first call and shared after that. The lambdas run later, at registration, so the
// folder defaults shown in the help are read from Application at that moment, before
// ApplyRunnerArgs can change them.
const std::vector<RunnerOption>& RunnerOptionList() {
    static const std::vector<RunnerOption> list{
        {kFrames, "--frames",
         [](CLI::App& app, RunnerArgs& a) {
             // default_str changes only what the help shows. When the option is not typed the
             // field stays empty, and ApplyRunnerArgs then leaves RunOptions at its own value. The
             // same holds for the other options with a default text in this list.
             return app.add_option("--frames", a.frames, "At most N frames on the default road")
                 ->type_name("N")
                 ->default_str("no bound: until its steps are done");
         }},
        {kFast, "--fast",
         [](CLI::App& app, RunnerArgs& a) {
             return app.add_flag("--fast", a.fast, "A virtual clock of 60 frames a second instead of the real clock");
         }},
        {kData, "--data",
         [](CLI::App& app, RunnerArgs& a) {
             return app.add_option("--data", a.data, "The persistent data folder, created when missing")
                 ->type_name("DIR")
                 ->default_str(engine::Application::persistentDataPath());
         }},
        {kAppData, "--app-data",
         [](CLI::App& app, RunnerArgs& a) {
             return app.add_option("--app-data", a.appData, "The installed application's data folder, created when missing")
                 ->type_name("DIR")
                 ->default_str(engine::Application::dataPath());
         }},
        {kStreaming, "--streaming-assets",
         [](CLI::App& app, RunnerArgs& a) {
             return app.add_option("--streaming-assets", a.streamingAssets, "The folder of content shipped with the application")
                 ->type_name("DIR")
                 ->default_str(engine::Application::streamingAssetsPath());
         }},
        {kSettings, "--settings",
         [](CLI::App& app, RunnerArgs& a) {
             return app.add_option("--settings", a.settings, "The client settings file")
                 ->type_name("FILE")
                 ->default_str(services::ClientSettings::DefaultPath());
         }},
        {kHost, "--host",
         [](CLI::App& app, RunnerArgs& a) {
             return app.add_option("--host", a.host, "The native host: desktop, or a JSON script of its answers")
                 ->type_name("desktop|FILE")
                 ->default_str("desktop");
         }},
        {kScreenshot, "--screenshot",
         [](CLI::App& app, RunnerArgs& a) {
             return app.add_option("--screenshot", a.screenshot, "Write PNGs of each camera's output (and the screen) into DIR")
                 ->type_name("DIR")
                 ->default_str("none");
         }},
        {kScreenshotFrames, "--screenshot-frames",
         [](CLI::App& app, RunnerArgs& a) {
             return app.add_option("--screenshot-frames", a.screenshotFrames, "Frames to capture with --screenshot")
                 ->type_name("N,M,...")
                 ->default_str("every " + std::to_string(client::FrameOutputs::kDefaultEvery) + "th frame");
         }},
        {kWindow, "--window",
         [](CLI::App& app, RunnerArgs& a) {
             return app.add_flag("--window", a.window, "Show the screen in a desktop window; closing it quits");
         }},
    };
    return list;
}

// One way to run the program. Run uses the members in this order: addOptions before parsing, the
// check it returned after parsing, then run. The entry with the empty name gets no subcommand, so
// its addOptions is not called.
struct Road {
    const char* name;  // empty: the default road
    const char* summary;
    // Used twice: the options named here are registered on the road's subcommand, and any other
    // runner option that was typed is refused with a line naming it.
    unsigned uses;  // the runner options it reads
    // Adds the road's own options; returns a check run after parsing (throws SetupError).
    std::function<std::function<void()>(CLI::App&)> addOptions;
    // The returned number is not passed on as it is: Run reduces it to done, set-up or failed.
    std::function<int(const client::RunOptions&)> run;
};

// ---- checks of typed values ----

std::optional<double> Number(const std::string& text) {
    // Reads the whole text as one finite number or returns nullopt. The callers add their own
    // range and their own message, so no exception of std::stod reaches them.
    if (text.empty()) return std::nullopt;
    try {
        size_t used = 0;
        double v = std::stod(text, &used);
        // stod stops at the first character it cannot use: "10abc" gives 10 with used at 2 of 5
        // characters and is refused here. "inf" and "nan" parse in full, so isfinite has to refuse
        // them. A number too large for a double, such as "1e999", throws and ends in the catch.
        if (used != text.size() || !std::isfinite(v)) return std::nullopt;
        return v;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Reads a whole number and throws SetupError naming the option when the text is not one or lies
// below min. Empty text fails too, since Number returns nullopt for it.
int64_t WholeAtLeast(const std::string& name, const std::string& text, int64_t min) {
    const auto v = Number(text);
    // Number alone would also take "1e3", "5.0", "-1" or "0x10"; the character test refuses these,
    // while "+5" passes. The limit of 9.0e18 lies below the int64_t maximum of about 9.22e18, so
    // the cast at the end cannot overflow.
    const bool whole = v && text.find_first_not_of("+0123456789") == std::string::npos && *v <= 9.0e18;
    if (!whole || *v < static_cast<double>(min))
        throw SetupError(name + " wants a whole number of at least " + std::to_string(min) + ", got \"" + text + "\"");
    return static_cast<int64_t>(*v);
}

// Fractions are welcome here, so "2.5" gives 2.5. Both ends of the range are included: "0" and
// "1000000" pass, "-1" and "1000001" throw.
double SecondsAtLeastZero(const std::string& name, const std::string& text) {
    const auto v = Number(text);
    if (!v || *v < 0 || *v > 1.0e6)
        throw SetupError(name + " wants a number of seconds from 0 to 1000000, got \"" + text + "\"");
    return *v;
}

// ---- the roads ----

client::HallOptions g_hall;
// CLI11 writes typed values straight into these option objects during the parse, and the check and
// run lambdas read them afterwards, so they have to outlive Roads(). A field whose option is not
// typed keeps its initial value, except where a check fills it from its own default text.
client::LoginOptions g_login;
client::PackOptions g_pack;
client::UpdateOptions g_update;
client::TableOptions g_table;
client::FishTableOptions g_fishTable;
client::FetchOptions g_fetch;
client::ChaosOptions g_chaos;

// The default road must stay the first entry: Run starts with index 0 as the chosen road and moves
// away from it only when a subcommand was parsed.
std::vector<Road> Roads() {
    std::vector<Road> roads;
    roads.push_back(
        {"", "", kAll, [](CLI::App&) { return std::function<void()>(); },
         [](const client::RunOptions& o) {
             // The default road boots the mahjong app, which updates the hall package from the
             // embedded content server and starts its scripts, boots the fishing side to its
             // game, fetches sample files for the hall's scripts, and ends with the login road,
             // with the hall's scripts, on the embedded stand-ins. The fetch comes late so that the frames of the steps before
             // it stay where runs with faults at given frames expect them.
             if (int rc = client::RunDefaultRoad(o); rc != 0 || client::Interrupt::Requested()) return rc;
             // Each step runs only if the one before returned 0 and no signal has come. After a
             // signal rc may still be 0; returning it is enough, because Run looks at the
             // interrupt before it looks at the code.
             if (int rc = client::RunNativeStep(o); rc != 0 || client::Interrupt::Requested()) return rc;
             if (int rc = client::RunMahjongAppStep(o); rc != 0 || client::Interrupt::Requested()) return rc;
             if (int rc = client::RunFishStartStep(o); rc != 0 || client::Interrupt::Requested()) return rc;
             if (int rc = client::RunFetchSamples(o); rc != 0 || client::Interrupt::Requested()) return rc;
             // The last step needs no test after it, so its code is the road's code. It gets its
             // own LoginOptions rather than g_login, which only the login road fills and reads.
             return client::RunLoginRoad(o, client::LoginOptions{"", 3, client::HallScriptsStep::DefaultPackageDir()});
         }});
    // Without kFrames and kFast in its mask, this road answers --frames or --fast with a set-up
    // error instead of ignoring them.
    roads.push_back(
        {"hall", "Connect to the hall server, bind, keep the heartbeat, disconnect",
         kData | kAppData | kStreaming | kSettings | kOutputs,
         [](CLI::App& app) {
             // Static because CLI11 holds references to these strings and the returned check reads
             // them after this lambda has ended. As plain locals they would be gone by the time of
             // the parse.
             static std::string seconds = "10", userId = "10001";
             app.add_option("--server", g_hall.server, "HOST:PORT of the hall server")
                 ->type_name("HOST:PORT")
                 ->default_str("the embedded stand-in");
             app.add_option("--seconds", seconds, "Seconds to keep the heartbeat after user_info")->type_name("S")->default_str("10");
             app.add_option("--user-id", userId, "User id sent with every request")->type_name("N")->default_str("10001");
             // The help shows the value the field holds at registration, before any typed code can
             // replace it.
             app.add_option("--author-code", g_hall.authorCode, "Author code that bind_user presents")
                 ->type_name("TEXT")
                 ->default_str(g_hall.authorCode);
             return std::function<void()>([] {
                 // The check runs even when nothing was typed, so the text "10" above becomes
                 // g_hall.seconds = 10 and replaces the field's initial value. A new default
                 // therefore has to change both the static string and the default_str text.
                 g_hall.seconds = SecondsAtLeastZero("--seconds", seconds);
                 g_hall.userId = WholeAtLeast("--user-id", userId, 1);
             });
         },
         [](const client::RunOptions& o) { return client::RunHallRoad(o, g_hall); }});
    // Has no kOutputs in its mask, unlike fish-table below: --screenshot, --screenshot-frames and
    // --window are refused for this road.
    roads.push_back(
        {"table", "Enter a fishing table, fire now and then, keep the heartbeat, leave",
         kData | kAppData | kStreaming | kSettings,
         [](CLI::App& app) {
             static std::string seconds = "10", userId = "10001";
             app.add_option("--server", g_table.server, "HOST:PORT of the fishing table server")
                 ->type_name("HOST:PORT")
                 ->default_str("the embedded stand-in");
             app.add_option("--seconds", seconds, "Seconds to keep the heartbeat at the table")->type_name("S")->default_str("10");
             app.add_option("--user-id", userId, "The player's user id")->type_name("N")->default_str("10001");
             return std::function<void()>([] {
                 g_table.seconds = SecondsAtLeastZero("--seconds", seconds);
                 g_table.userId = WholeAtLeast("--user-id", userId, 1);
             });
         },
         [](const client::RunOptions& o) { return client::RunTableRoad(o, g_table); }});
    // Keeps its values in g_fishTable, apart from g_table, so the two table roads can have
    // different defaults: 5 seconds here, 10 there.
    roads.push_back(
        {"fish-table", "Play a fishing table with an automatic shooter; print fish, shots, hits and catches",
         kData | kAppData | kStreaming | kSettings | kOutputs,
         [](CLI::App& app) {
             static std::string seconds = "5", userId = "10001";
             app.add_option("--server", g_fishTable.server, "HOST:PORT of the fishing table server")
                 ->type_name("HOST:PORT")
                 ->default_str("the embedded stand-in");
             app.add_option("--seconds", seconds, "Seconds to play once seated")->type_name("S")->default_str("5");
             app.add_option("--user-id", userId, "The player's user id")->type_name("N")->default_str("10001");
             return std::function<void()>([] {
                 g_fishTable.seconds = SecondsAtLeastZero("--seconds", seconds);
                 g_fishTable.userId = WholeAtLeast("--user-id", userId, 1);
             });
         },
         [](const client::RunOptions& o) { return client::RunFishTableRoad(o, g_fishTable); }});
    // The URL goes into g_login as typed; only the seconds need a check here.
    roads.push_back(
        {"login", "Log in as a guest, connect to the hall server, keep the heartbeat",
         kData | kAppData | kStreaming | kSettings | kOutputs,
         [](CLI::App& app) {
             static std::string seconds = "10";
             app.add_option("--login-url", g_login.loginUrl, "Login service base URL (https, or http on a loopback host)")
                 ->type_name("URL")
                 ->default_str("the embedded stand-ins");
             app.add_option("--seconds", seconds, "Seconds to keep the heartbeat after user_info")->type_name("S")->default_str("10");
             return std::function<void()>([] { g_login.seconds = SecondsAtLeastZero("--seconds", seconds); });
         },
         [](const client::RunOptions& o) { return client::RunLoginRoad(o, g_login); }});
    // The mask is 0, so any runner option typed with this road is refused. ApplyRunnerArgs still
    // runs, on empty arguments, and its result is ignored by the run lambda.
    roads.push_back(
        {"pack", "Build the package versions of a content folder into OUT", 0,
         [](CLI::App& app) {
             app.add_option("SRC", g_pack.source,
                            "The content folder, its packages folder or one package folder (with its package.json)");
             app.add_option("OUT", g_pack.output, "Output folder, servable as a content server");
             return std::function<void()>([] {
                 // SRC and OUT are not marked as required for CLI11, so a missing one reaches this
                 // check and gets its message. Positionals fill in order: with a single argument
                 // SRC is set and OUT is the missing one.
                 if (g_pack.source.empty() || g_pack.output.empty())
                     throw SetupError(std::string("pack wants SRC and OUT; missing: ") +
                                      (g_pack.source.empty() ? "SRC and OUT" : "OUT"));
             });
         },
         [](const client::RunOptions&) { return client::RunPackRoad(g_pack); }});
    roads.push_back(
        {"update", "Bring the hall package up to the content server's version", kFast | kData | kAppData | kStreaming,
         [](CLI::App& app) {
             app.add_option("--content-url", g_update.contentUrl, "Content server base URL")
                 ->type_name("URL")
                 ->default_str("the embedded one, serving the packed samples");
             // Nothing here needs a check after parsing. Run tests the function before calling it,
             // so an empty one is allowed.
             return std::function<void()>();
         },
         [](const client::RunOptions& o) { return client::RunUpdateRoad(o, g_update); }});
    roads.push_back(
        {"fetch", "Download one file with resume, a line per 10 % and its end", kFast | kData | kAppData | kStreaming | kSettings,
         [](CLI::App& app) {
             app.add_option("URL", g_fetch.url, "The file's URL");
             app.add_option("--type", g_fetch.type, "How the file is finished: zip, ab, text, res or apk")
                 ->type_name("TYPE")
                 ->default_str("res");
             app.add_option("--md5", g_fetch.md5, "The file's MD5, 32 hex digits (needed for ab)")->type_name("HEX");
             app.add_option("--into", g_fetch.into, "Folder to finish into")->type_name("DIR")->default_str("the download folder");
             return std::function<void()>([] {
                 // Runs before ApplyRunnerArgs, so a missing URL or a wrong type stops the program
                 // before any folder is created.
                 if (g_fetch.url.empty()) throw SetupError("fetch wants URL");
                 const std::string t = g_fetch.type;
                 // The comparison is exact: "zip" passes, "ZIP" or "zip " does not. A type added
                 // to the list must be added to this test, to the message and to the help text.
                 if (t != "zip" && t != "ab" && t != "text" && t != "res" && t != "apk")
                     throw SetupError("--type wants zip, ab, text, res or apk, got \"" + t + "\"");
             });
         },
         [](const client::RunOptions& o) { return client::RunFetchRoad(o, g_fetch); }});
    roads.push_back(
        {"chaos", "Child runs of a road, each under faults drawn from a seed, and the checks after each", kData,
         [](CLI::App& app) {
             // A jobs or bound value of 0 is passed on to ChaosRunner as 0, so both checks below
             // allow it. The number of runs has to be at least 1.
             static std::string runs = "10", seed = "1", jobs = "0", bound = "0";
             app.add_option("--runs", runs, "Child runs")->type_name("N")->default_str("10");
             app.add_option("--seed", seed, "Seed of the first run; run i draws from seed + i")->type_name("S")->default_str("1");
             app.add_option("--road", g_chaos.road, "The road each run takes: hall, login, update, table")
                 ->type_name("NAME")
                 ->default_str("the default road");
             app.add_option("--jobs", jobs, "Child runs at a time")->type_name("J")->default_str("half the cores");
             app.add_option("--faults", g_chaos.faults, "These faults instead of the drawn ones, e.g. \"login:fail@0x1 local:kill@90\"")
                 ->type_name("LIST");
             app.add_option("--bound", bound, "Seconds after which a child run counts as a hang (0: the road's own)")
                 ->type_name("S")
                 ->default_str("180, 330 for update");
             app.add_flag("--keep", g_chaos.keep, "Keep the folders of runs that kept every invariant");
             return std::function<void()>([] {
                 g_chaos.runs = static_cast<int>(WholeAtLeast("--runs", runs, 1));
                 g_chaos.seed = static_cast<uint64_t>(WholeAtLeast("--seed", seed, 0));
                 g_chaos.jobs = static_cast<int>(WholeAtLeast("--jobs", jobs, 0));
                 g_chaos.boundSeconds = SecondsAtLeastZero("--bound", bound);
                 // Also runs when --road was not typed, so KnownRoad has to accept the value
                 // g_chaos.road starts with as well as the names in the message.
                 if (!client::ChaosRunner::KnownRoad(g_chaos.road))
                     throw SetupError("--road wants hall, login, update or table, got \"" + g_chaos.road + "\"");
             });
         },
         [](const client::RunOptions& o) {
             // The data folder is a runner option, known only once ApplyRunnerArgs has filled
             // RunOptions, so it is copied here and not in the check above. It is the text as
             // typed, empty when --data was not given.
             g_chaos.data = o.dataDir;
             return client::ChaosRunner::Run(g_chaos);
         }});
    return roads;
}

// Returns the absolute path of a folder, made first when create is set, and throws SetupError
// naming the flag otherwise. The absolute form keeps the setting valid if the working directory
// changes later.
std::string Folder(const std::string& flag, const std::string& dir, bool create) {
    std::error_code ec;
    if (create) fs::create_directories(dir, ec);
    // Must come before is_directory, which reuses ec. A folder that already exists is no error for
    // create_directories, and without create ec is still clear here.
    if (ec) throw SetupError("cannot create the " + flag + " folder " + dir + ": " + ec.message());
    // The error_code overload does not throw: a missing path and a path to a plain file both give
    // false and so the same message.
    if (!fs::is_directory(dir, ec)) throw SetupError(flag + " is not a folder: " + dir);
    return fs::absolute(dir).string();
}

// Applies the checked runner options; SetupError on the first that cannot be.
client::RunOptions ApplyRunnerArgs(const RunnerArgs& a) {
    // RunOptions starts with its own defaults, and fields such as frames and host are replaced
    // only when something was typed.
    client::RunOptions o;
    o.fast = a.fast;
    if (!a.frames.empty()) o.frames = static_cast<int>(WholeAtLeast("--frames", a.frames, 1));
    // These setters change settings of the whole process, so they have to come before the road
    // runs. A folder created here stays even when a later option is refused.
    if (!a.data.empty()) engine::Application::SetPersistentDataPath(Folder("--data", a.data, true));
    if (!a.appData.empty()) engine::Application::SetDataPath(Folder("--app-data", a.appData, true));
    // Not created when missing, unlike the two folders above: it has to hold shipped content
    // already, and an empty new folder would only hide a mistyped path.
    if (!a.streamingAssets.empty())
        engine::Application::SetStreamingAssetsPath(Folder("--streaming-assets", a.streamingAssets, false));
    // Kept as typed, while Application received the absolute path. An empty string here tells a
    // road that no folder was named.
    o.dataDir = a.data;
    o.settingsFile = a.settings;
    if (!a.host.empty()) o.host = a.host;
    client::FrameOutputOptions outputs;
    outputs.screenshotDir = a.screenshot;
    outputs.window = a.window;
    // Cuts the list at its commas. For "10,20" the first turn takes positions 0 to 1 and moves at
    // to 3, the second takes "20" and moves at to 6, past the size of 5, which ends the loop.
    // "10,,20" has an empty piece, which WholeAtLeast refuses; "10," ends after the 10. An empty
    // list makes no turn.
    for (size_t at = 0; at < a.screenshotFrames.size();) {
        size_t comma = a.screenshotFrames.find(',', at);
        if (comma == std::string::npos) comma = a.screenshotFrames.size();
        outputs.screenshotFrames.push_back(
            static_cast<int>(WholeAtLeast("--screenshot-frames", a.screenshotFrames.substr(at, comma - at), 1)));
        at = comma + 1;
    }
    // The two options may come in any order on the command line, so this can be tested only after
    // parsing.
    if (!outputs.screenshotFrames.empty() && outputs.screenshotDir.empty())
        throw SetupError("--screenshot-frames needs --screenshot DIR");
    // Called even when no picture or window was asked for; the options are then empty.
    if (!client::FrameOutputs::Configure(outputs)) throw SetupError("the screenshots or the window cannot be set up");
    if (!a.settings.empty()) {
        std::error_code ec;
        // Tested apart from Load so that a mistyped name is reported as a missing file and not as
        // settings that cannot be loaded. The error_code overload makes a failed lookup false
        // instead of an exception.
        if (!fs::is_regular_file(a.settings, ec)) throw SetupError("--settings: no such file: " + a.settings);
        if (!services::ClientSettings::Load(a.settings)) throw SetupError("cannot load the client settings " + a.settings);
    }
    return o;
}

// Registers the options, parses, finds the road, refuses unused options, checks the values,
// applies them and runs the road. A failure up to the road's start gives the set-up code if it is
// a parse error or a SetupError; other exceptions after the parse give the failed code. A signal's
// code takes precedence over both.
int Run(int argc, char** argv) {
    CLI::App app{"Game hall client runner (headless). Without a road's name it runs the default road on the "
                 "embedded stand-ins: the engine, the native layer, the mahjong app's boot and update, the fishing "
                 "side's start-up to its game, the sample downloads, and the login with the hall's scripts."};
    app.footer(kExitCodes);
    RunnerArgs args;
    std::vector<std::pair<unsigned, CLI::Option*>> given;  // every registration, to tell what was typed
    // Registered on the program itself first, so runner options can stand before a road's name or
    // without one.
    for (const auto& opt : RunnerOptionList()) given.emplace_back(opt.bit, opt.add(app, args));

    std::vector<Road> roads = Roads();
    // commands and checks are indexed like roads. The default road's places stay null and empty,
    // which is why both are tested before use.
    std::vector<CLI::App*> commands(roads.size(), nullptr);
    std::vector<std::function<void()>> checks(roads.size());
    for (size_t i = 0; i < roads.size(); ++i) {
        const Road& road = roads[i];
        if (!*road.name) continue;
        CLI::App* sub = app.add_subcommand(road.name, road.summary);
        sub->footer(kExitCodes);
        // Called once per named road, whichever one is typed later, since the parser has to know
        // all subcommands before it parses.
        checks[i] = road.addOptions(*sub);
        // The runner options a road uses may also follow its name.
        for (const auto& opt : RunnerOptionList())
            if (road.uses & opt.bit) given.emplace_back(opt.bit, opt.add(*sub, args));
        // For "hall --fast" the subcommand does not know --fast and hands it to the program, where
        // it is counted; the test below then says that hall does not use it. Without this CLI11
        // would reject it as an unexpected argument.
        sub->fallthrough();  // so that an option the road does not use gets the line below
        commands[i] = sub;
    }

    try {
        // Asking for help also leaves parse as an exception. Both help types derive from
        // ParseError, so their handlers have to come before the general one, or help would be
        // printed as a mistake with the set-up code.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e) == 0 ? client::kExitDone : client::kExitSetup;
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e) == 0 ? client::kExitDone : client::kExitSetup;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "client: %s\nclient: see client --help\n", e.what());
        return client::kExitSetup;
    }

    size_t chosen = 0;
    // If no subcommand was parsed, chosen stays 0, the default road.
    for (size_t i = 0; i < roads.size(); ++i)
        if (commands[i] && commands[i]->parsed()) chosen = i;
    const Road& road = roads[chosen];
    const std::string roadName = *road.name ? road.name : "the default road";
    try {
        // Adds up the counts of all registrations of one option, so "--data d hall" and "hall
        // --data d" are treated alike. The registrations on roads that were not typed count 0.
        for (const auto& opt : RunnerOptionList()) {
            size_t count = 0;
            for (const auto& [bit, o] : given)
                if (bit == opt.bit) count += o->count();
            if (count > 0 && !(road.uses & opt.bit)) throw SetupError(roadName + " does not use " + opt.name);
        }
        // The road's own values are checked before ApplyRunnerArgs creates folders or sets up
        // outputs, so a mistake in them leaves nothing behind.
        if (checks[chosen]) checks[chosen]();
        client::RunOptions options = ApplyRunnerArgs(args);
        client::ChaosHooks::BeforeRoad();
        // Calls AfterRoad on every way out of the block below, by return or by exception. It is
        // declared after BeforeRoad, so a SetupError thrown earlier does not reach AfterRoad. When
        // the road throws, the destructor runs before the catch block prints its line.
        struct ChaosReport {
            ~ChaosReport() { client::ChaosHooks::AfterRoad(); }
        } chaosReport;
        int rc = road.run(options);
        // Tested before rc, because a road stopped by a signal may return 0. Even a road that had
        // just completed then ends with the signal's code.
        if (client::Interrupt::Requested()) {
            std::fprintf(stderr, "client: stopped by %s\n", client::Interrupt::Name());
            return client::Interrupt::ExitCode();
        }
        // Any code other than done and set-up counts as failed, so a step's private number never
        // leaves the program.
        return rc == client::kExitDone ? client::kExitDone : rc == client::kExitSetup ? client::kExitSetup : client::kExitFailed;
    } catch (const SetupError& e) {
        std::fprintf(stderr, "client: %s\n", e.what());
        // A road may throw because a signal cut it short; the message is still printed, but the
        // exit code tells of the signal. The next handler does the same.
        return client::Interrupt::Requested() ? client::Interrupt::ExitCode() : client::kExitSetup;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "client: the road failed: %s\n", client::Console::Shorten(e.what()).c_str());
        return client::Interrupt::Requested() ? client::Interrupt::ExitCode() : client::kExitFailed;
    }
}

}  // namespace

// Interrupt is installed first because Run and the roads ask it whether to stop, and set-up can
// already take time.
int main(int argc, char** argv) {
    client::Interrupt::Install();
    client::Console::Install();
    return Run(argc, argv);
}
