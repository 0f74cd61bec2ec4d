/*
 * Sends real requests through Http to a local httplib server and checks what reaches the callback
 * and the log. The fixture tests start a request, tick engine frames until an answer arrives or
 * the request is seen to be held or finished, and tick further where a duplicate or late call
 * could still come. The /stall route blocks on a gate, so a test decides when that reply leaves. A
 * separate table test covers the check for requests that carry a secret.
 */
#include "services/web/Http.h"

#include <gtest/gtest.h>

#include "framework/logging/MJDebug.h"
#include "platform/core/Debug.h"
#include "platform/testing/EngineTest.h"
#include "platform/testing/TestHttpServer.h"
#include "platform/web/WWWForm.h"
#include "platform/web/WebRequest.h"

namespace services {
namespace {

using engine::testing::FramesUntil;

class HttpTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        framework::MJDebug::ResetToConsoleOnly();
        auto& s = http_.server();
        s.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("body", "text/plain"); });
        s.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("the error page", "text/html");
        });
        // The handler waits here until a test opens the gate, so the reply can be made to come
        // after a timeout or after the component is gone.
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            http_.gate().Wait();
            res.set_content("late", "text/plain");
        });
        // Echoes the content type and the decoded field, so one reply shows both the header that
        // was sent and whether the non-ASCII field name survived encoding.
        s.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.get_param_value("名"), "text/plain");
        });
        http_.Start();
    }
    void TearDown() override {
        http_.Stop();
        framework::MJDebug::Reset();
        EngineTest::TearDown();
    }

    struct Calls {
        std::vector<std::pair<bool, std::string>> got;
        // The callback keeps a pointer to this object, so a Calls must stay in place and outlive
        // its request.
        Http::Callback callback() {
            return [this](bool ok, const std::string& text) { got.emplace_back(ok, text); };
        }
    };

    engine::testing::TestHttpServer http_;
};

TEST_F(HttpTest, EachGetAnswersOnce) {
    struct Case {
        std::string path;
        bool success;
        std::string text;
    } cases[] = {
        {"/ok?sign=SECRET", true, "body"},
        {"/empty", true, ""},
        {"/missing", false, "HTTP/1.1 404 Not Found"},
    };
    for (const auto& c : cases) {
        engine::Debug::Capture capture;
        Calls calls;
        Http::Instance()->HttpGet(http_.url(c.path), calls.callback(), 5);
        ASSERT_TRUE(FramesUntil([&] { return !calls.got.empty(); })) << c.path;
        // The wait ends at the first answer; three more frames give a duplicate the chance to show
        // before the calls are counted.
        Frames(3);
        ASSERT_EQ(calls.got.size(), 1u) << c.path;
        EXPECT_EQ(calls.got[0], std::make_pair(c.success, c.text)) << c.path;
        // "/ok?sign=SECRET" is cut to "/ok"; without a "?" find gives npos and substr keeps the
        // whole path.
        const std::string bare = http_.url(c.path.substr(0, c.path.find('?')));
        EXPECT_TRUE(capture.Contains("MJDebugHTTP: " + bare)) << c.path;
        EXPECT_FALSE(capture.Contains("SECRET")) << "a URL is logged only up to its \"?\"";
        if (!c.success) {
            EXPECT_TRUE(capture.Contains("Error downling: " + c.text));
        }
    }
}

TEST_F(HttpTest, TimeOutCallsBackOnceWithTheError) {
    Calls calls;
    Http::Instance()->HttpGet(http_.url("/stall"), calls.callback(), 1);
    ASSERT_TRUE(FramesUntil([&] { return !calls.got.empty(); }));
    // Opened after the timeout was reported, so the late reply can go out; five frames later there
    // must still be one call.
    http_.gate().Open();
    Frames(5);
    ASSERT_EQ(calls.got.size(), 1u);
    EXPECT_FALSE(calls.got[0].first);
    EXPECT_NE(calls.got[0].second.find("timed out"), std::string::npos) << calls.got[0].second;
}

TEST_F(HttpTest, PostSendsTheFormAndANullCallbackStillRuns) {
    Calls calls;
    engine::WWWForm form;
    form.AddField("名", "值 1");
    Http::Instance()->HttpPost(http_.url("/form"), form, calls.callback(), 5);
    ASSERT_TRUE(FramesUntil([&] { return !calls.got.empty(); }));
    EXPECT_EQ(calls.got[0], std::make_pair(true, std::string("application/x-www-form-urlencoded|值 1")));

    engine::Debug::Capture capture;
    Http::Instance()->HttpGet(http_.url("/ok"), nullptr, 5);
    // There is no callback to wait on, so the end is seen from the engine having no routine left.
    ASSERT_TRUE(FramesUntil([&] { return engine::Engine::RunningRoutineCount() == 0; }));
    EXPECT_TRUE(capture.Contains(http_.url("/ok")));
    EXPECT_EQ(engine::WebRequest::InFlightCount(), 0u);
}

TEST_F(HttpTest, DestroyedComponentCallsNothing) {
    Calls calls;
    Http::Instance()->HttpGet(http_.url("/stall"), calls.callback(), 30);
    // Waits until the handler has reached the gate, so the component is destroyed with its request
    // under way.
    ASSERT_TRUE(FramesUntil([&] { return http_.gate().waiting() == 1; }));
    engine::DestroyImmediate(Http::Instance()->gameObject());
    // Checked with no frame in between: destroying the component must drop the request at once,
    // not on a later tick.
    EXPECT_EQ(engine::WebRequest::InFlightCount(), 0u);
    http_.gate().Open();
    Frames(10);
    EXPECT_TRUE(calls.got.empty());
}

}  // namespace
}  // namespace services

namespace services {
namespace {

TEST(HttpSecretTest, RequestsThatEvidentlyCarryASecretAreKnown) {
    struct Case {
        std::string url;
        std::vector<std::pair<std::string, std::string>> fields;
        bool secret;
    } cases[] = {
        {"https://api.test/open/v4/user/createGuest", {{"appId", "1"}, {"uuid", "u"}}, false},
        {"https://api.test/shop/list", {{"accessToken", "t"}}, true},
        {"https://api.test/shop/list", {{"userPassword", "p"}}, true},
        {"https://api.test/bind", {{"author_code", "a"}}, true},
        {"https://api.test/sns/Login", {}, true},
        {"https://api.test/account/info", {}, true},
        {"https://api.test/x?jwt_token=abc&y=1", {}, true},
        {"https://api.test/x?page=1#token", {}, false},
        {"https://api.test/notice?id=7", {{"text", "hello"}}, false},
    };
    for (const auto& c : cases) {
        engine::WWWForm form;
        // Rows without fields still pass an empty form, so there the URL alone decides:
        // "/sns/Login" counts, while "token" after a "#" does not.
        for (const auto& [k, v] : c.fields) form.AddField(k, v);
        EXPECT_EQ(Http::CarriesSecret(c.url, &form), c.secret) << c.url;
    }
}

}  // namespace
}  // namespace services
