// The chaos runs' pieces: the schedule drawing, each check failing on the fault it exists for,
// the table of ends, and a download and a settings write killed and started again.
#include <gtest/gtest.h>

#include <signal.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "apps/client/ChaosChecks.h"
#include "apps/client/ChaosEnds.h"
#include "apps/client/ChaosHooks.h"
#include "apps/client/ChaosRunner.h"
#include "apps/client/ChaosSchedule.h"
#include "apps/client/tests/RunnerProcess.h"
#include "platform/core/Application.h"
#include "platform/packages/PackageManifest.h"
#include "platform/packages/Sha256.h"
#include "platform/storage/PlayerPrefs.h"

namespace fs = std::filesystem;
using client::ChaosChecks;
using client::ChaosSchedule;

namespace {

// This process's scratch folder, holding one fresh folder per test; removed when the tests end.
fs::path ScratchRoot() { return fs::temp_directory_path() / ("chaos-test-" + std::to_string(::getpid())); }

// googletest calls TearDown once, after all tests have run. A folder that cannot be removed gives
// a line on stderr; the error_code overload keeps it from throwing and turning a passed run into a
// failure.
class ScratchCleanup : public ::testing::Environment {
public:
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(ScratchRoot(), ec);
        if (ec) std::fprintf(stderr, "chaos test: %s not removed: %s\n", ScratchRoot().c_str(), ec.message().c_str());
    }
};
// Registered during static initialisation, before the tests start. googletest takes ownership of
// the object, so nothing here deletes it. The variable exists only for its initialiser.
[[maybe_unused]] ::testing::Environment* const kScratchCleanup = ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

// Empties the folder first, so a test repeated within the same process does not see the files of
// its earlier turn. Two tests that pass the same name would share a folder.
fs::path Fresh(const std::string& name) {
    const fs::path dir = ScratchRoot() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Creates the parent folders and replaces an existing file. The stream is a temporary that closes
// at the end of the statement, so a check on the next line reads the complete bytes.
void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

// Drawing must depend on nothing but its arguments, and run i of a seed must equal run 0 of seed +
// i. That is what lets one failed child run be repeated alone: run 5 of seed 977 is run 0 of seed
// 982. The seed 1 << 40 holds the rule beyond 32 bits.
TEST(ChaosScheduleTest, TheSameSeedDrawsTheSameScheduleAndAnyRunReplaysAlone) {
    for (const std::string road : {"", "hall", "update", "table"}) {
        for (uint64_t seed : {0ull, 1ull, 977ull, 1ull << 40}) {
            for (int run = 0; run < 20; ++run) {
                const auto a = ChaosSchedule::Draw(seed, run, road);
                EXPECT_EQ(a.faults, ChaosSchedule::Draw(seed, run, road).faults);
                EXPECT_EQ(a.faults, ChaosSchedule::Draw(seed + run, 0, road).faults) << "replay of run " << run;
                // ASSERT and not EXPECT, as the text form tested next is meant for schedules of
                // one to three faults.
                ASSERT_GE(a.faults.size(), 1u);
                ASSERT_LE(a.faults.size(), 3u);
                std::vector<client::ChaosFault> back;
                // Describe and Parse must be inverses, since a schedule is also given as text with
                // --faults.
                ASSERT_TRUE(ChaosSchedule::Parse(a.Describe(), back)) << a.Describe();
                EXPECT_EQ(back, a.faults);
            }
        }
    }
    // Compares seeds 1, 2 and 3 joined with seed 1 three times over. Two seeds may draw the same
    // schedule by chance, so a single equal pair does not fail the test; a draw that ignores its
    // seed does.
    EXPECT_NE(ChaosSchedule::Draw(1, 0, "").Describe() + ChaosSchedule::Draw(2, 0, "").Describe() +
                  ChaosSchedule::Draw(3, 0, "").Describe(),
              ChaosSchedule::Draw(1, 0, "").Describe() + ChaosSchedule::Draw(1, 0, "").Describe() +
                  ChaosSchedule::Draw(1, 0, "").Describe());
}

// The seed is fixed, so the outcome is the same at every run of the test. With one to three faults
// per draw, 2000 runs give between 2000 and 6000 faults per road.
TEST(ChaosScheduleTest, EveryFaultOfTheRoadIsDrawnSometime) {
    for (const std::string road : {"", "table"}) {
        std::set<std::string> drawn;
        for (int run = 0; run < 2000; ++run)
            for (const auto& f : ChaosSchedule::Draw(7, run, road).faults) drawn.insert(f.kind);
        for (const auto& kind : ChaosSchedule::Kinds(road)) EXPECT_TRUE(drawn.count(kind)) << kind << " never drawn";
    }
    // The loop above can only miss kinds that Kinds lists. Naming some here catches a kind that
    // has dropped out of the list itself.
    const auto kinds = ChaosSchedule::Kinds("");
    for (const char* k : {"hall:bomb", "login:stall", "content:cut-stall", "content:cut-at", "fish-content:stall", "local:kill",
                          "local:disk-full", "local:read-only"})
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), k), kinds.end()) << k;
}

TEST(ChaosScheduleTest, ParseRefusesWhatNoStandInKnows) {
    // Covers unknown kinds, missing or non-numeric parts around the "x", a negative or far too
    // large position, and the byte count after "/": cut-at needs a non-negative one, while fail
    // accepts none.
    std::vector<client::ChaosFault> out;
    for (const char* bad : {"", "hall:nonsense@1x1", "hall:close", "hall:close@", "hall:close@x1", "hall:close@1x",
                            "hall:close@-1x1", "hall:close@1xmany", "disk:full@3", "hall:close@99999999x1",
                            "content:cut-at@0x1", "content:cut-at@0x1/", "content:cut-at@0x1/-5", "content:fail@0x1/5"})
        EXPECT_FALSE(ChaosSchedule::Parse(bad, out)) << bad;
    // A cut keeps its byte count through the text form.
    ASSERT_TRUE(ChaosSchedule::Parse("fish-content:cut-at@2xall/700", out));
    // The size is asserted before out[0] is read. The word "all" is stored as a count of -1, and
    // the 700 after the slash as bytes.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].bytes, 700);
    EXPECT_EQ(out[0].count, -1);
    // "none" is the written form of an empty schedule, while the empty string is refused above.
    // out still holds the fault of the previous parse, so this also shows that Parse clears it.
    ASSERT_TRUE(ChaosSchedule::Parse("none", out));
    EXPECT_TRUE(out.empty());
}

// Builds a small package cache by hand: one manifest that lists one bundle, and that bundle's
// file. Size and hash are taken from the same 16 bytes that are written.
TEST(ChaosChecksTest, ThePackageCacheCheckFailsOnAPartialOrForeignFileMarkedDone) {
    const fs::path data = Fresh("cache");
    const fs::path pkg = data / "packages" / "P";
    const std::string whole = "0123456789abcdef";
    engine::PackageManifest m;
    m.packageName = "P";
    m.packageVersion = "1.0.0";
    engine::PackageBundle b;
    b.name = "P_base_0011223344556677.bundle";
    b.size = whole.size();
    b.sha256 = engine::Sha256::OfText(whole);
    m.bundles.push_back(b);
    m.Index();
    WriteFile(pkg / "manifests" / "PackageManifest_P_1.0.0.json", m.Write());
    WriteFile(pkg / "files" / b.name, whole);
    // An ASSERT, because if the sound cache already failed, the failures expected below would
    // prove nothing about the altered files.
    ASSERT_EQ(ChaosChecks::Cache(data.string()), "") << "the fixture's own file must pass";

    // Each case needs a different part of the check: 7 of 16 bytes are caught by size, 16 bytes of
    // "x" only by hash, and the last has the right bytes under a name the manifest does not list.
    struct Case {
        const char* what;
        std::string name, bytes;
    } cases[] = {
        {"partial", b.name, whole.substr(0, 7)},
        {"same size, other bytes", b.name, std::string(whole.size(), 'x')},
        {"in no manifest", "P_other_8899aabbccddeeff.bundle", whole},
    };
    for (const auto& c : cases) {
        // Restores the sound file and removes the foreign one before each case, so exactly one
        // fault is present when the check runs.
        WriteFile(pkg / "files" / b.name, whole);
        fs::remove(pkg / "files" / "P_other_8899aabbccddeeff.bundle");
        WriteFile(pkg / "files" / c.name, c.bytes);
        EXPECT_NE(ChaosChecks::Cache(data.string()), "") << c.what;
    }
    // A partial download kept for resuming is not a verified file.
    fs::remove(pkg / "files" / "P_other_8899aabbccddeeff.bundle");
    // The bundle is whole again, and only the 3 bytes under temp remain as an incomplete file.
    // They must not be mistaken for a finished download.
    WriteFile(pkg / "files" / b.name, whole);
    WriteFile(pkg / "temp" / (b.name + ".temp"), whole.substr(0, 3));
    EXPECT_EQ(ChaosChecks::Cache(data.string()), "");
}

TEST(ChaosChecksTest, TheThreadCheckFailsOnALeakedThread) {
    // Taken before the extra thread starts, so threads that the process already has do not count
    // as leaked.
    const size_t atStart = client::ChaosHooks::ThreadCount();
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    std::thread leaked([&] {
        std::unique_lock lock(m);
        // The predicate makes the order harmless: if release is set before the thread gets here,
        // it does not sleep and the notification is not missed.
        cv.wait(lock, [&] { return release; });
    });
    EXPECT_NE(ChaosChecks::Threads(client::ChaosHooks::ThreadCount(), atStart), "");
    {
        // release is written under the mutex the waiting thread reads it with. The join must come
        // before the second count, or the thread could still be counted.
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    leaked.join();
    EXPECT_EQ(ChaosChecks::Threads(client::ChaosHooks::ThreadCount(), atStart), "");
}

TEST(ChaosChecksTest, TheSettingsCheckFailsOnALostOrChangedValue) {
    const fs::path data = Fresh("settings");
    // The data path belongs to the whole process, so it is put back below; otherwise later tests
    // would work in this test's folder.
    const std::string before = engine::Application::persistentDataPath();
    // The store is closed before each change of path, so values of one folder are not carried over
    // to the other. Save comes before the second Close, and the checks afterwards get the folder
    // as an argument.
    engine::PlayerPrefs::Close();
    engine::Application::SetPersistentDataPath(data.string());
    engine::PlayerPrefs::SetString("chaos.mark", "frame-12");
    engine::PlayerPrefs::Save();
    engine::PlayerPrefs::Close();
    engine::Application::SetPersistentDataPath(before);

    // The same value passes, a different value under the same key fails, and so does a key that
    // was never saved.
    EXPECT_EQ(ChaosChecks::Settings(data.string(), {{"chaos.mark", "frame-12"}}), "");
    EXPECT_NE(ChaosChecks::Settings(data.string(), {{"chaos.mark", "frame-13"}}), "");
    EXPECT_NE(ChaosChecks::Settings(data.string(), {{"chaos.other", "frame-12"}}), "");
    // Only lines announcing a key=value pair count. "setting bad saved" has no "=" and is left out
    // of the map without an error.
    EXPECT_EQ(ChaosChecks::SavedSettings("step: x\nchaos: setting chaos.mark=frame-3 saved\nchaos: setting bad saved\n"),
              (std::map<std::string, std::string>{{"chaos.mark", "frame-3"}}));
}

TEST(ChaosChecksTest, EachCheckTellsAFaultFromASoundRun) {
    client::ChaosObservation done{true, 0, 0, false, ""}, hang{false, -1, 0, true, ""}, abort{false, -1, SIGABRT, false, ""},
        killed{false, -1, SIGKILL, false, "chaos: killed at frame 9\n"}, odd{true, 134, 0, false, ""};
    // The second argument says whether a kill was planned. It excuses SIGKILL only: abort fails
    // even with true, and killed passes with true and fails with false. An exit code of 134 is
    // refused though no signal is recorded.
    EXPECT_EQ(ChaosChecks::Ended(done, false), "");
    EXPECT_NE(ChaosChecks::Ended(hang, false), "");
    EXPECT_NE(ChaosChecks::Ended(abort, true), "");
    EXPECT_NE(ChaosChecks::Ended(odd, false), "");
    EXPECT_EQ(ChaosChecks::Ended(killed, true), "");
    EXPECT_NE(ChaosChecks::Ended(killed, false), "") << "a kill no one injected";

    EXPECT_EQ(ChaosChecks::Memory(1000, 2000), "");
    EXPECT_NE(ChaosChecks::Memory(3000, 2000), "");

    // A prefix alone is not a secret: it takes a long enough run of hex digits after it, in either
    // case, so "guest-0123" passes. The masked token passes as well, and the fixed development
    // code is caught by its own text.
    struct {
        const char* text;
        bool secret;
    } logs[] = {
        {"LoginResult {\"token\":\"***\"}", false},
        {"token guest-0123456789abcdef", true},
        {"jwt-0123456789ABCDEF at the end", true},
        {"authorCode author-00000000000000ff", true},
        {"bind_user dev-author-code", true},
        {"guest-0123 is short", false},
        {"", false},
    };
    for (const auto& l : logs) EXPECT_EQ(ChaosChecks::Secrets(l.text) != "", l.secret) << l.text;

    const fs::path home = Fresh("home");
    // An empty home folder passes. The stray file lies inside a hidden folder, so a check that
    // skipped names with a leading dot would miss it.
    EXPECT_EQ(ChaosChecks::NothingOutside(home.string()), "");
    WriteFile(home / ".cache" / "stray", "x");
    EXPECT_NE(ChaosChecks::NothingOutside(home.string()), "");
}

TEST(ChaosEndsTest, AnEndNoRowStatesFailsTheRun) {
    // The text has prose before the table, a fault with a wildcard, and "killed" in the exit
    // column in place of a number, so one parse covers all three forms.
    const auto ends = client::ChaosEnds::Parse(
        "intro\n\n| fault | end | exit | output holds |\n|---|---|---|---|\n| none | completed | 0 | `road completed` |\n"
        "| login:* | login failed | 1 | `the login failed` |\n| local:kill | killed | killed | `killed at` |\n",
        nullptr);
    ASSERT_TRUE(ends);
    // A row matches only if fault, exit and output all agree. The unstated cases each break one of
    // them: the login failure under a hall fault, another output, exit 2 instead of 1, and a kill
    // that no fault asked for.
    struct {
        std::vector<std::string> faults;
        int exit;
        const char* output;
        const char* end;  // nullptr: unstated
    } cases[] = {
        {{}, 0, "step: road completed", "completed"},
        {{"login:fail"}, 1, "client: the login failed: 500", "login failed"},
        {{"hall:close"}, 1, "client: the login failed: 500", nullptr},
        {{"login:fail"}, 1, "client: something else", nullptr},
        {{"login:fail"}, 2, "client: the login failed", nullptr},
        {{"local:kill"}, client::ChaosEnds::kKilled, "chaos: killed at frame 3", "killed"},
        {{}, client::ChaosEnds::kKilled, "chaos: killed at frame 3", nullptr},
    };
    for (const auto& c : cases) {
        const auto end = ends->Match(c.faults, c.exit, c.output);
        EXPECT_EQ(end ? end->end : std::string("unstated"), c.end ? c.end : "unstated") << c.output;
    }
    std::string error;
    // An exit of 7 is not one a row may state, so the table is refused as a whole. Text without a
    // table is refused too, rather than read as a table with no rows.
    EXPECT_FALSE(client::ChaosEnds::Parse("| fault | end | exit | output holds |\n|---|---|---|---|\n| none | x | 7 | y |\n", &error));
    EXPECT_FALSE(client::ChaosEnds::Parse("no table", &error));
}

// The table travels inside the program, byte for byte as written, and states the ends the roads
// print under their faults (each output below is the road's own failure line).
TEST(ChaosEndsTest, TheBuiltInTableIsTheWrittenOneAndStatesTheRoadsEnds) {
    std::ifstream in(CLIENT_CHAOS_ENDS_SOURCE, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    // A file that could not be opened also reads as an empty string, so this stops the test before
    // the comparison.
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(client::ChaosEnds::BuiltinText(), written);
    std::string error;
    const auto ends = client::ChaosEnds::Builtin(&error);
    ASSERT_TRUE(ends) << error;
    // The same output can be stated under one fault and unstated under another: the fishing
    // start-up's time-out belongs to fish-content:stall, and under content:stall it must not
    // match.
    struct {
        std::vector<std::string> faults;
        int exit;
        const char* output;
        const char* end;
    } cases[] = {
        {{"content:stall"}, 1,
         "client: update: downloading MjPackage_lua_14d37d65aa271810.bundle failed after 4 attempts: Operation timed out after "
         "60000 milliseconds with 0 bytes received",
         "update download failed (update)"},
        {{"content:fail"}, 1, "client: update: the version request failed: HTTP/1.1 500", "update failed (update)"},
        {{"hall:silent"}, 1, "client: no user_info within 45 s of the login", "no user_info"},
        {{"hall:refuse"}, 1, "client: no user_info from 127.0.0.1:44557 within 15 s", "no user_info"},
        {{"local:read-only"}, 2, "client: the data folder /x/data is not writable", "data folder refused"},
        {{"fish-content:stall"}, 1, "client: fishing start-up: did not reach login within 120 s", "fishing start-up timed out"},
        {{"fish-content:fail"}, 1, "client: fishing start-up: stopped at WebFileDownloadFailed x", "fishing start-up failed"},
        {{"content:stall"}, 1, "client: fishing start-up: did not reach login within 120 s", "unstated"},
        {{"local:disk-full"}, 1, "client: mahjong app: the start-up stopped at MJFSMLowStorageSpaceMsg", "low storage space"},
        // A full disk is reported by the start-up, never sat out until the budget ends.
        {{"local:disk-full"}, 1, "client: mahjong app: the start-up did not finish within 120 s", "unstated"},
    };
    for (const auto& c : cases) {
        // Match gives an empty result when no row fits; the test turns that into the word
        // "unstated" so that both outcomes can be compared as text.
        const auto end = ends->Match(c.faults, c.exit, c.output);
        EXPECT_EQ(end ? end->end : std::string("unstated"), c.end) << c.output;
    }
}

// The default road killed during a stalled download and during the start after a settings
// value was saved; started again over the same data folder it completes and keeps both.
TEST(ChaosRestartTest, AKilledDownloadAndAKilledRunAfterASettingsWriteRestartSound) {
    std::string error;
    const auto ends = client::ChaosEnds::Builtin(&error);
    ASSERT_TRUE(ends) << error;
    client::ChaosOptions options;
    options.program = client_test::RunnerProcess::ClientPath();
    // Seconds allowed for a child run before it counts as a hang, set here instead of leaving the
    // choice to the runner.
    options.boundSeconds = 300;
    // The second case saves its setting at frame 5 and is killed at frame 40, so the value must
    // already be on disk when the process dies.
    struct {
        const char* what;
        const char* faults;
    } cases[] = {
        {"download", "content:cut-stall@3x1 local:kill@30"},
        {"settings write", "local:kill@40 local:settings@5"},
    };
    for (const auto& c : cases) {
        ChaosSchedule s;
        ASSERT_TRUE(ChaosSchedule::Parse(c.faults, s.faults));
        // The first letter of what selects the folder here and the extra checks below. A third
        // case would need its own letter and folder, or it would use the settings folder again.
        const fs::path dir = Fresh(std::string("restart-") + (c.what[0] == 'd' ? "download" : "settings"));
        // Without keep the run's folder might be removed, and output.txt is read from it below.
        options.keep = true;
        // RunOne does both halves, the killed run and the start after it, so r.end names the two
        // together.
        const auto r = client::ChaosRunner::RunOne(options, s, *ends, dir.string());
        EXPECT_TRUE(r.problems.empty()) << c.what << ": " << r.Line();
        EXPECT_EQ(r.end, "killed, restart completed") << c.what << ": " << r.Line();
        // Holds the output of the first, killed run; the line announcing the kill is looked for in
        // it, to show that the fault really struck.
        std::ifstream in(dir / "output.txt");
        const std::string first((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(first.find("chaos: killed at frame"), std::string::npos) << c.what;
        if (c.what[0] == 's') {
            EXPECT_NE(first.find("chaos: setting chaos.mark=frame-5 saved"), std::string::npos);
        }
        if (c.what[0] == 'd') {
            // Compares positions in the output: the download was announced before the kill. If the
            // first text were absent, find would give npos, the largest value, and the comparison
            // would fail as it should.
            EXPECT_LT(first.find("files to download"), first.find("chaos: killed at frame")) << "killed during the download";
        }
    }
}

// The full disk as a phone meets it: the run's data folder is a tmpfs that fills at the fault's
// frame, so the update's next file cannot be written and the download fails as a write error.
// The tmpfs is gone after the run and what it held is kept in the folder. Needs a mount
// namespace (root, or a user namespace): skipped where the machine allows none.
TEST(ChaosRunnerTest, AFullDiskIsAFullTmpfsOnTheDataFolder) {
    // Asked before anything is created, so a machine without this ability reports a skip and not a
    // failure.
    if (!client::ChaosRunner::PrivateMounts()) GTEST_SKIP() << "no mount namespace on this machine";
    std::string error;
    const auto ends = client::ChaosEnds::Builtin(&error);
    ASSERT_TRUE(ends) << error;
    client::ChaosOptions options;
    options.program = client_test::RunnerProcess::ClientPath();
    options.keep = true;
    ChaosSchedule s;
    // The table of ends tells an update's failure apart by road, as the end expected below shows,
    // so the road is set along with the fault.
    s.road = "update";
    ASSERT_TRUE(ChaosSchedule::Parse("local:disk-full@3", s.faults));
    const fs::path dir = Fresh("disk-full");
    const auto r = client::ChaosRunner::RunOne(options, s, *ends, dir.string());
    EXPECT_TRUE(r.problems.empty()) << r.Line();
    // The full disk has to surface as a failed download in the table's terms, not as a hang or a
    // crash; the output lines below then show that the cause was the write.
    EXPECT_EQ(r.end, "update download failed (update)") << r.Line();
    std::ifstream in(dir / "output.txt");
    const std::string out((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(out.find("disk full from frame 3 (the data folder's tmpfs)"), std::string::npos) << out;
    EXPECT_NE(out.find("Cannot write the file"), std::string::npos) << out;
    // Lists the mounts this process can see. A tmpfs left behind in its view would show up with
    // the data folder's path.
    std::ifstream mounts("/proc/self/mounts");
    const std::string table((std::istreambuf_iterator<char>(mounts)), {});
    EXPECT_EQ(table.find((dir / "data").string()), std::string::npos) << "the tmpfs is left mounted";
    // With the tmpfs gone, this path is on the ordinary file system, so it exists only if the
    // content was brought over before the tmpfs went away.
    EXPECT_TRUE(fs::exists(dir / "data" / "packages")) << "what the run wrote is kept";
}
