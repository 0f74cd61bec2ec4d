/*
 * Checks the logger from message text to file, and the masking of secrets in log text. A logged
 * line goes to the engine console if that output is on, and into a bounded buffer if file output
 * is on; FlushLog hands the buffer to a writer thread, so a test calls WaitForWriter before it
 * reads the file. The logger's state is static, so the fixture resets it around each test and
 * gives it a fixed clock. The formatting and masking tests need neither file nor clock.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "framework/logging/CompositeFormat.h"
#include "framework/logging/LogMask.h"
#include "framework/logging/MJDebug.h"
#include "platform/core/Debug.h"
#include "platform/testing/EngineTest.h"

namespace {

using framework::MJDebug;
using engine::Debug;
using engine::LogType;
using engine::Value;

// Builds a time from calendar numbers: tm counts years from 1900 and months from 0. With tm_isdst
// at -1, mktime works out daylight saving itself, so the same hour comes back when the time is
// printed in the local zone.
std::time_t LocalTime(int year, int month, int day, int h, int m, int s) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = h;
    tm.tm_min = m;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Binary mode keeps the bytes as written. A file that can't be opened gives an empty string.
std::string ReadFile(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class MJDebugTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        MJDebug::Reset();
        now_ = LocalTime(2026, 3, 3, 14, 3, 7);
        // The clock reads now_ on each call, so a test moves time by assigning to it. The second
        // function supplies the milliseconds, which explains the .125 in the expected lines.
        MJDebug::SetClockForTesting([this] { return now_; }, [] { return 125; });
    }
    void TearDown() override {
        // The static logger outlives the fixture while its clock points at this object, so it is
        // reset before the fixture goes away.
        MJDebug::Reset();
        EngineTest::TearDown();
    }
    std::time_t now_;
};

TEST(CompositeFormatTest, Table) {
    struct Case {
        const char* format;
        engine::Args args;
        const char* out;
    };
    // A width pads on the left, a negative one on the right. A doubled brace is an escape, so
    // "{{0} {1}" gives "{0} 2": the first 0 is plain text. An index without an argument, as {3}
    // with one value, stays as it is.
    const Case cases[] = {
        {"a {0} b", {Value(5)}, "a 5 b"},
        {"{1}-{0}", {Value("x"), Value("y")}, "y-x"},
        {"{{0}} {0}", {Value(1)}, "{0} 1"},
        {"{0:F2}", {Value(3.14159)}, "3.14"},
        {"{0:D3}", {Value(7)}, "007"},
        {"{0:X}", {Value(255)}, "FF"},
        {"[{0,4}]", {Value(1)}, "[   1]"},
        {"[{0,-4}]", {Value(1)}, "[1   ]"},
        {"{0:N0}", {Value(1234567)}, "1,234,567"},
        // JSON braces and bad items are copied through instead of throwing.
        {"{0} {\"cmd\":\"bind_user\"}", {Value("send")}, "send {\"cmd\":\"bind_user\"}"},
        {"{3} {0", {Value(1)}, "{3} {0"},
        {"{0} True", {Value(true)}, "True True"},
        // A lone "{" is text; the items after it are still filled.
        {"{ {0}", {Value(5)}, "{ 5"},
        {"a{b {0} c", {Value(5)}, "a{b 5 c"},
        {"{\"k\":{0}}", {Value(5)}, "{\"k\":5}"},
        {"{{0} {1}", {Value(1), Value(2)}, "{0} 2"},
        {"{0} {", {Value(1)}, "1 {"},
        {"{ {", {Value(1)}, "{ {"},
    };
    for (auto& c : cases) EXPECT_EQ(framework::FormatComposite(c.format, c.args), c.out) << c.format;
}

TEST_F(MJDebugTest, MessageText) {
    EXPECT_EQ(MJDebug::GetInfoMsg("a {0} b", {Value(5)}), "a 5 b");
    // With no item in the message the arguments are appended, joined by commas, with no space
    // before them.
    EXPECT_EQ(MJDebug::GetInfoMsg("count", {Value(1), Value(2)}), "count1,2");
    // Without arguments the message is not treated as a format, so its braces stay.
    EXPECT_EQ(MJDebug::GetInfoMsg("plain {0}", {}), "plain {0}");
    EXPECT_EQ(MJDebug::GetInfoMsg("plain", {}), "plain");
}

TEST_F(MJDebugTest, ALoneBraceLosesNoItemAndUnnamedArgumentsAreNotShown) {
    struct Case {
        const char* msg;
        engine::Args args;
        const char* out;
    };
    // Whether the message holds {0} decides the road taken. With it, items are filled and
    // arguments that no item names are dropped: "v={0}" with 1 and 2 gives "v=1". Without it, even
    // a valid {1} stays as text and the arguments are appended, as in the last row.
    const Case cases[] = {
        {"send {\"cmd\":{0}} to {1}", {Value(5), Value("hall")}, "send {\"cmd\":5} to hall"},
        {"lone { before {0}", {Value("x")}, "lone { before x"},
        {"{0} and more", {Value(1), Value(2), Value(3)}, "1 and more"},
        {"v={0}", {Value(1), Value(2)}, "v=1"},
        {"{0} {1", {Value(1), Value(2)}, "1 {1"},
        {"{0} {5}", {Value(1), Value(2)}, "1 {5}"},
        {"{1} {0}", {Value(1), Value(2)}, "2 1"},
        {"{0} {0}", {Value(7), Value(8)}, "7 7"},
        {"{ {0} {", {Value(7), Value(8)}, "{ 7 {"},
        {"no item, {1}", {Value(1), Value(2)}, "no item, {1}1,2"},
    };
    for (auto& c : cases) EXPECT_EQ(MJDebug::GetInfoMsg(c.msg, c.args), c.out) << c.msg;
}

TEST_F(MJDebugTest, ConsoleLineFormatAndSwitches) {
    Debug::Capture cap;
    MJDebug::Log("quiet");  // console off by default: nothing reaches the engine log
    EXPECT_TRUE(cap.Entries().empty());
    // The console switch does not affect the buffer: the line still waits for the file.
    EXPECT_EQ(MJDebug::PendingLineCount(), 1u);

    MJDebug::IsOutputConsole = true;
    MJDebug::LogWarning("socket closed");
    MJDebug::LogError("boom");
    // The console form has the level before the time; the file form, in the flush test below, has
    // the time first.
    EXPECT_EQ(cap.Lines(LogType::Warning), (std::vector<std::string>{"Warning[14:03:07.125]socket closed"}));
    EXPECT_EQ(cap.Lines(LogType::Error), (std::vector<std::string>{"Error[14:03:07.125]boom"}));

    MJDebug::IsOutputConsole = false;
    MJDebug::IsOutputFile = false;
    // Earlier lines are still pending, so the check compares with this count and not with zero.
    size_t before = MJDebug::PendingLineCount();
    MJDebug::Log("nothing");
    EXPECT_EQ(MJDebug::PendingLineCount(), before);
}

TEST_F(MJDebugTest, FileLinesWaitForFlush) {
    MJDebug::LogWarning("socket closed");
    MJDebug::FlushLog();  // before Init: nothing written, nothing lost
    EXPECT_EQ(MJDebug::PendingLineCount(), 1u);
    {
        Debug::Capture cap;
        ASSERT_TRUE(MJDebug::Init());
        EXPECT_TRUE(cap.Contains("###############GetPersistentPath:"));
    }
    MJDebug::FlushLog();
    MJDebug::WaitForWriter();
    // An empty line follows each entry in the file.
    EXPECT_EQ(ReadFile(MJDebug::LogPath()), "[14:03:07.125][Warning]socket closed\n\n");
    // Nothing new is pending, so this flush must not write the earlier line a second time.
    MJDebug::FlushLog();
    MJDebug::WaitForWriter();
    EXPECT_EQ(ReadFile(MJDebug::LogPath()), "[14:03:07.125][Warning]socket closed\n\n");
    MJDebug::Destroy();
    // After Destroy there is no writer, but logging still fills the buffer, and the flush leaves
    // the line there for the next Init.
    MJDebug::Log("kept");
    MJDebug::FlushLog();
    MJDebug::WaitForWriter();
    EXPECT_EQ(MJDebug::PendingLineCount(), 1u);
    MJDebug::Init();  // a second Init reopens without leaking the old writer
    MJDebug::Init();
    MJDebug::FlushLog();
    MJDebug::WaitForWriter();
    EXPECT_NE(ReadFile(MJDebug::LogPath()).find("[Info]kept"), std::string::npos);
}

TEST_F(MJDebugTest, DailyResetComparesTheDayOfTheMonthOnly) {
    struct Case {
        int createdMonth, createdDay, openMonth, openDay;
        bool kept;
    };
    // 3 March to 3 April keeps the old file because both days are 3, although a month has passed.
    // 2 March to 3 March clears it.
    for (auto c : {Case{3, 3, 4, 3, true}, Case{3, 2, 3, 3, false}, Case{3, 3, 3, 3, true}}) {
        MJDebug::Reset();
        now_ = LocalTime(2026, c.createdMonth, c.createdDay, 9, 0, 0);
        // Set again for each case, after Reset, just as in SetUp.
        MJDebug::SetClockForTesting([this] { return now_; });
        MJDebug::Init();
        MJDebug::Log("old line");
        MJDebug::FlushLog();
        MJDebug::WaitForWriter();
        MJDebug::Destroy();
        now_ = LocalTime(2026, c.openMonth, c.openDay, 9, 0, 0);
        MJDebug::Init();
        bool kept = ReadFile(MJDebug::LogPath()).find("old line") != std::string::npos;
        EXPECT_EQ(kept, c.kept) << c.createdMonth << "/" << c.createdDay << " -> " << c.openMonth << "/" << c.openDay;
        // The next case must start without this case's file.
        std::filesystem::remove(MJDebug::LogPath());
    }
}

TEST_F(MJDebugTest, ThreadsLoggingWhileFlushingLoseNothing) {
    MJDebug::Init();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 500; ++i) MJDebug::Log("t{0} i{1}", {Value(t), Value(i)});
        });
    // Runs while the workers log, so their lines are spread over many flushes. A line that arrives
    // while a flush takes the buffer must land in this flush or a later one.
    for (int i = 0; i < 50; ++i) MJDebug::FlushLog();
    // Join first, then flush, then wait: only then is each of the 4 x 500 lines buffered, handed
    // over and written before the file is read.
    for (auto& th : threads) th.join();
    MJDebug::FlushLog();
    MJDebug::WaitForWriter();
    std::string text = ReadFile(MJDebug::LogPath());
    size_t lines = 0;
    for (size_t p = 0; (p = text.find("[Info]", p)) != std::string::npos; ++p) ++lines;
    EXPECT_EQ(lines, 2000u);
}

// Counts matches that don't overlap. The search moves on by the length of what, so what must not
// be empty.
size_t CountOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = 0; (p = text.find(what, p)) != std::string::npos; p += what.size()) ++n;
    return n;
}

TEST_F(MJDebugTest, TheBufferIsBoundedAndSaysHowManyLinesItDropped) {
    // 4u << 20 is 4,194,304 bytes.
    EXPECT_EQ(MJDebug::BufferBytes(), 4u << 20);  // the default
    // Each line "[14:03:07.125][Info]line NN\n" is 28 bytes: five fit in 150.
    MJDebug::SetBufferBytes(150);
    for (int i = 10; i < 30; ++i) MJDebug::Log("line " + std::to_string(i));
    EXPECT_EQ(MJDebug::PendingLineCount(), 5u);
    MJDebug::Log(std::string(200, 'x'));  // longer than the bound: dropped itself
    EXPECT_EQ(MJDebug::PendingLineCount(), 5u);
    MJDebug::Init();
    MJDebug::FlushLog();
    MJDebug::WaitForWriter();
    std::string text = ReadFile(MJDebug::LogPath());
    // The count is 15 lines pushed out, 10 to 24, plus the one too long to fit. The notice must
    // stand at the very start of the file, before the lines that were kept.
    EXPECT_EQ(text.rfind("[14:03:07.125][Warning]16 log lines were dropped: the log buffer of 150 bytes was full\n\n", 0), 0u)
        << text;
    for (int i = 25; i < 30; ++i) EXPECT_EQ(CountOf(text, "[Info]line " + std::to_string(i) + "\n"), 1u) << i;
    EXPECT_EQ(CountOf(text, "[Info]line 24"), 0u);
    EXPECT_EQ(CountOf(text, "xxx"), 0u);
    // Once written, the count starts again.
    MJDebug::Log("after");
    MJDebug::FlushLog();
    MJDebug::WaitForWriter();
    // Still the one notice from the first flush, as nothing was dropped since.
    EXPECT_EQ(CountOf(ReadFile(MJDebug::LogPath()), "dropped"), 1u);
    // A smaller bound drops at once.
    MJDebug::Log("line 40");
    MJDebug::Log("line 41");
    // The two lines take 56 bytes, so one has to go to fit in 30, without waiting for another Log
    // call.
    MJDebug::SetBufferBytes(30);
    EXPECT_EQ(MJDebug::PendingLineCount(), 1u);
}

TEST_F(MJDebugTest, LinesWhoseWriteFailedWaitForTheNextFlush) {
    // The log file is a device that takes no byte (a full disk); it was made today, so it stays.
    const std::string path = MJDebug::GetPersistentPath() + "log.txt";
    // On Linux opening /dev/full succeeds and writing to it fails, so the error shows up at the
    // flush and not in Init.
    std::filesystem::create_symlink("/dev/full", path);
    // The day of creation is kept in a file beside the log. It matches the fixture's clock, so the
    // daily reset leaves the link in place.
    std::ofstream(path + ".created") << "2026-03-03\n";
    MJDebug::Init();
    MJDebug::Log("one");
    MJDebug::Log("two");
    Debug::Capture cap;
    MJDebug::FlushLog();
    MJDebug::WaitForWriter();
    // The failed lines are back in the buffer, not lost with the write.
    EXPECT_EQ(MJDebug::PendingLineCount(), 2u);
    EXPECT_TRUE(cap.Contains(LogType::Error, "MJDebug: writing " + path + " failed")) << path;
    MJDebug::Log("three");
    MJDebug::FlushLog();
    MJDebug::WaitForWriter();
    EXPECT_EQ(MJDebug::PendingLineCount(), 3u);
    EXPECT_EQ(cap.Count(LogType::Error), 1u);  // reported once while it keeps failing

    // The disk is back: the next flush writes every kept line, in order.
    MJDebug::Destroy();
    std::filesystem::remove(path);
    MJDebug::Init();
    MJDebug::FlushLog();
    MJDebug::WaitForWriter();
    EXPECT_EQ(MJDebug::PendingLineCount(), 0u);
    // The two lines that failed twice come before the third, so lines put back go ahead of newer
    // ones.
    EXPECT_EQ(ReadFile(path), "[14:03:07.125][Info]one\n\n[14:03:07.125][Info]two\n\n[14:03:07.125][Info]three\n\n");
}

TEST_F(MJDebugTest, StoppingTheWriterFinishesTheFlushesAsked) {
    // The unary plus turns each lambda into a plain function pointer. Without it the two would
    // have different types and could not share one braced list.
    for (auto stop : {+[] { MJDebug::Destroy(); }, +[] { MJDebug::Init(); }}) {
        MJDebug::Init();
        // The file outlives Reset and was made the same day, so the second round would otherwise
        // still find the line of the first.
        std::filesystem::resize_file(MJDebug::LogPath(), 0);
        MJDebug::Log("asked");
        MJDebug::FlushLog();
        stop();  // joins the writer: no wait needed
        EXPECT_EQ(ReadFile(MJDebug::LogPath()), "[14:03:07.125][Info]asked\n\n");
        MJDebug::Log("not asked");
        stop();
        // Stopping completes flushes already asked for but starts none of its own: this line was
        // logged after the last FlushLog and stays in the buffer.
        EXPECT_EQ(MJDebug::PendingLineCount(), 1u);
        MJDebug::Reset();
        // Reset comes before the clock is set, so the second round prints the same time as the
        // first.
        MJDebug::SetClockForTesting([this] { return now_; }, [] { return 125; });
    }
}

TEST_F(MJDebugTest, AssertLogsAndBreaks) {
    int breaks = 0;
    Debug::SetBreakHandler([&] { ++breaks; });
    Debug::Capture cap;
    MJDebug::Assert(true, "fine");
    MJDebug::Assert(false, "broken invariant");
    EXPECT_EQ(breaks, 1);
    // The failed assertion reaches the engine log as bare text, with no level or time, though the
    // console switch is off here.
    EXPECT_EQ(cap.Lines(LogType::Error), (std::vector<std::string>{"broken invariant"}));
}

TEST(LogMaskTest, ShortValuesAreMaskedWhole) {
    struct Case {
        const char* secret;
        const char* masked;
    };
    // Up to eight characters nothing shows. From nine on, the first two and last two stay, so
    // "123456789" gives "12***89". The three stars are fixed and don't tell the length.
    const Case cases[] = {
        {"", "***"},          {"1", "***"},         {"1234", "***"},         {"12345", "***"},
        {"123456", "***"},    {"1234567", "***"},   {"12345678", "***"},     {"123456789", "12***89"},
        {"abcdef123456", "ab***56"},
    };
    for (auto& c : cases) EXPECT_EQ(framework::LogMask::Mask(c.secret), c.masked) << c.secret;
    // The same through both roads, JSON and plain text.
    for (const char* secret : {"7391", "pa55wd", "A1b2C3d4"}) {
        std::string json = framework::LogMask::MaskSecrets(std::string(R"({"pwd":")") + secret + R"(","vcode":)" +
                                                           "12345678" + "}");
        // The vcode goes in as a JSON number and comes out as the string "***", so the type of a
        // masked value can change.
        EXPECT_EQ(json, R"({"pwd":"***","vcode":"***"})") << secret;
        std::string text = framework::LogMask::MaskSecrets(std::string("pwd=") + secret + "&vcode=12345678");
        EXPECT_EQ(text, "pwd=***&vcode=***") << secret;
    }
}

TEST(LogMaskTest, DeepOrBrokenJsonIsMaskedAsText) {
    // Deep enough that a parser which calls itself for each level could run out of stack. Such
    // text must still be masked, by the plain text road.
    const size_t depth = 30000;
    struct Case {
        const char* what;
        std::string text;
    };
    std::string deepObject;
    for (size_t i = 0; i < depth; ++i) deepObject += R"({"a":)";
    deepObject += R"({"token":"DEEPSECRET42"})";
    deepObject += std::string(depth, '}');
    const Case cases[] = {
        {"an object 30,000 levels deep", deepObject},
        {"arrays 30,000 levels deep", std::string(depth, '[') + R"("token":"DEEPSECRET42")" + std::string(depth, ']')},
        {"unclosed JSON", R"({"cmd":"login","params":{"token":"DEEPSECRET42")"},
    };
    for (auto& c : cases) {
        std::string masked = framework::LogMask::MaskSecrets(c.text);
        EXPECT_EQ(masked.find("DEEPSECRET42"), std::string::npos) << c.what;
        EXPECT_NE(masked.find(R"("token":"DE***42")"), std::string::npos) << c.what;
        // "DEEPSECRET42" has 12 characters and "DE***42" has 7, so the text shrinks by exactly 5
        // if nothing else is touched.
        EXPECT_EQ(masked.size(), c.text.size() - 5) << c.what;  // only the value changed
    }
}

TEST(LogMaskTest, SecretKeysAreFoundByWordInAnyCaseWhateverTheValue) {
    struct Case {
        std::string text;
        const char* secret;  // must not survive
        const char* kept;    // must survive
    };
    // Keys match in any case and inside longer names, such as accessToken or jwt_token. An array
    // or object under such a key is hidden as a whole, which is why the check for TOKENPART covers
    // both elements. The monkey and authority keys must not match.
    const Case cases[] = {
        {R"({"token":["TOKENPART1","TOKENPART2"],"x":1})", "TOKENPART", R"("x":1)"},
        {R"({"authorCode":{"code":"AUTHORSECRET1"},"x":1})", "AUTHORSECRET1", R"("x":1)"},
        {R"({"AuthorCode":"AUTHORSECRET2"})", "AUTHORSECRET2", "AuthorCode"},
        {R"({"Token":"TOKENSECRET3"})", "TOKENSECRET3", "Token"},
        {R"({"accessToken":"TOKENSECRET4"})", "TOKENSECRET4", "accessToken"},
        {R"({"jwt_token":"JWTSECRET5555"})", "JWTSECRET5555", "jwt_token"},
        {R"({"JWT":"JWTSECRET6666"})", "JWTSECRET6666", "JWT"},
        {R"({"user":{"PASSWORD":"PASSSECRET77"}})", "PASSSECRET77", "user"},
        {R"({"client_secret":true,"userPwd":12345678901})", "12345678901", "client_secret"},
        {R"([{"author_code":["AUTHORSECRET8"]}])", "AUTHORSECRET8", "author_code"},
        {R"({"tokenizer":"plain","monkey":"banana","authority":"shown"})", "", "shown"},
        // Loose text: the same words, any case, bracketed values whole.
        {R"(cmd {"Token":["LOOSESECRET1"], "x":1)", "LOOSESECRET1", R"("x":1)"},
        {R"(cmd {"authorCode":{"a":"LOOSESECRET2"}, "x":1)", "LOOSESECRET2", R"("x":1)"},
        {"accessToken=LOOSESECRET3&jwt_token=LOOSESECRET4&x=1", "LOOSESECRET", "&x=1"},
        {"AUTHORCODE: LOOSESECRET5, x", "LOOSESECRET5", ", x"},
    };
    for (const auto& c : cases) {
        const std::string masked = framework::LogMask::MaskSecrets(c.text);
        // One row has no secret. An empty string is found in any text, so the check would fail
        // there and is skipped.
        if (*c.secret) {
            EXPECT_EQ(masked.find(c.secret), std::string::npos) << c.text << " -> " << masked;
        }
        EXPECT_NE(masked.find(c.kept), std::string::npos) << c.text << " -> " << masked;
    }
    EXPECT_EQ(framework::LogMask::MaskSecrets(R"({"tokenizer":"plain","monkey":"banana"})"),
              R"({"tokenizer":"***","monkey":"banana"})")
        << "a word holding token counts; key only as a whole word";
}

TEST(LogMaskTest, SecretsAreMasked) {
    EXPECT_EQ(framework::LogMask::Mask("abcdef123456"), "ab***56");
    EXPECT_EQ(framework::LogMask::Mask("short"), "***");
    // The secrets sit one level down, inside params, so the search has to go into nested objects
    // while cmd and userId stay readable.
    std::string masked = framework::LogMask::MaskSecrets(
        R"({"cmd":"bind_user","params":{"userId":7,"author_code":"AUTHCODE9999","token":"tok-123456789"}})");
    EXPECT_EQ(masked.find("AUTHCODE9999"), std::string::npos);
    EXPECT_EQ(masked.find("tok-123456789"), std::string::npos);
    EXPECT_NE(masked.find("\"cmd\":\"bind_user\""), std::string::npos);
    EXPECT_NE(masked.find("\"userId\":7"), std::string::npos);
    EXPECT_EQ(framework::LogMask::MaskSecrets("token=abcdefghij&x=1").find("abcdefghij"), std::string::npos);
}

}  // namespace
