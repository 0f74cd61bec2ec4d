// Downloads that resume a partial file with an HTTP range.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/testing/EngineTest.h"
#include "platform/testing/TestHttpServer.h"
#include "platform/web/WebRequest.h"

namespace engine {
namespace {

class WebRequestResumeTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& s = server_.server();
        // Answers ranges (the library slices the body and says 206).
        s.Get("/ranged", [this](const httplib::Request& req, httplib::Response& res) {
            ranges_.push_back(req.get_header_value("Range"));
            res.set_content("0123456789", "application/octet-stream");
        });
        // Ignores ranges: the whole body, streamed, with 200.
        s.Get("/whole", [](const httplib::Request&, httplib::Response& res) {
            res.status = 200;
            res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
                sink.write("0123456789", 10);
                sink.done();
                return true;
            });
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("an error page", "text/html");
        });
        // A part that does not start where the file ends.
        s.Get("/elsewhere", [](const httplib::Request&, httplib::Response& res) {
            res.status = 206;
            res.set_header("Content-Range", "bytes 0-9/10");
            res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
                sink.write("0123456789", 10);
                sink.done();
                return true;
            });
        });
        server_.Start();
        path_ = (root() / "dl" / "file.temp").string();
    }

    void Partial(const std::string& content) {
        std::filesystem::create_directories(root() / "dl");
        std::ofstream(path_, std::ios::binary) << content;
    }
    std::string File() const {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::unique_ptr<WebRequest> Resume(const std::string& path) {
        auto r = WebRequest::Get(server_.url(path));
        r->ResumeDownloadToFile(path_);
        r->Send();
        EXPECT_TRUE(testing::FramesUntil([&] { return r->isDone(); }));
        return r;
    }

    testing::TestHttpServer server_;
    std::vector<std::string> ranges_;  // written by the server thread, read after the request ended
    std::string path_;
};

TEST_F(WebRequestResumeTest, PartialFileIsCompletedFromItsLength) {
    Partial("01234");
    auto r = Resume("/ranged");
    EXPECT_EQ(r->result(), WebRequest::Result::Success) << r->error();
    EXPECT_EQ(r->responseCode(), 206);
    EXPECT_EQ(r->resumedFrom(), 5u);
    EXPECT_EQ(File(), "0123456789");
    ASSERT_EQ(ranges_.size(), 1u);
    EXPECT_EQ(ranges_[0], "bytes=5-");
}

TEST_F(WebRequestResumeTest, NoPartialFileAsksForTheWholeBody) {
    auto r = Resume("/ranged");
    EXPECT_EQ(r->result(), WebRequest::Result::Success);
    EXPECT_EQ(File(), "0123456789");
    ASSERT_EQ(ranges_.size(), 1u);
    EXPECT_EQ(ranges_[0], "");
}

TEST_F(WebRequestResumeTest, ServerThatIgnoresTheRangeRewritesTheFile) {
    Partial("XXXX");
    auto r = Resume("/whole");
    EXPECT_EQ(r->result(), WebRequest::Result::Success);
    EXPECT_EQ(File(), "0123456789");
}

TEST_F(WebRequestResumeTest, PartialAnswerFromElsewhereIsRefusedAndLeavesTheFile) {
    Partial("01234");
    auto r = Resume("/elsewhere");
    EXPECT_EQ(r->result(), WebRequest::Result::DataProcessingError);
    EXPECT_EQ(File(), "01234");
}

TEST_F(WebRequestResumeTest, FailureKeepsThePartialFileWithoutTheErrorBody) {
    Partial("01234");
    auto r = Resume("/missing");
    EXPECT_EQ(r->result(), WebRequest::Result::ProtocolError);
    EXPECT_EQ(File(), "01234");
    // A plain download to file still removes what it wrote on failure.
    auto plain = WebRequest::Get(server_.url("/missing"));
    plain->DownloadToFile(path_);
    plain->Send();
    ASSERT_TRUE(testing::FramesUntil([&] { return plain->isDone(); }));
    EXPECT_FALSE(std::filesystem::exists(path_));
}

}  // namespace
}  // namespace engine
