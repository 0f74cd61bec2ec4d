#include "platform/web/WebRequest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/testing/EngineTest.h"
#include "platform/testing/TestHttpServer.h"
#include "platform/web/WWWForm.h"

namespace {

using namespace engine;
using engine::testing::FramesUntil;
using Result = WebRequest::Result;

class Host : public MonoBehaviour {
    ENGINE_COMPONENT(Host, "Host")
};

class WebRequestTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& s = http_.server();
        s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Test", "yes");
            res.set_content("hi", "text/plain");
        });
        s.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
        s.Get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("the error page", "text/html");
        });
        s.Get("/big/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "application/octet-stream");
        });
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            http_.gate().Wait();
            res.set_content("late", "text/plain");
        });
        // Half of a 2000-byte body, then a hold until the gate opens.
        s.Get("/half", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(2000, "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset == 0) {
                                             std::string part(1000, 'a');
                                             sink.write(part.data(), part.size());
                                             return true;
                                         }
                                         http_.gate().Wait();
                                         return false;
                                     });
        });
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            std::string out = req.get_header_value("Content-Type") + "\n" + req.body + "\n" +
                              req.get_header_value("X-Sig");
            for (const auto& [k, v] : req.params) out += "\n" + k + "=" + v;
            res.set_content(out, "text/plain");
        });
        http_.Start();
    }
    void TearDown() override {
        http_.Stop();
        EngineTest::TearDown();
    }

    static bool Finish(WebRequest& r) {
        return FramesUntil([&] { return r.isDone(); });
    }

    engine::testing::TestHttpServer http_;
};

TEST_F(WebRequestTest, GetKeepsBodyStatusAndHeaders) {
    auto r = WebRequest::Get(http_.url("/hello"));
    r->Send();
    EXPECT_TRUE(r->isSent());
    EXPECT_FALSE(r->isDone());
    EXPECT_TRUE(r->data().empty());
    ASSERT_TRUE(Finish(*r));
    EXPECT_EQ(r->result(), Result::Success);
    EXPECT_FALSE(r->HasError());
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->text(), "hi");
    EXPECT_EQ(r->error(), "");
    ASSERT_NE(r->GetResponseHeader("x-TEST"), nullptr);
    EXPECT_EQ(*r->GetResponseHeader("x-TEST"), "yes");
    EXPECT_EQ(r->GetResponseHeader("X-Missing"), nullptr);
    EXPECT_EQ(r->downloadedBytes(), 2u);
    EXPECT_FLOAT_EQ(r->downloadProgress(), 1.0f);
    EXPECT_EQ(WebRequest::InFlightCount(), 0u);

    // A second Send does nothing.
    r->Send();
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(WebRequest::InFlightCount(), 0u);
}

TEST_F(WebRequestTest, FormIsUrlEncodedUtf8AndRawPostKeepsItsHeaders) {
    WWWForm form;
    form.AddField("appId", 9999);
    form.AddField("名字", "张 三&x=1+2");
    auto r = WebRequest::Post(http_.url("/echo"), form);
    r->Send();
    ASSERT_TRUE(Finish(*r));
    ASSERT_EQ(r->result(), Result::Success);
    std::istringstream lines(r->text());
    std::string type, body, sig, p1, p2;
    std::getline(lines, type);
    std::getline(lines, body);
    std::getline(lines, sig);
    EXPECT_EQ(type, "application/x-www-form-urlencoded");
    EXPECT_EQ(body, "appId=9999&%E5%90%8D%E5%AD%97=%E5%BC%A0+%E4%B8%89%26x%3D1%2B2");
    std::string rest((std::istreambuf_iterator<char>(lines)), {});
    // The server's form decoder reads back what was added.
    EXPECT_NE(rest.find("名字=张 三&x=1+2"), std::string::npos) << rest;
    EXPECT_NE(rest.find("appId=9999"), std::string::npos);

    auto raw = WebRequest::Post(http_.url("/echo"), "{\"a\":1}", "application/json");
    raw->SetRequestHeader("X-Sig", "abc");
    raw->Send();
    ASSERT_TRUE(Finish(*raw));
    EXPECT_EQ(raw->text(), "application/json\n{\"a\":1}\nabc");
}

TEST_F(WebRequestTest, HeadAnswersHeadersWithoutBody) {
    auto r = WebRequest::Head(http_.url("/hello"));
    r->Send();
    ASSERT_TRUE(Finish(*r));
    EXPECT_EQ(r->result(), Result::Success);
    EXPECT_EQ(r->text(), "");
    ASSERT_NE(r->GetResponseHeader("x-test"), nullptr);
    EXPECT_EQ(*r->GetResponseHeader("x-test"), "yes");
}

TEST_F(WebRequestTest, FailuresCarryTheirKindAndText) {
    struct Case {
        std::string url;
        Result result;
        std::string errorPart;
        long status;
    } cases[] = {
        {"/status/404", Result::ProtocolError, "404 Not Found", 404},
        {"/status/500", Result::ProtocolError, "500 Internal Server Error", 500},
        {"/big/5000", Result::DataProcessingError, "bound of 1000 bytes", 200},
        {"file:///etc/hostname", Result::ConnectionError, "", 0},
        {"https://127.0.0.1:" + std::to_string(http_.port()) + "/hello", Result::ConnectionError, "", 0},
    };
    for (const auto& c : cases) {
        std::string url = c.url.starts_with("/") ? http_.url(c.url) : c.url;
        auto r = WebRequest::Get(url);
        r->SetMaxBodyBytes(1000);
        r->Send();
        ASSERT_TRUE(Finish(*r)) << url;
        EXPECT_EQ(r->result(), c.result) << url;
        EXPECT_TRUE(r->HasError()) << url;
        EXPECT_FALSE(r->error().empty()) << url;
        EXPECT_NE(r->error().find(c.errorPart), std::string::npos) << url << ": " << r->error();
        EXPECT_EQ(r->responseCode(), c.status) << url;
        EXPECT_TRUE(r->data().empty()) << url << ": an error never hands over a body";
    }

    // Nothing listens on this port any more.
    int freePort;
    {
        engine::testing::TestHttpServer gone;
        freePort = gone.Start();
    }
    auto refused = WebRequest::Get("http://127.0.0.1:" + std::to_string(freePort) + "/");
    refused->Send();
    ASSERT_TRUE(Finish(*refused));
    EXPECT_EQ(refused->result(), Result::ConnectionError);
    EXPECT_FALSE(refused->error().empty());
}

TEST_F(WebRequestTest, TimeOutEndsAStalledRequestOnce) {
    auto r = WebRequest::Get(http_.url("/stall"));
    r->SetTimeout(1);
    r->Send();
    ASSERT_TRUE(Finish(*r));
    EXPECT_EQ(r->result(), Result::ConnectionError);
    EXPECT_NE(r->error().find("timed out"), std::string::npos) << r->error();
    http_.gate().Open();
    Frames(3);
    EXPECT_EQ(r->result(), Result::ConnectionError);
}

TEST_F(WebRequestTest, FileDownloadKeepsTheFileOnlyOnSuccess) {
    const auto dir = root() / "downloads";
    {
        auto r = WebRequest::Get(http_.url("/big/3000"));
        r->DownloadToFile((dir / "ok.bin").string());
        r->Send();
        ASSERT_TRUE(Finish(*r));
        EXPECT_EQ(r->result(), Result::Success);
        EXPECT_EQ(std::filesystem::file_size(dir / "ok.bin"), 3000u);
        EXPECT_TRUE(r->data().empty());
        EXPECT_EQ(r->downloadedBytes(), 3000u);
    }
    {
        auto r = WebRequest::Get(http_.url("/status/404"));
        r->DownloadToFile((dir / "missing.bin").string());
        r->Send();
        ASSERT_TRUE(Finish(*r));
        EXPECT_EQ(r->result(), Result::ProtocolError);
        EXPECT_FALSE(std::filesystem::exists(dir / "missing.bin"));
    }
    // Aborted half-way: the partial file goes; the same for a request destroyed in flight.
    for (bool destroy : {false, true}) {
        const auto path = dir / (destroy ? "destroyed.bin" : "aborted.bin");
        auto r = WebRequest::Get(http_.url("/half"));
        r->DownloadToFile(path.string());
        r->Send();
        ASSERT_TRUE(FramesUntil([&] { return r->downloadedBytes() >= 1000; }));
        EXPECT_FLOAT_EQ(r->downloadProgress(), 0.5f);
        EXPECT_TRUE(std::filesystem::exists(path));
        if (destroy) {
            r.reset();
        } else {
            r->Abort();
            EXPECT_TRUE(r->isDone());
            EXPECT_EQ(r->error(), "Request aborted");
        }
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
        EXPECT_EQ(WebRequest::InFlightCount(), 0u);
    }
    http_.gate().Open();
}

Routine Await(WebRequest& r, std::vector<std::string>& log) {
    log.push_back("sent");
    co_await r;
    log.push_back("done " + r.text());
}

TEST_F(WebRequestTest, RoutineWaitsOnTheRequestAndStopsWithItsOwner) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> log;
    auto r = WebRequest::Get(http_.url("/hello"));
    r->Send();
    host->StartCoroutine(Await(*r, log));
    EXPECT_EQ(log, std::vector<std::string>{"sent"});
    ASSERT_TRUE(FramesUntil([&] { return log.size() == 2; }));
    EXPECT_EQ(log.back(), "done hi");

    // An owner destroyed mid-flight takes its routine along; the request owned by the routine
    // ends with it and nothing is called.
    struct Owned {
        static Routine Run(std::string url, std::vector<std::string>& log) {
            auto req = WebRequest::Get(std::move(url));
            req->Send();
            co_await *req;
            log.push_back("never");
        }
    };
    log.clear();
    host->StartCoroutine(Owned::Run(http_.url("/stall"), log));
    ASSERT_TRUE(FramesUntil([&] { return http_.gate().waiting() == 1; }));
    EXPECT_EQ(WebRequest::InFlightCount(), 1u);
    DestroyImmediate(host->gameObject());
    EXPECT_EQ(WebRequest::InFlightCount(), 0u);
    http_.gate().Open();
    Frames(5);
    EXPECT_TRUE(log.empty());
}

TEST_F(WebRequestTest, ManyRequestsInFlightAllComplete) {
    std::vector<std::unique_ptr<WebRequest>> all;
    for (int i = 0; i < 200; ++i) {
        all.push_back(WebRequest::Get(http_.url("/big/" + std::to_string(i))));
        all.back()->Send();
    }
    EXPECT_EQ(WebRequest::InFlightCount(), 200u);
    ASSERT_TRUE(FramesUntil([] { return WebRequest::InFlightCount() == 0; }));
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(all[i]->result(), Result::Success) << i << all[i]->error();
        EXPECT_EQ(all[i]->data().size(), static_cast<size_t>(i));
    }
}

TEST_F(WebRequestTest, EngineResetAbortsRequestsInFlight) {
    auto r = WebRequest::Get(http_.url("/stall"));
    r->Send();
    ASSERT_TRUE(FramesUntil([&] { return http_.gate().waiting() == 1; }));
    Engine::Reset();
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "Request aborted");
    EXPECT_EQ(WebRequest::InFlightCount(), 0u);
    http_.gate().Open();

    // Requests work again after the reset.
    auto again = WebRequest::Get(http_.url("/hello"));
    again->Send();
    ASSERT_TRUE(Finish(*again));
    EXPECT_EQ(again->text(), "hi");
}

}  // namespace
