#pragma once
// The fishing utilities: the component "Utils" that runs the fishing side's HTTP requests and
// image loads as routines (so every callback lands on the main thread, and Clear silences them
// all), and the static helpers the fishing screens, the battle and the hot-update logic call:
// clocks and the server offset, date, countdown and number texts, input checks, device id and
// language, the message routing key and small 2D geometry. Main thread only.
//
// Time: every stamp is true UTC; local texts go through the C library's zone rules (TZ), so a
// zone whose offset changed since 1970 (daylight saving, zone moves) still gives the right
// local date. Server time is kept in double seconds: a float of the server's uptime loses a
// tenth of a second after twelve days, and every fish is placed from it.
//
// Requests that carry passwords or tokens are never logged; nothing here logs a URL at all.
#include <cstdint>
#include <array>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/assets/Sprite.h"
#include "platform/assets/Texture2D.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Value.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace engine {
class GameObject;
class Image;
class WebRequest;
}  // namespace engine

namespace fishing {

namespace records {
struct Item;
}

class Utils final : public engine::MonoBehaviour {
    ENGINE_COMPONENT(Utils, "Utils")
public:
    // (code, text): see the result table of each request below.
    using ResultCallback = std::function<void(int code, const std::string& text)>;
    // Ordinal key order; the keys signed here are ASCII, where byte order is code-unit order.
    using Params = std::map<std::string, std::string>;

    // ---- the component ----
    // The persistent object "Utils" with this component, created on first use.
    static Utils* inst();
    // Stops every request in flight (their callbacks never run), destroys the object and
    // forgets the instance; the next inst() is a fresh one.
    static void Clear();

    // ---- HTTP ----
    // Time-outs in seconds, 0 or less: none. Each callback runs at most once, on the main thread.
    //   network failure/time-out   HTTP error status   success
    //   HttpGet   -1, error          -1, error           0, body
    //   HttpGet2  -1, error          -2, error           0, body
    //   HttpGet3  0, error (*)       status, error       200, body
    //   HttpPost  -1, error          -1, error           0, body
    // (*) no HTTP response at all has no status: 0. The body of an error page is never passed on.
    static void HttpGet(const std::string& url, int timeout, ResultCallback cb);
    static void HttpGet2(const std::string& url, int timeout, ResultCallback cb);
    static void HttpGet3(const std::string& url, int timeout, ResultCallback cb);
    // A multipart form with one section holding data and no field name. A null cb is allowed.
    static void HttpPost(const std::string& url, const std::string& data, int timeout, ResultCallback cb);
    // A form: one field per entry in map order, then "code" = GetUrlParamsCode(paramsDict).
    static void HttpPost(const std::string& url, const Params& paramsDict, int timeout, ResultCallback cb);

    // ---- signing (key, prefix, suffix and salt come from the settings "sign.*") ----
    static std::string GetUrlParams(const Params& params);
    static std::string GetUrlParamsWithNicai(std::string_view nicaiKey, const Params& params);
    static std::string GetUrlParamsWithoutNicai(const Params& params);
    // The query with the lower-case MD5 of the plain string + the 64-character salt "sign.salt".
    static std::string GetUrlParamsWithCode(const Params& params);
    static std::string GetUrlParamsCode(const Params& params);
    static std::string DesNicaiAndBase64(std::string_view text);
    static std::vector<uint8_t> EncryptDesEcb(std::string_view text, std::string_view key);
    static std::vector<uint8_t> Encrypt8(const std::vector<uint8_t>& data, const std::vector<uint8_t>& key);
    static std::string GetMd5(std::string_view text);
    static std::string AdjustUrl(const std::string& url);
    // The salt; raises std::runtime_error when the setting is missing or not 64 characters.
    static std::string Salt();

    // ---- clocks ----
    // Milliseconds since 1970-01-01 UTC (the installed source in tests).
    static int64_t Tick();
    static int64_t GetCurrentTimeTicks();  // UTC seconds
    static int64_t GetTimeStamp();         // UTC seconds
    static int64_t GetTimeStampMs();       // UTC milliseconds
    static std::string GetTimeStampStr();
    // 1970-01-01 plus the seconds, no zone applied.
    static std::tm GetDateTime(int64_t stamp);
    // The local date-time of a stamp in seconds (as text: it must read as an integer).
    static std::tm GetDateTime(const std::string& stamp);
    static std::tm Timestamp2Date(int64_t stamp);
    static void SetServerTime(double serverNow);
    static void SetServerTime(double serverNow, double serverStart);
    static int64_t GetServerNowTime();
    static std::tm GetServerDateTime();
    static int64_t GetServerStartTime() { return serverStartTime; }
    // The server's start and the server clock minus the local clock, both in milliseconds.
    static inline int64_t serverStartTime = 0;
    static inline int64_t timeDifferences = 0;
    // Server seconds since the server started: at serverNowTime (absolute server seconds) when
    // it is above 0, otherwise now.
    static double GetServerTimeElapse(double serverNowTime);

    // ---- dates and countdowns (local times; malformed text raises std::invalid_argument) ----
    static std::string CalcCountdown(const std::string& endTime);  // "yyyy-MM-dd HH:mm:ss"
    static std::string CalcDayLeft(const std::string& startTime, int week);
    static std::string CalcLeftTime(const std::string& endStamp);
    static std::string FormatDate(const std::string& start, const std::string& end);
    static std::string Timestamp2Date(int64_t startStamp, int64_t endStamp);
    static std::string SetStampToDay(int64_t stamp);
    static std::string SetStampToDayWithRi(int64_t stamp);
    static std::string Timestamp2Range(int64_t startStamp, int64_t endStamp);
    static std::string FormatCountdown(int64_t seconds);
    static std::string FormatTime(int seconds);
    static std::string FormatCountdown2(int64_t seconds);
    // True once a local day per name (stored under "{y}/{m}/{d}_{name}").
    static bool GetWarcraftTipSign(const std::string& name);

    // ---- numbers ----
    static std::string Grouped(int64_t n);
    static std::string GetGainNumberString(int64_t n) { return Grouped(n); }
    static std::string GetGainNumberWithZero(int64_t n) { return Grouped(n); }
    static std::string MoneyFormat(int64_t money, int minLength);
    static std::string FormatNumberToKM(int64_t n);
    static std::string FormatNumberToFloatKMB(int64_t n);
    static std::string FormatNumberToIntKMB(int64_t n);
    static std::string FormatNumber(int64_t n);
    static std::string AbbrWan(int64_t n) { return FormatNumber(n); }
    static std::string AbbrWanGreatThan10000(int64_t n) { return FormatNumber(n); }
    static std::string GetGainNumberStringWithWan(int64_t n);
    static std::string FormatNumberReward(int64_t n);
    static std::string FormatNumberWeaponMulti(int64_t n);

    // ---- items ----
    // Raises std::invalid_argument for "item:1..." with no number after it.
    static std::shared_ptr<records::Item> GetItem(const std::string& name);
    static int GetFishResId(int resId);
    static const std::unordered_map<int, int>& dic();

    // ---- checks (ASCII digits only; "$" is the true end of the text) ----
    static bool CheckPhoneNumberFormat(const std::string& text);
    static bool CheckIsNumber(const std::string& text);
    static bool CheckVerificationCodeFormat(const std::string& text);
    static bool CheckPasswordFormat(const std::string& text);
    static bool CheckResetPasswordFormat(const std::string& text);
    static bool CheckIDCard18(const std::string& text);
    static bool CheckIDCard15(const std::string& text);
    // The longest prefix whose weight (2 per unit of U+4E00-U+9FA5, 1 per other UTF-16 unit)
    // fits the limit, lone surrogate halves turned into U+FFFD.
    static std::string CheckUserNameLengthLimit(const std::string& text, int limit);

    // ---- device, language, messages ----
    static std::string GetDeviceName() { return "android"; }
    static std::string GetDeviceUUID();
    static std::string GenerateDeviceUUID();
    static std::string GetLang();
    static bool InitLang();
    static void SetLang(const std::string& code);
    static void CopyToClipboard(const std::string& text);
    static void GetAllFiles(const std::string& folder, std::vector<std::string>& list);
    static std::vector<uint8_t> DecodeBase64(const std::string& text);
    static std::vector<int> StrArr2IntArr(const std::vector<std::string>& texts);
    static void killProcess(const std::string& name);
    static void Test();
    // "cmd", or "cmd_action" when the message has a result object with a text "action".
    static std::string GetCmdAction(const nlohmann::json& message);

    // ---- geometry ----
    static void GetCubicBezierVertices(const engine::Vector3& origin, const engine::Vector2& control1,
                                       const engine::Vector2& control2, const engine::Vector3& destination,
                                       int segments, std::vector<engine::Vector3>& path);
    // Intersection of the segments AB and CD, both ends included; false for a zero-length segment
    // or parallel ones.
    static bool GetIntersectPoint(engine::Vector2 A, engine::Vector2 B, engine::Vector2 C, engine::Vector2 D,
                                  engine::Vector2& pt);
    // Where AB, travelling along the unit direction dir, enters the circle.
    static bool GetIntersectPoint(engine::Vector2& pt, engine::Vector2 A, engine::Vector2 B, engine::Vector2 dir,
                                  engine::Vector2 centre, float radius);
    static void Clamp(engine::Vector2& v, engine::Vector2 min, engine::Vector2 max);
    static void Clamp(engine::Vector2& v, float minX, float minY, float maxX, float maxY) {
        Clamp(v, {minX, minY}, {maxX, maxY});
    }
    static float DistanceSquared(engine::Vector2 p1, engine::Vector2 p2);
    static void Rotate(engine::Vector2& v, engine::Vector2 pivot, float angle);
    // The UI rectangle (bottom-left, top-right in design units) in device pixels, top-left origin:
    // (x, y, width, height).
    static std::array<float, 4> GetWebViewFrame(engine::Vector2 bottomLeft, engine::Vector2 topRight);

    // ---- pictures ----
    // Shows the picture of url in image: at once from the cache, otherwise once it has loaded
    // (not when the image was destroyed meanwhile; then nothing is cached either). Pictures are
    // bounded in bytes (kMaxPictureBytes) and in pixels (the texture decoder's bounds), and a
    // load gives up after kPictureTimeout seconds. Failures only warn; the image keeps what it
    // showed.
    static void HttpImg(engine::Image* image, const std::string& url);
    static void HttpPreloadImg(const std::string& url);
    static constexpr uint64_t kMaxPictureBytes = 8ull << 20;
    static constexpr int kPictureTimeout = 30;
    // The cached texture of url (null when none).
    static engine::Texture2D* CachedTexture(const std::string& url);
    size_t textureCount() const { return textures.size(); }

    // ---- scene objects ----
    static bool IsDestroy(const engine::GameObject* go);
    // The named layer on the root and every descendant; an unknown name changes nothing.
    static void SetLayer(engine::GameObject* root, const std::string& layerName);
    // Destroys the children from the last to the first; the first stays unless clearAll. A
    // template instance's "HandleWatch" child stays either way: it holds the template's load
    // handle for as long as the instance lives.
    static void ClearChildren(engine::GameObject* root, bool clearAll);
    // The subtree on the layer "UI"; scale 100; a SortingNode on the root and/or on every
    // renderer of the subtree that has none.
    static void Convert2UINode(engine::GameObject* go, bool setScale, bool setRoot, bool setChildren);
    static void _AddSortingNode(engine::GameObject* root);
    // The values a rolling number shows, one per step, ending on to: (to - from) div times per
    // step, computed without overflow. times below 1 shows to at once.
    static std::vector<int64_t> RollNumberValues(int64_t from, int64_t to, int times);

    // ---- hooks of the layers above and tests ----
    // The platform interface's clipboard, language and screen size; the short tip and the quit.
    struct Platform {
        std::function<void(const std::string&)> writeClipboard;
        std::function<std::string()> langType;
        std::function<engine::Vector2()> displayMetrics;
        std::function<void(const std::string& text, float seconds)> messageTip;
        std::function<void()> quit;
    };
    static void InstallPlatform(Platform platform);
    // Replaces the local clock (null: the system clock again). Reset with the engine.
    static void SetTickSourceForTesting(std::function<int64_t()> source);
    // Both server values back to 0 and the system clock.
    static void Reset();

    ~Utils() override;

private:
    struct Picture {
        std::unique_ptr<engine::Texture2D> texture;
        std::unique_ptr<engine::Sprite> sprite;  // the whole texture, pivot at the lower left
    };
    // url -> picture. A reload of a url replaces its entry; the replaced picture is kept while
    // the instance lives, since images may still show it.
    std::unordered_map<std::string, Picture> textures;
    std::vector<Picture> replaced_;
    engine::Routine LoadPicture(std::string url, engine::Ref<engine::Image> image, bool show);

    enum class Kind { Get, Get2, Get3, Post };
    static void Start(std::unique_ptr<engine::WebRequest> request, Kind kind, ResultCallback cb);
    engine::Routine Run(std::unique_ptr<engine::WebRequest> request, Kind kind, ResultCallback cb);
};

}  // namespace fishing
