// Remote pictures and JSON files against a loopback server whose answers the test sets.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/assets/Texture2D.h"
#include "platform/render/ImageCodec.h"
#include "platform/core/GameObject.h"
#include "platform/lua/LuaState.h"
#include "platform/testing/EngineTest.h"
#include "platform/testing/TestHttpServer.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "services/codec/MD5.h"
#include "services/config/ClientSettings.h"
#include "services/web/CustomHeadManager.h"
#include "services/web/RequestUtils.h"
#include "services/web/WebLuaBindings.h"

namespace services {
namespace {

namespace fs = std::filesystem;

// Only the red channel carries `shade`; green and blue grow with x and y and wrap past 255, which
// the small sizes used here don't reach. Tests tell pictures apart by their size. The returned
// string holds binary bytes, zeros included.
std::string Picture(int w, int h, uint8_t shade, bool jpeg = false) {
    engine::Texture2D t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t.SetPixel(x, y, {shade, uint8_t(x * 10), uint8_t(y * 10), 255});
    auto bytes = jpeg ? engine::ImageCodec::EncodeToJPG(t, 95) : engine::ImageCodec::EncodeToPNG(t);
    return std::string(bytes.begin(), bytes.end());
}

// Handlers run on the server's threads while the test body runs frames on its own, so the counters
// and upload fields are touched under `m_` and the failure switch is atomic. Each test gets a
// fresh fixture and starts with no hits and an empty upload body.
class RequestUtilsTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& s = server_.server();
        // The number in the name is the picture's side: /pic/6.png answers 6 by 6. A path such as
        // /none.png matches no route and so fails.
        s.Get(R"(/pic/(\d+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
            Count(req.path);
            const int n = std::stoi(req.matches[1]);
            // Reading and clearing the flag in one step makes exactly one request fail, even if
            // two arrive together. The hit is counted before this, so failed requests show in
            // Hits() too.
            if (failNext_.exchange(false)) {
                res.status = 500;
                return;
            }
            res.set_content(Picture(n, n, 7), "image/png");
        });
        s.Get("/mmopen/default", [this](const httplib::Request& req, httplib::Response& res) {
            Count(req.path);
            // The bytes are read when a request arrives, so SetUp may fill `defaultHead_` after
            // the route is registered, as long as that happens before the first request.
            res.set_content(defaultHead_, "image/png");
        });
        s.Get(R"(/nubra/headimg/headimg_(\d+)\.jpg)", [this](const httplib::Request& req, httplib::Response& res) {
            // Counted under one fixed key instead of the path, since the number in the requested
            // name is not known to the test.
            Count("/nubra/headimg");
            res.set_content(Picture(8, 8, 200, true), "image/jpeg");
        });
        s.Get("/json/ok", [this](const httplib::Request& req, httplib::Response& res) {
            Count(req.path);
            res.set_content(R"({"v":1})", "application/json");
        });
        s.Get("/json/missing", [this](const httplib::Request& req, httplib::Response& res) {
            Count(req.path);
            res.status = 404;
            // The error comes with a body on purpose: code that ignored the status would have
            // something to write to the cache.
            res.set_content("<html>not here</html>", "text/html");
        });
        s.Post("/upload", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_);
            uploadBody_ = req.body;
            uploadToken_ = req.get_header_value("token");
            res.set_content("{}", "application/json");
        });
        server_.Start();
        defaultHead_ = Picture(4, 4, 99);
        // The port is read once the server has started, so this setting and `cdnurl` must come
        // after Start().
        ClientSettings::Set(RequestUtils::kAvatarHostKey, "127.0.0.1:" + std::to_string(server_.port()));
        // The digest must be taken over the very bytes the /mmopen/default route sends; a second
        // encoding with other pixels would no longer be recognised as the default head.
        ClientSettings::Set(RequestUtils::kDefaultHeadMd5Key, MD5::ComputeHashString(std::string_view(defaultHead_)));
        utils_ = RequestUtils::Instance();
        utils_->cdnurl = server_.url("/nubra/");
    }
    void TearDown() override {
        // The handlers capture `this` and use members declared after `server_`, which are
        // destroyed before it. Stopping here ends their use while those members still exist.
        server_.Stop();
        ClientSettings::Reset();
        EngineTest::TearDown();
    }
    void Count(const std::string& path) {
        std::lock_guard lock(m_);
        ++hits_[path];
    }
    int Hits(const std::string& path) {
        std::lock_guard lock(m_);
        // Indexing adds a zero entry for a path that was never requested, so an unknown path reads
        // as 0 hits instead of failing.
        return hits_[path];
    }
    // Waiting runs engine frames, because answers arrive through them. The result is false if the
    // limit passes first, so callers assert it before they look at the answers.
    static bool Until(const std::function<bool()>& done) { return engine::testing::FramesUntil(done, 30); }

    engine::testing::TestHttpServer server_;
    std::mutex m_;
    std::map<std::string, int> hits_;
    std::atomic<bool> failNext_{false};
    std::string defaultHead_, uploadBody_, uploadToken_;
    RequestUtils* utils_ = nullptr;
};

// The expected names are fixed literals because the name is the key of the files on disk: another
// hash would lose every picture already kept. Names are signed decimal numbers, so a leading minus
// is normal. The last URL is five UTF-8 bytes but three UTF-16 units, which tells a hash over
// units from one over bytes.
TEST_F(RequestUtilsTest, CacheNamesHashTheUtf16UnitsOfTheUrl) {
    struct Case {
        const char* url;
        const char* name;
    } cases[] = {
        {"a", "372029373"},
        {"", "371857150"},
        {"http://h/\xE5\xA4\xB4\xE5\x83\x8F.png", "-238327691"},  // two CJK units
        {"\xF0\x9F\x98\x80x", "1131360249"},                        // a surrogate pair, then x
    };
    for (const auto& c : cases) EXPECT_EQ(RequestUtils::HashName(c.url), c.name) << c.url;
}

TEST_F(RequestUtilsTest, RequestsOfOneUrlShareOneDownloadAndAreAnsweredInCallOrder) {
    auto* go = engine::GameObject::Create("pics");
    auto* first = go->AddComponent<engine::Image>();
    auto* second = go->AddComponent<engine::Image>();
    std::vector<std::string> order;
    engine::Texture2D* seen[2] = {};
    const std::string url = server_.url("/pic/6.png");
    // Both calls are made before a frame runs, so the second finds the first still loading and
    // joins its download. That is why one hit answers two callbacks, both with the same texture
    // object.
    utils_->SetAsyncImage(url, first, true, [&](engine::Texture2D* t) { order.push_back("first"), seen[0] = t; });
    utils_->SetAsyncImage(url, second, false, [&](engine::Texture2D* t) { order.push_back("second"), seen[1] = t; });
    ASSERT_TRUE(Until([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(Hits("/pic/6.png"), 1);
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0]->width(), 6);
    ASSERT_NE(first->sprite(), nullptr);
    EXPECT_EQ(first->sprite()->texture(), seen[0]);
    // The third argument of SetAsyncImage, true for this image, ends up here.
    EXPECT_TRUE(first->preserveAspect);
    EXPECT_TRUE(fs::exists(utils_->DownPath() + RequestUtils::HashName(url))) << "kept on disk";
    EXPECT_EQ(utils_->loadingCount(), 0u);
}

TEST_F(RequestUtilsTest, APictureOnDiskIsReadWithoutARequest) {
    const std::string url = server_.url("/pic/5.png");
    // The file is 3 by 3 while the server would answer 5 by 5, so the width alone shows where the
    // picture came from.
    const std::string onDisk = Picture(3, 3, 1);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the request looks for it. Binary mode keeps newline bytes in the PNG unchanged.
    std::ofstream(utils_->DownPath() + RequestUtils::HashName(url), std::ios::binary) << onDisk;
    engine::Texture2D* got = nullptr;
    utils_->SetAsyncImage(url, nullptr, false, [&](engine::Texture2D* t) { got = t; });
    ASSERT_TRUE(Until([&] { return got != nullptr; }));
    EXPECT_EQ(got->width(), 3);
    EXPECT_EQ(Hits("/pic/5.png"), 0);
}

TEST_F(RequestUtilsTest, AFailedDownloadAnswersItsWaitersWithNothingAndTheNextRequestTriesAgain) {
    failNext_ = true;
    const std::string url = server_.url("/pic/4.png");
    std::vector<engine::Texture2D*> answers;
    for (int i = 0; i < 2; ++i) utils_->SetAsyncImage(url, nullptr, false, [&](engine::Texture2D* t) { answers.push_back(t); });
    // The wait counts answers, since a null texture is itself the expected answer and could not be
    // told from no answer yet.
    ASSERT_TRUE(Until([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[0], nullptr);
    EXPECT_EQ(answers[1], nullptr);
    EXPECT_EQ(utils_->loadingCount(), 0u);
    EXPECT_FALSE(fs::exists(utils_->DownPath() + RequestUtils::HashName(url))) << "an error page is not a picture";
    engine::Texture2D* again = nullptr;
    // This variant also hands the callback the URL it was asked for.
    utils_->SetAsyncImage1(url, nullptr, false, [&](engine::Texture2D* t, const std::string& u) {
        again = t;
        EXPECT_EQ(u, url);
    });
    ASSERT_TRUE(Until([&] { return again != nullptr; }));
    // One hit for the failure shared by both waiters and one for the retry; a remembered failure
    // would leave this at 1.
    EXPECT_EQ(Hits("/pic/4.png"), 2);
}

TEST_F(RequestUtilsTest, TheDefaultHeadPictureIsReplacedOncePerUrl) {
    auto* go = engine::GameObject::Create("head");
    auto* image = go->AddComponent<engine::Image>();
    const std::string url = server_.url("/mmopen/default");
    engine::Texture2D* got = nullptr;
    // The downloaded bytes match the digest set in SetUp, so the request goes on to a picture
    // under `cdnurl`. The sizes show which one arrived: the default is 4 wide, the replacement 8.
    utils_->SetAsyncImage(url, image, false, [&](engine::Texture2D* t) { got = t; });
    ASSERT_TRUE(Until([&] { return got != nullptr; }));
    EXPECT_EQ(got->width(), 8) << "answered with the hall's picture";
    ASSERT_EQ(utils_->wxUrlReplaceDic.count(url), 1u);
    const std::string replacement = utils_->wxUrlReplaceDic[url];
    EXPECT_TRUE(replacement.starts_with(server_.url("/nubra/headimg/headimg_")));
    EXPECT_EQ(image->sprite()->texture(), got);
    engine::Texture2D* second = nullptr;
    utils_->SetAsyncImage(url, nullptr, false, [&](engine::Texture2D* t) { second = t; });
    // No frame runs between the request and this check, so the callback must have been called
    // inside SetAsyncImage itself.
    EXPECT_EQ(second, got) << "the replacement is kept and answered from memory";
    EXPECT_EQ(Hits("/mmopen/default"), 1);
    EXPECT_EQ(Hits("/nubra/headimg"), 1);
}

TEST_F(RequestUtilsTest, JsonFilesAreCachedOnlyWhenNoCallbackTakesThem) {
    std::vector<std::string> texts;
    utils_->DownloadJsonFile(server_.url("/json/ok"), "cfg.json", [&](const std::string& t) { texts.push_back(t); }, false);
    ASSERT_TRUE(Until([&] { return texts.size() == 1; }));
    EXPECT_EQ(texts[0], R"({"v":1})");
    EXPECT_FALSE(utils_->isDownFileExit("cfg.json")) << "a callback takes the text instead of the file";

    // Without a callback the text goes to the file. The earlier call left none, so this is a
    // second request, and the later call that reads the file adds no third.
    utils_->DownloadJsonFile(server_.url("/json/ok"), "cfg.json", nullptr, false);
    ASSERT_TRUE(Until([&] { return utils_->isDownFileExit("cfg.json"); }));
    EXPECT_EQ(utils_->GetConfigStr("cfg.json"), std::optional<std::string>(R"({"v":1})"));
    utils_->DownloadJsonFile(server_.url("/json/ok"), "cfg.json", [&](const std::string& t) { texts.push_back(t); }, false);
    EXPECT_EQ(texts.size(), 2u) << "answered from the file at once";
    EXPECT_EQ(Hits("/json/ok"), 2);

    utils_->DownloadJsonFile(server_.url("/json/missing"), "gone.json", nullptr, false);
    ASSERT_TRUE(Until([&] { return Hits("/json/missing") == 1; }));
    // The hit is counted in the handler, before the client has the response. The condition never
    // holds, so frames run up to the limit and give a wrong write the time to show.
    engine::testing::FramesUntil([] { return false; }, 0.1);
    EXPECT_FALSE(utils_->isDownFileExit("gone.json")) << "an error page is never cached";
}

TEST_F(RequestUtilsTest, ScriptGivenNamesAreKeysNeverPaths) {
    // An output stream does not create folders; without this the file below would silently not be
    // written.
    fs::create_directories(engine::Application::persistentDataPath() + "/Res");
    std::ofstream(engine::Application::persistentDataPath() + "/Res/secret.json") << "{}";
    for (const char* name : {"../secret.json", "..", "/etc/passwd", "a/b.json", "a\\b.json", "", "c:x.json"}) {
        SCOPED_TRACE(name);
        // A refused name gives an empty path, no text and no file, and the download below must not
        // even send its request. Separators, a drive colon, a bare parent folder and an empty name
        // are all refused.
        EXPECT_EQ(utils_->GetDwFilePath(name), "");
        EXPECT_EQ(utils_->GetConfigStr(name), std::nullopt);
        EXPECT_FALSE(utils_->isDownFileExit(name));
        utils_->DownloadJsonFile(server_.url("/json/ok"), name, nullptr, true);
    }
    engine::testing::FramesUntil([] { return false; }, 0.1);
    EXPECT_EQ(Hits("/json/ok"), 0);
    // An ordinary name still gets a path, so the checks above cannot pass by refusing everything.
    EXPECT_NE(utils_->GetDwFilePath("ok.json"), "");
}

TEST_F(RequestUtilsTest, TimeStampsInSecondsAndMillisecondsAgree) {
    const int64_t s = RequestUtils::GetTimeStamp(true);
    const int64_t ms = RequestUtils::GetTimeStamp(false);
    // The two calls read the clock separately. Whole seconds can trail by 999 ms (12 against
    // 12999), and the rest of the margin covers the time between the calls.
    EXPECT_LE(std::llabs(ms - s * 1000), 1500);
}

TEST_F(RequestUtilsTest, HeadPicturesScaleEncodeAndUploadOnlyOverSafeRoads) {
    engine::Texture2D src(2, 1);
    src.SetPixel(0, 0, {0, 0, 0, 255});
    src.SetPixel(1, 0, {200, 100, 50, 255});
    // The expected values fit a source position of x * 2 / 4 - 0.5: x = 0 gives -0.5, clamped to
    // texel 0; x = 2 gives 0.5, the mean of 0 and 200; x = 3 gives 1.0, exactly the second texel.
    auto scaled = CustomHeadManager::ScaleTexture(src, 4, 1);
    ASSERT_EQ(scaled->width(), 4);
    EXPECT_EQ(scaled->GetPixel(0, 0).r, 0) << "the left edge clamps";
    EXPECT_EQ(scaled->GetPixel(2, 0).r, 100) << "halfway between the two texels";
    EXPECT_EQ(scaled->GetPixel(3, 0).r, 200);

    const auto jpg = CustomHeadManager::EncodeToJPG(*scaled);
    auto back = engine::Texture2D::Decode(jpg, "back");
    ASSERT_NE(back, nullptr);
    // JPEG is lossy, so the round trip is checked by size and not by pixel values.
    EXPECT_EQ(back->width(), 4);
    EXPECT_EQ(CustomHeadManager::ToBase64String(std::vector<uint8_t>{'h', 'i', '!'}), "aGkh");
    EXPECT_EQ(CustomHeadManager::HeadModelJson({"t", 7, "p"}), R"({"token":"t","userId":7,"picData":"p"})");

    // Over plain http to a host that is not loopback the token does not leave.
    CustomHeadManager::UploadHead(*scaled, "http://example.invalid/upload", 7, "tok");
    CustomHeadManager::UploadHead(*scaled, server_.url("/upload"), 7, "tok");
    // The lock is held only while the condition is checked, so the handler can store the upload
    // between frames. The mutex is not recursive: the test may take it for itself only after this
    // wait.
    ASSERT_TRUE(Until([&] {
        std::lock_guard lock(m_);
        return !uploadBody_.empty();
    }));
    std::lock_guard lock(m_);
    EXPECT_EQ(uploadToken_, "tok");
    EXPECT_TRUE(uploadBody_.starts_with(R"({"token":"tok","userId":7,"picData":")"));
}

// The scripts' road to the pictures, files and head upload: the same caches and answers under
// the names the hall's scripts use.
TEST_F(RequestUtilsTest, ScriptsLoadPicturesAndFilesByTheirNames) {
    auto* go = engine::GameObject::Create("pics");
    auto* image = go->AddComponent<engine::Image>();
    engine::LuaState lua;
    PublishWebLuaBindings(lua);
    lua.SetGlobal("image", engine::Value(image));
    lua.SetGlobal("base", server_.url(""));
    // Each callback leaves its result in the global `got`, which later scripts in the same state
    // read. DownloadImage passes a success flag before the texture, so the unrouted /none.png
    // records "falsenil".
    lua.DoString(R"(
        got = {}
        local r = RequestUtils.Instance()
        r:SetAsyncImage(base .. "/pic/5.png", image, true, function(t) got.picture = t.width end)
        r:SetAsyncImage1(base .. "/pic/5.png", nil, false, function(t, url) got.url = url end)
        r:DownloadImage(base .. "/pic/3.png", function(ok, t) got.texture = t end)
        r:DownloadImage(base .. "/none.png", function(ok, t) got.failed = tostring(ok) .. tostring(t) end)
        r:DownloadJsonFile(base .. "/json/ok", "cfg.json", function(text) got.json = text end, false)
        r:DownloadJsonFile(base .. "/json/ok", "kept.json", nil, false)
        got.refused = r:GetDwFilePath("../x")
        r.cdnurl = "https://cdn.example/nubra/"
    )");
    // The chain of `and` gives nil until the last callback has run. kept.json has no callback to
    // set a field, so its file is polled from the native side.
    ASSERT_TRUE(Until([&] {
        return lua.DoString("return (got.picture and got.url and got.texture and got.failed and got.json) ~= nil")[0] ==
                   engine::Value(true) &&
               utils_->isDownFileExit("kept.json");
    }));
    // The clock is read twice here, so the margin of 1000 covers a second that turns over in
    // between: 12999 against 13 still holds.
    auto v = lua.DoString(R"(
        local r = RequestUtils.Instance()
        return got.picture, got.url, got.texture.height, got.failed, got.json, got.refused,
               tostring(r:GetConfigStr("cfg.json")), r:GetConfigStr("kept.json"), r.DownPath,
               RequestUtils.GetTimeStamp(false) >= 1000 * RequestUtils.GetTimeStamp(true) - 1000
    )");
    ASSERT_EQ(v.size(), 10u);
    EXPECT_EQ(v[0].AsDouble(), 5);
    EXPECT_EQ(v[1].ToString(), server_.url("/pic/5.png"));
    EXPECT_EQ(v[2].AsDouble(), 3);
    EXPECT_EQ(v[3].ToString(), "falsenil");
    EXPECT_EQ(v[4].ToString(), R"({"v":1})");
    EXPECT_EQ(v[5].ToString(), "") << "a name that leaves the folder";
    EXPECT_EQ(v[6].ToString(), "nil") << "a callback took the file, so none was kept";
    EXPECT_EQ(v[7].ToString(), R"({"v":1})");
    EXPECT_EQ(v[8].ToString(), utils_->DownPath());
    EXPECT_EQ(v[9], engine::Value(true));
    // The script's assignment to `cdnurl` must reach the native object, not just a field on the
    // Lua side.
    EXPECT_EQ(utils_->cdnurl, "https://cdn.example/nubra/");
    ASSERT_NE(image->sprite(), nullptr);
    EXPECT_EQ(image->sprite()->texture()->width(), 5);

    lua.SetGlobal("upload", server_.url("/upload"));
    v = lua.DoString(R"(
        local scaled = CustomHeadManager.ScaleTexture(got.texture, 4, 2)
        local jpg = CustomHeadManager.EncodeToJPG(scaled)
        CustomHeadManager.UploadHead(scaled, upload, 7, "tok")
        return scaled.width, scaled.height, jpg:byte(1), jpg:byte(2), CustomHeadManager.ToBase64String("hi!"),
               CustomHeadManager.IsSupportCustomHead()
    )");
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].AsDouble(), 4);
    EXPECT_EQ(v[1].AsDouble(), 2);
    EXPECT_EQ(v[2].AsDouble(), 0xFF) << "a JPEG's start marker";
    EXPECT_EQ(v[3].AsDouble(), 0xD8);
    EXPECT_EQ(v[4].ToString(), "aGkh");
    EXPECT_EQ(v[5], engine::Value(true));
    ASSERT_TRUE(Until([&] {
        std::lock_guard lock(m_);
        return !uploadBody_.empty();
    }));
    std::lock_guard lock(m_);
    EXPECT_EQ(uploadToken_, "tok");
}

// A download may end after the script state that asked for it has closed: its callbacks are
// dropped, and the other waiters of the URL are still answered.
TEST_F(RequestUtilsTest, AScriptCallbackOutlivedByItsDownloadIsDropped) {
    const std::string url = server_.url("/pic/9.png");
    {
        // The state closes at the end of this block, before the test runs a frame, so both
        // downloads outlive the callbacks' owner. Either callback would raise an error if it were
        // still called.
        engine::LuaState lua;
        PublishWebLuaBindings(lua);
        lua.SetGlobal("url", url);
        lua.DoString(R"(
            RequestUtils.Instance():SetAsyncImage(url, nil, false, function(t) error("called after close") end)
            RequestUtils.Instance():DownloadImage(url, function(ok, t) error("called after close") end)
        )");
    }
    engine::Texture2D* seen = nullptr;
    utils_->SetAsyncImage(url, nullptr, false, [&](engine::Texture2D* t) { seen = t; });
    // Three requests make two hits: this native one joins the script's pending SetAsyncImage,
    // while DownloadImage fetches on its own. Waiting for both gives each dropped callback its
    // chance to be called wrongly.
    ASSERT_TRUE(Until([&] { return seen != nullptr && utils_->loadingCount() == 0 && Hits("/pic/9.png") == 2; }));
    EXPECT_EQ(seen->width(), 9);
}

// The scripts' layout helpers: the children of a transform laid out, and a fitted rect's size
// by the fitter's modes.
TEST_F(RequestUtilsTest, ScriptsLayOutChildrenAndAskAFittedSize) {
    engine::Text::SetFixedMetrics(true);
    // Fixed metrics are a global switch. Restoring it in a destructor also covers the early return
    // of a failed ASSERT, which would otherwise change text sizes for later tests.
    struct Restore {
        ~Restore() { engine::Text::SetFixedMetrics(false); }
    } restore;
    auto* root = engine::CreateUIObject("root");
    auto* column = engine::CreateUIObject("column", root->transform());
    auto* group = column->AddComponent<engine::VerticalLayoutGroup>();
    // The group must control its children's sizes for the label's preferred size to count in the
    // column's layout.
    group->childControlWidth = group->childControlHeight = true;
    auto* fitter = column->AddComponent<engine::ContentSizeFitter>();
    fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    auto* label = engine::CreateUIObject("label", column->transform());
    label->AddComponent<engine::Text>()->set_text("abcd");  // 28 wide, 14 high
    engine::LuaState lua;
    PublishWebLuaBindings(lua);
    lua.SetGlobal("root", engine::Value(root->transform()));
    lua.SetGlobal("column", engine::Value(column->transform()));
    lua.SetGlobal("fitter", engine::Value(fitter));
    // The rebuild is asked of `root`, which has no layout of its own, so the 14 read from the
    // column shows that children are laid out. The width mode then changes to minimum while the
    // height stays preferred, giving 0 by 14.
    auto v = lua.DoString(R"(
        RequestUtils.Instance():ReBuildLayout(root)
        local h = column.sizeDelta.y
        fitter.horizontalFit = 1  -- the minimum size
        local s = RequestUtils.GetContentSizeFitterPreferredSize(column, fitter)
        return h, s.x, s.y
    )");
    ASSERT_EQ(v.size(), 3u);
    EXPECT_DOUBLE_EQ(v[0].AsDouble(), 14) << "the child's column took its fitted height";
    EXPECT_DOUBLE_EQ(v[1].AsDouble(), 0) << "a text has no minimum width";
    EXPECT_DOUBLE_EQ(v[2].AsDouble(), 14);
    auto* rect = dynamic_cast<engine::RectTransform*>(column->transform());
    // The column still carries its fitter, now set to minimum width, yet the answer is 28: the
    // fitter passed as argument decides, not the one attached.
    EXPECT_EQ(RequestUtils::GetContentSizeFitterPreferredSize(rect, nullptr).x, 28) << "no fitter: preferred sizes";
}

}  // namespace
}  // namespace services
