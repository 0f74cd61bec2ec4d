// The stand-in content server: plain names, ranges and the faults it can be told to show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apps/devserver/ContentServer.h"
#include "platform/testing/EngineTest.h"
#include "platform/testing/TestHttpServer.h"
#include "platform/web/WebRequest.h"

namespace engine {
namespace {

using Fault = devserver::ContentServer::Fault;

class ContentServerTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::filesystem::create_directories(root() / "served");
        std::ofstream(root() / "served" / "file.bin", std::ios::binary) << "0123456789";
        std::ofstream(root() / "secret.txt") << "outside";
        server_ = std::make_unique<devserver::ContentServer>((root() / "served").string());
        server_->Start();
    }
    void TearDown() override {
        server_->Stop();
        EngineTest::TearDown();
    }
    std::unique_ptr<WebRequest> Get(const std::string& path, const std::string& range = "") {
        auto r = WebRequest::Get(server_->url() + path);
        if (!range.empty()) r->SetRequestHeader("Range", range);
        r->Send();
        EXPECT_TRUE(testing::FramesUntil([&] { return r->isDone(); }));
        return r;
    }
    std::unique_ptr<devserver::ContentServer> server_;
};

TEST_F(ContentServerTest, ServesPlainNamesWithRanges) {
    struct Case {
        const char* path;
        const char* range;
        long status;
        const char* body;
    } cases[] = {
        {"/file.bin", "", 200, "0123456789"},
        {"/file.bin?123", "", 200, "0123456789"},
        {"/file.bin", "bytes=4-", 206, "456789"},
        {"/file.bin", "bytes=2-4", 206, "234"},
        {"/file.bin", "bytes=10-", 416, ""},
        {"/missing.bin", "", 404, ""},
        {"/../secret.txt", "", 404, ""},
        {"/%2e%2e/secret.txt", "", 404, ""},
        {"/.hidden", "", 404, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.range);
        auto r = Get(c.path, c.range);
        EXPECT_EQ(r->responseCode(), c.status);
        if (c.status < 400) {
            EXPECT_EQ(r->text(), c.body);
        }
    }
}

TEST_F(ContentServerTest, FaultsForAFileOrForTheNextRequests) {
    server_->SetFileFault("file.bin", Fault::Fail, 2);
    EXPECT_EQ(Get("/file.bin")->responseCode(), 500);
    EXPECT_EQ(Get("/file.bin")->responseCode(), 500);
    EXPECT_EQ(Get("/file.bin")->responseCode(), 200);
    server_->FailNext(1, Fault::NotFound);
    EXPECT_EQ(Get("/file.bin")->responseCode(), 404);
    EXPECT_EQ(Get("/file.bin")->responseCode(), 200);
    server_->SetFileFault("file.bin", Fault::WrongBody);
    auto wrong = Get("/file.bin");
    EXPECT_EQ(wrong->responseCode(), 200);
    EXPECT_EQ(wrong->text().size(), 10u);
    EXPECT_NE(wrong->text(), "0123456789");
    server_->SetFileFault("file.bin", Fault::CutShort);
    auto cut = Get("/file.bin");
    EXPECT_EQ(cut->result(), WebRequest::Result::ConnectionError);
    server_->ClearFaults();
    EXPECT_EQ(server_->CountOf("file.bin"), 7u);
}

// A cut at a byte count: that many bytes of what was asked arrive, then the connection drops.
TEST_F(ContentServerTest, CutAtDropsTheConnectionAfterTheGivenBytes) {
    struct Case {
        const char* range;
        uint64_t cut;
        WebRequest::Result result;
        const char* received;
    } cases[] = {
        {"", 3, WebRequest::Result::ConnectionError, "012"},
        {"bytes=4-", 2, WebRequest::Result::ConnectionError, "45"},
        {"", 0, WebRequest::Result::ConnectionError, ""},
        {"", 9, WebRequest::Result::ConnectionError, "012345678"},
        {"bytes=6-", 4, WebRequest::Result::Success, "6789"},
        {"", 20, WebRequest::Result::Success, "0123456789"},
    };
    server_->SetFileFault("file.bin", Fault::CutAt);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.range) + " cut at " + std::to_string(c.cut));
        server_->SetCutAt(c.cut);
        auto r = Get("/file.bin", c.range);
        EXPECT_EQ(r->result(), c.result) << r->error();
        EXPECT_EQ(r->text(), c.received);
    }
}

TEST_F(ContentServerTest, StalledRequestsWaitForTheRelease) {
    server_->SetFileFault("file.bin", Fault::Stall);
    auto r = WebRequest::Get(server_->url() + "/file.bin");
    r->Send();
    ASSERT_TRUE(testing::FramesUntil([&] { return server_->Stalled() == 1; }));
    EXPECT_FALSE(r->isDone());
    server_->ReleaseStalled();
    ASSERT_TRUE(testing::FramesUntil([&] { return r->isDone(); }));
    EXPECT_EQ(r->responseCode(), 503);
}

}  // namespace
}  // namespace engine
