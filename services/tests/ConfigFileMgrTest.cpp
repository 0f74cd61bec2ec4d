/*
 * Drives the text loader with package, file and http URLs and checks which callback runs, with
 * what argument, and how soon. A test starts loads through the fixture's Load, which gathers texts
 * and error codes in a Result, then pumps engine frames until the answers are in. Answers are
 * expected in a later frame and not inside the call, so the checks straight after a Load look for
 * an empty Result.
 */
#include "services/files/ConfigFileMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/storage/AppPackage.h"
#include "platform/testing/EngineTest.h"
#include "platform/testing/TestHttpServer.h"

namespace services {
namespace {

class ConfigFileMgrTest : public engine::testing::EngineTest {
protected:
    struct Result {
        std::vector<std::string> texts;
        std::vector<std::string> errors;
    };
    // Both callbacks hold r by reference, so the Result has to outlive the load; pump frames until
    // the answer is in before it leaves scope.
    void Load(const std::string& url, Result& r) {
        ConfigFileMgr::Instance()->getLoadCfg(
            url, [&r](const std::string& t) { r.texts.push_back(t); },
            [&r](const std::string& e) { r.errors.push_back(e); });
    }
};

TEST_F(ConfigFileMgrTest, HandsOverTheTextInALaterFrame) {
    const std::string pkg = (root() / "package").string();
    std::filesystem::create_directories(pkg + "/assets/Config");
    std::ofstream(pkg + "/assets/Config/hall.json") << "{\"名\":1}";

    Result r;
    // The package here is a plain folder, so the same bytes can be read both through the package
    // URL and, further down, through a file URL.
    Load(engine::AppPackage::JarUrl(pkg, "Config", "hall.json"), r);
    EXPECT_TRUE(r.texts.empty());
    Frames(2);
    EXPECT_EQ(r.texts, std::vector<std::string>{"{\"名\":1}"});
    EXPECT_TRUE(r.errors.empty());

    Result plain;
    Load("file://" + pkg + "/assets/Config/hall.json", plain);
    Frames(2);
    EXPECT_EQ(plain.texts.size(), 1u);
}

TEST_F(ConfigFileMgrTest, FailuresCallErrorCallWithOne) {
    Result r;
    Load("file://" + (root() / "missing.json").string(), r);
    Load("http://127.0.0.1:1/none.json", r);
    // The refused connection is noticed by the transfer queue, not within a set number of frames.
    ASSERT_TRUE(engine::testing::FramesUntil([&] { return r.errors.size() == 2; }));
    EXPECT_TRUE(r.texts.empty());
    EXPECT_EQ(r.errors, (std::vector<std::string>{"1", "1"}));

    // Without an error callback a failure is simply the end of the load.
    ConfigFileMgr::Instance()->getLoadCfg("file:///nonexistent/x.json", [](const std::string&) { FAIL(); });
    Frames(3);
    // With no callback to tell that the load ended, the count of running routines is the evidence
    // that the failed load did not linger.
    EXPECT_EQ(engine::Engine::RunningRoutineCount(), 0u);
}

TEST_F(ConfigFileMgrTest, FetchesHttpUrls) {
    engine::testing::TestHttpServer http;
    http.server().Get("/cfg/hall.json", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"名\":2}", "application/json");
    });
    http.Start();
    Result ok, missing;
    Load(http.url("/cfg/hall.json"), ok);
    Load(http.url("/cfg/none.json"), missing);
    EXPECT_TRUE(ok.texts.empty()) << "never inside getLoadCfg";
    // The two loads may end in either order. An answer landing in the wrong list keeps the sum
    // below 2, and the wait then fails.
    ASSERT_TRUE(engine::testing::FramesUntil([&] { return ok.texts.size() + missing.errors.size() == 2; }));
    EXPECT_EQ(ok.texts, std::vector<std::string>{"{\"名\":2}"});
    EXPECT_TRUE(ok.errors.empty());
    EXPECT_EQ(missing.errors, std::vector<std::string>{"1"}) << "an HTTP error status is a failed fetch";
    EXPECT_TRUE(missing.texts.empty());
}

TEST_F(ConfigFileMgrTest, DecryptCfgIsPlainUtf8) {
    // E4 B8 AD is the UTF-8 form of 中, so the bytes are expected to come through unchanged.
    EXPECT_EQ(ConfigFileMgr::DecryptCfg({0xE4, 0xB8, 0xAD, 'a'}), "中a");
    EXPECT_EQ(ConfigFileMgr::DecryptCfg({}), "");
}

}  // namespace
}  // namespace services
