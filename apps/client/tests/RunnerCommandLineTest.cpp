// The runner as typed: arguments and set-up mistakes give exit code 2 and one plain first line;
// the help of every road lists the exit codes and its options' defaults.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "apps/client/tests/RunnerProcess.h"

namespace fs = std::filesystem;

namespace {

using client_test::RunnerProcess;

// Runs the runner program as a child process with typed arguments and compares what it prints and
// its exit code with tables of cases. SetUp lays out a scratch folder of broken inputs that the
// cases point at, so a mistake in a path or a settings file comes from a real file system state.
// One test covers argument and set-up errors on stderr, the other the help text on stdout. The
// child must have been waited for before its lines are read, because Wait joins the thread that
// collects them.
class RunnerCommandLineTest : public ::testing::Test {
protected:
    // The pid in the folder name keeps test processes that run at the same time apart. The names
    // "nothing" and "missing.json" used by the cases are left out here on purpose: they must not
    // exist.
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("gamehall-cli-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "logdir/log.txt");  // a log file that cannot be opened for writing
        // A plain file where a folder is wanted: pack meets it as OUT, and --data afile/sub has it
        // as a parent, which yields "Not a directory".
        std::ofstream(root_ / "afile") << "x";
        std::ofstream(root_ / "empty.json") << "{}";
        // Holds build.packageName but no build.clientId, so the check gets past the first key and
        // must name the second; empty.json already stops at the first.
        std::ofstream(root_ / "noclient.json") << R"({"build": {"packageName": "p"}})";
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string At(const std::string& name) const { return (root_ / name).string(); }
    // Goes up two levels from the client binary: <prefix>/bin/client gives <prefix>, and so
    // <prefix>/share/gamehall/content. The tests therefore need the installed layout, with the
    // content beside bin.
    static std::string Content() {
        return (fs::path(RunnerProcess::ClientPath()).parent_path().parent_path() / "share/gamehall/content").string();
    }

    fs::path root_;
};

// The cases share one scratch folder and run in table order, so a case must not create a path that
// a later one expects to be absent.
TEST_F(RunnerCommandLineTest, ArgumentsGiveAnExitCodeAndOneFirstLine) {
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string firstError;  // the first line on stderr; empty: none
    };
    // Each expected text is compared as a prefix. The /proc/self case uses this: its text ends
    // after "is not writable: " and leaves the system's reason open.
    const Case cases[] = {
        {{"--frames", "0"}, 2, "client: --frames wants a whole number of at least 1, got \"0\""},
        {{"--frames", "abc"}, 2, "client: --frames wants a whole number of at least 1, got \"abc\""},
        {{"--frames", "2.5"}, 2, "client: --frames wants a whole number of at least 1, got \"2.5\""},
        {{"hall", "--seconds", "-1"}, 2, "client: --seconds wants a number of seconds from 0 to 1000000, got \"-1\""},
        {{"login", "--seconds", "x"}, 2, "client: --seconds wants a number of seconds from 0 to 1000000, got \"x\""},
        {{"hall", "--user-id", "0"}, 2, "client: --user-id wants a whole number of at least 1, got \"0\""},
        {{"hall", "--server", "nowhere"}, 2, "client: --server wants HOST:PORT, got \"nowhere\""},
        {{"login", "--login-url", "http://example.com/"}, 2,
         "client: --login-url must be https (http only on a loopback host), got \"http://example.com/\""},
        {{"hall", "--frames", "3"}, 2, "client: hall does not use --frames"},
        {{"fish-table", "--seconds", "-1"}, 2, "client: --seconds wants a number of seconds from 0 to 1000000, got \"-1\""},
        {{"fish-table", "--server", "host:0"}, 2, "client: --server wants HOST:PORT, got \"host:0\""},
        {{"fish-table", "--fast"}, 2, "client: fish-table does not use --fast"},
        {{"--fast", "login"}, 2, "client: login does not use --fast"},
        {{"pack", "--data", At("d"), Content(), At("out")}, 2, "client: pack does not use --data"},
        {{"update", "--settings", At("empty.json")}, 2, "client: update does not use --settings"},
        {{"pack"}, 2, "client: pack wants SRC and OUT; missing: SRC and OUT"},
        {{"pack", Content()}, 2, "client: pack wants SRC and OUT; missing: OUT"},
        {{"pack", Content(), At("afile")}, 2, "client: OUT is not a folder: " + At("afile")},
        {{"pack", At("nothing"), At("out")}, 2, "client: SRC is not a folder: " + At("nothing")},
        {{"pack", Content(), At("packed")}, 0, ""},  // the content folder stands for its packages folder
        {{"hall", "--settings", At("empty.json")}, 2,
         "client: the client settings " + At("empty.json") + " lack the key \"build.packageName\""},
        {{"--settings", At("noclient.json")}, 2,
         "client: the client settings " + At("noclient.json") + " lack the key \"build.clientId\""},
        {{"--settings", At("missing.json")}, 2, "client: --settings: no such file: " + At("missing.json")},
        {{"hall", "--data", At("afile/sub")}, 2, "client: cannot create the --data folder " + At("afile/sub") + ": Not a directory"},
        {{"--streaming-assets", At("nothing")}, 2, "client: --streaming-assets is not a folder: " + At("nothing")},
        {{"hall", "--data", At("logdir")}, 2,
         "client: cannot write the log file log.txt in the data folder " + At("logdir") + ": Is a directory"},
        {{"--data", At("logdir")}, 2,
         "client: cannot write the log file log.txt in the data folder " + At("logdir") + ": Is a directory"},
        // A folder that takes no files (as a read-only one): one line, no retries.
        {{"update", "--data", "/proc/self"}, 2, "client: the data folder /proc/self is not writable: "},
        {{"bogus"}, 2, "client: The following argument was not expected: bogus"},
        {{"--help"}, 0, ""},
        {{"update", "--help"}, 0, ""},
    };
    for (const auto& c : cases) {
        std::string typed;
        // Joins the arguments into one line for the failure trace only; the child gets them as a
        // vector, so no shell quoting is involved.
        for (const auto& a : c.args) typed += a + " ";
        SCOPED_TRACE(typed);
        RunnerProcess p(c.args);
        // Wait polls the child's pid, so it needs a child that really started.
        ASSERT_TRUE(p.started());
        // Must come before Err(): Wait returns after the reader thread has taken in the last
        // output, so the lines read below are complete.
        EXPECT_EQ(p.Wait(), c.code) << p.AllText();
        const auto err = p.Err();
        if (c.firstError.empty()) {
            // For a case with code 0 the whole of stderr has to be empty, not just its first line.
            EXPECT_TRUE(err.empty()) << p.AllText();
        } else {
            // Stops the test before err[0] is read from an empty vector.
            ASSERT_FALSE(err.empty()) << p.AllText();
            EXPECT_TRUE(err[0].starts_with(c.firstError)) << err[0];
        }
    }
    // The app data folder is created as the data folder is.
    RunnerProcess created({"update", "--app-data", At("made/app"), "--data", At("made/data"), "--content-url", "http://127.0.0.1:1"});
    // The exit code is not looked at, since only the folder counts here. Waiting still matters:
    // the folder is checked once the child has ended.
    created.Wait();
    // Neither made nor made/app existed before, so this also shows that missing parent folders are
    // created.
    EXPECT_TRUE(fs::is_directory(root_ / "made/app")) << created.AllText();
}

TEST_F(RunnerCommandLineTest, HelpOfEveryRoadShowsDefaultsRunnerOptionsAndExitCodes) {
    struct Case {
        std::vector<std::string> args;
        // Fragments that must appear in the help. One such as "--seconds S=10" checks the option,
        // its placeholder and its default together.
        std::vector<std::string> shows;
        // Fragments that must appear nowhere in the help, so even a passing mention of --frames in
        // a description would fail the case.
        std::vector<std::string> hides;
    };
    const Case cases[] = {
        {{"--help"}, {"--frames", "--fast", "--data", "--settings", "hall", "update"}, {}},
        {{"hall", "--help"}, {"--seconds S=10", "--user-id N=10001", "--author-code TEXT=dev-author-code", "--data DIR", "--settings FILE"},
         {"--frames", "--fast"}},
        {{"login", "--help"}, {"--seconds S=10", "--login-url", "--data DIR"}, {"--frames", "--fast"}},
        {{"update", "--help"}, {"--content-url", "--data DIR", "--fast"}, {"--frames", "--settings"}},
        {{"pack", "--help"}, {"SRC", "OUT"}, {"--data", "--frames"}},
        {{"fish-table", "--help"},
         {"--seconds S=5", "--server HOST:PORT=the embedded stand-in", "--user-id N=10001", "--screenshot DIR", "--data DIR"},
         {"--frames", "--fast"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        RunnerProcess p(c.args);
        ASSERT_EQ(p.Wait(), 0);
        std::string out;
        // The newline put back after each line keeps a fragment from matching across the end of
        // one line and the start of the next.
        for (const auto& l : p.Out()) out += l + "\n";
        for (const auto& s : c.shows) EXPECT_NE(out.find(s), std::string::npos) << s << "\n" << out;
        for (const auto& s : c.hides) EXPECT_EQ(out.find(s), std::string::npos) << s << "\n" << out;
        // The exit code text is looked up in two pieces, so a line break or separator between code
        // 2 and code 130 does not matter.
        EXPECT_NE(out.find("Exit codes: 0 the road completed; 1 the road failed; 2 bad arguments or set-up"), std::string::npos);
        EXPECT_NE(out.find("130 stopped by SIGINT; 143 stopped by SIGTERM"), std::string::npos);
    }
}

}  // namespace
