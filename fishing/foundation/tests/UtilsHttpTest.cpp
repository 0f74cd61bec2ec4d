/*
 * Runs the HTTP helpers of Utils against a local test server and checks query signing, DES
 * encryption and the picture cache. SetUp loads the signing settings and registers the routes,
 * among them two that hold their answer until the test opens a gate. A test then starts a request
 * and runs frames until the callback, a cached texture or the end of the running routines shows
 * that it has finished. Requests and cached pictures belong to the shared Utils instance, which
 * TearDown clears so that nothing carries over.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <string>
#include <vector>

#include "fishing/foundation/core/Utils.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/codec/Base64.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/testing/EngineTest.h"
#include "platform/testing/TestHttpServer.h"
#include "services/config/ClientSettings.h"

namespace fishing {
namespace {

using engine::testing::FramesUntil;

// The salt is repeated as a literal in SignedQueries, so the two must be changed together.
constexpr const char* kSecrets =
    R"({"sign": {"desKey": "Kd8Qz2Lp", "prefix": "nC4xR7", "suffix": "gH3kT9vQ2mX7pL4wZ8",
        "salt": "Vq7Lm2Xc9Rt4Bn6Hs1Kd8Pw3Zy5Gf0Ja7Ue2Oi9Tr4Mn6Lb1Cx8Sv3Qh5Wk0Ep7A"}})";

// An 8 x 4 PNG.
constexpr unsigned char kPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x04, 0x08, 0x06, 0x00, 0x00, 0x00, 0xb3, 0xcd, 0x7e, 0xf0, 0x00, 0x00, 0x00, 0x17, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x38, 0xa1, 0xa1, 0xf1, 0x1f, 0x19, 0x6b, 0x68, 0x9c, 0x40, 0xc1, 0x0c, 0xb4, 0x57, 0x00, 0x00, 0x20, 0xf3, 0x42, 0xe1, 0x35, 0xf2, 0xca, 0x0e, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

class UtilsHttpTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        services::ClientSettings::LoadFromText(kSecrets);
        auto& s = http_.server();
        s.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("body", "text/plain"); });
        s.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("the error page", "text/html");
        });
        // Holds the request open until the test opens the gate, which makes "still in flight" a
        // definite state and not a matter of timing.
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            http_.gate().Wait();
            res.set_content("late", "text/plain");
        });
        s.Get("/pic.png", [this](const httplib::Request&, httplib::Response& res) {
            // Counts real requests, which is how the picture test tells a cache hit from a second
            // download. The counter is atomic because handlers run on the server's threads while
            // the test reads it.
            ++pictureHits;
            res.set_content(std::string(reinterpret_cast<const char*>(kPng), sizeof kPng), "image/png");
        });
        s.Get("/slow.png", [this](const httplib::Request&, httplib::Response& res) {
            http_.gate().Wait();
            res.set_content(std::string(reinterpret_cast<const char*>(kPng), sizeof kPng), "image/png");
        });
        // Echoes the form back as text: plain fields as "k=v;" in key order, multipart sections as
        // "[name]content;". A test can thus compare what was sent with one string.
        s.Post("/post", [](const httplib::Request& req, httplib::Response& res) {
            std::string fields;
            for (const auto& [k, v] : req.params) fields += k + "=" + v + ";";
            if (req.is_multipart_form_data())
                for (const auto& [k, f] : req.files) fields += "[" + k + "]" + f.content + ";";
            res.set_content(fields, "text/plain");
        });
        http_.Start();
    }
    void TearDown() override {
        // The server stops first, as its handlers capture this fixture and use its gate and
        // counter.
        http_.Stop();
        Utils::Clear();
        services::ClientSettings::Reset();
        EngineTest::TearDown();
    }

    // Collects the callbacks of one or more requests. cb() captures this, so the object has to
    // stay in place until its requests have answered or been cleared.
    struct Calls {
        std::vector<std::pair<int, std::string>> got;
        Utils::ResultCallback cb() {
            return [this](int code, const std::string& text) { got.emplace_back(code, text); };
        }
    };

    engine::testing::TestHttpServer http_;
    std::atomic<int> pictureHits{0};
};

TEST_F(UtilsHttpTest, EachGetReportsItsOwnCodes) {
    using Get = void (*)(const std::string&, int, Utils::ResultCallback);
    // The three variants report differently: HttpGet gives 0 or -1, HttpGet2 gives 0 or -2 for an
    // HTTP error, and HttpGet3 passes on the status itself. For a 404 the text is the status line.
    struct Case {
        const char* name;
        Get get;
        const char* path;
        int code;
        std::string text;
    } cases[] = {
        {"HttpGet ok", &Utils::HttpGet, "/ok", 0, "body"},
        {"HttpGet2 ok", &Utils::HttpGet2, "/ok", 0, "body"},
        {"HttpGet3 ok", &Utils::HttpGet3, "/ok", 200, "body"},
        {"HttpGet empty", &Utils::HttpGet, "/empty", 0, ""},
        {"HttpGet3 empty", &Utils::HttpGet3, "/empty", 200, ""},
        {"HttpGet 404", &Utils::HttpGet, "/missing", -1, "HTTP/1.1 404 Not Found"},
        {"HttpGet2 404", &Utils::HttpGet2, "/missing", -2, "HTTP/1.1 404 Not Found"},
        {"HttpGet3 404", &Utils::HttpGet3, "/missing", 404, "HTTP/1.1 404 Not Found"},
    };
    for (const auto& c : cases) {
        Calls calls;
        c.get(http_.url(c.path), 5, calls.cb());
        ASSERT_TRUE(FramesUntil([&] { return !calls.got.empty(); })) << c.name;
        // Extra frames after the first callback, so that a second one would be caught by the size
        // check.
        Frames(3);
        ASSERT_EQ(calls.got.size(), 1u) << c.name;
        EXPECT_EQ(calls.got[0].first, c.code) << c.name;
        EXPECT_EQ(calls.got[0].second, c.text) << c.name << ": an error page's body is never passed on";
    }
}

TEST_F(UtilsHttpTest, ANetworkFailureIsMinusOneAndHasNoStatus) {
    // Starting and stopping a server yields a well-formed local URL on which nothing listens any
    // more.
    engine::testing::TestHttpServer closed;
    closed.Start();
    const std::string url = closed.url("/gone");
    closed.Stop();
    struct Case {
        void (*get)(const std::string&, int, Utils::ResultCallback);
        // HttpGet2 separates this case (-1) from an HTTP error (-2). For HttpGet3 a 0 means that
        // no status was received, whereas for the other two 0 is success.
        int code;
    } cases[] = {{&Utils::HttpGet, -1}, {&Utils::HttpGet2, -1}, {&Utils::HttpGet3, 0}};
    for (const auto& c : cases) {
        Calls calls;
        c.get(url, 5, calls.cb());
        ASSERT_TRUE(FramesUntil([&] { return !calls.got.empty(); }));
        EXPECT_EQ(calls.got[0].first, c.code);
        EXPECT_FALSE(calls.got[0].second.empty());
    }
}

TEST_F(UtilsHttpTest, ClearStopsRequestsInFlightWithoutACallback) {
    Calls calls;
    Utils::HttpGet(http_.url("/stall"), 0, calls.cb());
    // Lets the request get under way, so that Clear has something to stop. The gate opens only
    // afterwards, and ten more frames give a late answer every chance to reach the callback by
    // mistake.
    Frames(2);
    Utils::Clear();
    http_.gate().Open();
    Frames(10);
    EXPECT_TRUE(calls.got.empty());
    // A fresh instance serves the next request.
    Utils::HttpGet(http_.url("/ok"), 5, calls.cb());
    ASSERT_TRUE(FramesUntil([&] { return !calls.got.empty(); }));
    EXPECT_EQ(calls.got[0], std::make_pair(0, std::string("body")));
}

TEST_F(UtilsHttpTest, PostsSendTheirFormsAndTheTextSection) {
    Calls calls;
    Utils::HttpPost(http_.url("/post"), Utils::Params{{"a", "1"}, {"b", "x y"}}, 5, calls.cb());
    ASSERT_TRUE(FramesUntil([&] { return calls.got.size() == 1; }));
    EXPECT_EQ(calls.got[0].first, 0);
    // HttpPost adds a "code" field of its own, computed from the same parameters; the space in "x
    // y" survives encoding and decoding.
    EXPECT_EQ(calls.got[0].second,
              "a=1;b=x y;code=" + Utils::GetUrlParamsCode({{"a", "1"}, {"b", "x y"}}) + ";");
    Utils::HttpPost(http_.url("/post"), std::string(R"({"event":1})"), 5, calls.cb());
    ASSERT_TRUE(FramesUntil([&] { return calls.got.size() == 2; }));
    EXPECT_EQ(calls.got[1].first, 0);
    // Searched for and not compared whole, so the test does not fix the name of the section the
    // text travels in.
    EXPECT_NE(calls.got[1].second.find(R"({"event":1})"), std::string::npos) << calls.got[1].second;
    Utils::HttpPost(http_.url("/missing"), std::string("x"), 5, nullptr);  // no callback: nothing breaks
    Utils::HttpPost(http_.url("/missing"), std::string("x"), 5, calls.cb());
    // The post without a callback adds no entry, so the third one can only come from the post just
    // above.
    ASSERT_TRUE(FramesUntil([&] { return calls.got.size() == 3; }));
    EXPECT_EQ(calls.got[2].first, -1);
}

bool AllOf(const std::string& s, int (*pred)(int)) {
    // unsigned char matters: the <cctype> functions are undefined for negative values, which a
    // plain char may hold.
    for (unsigned char c : s)
        if (!pred(c)) return false;
    return true;
}
// Digits pass both this and LowerHex, so the two differ only in the letters they accept.
int UpperHex(int c) { return std::isdigit(c) || (c >= 'A' && c <= 'F'); }
int LowerHex(int c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); }

TEST_F(UtilsHttpTest, SignedQueries) {
    EXPECT_EQ(Utils::GetUrlParamsWithoutNicai({}), "");
    // With no parameters the query part is empty, but the "&" before "code" stays.
    EXPECT_EQ(Utils::GetUrlParams({}), "&code=" + Utils::GetMd5(Utils::DesNicaiAndBase64("")));

    const Utils::Params p{{"v", "a b&c"}, {"k", "1"}};
    // Keys are sorted, so k comes before v although v was given first; the space becomes "+" and
    // the "&" inside the value becomes "%26".
    EXPECT_EQ(Utils::GetUrlParamsWithoutNicai(p), "k=1&v=a+b%26c");
    const std::string signedQuery = Utils::GetUrlParams(p);
    EXPECT_EQ(signedQuery, "k=1&v=a+b%26c&code=" + Utils::GetMd5(Utils::DesNicaiAndBase64("k=1&v=a b&c")))
        << "the code is over the raw values";
    // 19 is the length of the encoded query (13) plus "&sign=" (6); the signature after it is not
    // checked here.
    EXPECT_EQ(Utils::GetUrlParamsWithNicai("sign", p).substr(0, 19), "k=1&v=a+b%26c&sign=");

    const std::string upper = Utils::GetUrlParamsCode(p);
    const std::string salted = Utils::GetUrlParamsWithCode(p);
    // Skips the six characters of "&code=" to leave just the hash.
    const std::string lower = salted.substr(salted.find("&code=") + 6);
    EXPECT_EQ(upper.size(), 32u);
    EXPECT_EQ(lower.size(), 32u);
    EXPECT_TRUE(AllOf(upper, UpperHex)) << upper;
    EXPECT_TRUE(AllOf(lower, LowerHex)) << lower;
    // This code is the MD5 of the raw, unescaped query followed directly by the salt, in lower
    // case, whereas GetUrlParamsCode gives upper case.
    std::string expected = Utils::GetMd5(std::string("k=1&v=a b&c") +
                                         "Vq7Lm2Xc9Rt4Bn6Hs1Kd8Pw3Zy5Gf0Ja7Ue2Oi9Tr4Mn6Lb1Cx8Sv3Qh5Wk0Ep7A");
    for (char& c : expected) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(lower, expected);

    // Ordinal key order: upper case before lower case.
    EXPECT_EQ(Utils::GetUrlParamsWithoutNicai({{"adTraceAid", "1"}, {"BIParams", "2"}, {"uuid_v4", "3"}, {"uuid", "4"}}),
              "BIParams=2&adTraceAid=1&uuid=4&uuid_v4=3");
}

TEST_F(UtilsHttpTest, DesPaddingAndAKnownAnswer) {
    // Always one to eight bytes of "0": 16 bytes grow to 24.
    EXPECT_EQ(Utils::EncryptDesEcb(std::string(16, 'a'), "Kd8Qz2Lp").size(), 24u);
    // 15 bytes need one byte of padding to reach 16, the short end of the range; the 16 above take
    // a full extra block.
    EXPECT_EQ(Utils::EncryptDesEcb(std::string(15, 'a'), "Kd8Qz2Lp").size(), 16u);
    // Two characters of three UTF-8 bytes each make 6, and two bytes of padding fill the block of
    // 8. Counting characters would also give 8, so the content is not what is checked.
    EXPECT_EQ(Utils::EncryptDesEcb("中文", "Kd8Qz2Lp").size(), 8u) << "UTF-8 bytes";
    // The textbook DES vector.
    const std::vector<uint8_t> key{0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
    const std::vector<uint8_t> block{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    EXPECT_EQ(Utils::Encrypt8(block, key), (std::vector<uint8_t>{0x85, 0xE8, 0x13, 0x54, 0x0F, 0x0A, 0xB4, 0x05}));
    // The padded block of an 8-character text is eight "0" bytes encrypted alone.
    auto two = Utils::EncryptDesEcb("12345678", "Kd8Qz2Lp");
    const std::vector<uint8_t> k8{'K', 'd', '8', 'Q', 'z', '2', 'L', 'p'};
    // ECB encrypts each block on its own, so the second half of the 16-byte result does not depend
    // on the text before it.
    EXPECT_EQ(std::vector<uint8_t>(two.begin() + 8, two.end()), Utils::Encrypt8(std::vector<uint8_t>(8, '0'), k8));
}

TEST_F(UtilsHttpTest, AdjustUrlAndTheSaltSetting) {
    EXPECT_EQ(Utils::AdjustUrl("api"), "api/");
    EXPECT_EQ(Utils::AdjustUrl("api/"), "api/");
    // Replaces the settings from SetUp with a salt of five characters, which must make signing
    // throw instead of returning a query.
    services::ClientSettings::LoadFromText(R"({"sign": {"desKey": "Kd8Qz2Lp", "prefix": "p", "suffix": "s", "salt": "short"}})");
    EXPECT_THROW(Utils::GetUrlParamsWithCode({{"a", "1"}}), std::runtime_error) << "never signed with a wrong salt";
}

TEST_F(UtilsHttpTest, PicturesGoThroughTheCache) {
    auto* a = engine::GameObject::Create("a")->AddComponent<engine::Image>();
    auto* b = engine::GameObject::Create("b")->AddComponent<engine::Image>();
    const std::string url = http_.url("/pic.png");
    Utils::HttpImg(a, url);
    ASSERT_TRUE(FramesUntil([&] { return a->sprite() != nullptr; }));
    EXPECT_EQ(a->sprite()->rect().width, 8);
    EXPECT_EQ(a->sprite()->rect().height, 4);
    EXPECT_EQ(a->sprite()->pivot(), (engine::Vector2{0, 0}));
    Utils::HttpImg(b, url);
    // No frame runs between the call and this check, so the sprite must have been set inside
    // HttpImg itself.
    EXPECT_EQ(b->sprite(), a->sprite()) << "a cache hit is shown at once";
    EXPECT_EQ(pictureHits.load(), 1);

    // A preload fills the cache without showing anything; the next image needs no request.
    const std::string other = http_.url("/pic.png?v=2");
    Utils::HttpPreloadImg(other);
    ASSERT_TRUE(FramesUntil([&] { return Utils::CachedTexture(other) != nullptr; }));
    auto* c = engine::GameObject::Create("c")->AddComponent<engine::Image>();
    Utils::HttpImg(c, other);
    EXPECT_NE(c->sprite(), nullptr);
    EXPECT_EQ(pictureHits.load(), 2);

    // An image destroyed mid-load: neither shown nor cached.
    auto* d = engine::GameObject::Create("d")->AddComponent<engine::Image>();
    Utils::HttpImg(d, http_.url("/slow.png"));
    Frames(2);
    // The request is still held at the gate here. The frame that follows completes the destruction
    // before the picture is allowed to arrive.
    engine::Destroy(d->gameObject());
    Frames(1);
    http_.gate().Open();
    // Nothing visible marks the end of this load, so the test waits until no routine is running.
    ASSERT_TRUE(FramesUntil([] { return engine::Engine::RunningRoutineCount() == 0; }));
    EXPECT_EQ(Utils::CachedTexture(http_.url("/slow.png")), nullptr);

    // Failures warn and leave the image as it was.
    struct Case {
        // One case for each way to fail: no URL at all, an HTTP error, and a successful answer
        // whose body is not a picture.
        std::string url;
        const char* warning;
    } failures[] = {{"", "empty"}, {http_.url("/missing"), "did not load"}, {http_.url("/ok"), "not an image"}};
    for (const auto& f : failures) {
        engine::Debug::Capture capture;
        Utils::HttpImg(a, f.url);
        ASSERT_TRUE(FramesUntil([] { return engine::Engine::RunningRoutineCount() == 0; }));
        EXPECT_TRUE(capture.Contains(f.warning)) << f.url;
        // The image still shows the sprite from its first load, so a failed load must not blank
        // it.
        EXPECT_NE(a->sprite(), nullptr) << f.url;
        EXPECT_EQ(Utils::CachedTexture(f.url), nullptr) << f.url;
    }
    // The two entries are /pic.png and /pic.png?v=2; the slow picture and the failures left
    // nothing behind.
    EXPECT_EQ(Utils::inst()->textureCount(), 2u);
    Utils::Clear();
    EXPECT_EQ(Utils::inst()->textureCount(), 0u) << "Clear drops the cache";
}

}  // namespace
}  // namespace fishing
