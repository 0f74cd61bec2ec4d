// The four awaitable request kinds, each sent and awaited by a routine.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/logging/MJDebug.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/testing/EngineTest.h"
#include "platform/testing/TestHttpServer.h"
#include "platform/web/WWWForm.h"
#include "services/web/WebFileRequest.h"
#include "services/web/WebGetRequest.h"
#include "services/web/WebHeaderRequest.h"
#include "services/web/WebPostRequest.h"

namespace services {
namespace {

using engine::Routine;
using engine::testing::FramesUntil;

class Host : public engine::MonoBehaviour {
    ENGINE_COMPONENT(Host, "Host")
};

class WebRequestsTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        framework::MJDebug::ResetToConsoleOnly();
        auto& s = http_.server();
        s.Get("/hello", [this](const httplib::Request&, httplib::Response& res) {
            ++gets_;
            res.set_header("ETag", "v7");
            res.set_content("hi", "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        http_.Start();
        host_ = engine::GameObject::Create("host")->AddComponent<Host>();
    }
    void TearDown() override {
        http_.Stop();
        framework::MJDebug::Reset();
        EngineTest::TearDown();
    }

    // Starts the routine and ticks until it ended.
    void Run(Routine r) {
        bool ended = false;
        host_->StartCoroutine([](Routine inner, bool& done) -> Routine {
            co_await std::move(inner);
            done = true;
        }(std::move(r), ended));
        ASSERT_TRUE(FramesUntil([&] { return ended; }));
    }

    engine::testing::TestHttpServer http_;
    Host* host_ = nullptr;
    std::atomic<int> gets_{0};
};

TEST_F(WebRequestsTest, GetTextIsNullUntilDoneAndSendsOnce) {
    std::vector<std::string> log;
    Run([](std::string url, std::vector<std::string>& log) -> Routine {
        WebGetRequest req(url);
        EXPECT_EQ(req.GetError(), "");
        req.SendRequest(5);
        EXPECT_FALSE(req.GetText().has_value());
        EXPECT_EQ(req.GetData(), nullptr);
        req.SendRequest(5);  // does nothing
        co_await req;
        EXPECT_TRUE(req.IsDone());
        EXPECT_FALSE(req.HasError());
        log.push_back(req.GetText().value_or("null"));
        log.push_back(std::to_string(req.GetData()->size()));
        req.Dispose();
        EXPECT_FALSE(req.GetText().has_value());
    }(http_.url("/hello"), log));
    EXPECT_EQ(log, (std::vector<std::string>{"hi", "2"}));
    EXPECT_EQ(gets_.load(), 1);
}

TEST_F(WebRequestsTest, PostSendsTextAsFormContentOrAForm) {
    std::vector<std::string> log;
    Run([](std::string url, std::vector<std::string>& log) -> Routine {
        WebPostRequest text(url);
        text.SendRequest(std::string("a=1&b=2"), 5);
        co_await text;
        log.push_back(text.GetResponse().value_or("null"));

        engine::WWWForm form;
        form.AddField("k", "v w");
        WebPostRequest withForm(url);
        withForm.SendRequest(&form, 5);
        EXPECT_FALSE(withForm.GetResponse().has_value());
        co_await withForm;
        log.push_back(withForm.GetResponse().value_or("null"));
    }(http_.url("/echo"), log));
    EXPECT_EQ(log, (std::vector<std::string>{"application/x-www-form-urlencoded|a=1&b=2",
                                             "application/x-www-form-urlencoded|k=v+w"}));

    WebPostRequest bad(http_.url("/echo"));
    for (int i = 0; i < 2; ++i) {
        try {
            if (i == 0)
                bad.SendRequest(std::string(), 5);
            else
                bad.SendRequest(nullptr, 5);
            ADD_FAILURE() << "no error raised";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "Web post content is null or empty : " + http_.url("/echo"));
        }
    }
}

TEST_F(WebRequestsTest, FileRequestWritesTheFileOrRemovesIt) {
    const auto dir = root() / "dl";
    struct Out {
        float progress = -1;
        uint64_t bytes = 0;
        bool error = true;
        std::string errorText;
    } ok, missing;
    auto fetch = [](std::string url, std::string path, Out& out) -> Routine {
        WebFileRequest req(url);
        EXPECT_EQ(req.DownloadProgress(), 0.0f);
        req.SendRequest(path, 5);
        co_await req;
        out.progress = req.DownloadProgress();
        out.bytes = req.DownloadedBytes();
        out.error = req.HasError();
        out.errorText = req.GetError();
        if (out.error) req.ReportError();
    };
    Run(fetch(http_.url("/hello"), (dir / "a.txt").string(), ok));
    EXPECT_FALSE(ok.error);
    EXPECT_FLOAT_EQ(ok.progress, 100.0f);
    EXPECT_EQ(ok.bytes, 2u);
    EXPECT_EQ(std::filesystem::file_size(dir / "a.txt"), 2u);

    engine::Debug::Capture capture;
    Run(fetch(http_.url("/missing"), (dir / "b.txt").string(), missing));
    EXPECT_TRUE(missing.error);
    EXPECT_EQ(missing.errorText, "URL : " + http_.url("/missing") + " Error : HTTP/1.1 404 Not Found");
    EXPECT_TRUE(capture.Contains(engine::LogType::Warning, missing.errorText));
    EXPECT_FALSE(std::filesystem::exists(dir / "b.txt"));

    WebFileRequest empty(http_.url("/hello"));
    EXPECT_THROW(empty.SendRequest("", 5), std::invalid_argument);
}

TEST_F(WebRequestsTest, HeaderRequestAnswersTheNamedHeader) {
    std::vector<std::string> log;
    Run([](std::string url, std::vector<std::string>& log) -> Routine {
        WebHeaderRequest req(url);
        req.SendRequest(5);
        EXPECT_FALSE(req.GetResponseHeader("ETag").has_value());
        co_await req;
        log.push_back(req.GetResponseHeader("etag").value_or("null"));
        log.push_back(req.GetResponseHeader("X-None").value_or("null"));
    }(http_.url("/hello"), log));
    EXPECT_EQ(log, (std::vector<std::string>{"v7", "null"}));
}

TEST_F(WebRequestsTest, WaitingOnARequestNeverSentNeverEnds) {
    WebGetRequest req(http_.url("/hello"));
    EXPECT_TRUE(req.MoveNext());
    EXPECT_EQ(req.Current(), nullptr);
    bool ended = false;
    host_->StartCoroutine([](WebGetRequest& r, bool& done) -> Routine {
        co_await r;
        done = true;
    }(req, ended));
    Frames(120);
    EXPECT_FALSE(ended);
    EXPECT_EQ(gets_.load(), 0);
    engine::DestroyImmediate(host_->gameObject());
}

}  // namespace
}  // namespace services
