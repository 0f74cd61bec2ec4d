// The fish-table road: a table played against the table server (or the embedded stand-in) by an
// automatic shooter. The battle scene makes the fish of the server's groups swim the sample
// routes, turns the shooter's shots into bullets with their fire verify, and every hit of the
// local seat is sent as a catch verify; a caught fish dies. Always on the real clock: the server
// keeps real time. The fish, bullet and net templates are drawn here, so the screenshots show
// the table without a fish package.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "apps/client/EmbeddedContent.h"
#include "apps/client/FishTableRoad.h"
#include "apps/client/Interrupt.h"
#include "apps/client/RoadSteps.h"
#include "apps/client/Roads.h"
#include "apps/client/SetupError.h"
#include "apps/client/WaitProgress.h"
#include "apps/devserver/TableServer.h"
#include "fishing/battle/actions/GActionManager.h"
#include "fishing/battle/bullets/BulletManager.h"
#include "fishing/battle/bullets/BulletNet.h"
#include "fishing/battle/fish/FishColliderCircle.h"
#include "fishing/battle/fish/FishManager.h"
#include "fishing/battle/geometry/Position.h"
#include "fishing/battle/movement/DieReason.h"
#include "fishing/battle/net/NetCenter.h"
#include "fishing/battle/routes/FishType.h"
#include "fishing/battle/routes/Path.h"
#include "fishing/battle/routes/TableText.h"
#include "fishing/battle/routes/Track.h"
#include "fishing/battle/scene/BattleManagers.h"
#include "fishing/battle/scene/GameView.h"
#include "fishing/foundation/config/Config.h"
#include "fishing/foundation/constants/Events.h"
#include "fishing/foundation/core/Game.h"
#include "fishing/foundation/core/Global.h"
#include "fishing/foundation/core/Me.h"
#include "fishing/foundation/core/Utils.h"
#include "fishing/foundation/events/EventCenter.h"
#include "framework/events/Callback.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/Texture2D.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SpriteRenderer.h"

namespace client {

namespace fs = std::filesystem;
using fishing::EventCenter;
using fishing::Events;
using fishing::Game;
using fishing::GameView;
using fishing::JObject;
using fishing::NetCenter;

// Builds a group from the server's JSON and answers nullopt as soon as one field does not fit, so
// a caller gets a complete group or none. grpId must be a non-empty string of at most
// kMaxTrackNameBytes, enT and fishesStartId whole numbers that fit 32 bits. Both the entry reply
// and the later group messages go through here.
std::optional<fishing::FishGroup> ReadFishGroup(const JObject& j) {
    if (!j.is_object()) return std::nullopt;
    auto whole = [&](const char* key) -> std::optional<int32_t> {
        auto it = j.find(key);
        if (it == j.end() || !it->is_number_integer()) return std::nullopt;
        // Read as 64 bits before the range test: 3000000000 is then turned away instead of being
        // cut down to some other 32-bit id. A number written as 5.0 is not an integer to the JSON
        // library and was refused above.
        const int64_t v = it->get<int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
        return static_cast<int32_t>(v);
    };
    auto name = j.find("grpId");
    const auto enT = whole("enT"), start = whole("fishesStartId");
    if (name == j.end() || !name->is_string() || !enT || !start) return std::nullopt;
    const std::string grpId = name->get<std::string>();
    if (grpId.empty() || grpId.size() > kMaxTrackNameBytes) return std::nullopt;
    fishing::FishGroup g(grpId, *enT, *start);
    // An absent list leaves the group without dead fish. A present one must be an array within
    // kMaxGroupDead, and one bad entry refuses the whole group rather than losing a dead fish from
    // the list.
    if (auto died = j.find("died"); died != j.end()) {
        if (!died->is_array() || died->size() > kMaxGroupDead) return std::nullopt;
        for (const auto& id : *died) {
            if (!id.is_number_integer()) return std::nullopt;
            const int64_t v = id.get<int64_t>();
            if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
            g.died.push_back(static_cast<int32_t>(v));
        }
    }
    return g;
}

namespace {

constexpr double kEnterWithin = 15;      // seconds from the start to the table
constexpr double kHeartbeatSilence = 5;  // seconds without a heartbeat that count as a silent server
constexpr double kShotEvery = 0.25;      // the automatic shooter's pace
constexpr double kFishWithin = 4;        // a table with groups has fish swimming by then
constexpr int kScreenWidth = 1136, kScreenHeight = 640;
// The keys under which SampleConfig stores the records; the player record and the shots use the
// same ones, so that lookups find them.
constexpr int kWeapon = 1, kCannon = 1;

// ---- the drawn templates ----

engine::Color32 Rgba(int r, int g, int b, int a = 255) {
    // The casts do not clamp, so 256 would become 0; callers keep to 0 to 255.
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), static_cast<uint8_t>(a)};
}

// The textures and sprites of the table's objects, owned for as long as the road runs.
class Templates {
public:
    Templates() {
        bullet_ = Disc(18, Rgba(255, 226, 90), Rgba(255, 255, 235));
        net_ = Ring(72, Rgba(240, 250, 255, 220));
        cannon_ = Box(44, 64, Rgba(80, 90, 110), Rgba(200, 210, 230));
    }

    // A fish facing left (heading 0 is left): an oval body, a tail on the right and an eye.
    engine::Sprite* Fish(int32_t kind) {
        // Drawn on the first request for a kind and kept; the map owns the texture and the sprite,
        // so the returned pointer holds as long as this object.
        auto& s = fish_[kind];
        if (s) return s.get();
        const bool big = kind > 1200;
        // The same width rule stands in FishRadius and FishHalfLength and has to change with them,
        // or hits would no longer match the picture. Kind 101 gives 84 + (101 % 4) * 10 = 94 wide
        // and 47 high, kind 1203 gives 190 by 95.
        const int w = big ? 190 : 84 + (kind % 4) * 10, h = w / 2;
        static const engine::Color32 colours[] = {Rgba(255, 140, 40),  Rgba(250, 210, 60), Rgba(120, 220, 120),
                                                  Rgba(240, 90, 130),  Rgba(120, 170, 255), Rgba(200, 120, 240),
                                                  Rgba(90, 220, 210),  Rgba(255, 110, 80)};
        const engine::Color32 body = big ? Rgba(230, 60, 60) : colours[kind % 8];
        auto tex = std::make_unique<engine::Texture2D>(w, h, "fish_" + std::to_string(kind));
        // The body is an ellipse with centre (bx, by) and half axes rx and ry, so it covers x from
        // 0.02 w to 0.74 w. The tail starts at 0.68 w, which makes the two overlap without a gap.
        const float bx = w * 0.38f, by = h * 0.5f, rx = w * 0.36f, ry = h * 0.42f;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float dx = (x - bx) / rx, dy = (y - by) / ry;
                const bool inBody = dx * dx + dy * dy <= 1;
                // The tail: a triangle from the body's back to the right edge.
                const float tx = (x - w * 0.68f) / (w * 0.32f);
                const bool inTail = tx >= 0 && tx <= 1 && std::abs(y - by) <= tx * h * 0.45f;
                const float ex = x - w * 0.16f, ey = y - h * 0.6f;
                const bool eye = ex * ex + ey * ey <= (h * 0.08f) * (h * 0.08f);
                // The order decides overlaps: the eye lies inside the body and would vanish if the
                // body were tested first, and the body covers the tail's tip. Body pixels with dy
                // above 0.45 become a white band.
                if (eye) tex->SetPixel(x, y, Rgba(20, 20, 30));
                else if (inBody) tex->SetPixel(x, y, dy > 0.45f ? Rgba(255, 255, 255, 230) : body);
                else if (inTail) tex->SetPixel(x, y, Rgba(body.r * 3 / 4, body.g * 3 / 4, body.b * 3 / 4));
            }
        s = Wrap(std::move(tex));
        return s.get();
    }
    static float FishRadius(int32_t kind) {
        const int w = kind > 1200 ? 190 : 84 + (kind % 4) * 10;
        // Kind 101: 94 * 0.36 / 100 = 0.338 units, the horizontal half axis of the drawn body.
        return w * 0.36f / 100.0f;  // the body, in view units (100 pixels a unit)
    }
    static float FishHalfLength(int32_t kind) { return (kind > 1200 ? 190 : 84 + (kind % 4) * 10) * 0.5f / 100.0f; }

    engine::Sprite* bullet() const { return bullet_.get(); }
    engine::Sprite* net() const { return net_.get(); }
    engine::Sprite* cannon() const { return cannon_.get(); }

private:
    // Owns a texture with the sprite made from it. Members are destroyed in reverse order, so the
    // sprite goes before its texture.
    struct Owned {
        std::unique_ptr<engine::Texture2D> texture;
        std::unique_ptr<engine::Sprite> sprite;
        engine::Sprite* get() const { return sprite.get(); }
        explicit operator bool() const { return static_cast<bool>(sprite); }
    };
    static Owned Wrap(std::unique_ptr<engine::Texture2D> tex) {
        Owned o;
        // The sprite is made from the raw pointer while tex still owns it, so the move has to come
        // after; moving the unique_ptr does not change the texture's address.
        o.sprite = engine::Sprite::Create(tex.get(), tex->name());
        o.texture = std::move(tex);
        return o;
    }
    static Owned Disc(int d, engine::Color32 rim, engine::Color32 core) {
        auto tex = std::make_unique<engine::Texture2D>(d, d, "disc");
        const float r = d / 2.0f;
        for (int y = 0; y < d; ++y)
            for (int x = 0; x < d; ++x) {
                // Distance of the pixel's centre from the middle as a share of the radius. For d =
                // 18, pixel (0, 9) gives hypot(-8.5, 0.5) / 9 = 0.95 and becomes rim, while corner
                // (0, 0) gives 1.34 and is not painted.
                const float q = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
                if (q <= 1) tex->SetPixel(x, y, q < 0.5f ? core : rim);
            }
        return Wrap(std::move(tex));
    }
    static Owned Ring(int d, engine::Color32 c) {
        auto tex = std::make_unique<engine::Texture2D>(d, d, "ring");
        const float r = d / 2.0f;
        for (int y = 0; y < d; ++y)
            for (int x = 0; x < d; ++x) {
                const float q = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
                // Lines on every eighth column and row up to 0.9 of the radius, where they run
                // into the rim that starts at 0.82. With d = 72 the rim covers about 29.5 to 36
                // pixels from the middle.
                const bool mesh = (x % 8 == 0 || y % 8 == 0) && q < 0.9f;
                if ((q > 0.82f && q <= 1) || mesh) tex->SetPixel(x, y, c);
            }
        return Wrap(std::move(tex));
    }
    static Owned Box(int w, int h, engine::Color32 fill, engine::Color32 edge) {
        auto tex = std::make_unique<engine::Texture2D>(w, h, "box");
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                tex->SetPixel(x, y, (x < 3 || y < 3 || x >= w - 3 || y >= h - 3) ? edge : fill);
        return Wrap(std::move(tex));
    }

    std::map<int32_t, Owned> fish_;
    Owned bullet_, net_, cannon_;
};

engine::GameObject* Drawn(const std::string& name, engine::Transform* parent, engine::Sprite* sprite, int order) {
    auto* go = engine::GameObject::Create(name, parent);
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->set_sprite(sprite);
    r->sortingOrder = order;
    return go;
}

// A fish as its template would make it: the root with its node, controller and hit circle, the
// drawn body, and two edge points (head and tail) for the on-screen test.
engine::GameObject* MakeFish(Templates& t, engine::Transform* parent, int32_t kind) {
    // Sorting orders on the table: big fish 5, other fish 10, bullets 20, nets 25, the cannon 30.
    auto* go = Drawn(std::to_string(kind), parent, t.Fish(kind), kind > 1200 ? 5 : 10);
    auto* node = go->AddComponent<fishing::FishNode>();
    node->controller = go->AddComponent<fishing::FishController>();
    node->zDepth = 0.01f;
    auto* circle = go->AddComponent<fishing::FishColliderCircle>();
    circle->radius = Templates::FishRadius(kind);
    circle->Calculate();
    node->colliders.push_back(circle);
    // The fish is drawn facing left, so the negative x is the head. Both points are local to the
    // root, for kind 101 at -0.47 and 0.47 units, and follow it as it moves and turns.
    for (float x : {-Templates::FishHalfLength(kind), Templates::FishHalfLength(kind)}) {
        auto* edge = engine::GameObject::Create("edge", go->transform());
        edge->transform()->set_localPosition({x, 0, 0});
        node->controller->edgePoints.push_back(edge->transform());
    }
    return go;
}

// The sample route table and track files of the base package.
bool LoadSampleRoutes(std::string* error) {
    const fs::path config = fs::path(EmbeddedContent::SamplePackagesDir()) / "BasePackage/Assets/GameRes/Config";
    // Gives nullopt for a file that is missing, longer than kMaxTextBytes or not readable; the
    // size is checked before anything is loaded. An empty file is read as an empty text, not as a
    // failure.
    auto read = [&](const fs::path& p) -> std::optional<std::string> {
        std::error_code ec;
        const auto size = fs::file_size(p, ec);
        if (ec || size > fishing::tabletext::kMaxTextBytes) return std::nullopt;
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        if (!in && !in.eof()) return std::nullopt;
        return s.str();
    };
    const auto routes = read(config / "path");
    const auto list = read(config / "tracks" / "0");
    if (!routes || !list) {
        *error = "cannot read the sample routes and tracks under " + config.string();
        return false;
    }
    fishing::Path::LoadFromText(*routes);
    // Which kinds turn with their route; without it every kind keeps its drawn heading.
    if (auto kinds = read(config / "fishes")) fishing::FishType::LoadFromText(*kinds);
    // The tracks are kept in static state, so those of an earlier load are dropped first.
    fishing::Track::Clear();
    std::string storage;
    for (std::string_view line : fishing::tabletext::Lines(*list, storage)) {
        const std::string name(fishing::tabletext::Trim(line));
        // A name comes from the list file and becomes part of a path; one with a separator or ".."
        // is passed over, so reading stays in the tracks folder. A listed file that cannot be read
        // is passed over as well, and only an empty result fails below.
        if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos) continue;
        if (auto text = read(config / "tracks" / name)) fishing::Track::LoadTrack(name, *text);
    }
    if (fishing::Path::Count() == 0 || fishing::Track::waves().empty()) {
        *error = "no routes or tracks in the sample content under " + config.string();
        return false;
    }
    return true;
}

// The records the scene reads: the shooter's weapon and cannon, the fish's display priorities.
void SampleConfig() {
    auto& cfg = fishing::Config::inst();
    auto weapon = std::make_shared<fishing::Config::Weapon>();
    weapon->bulletSpeed = 900;
    cfg.weapons.Set(kWeapon, weapon);
    cfg.cfgCannons.Set(kCannon, std::make_shared<fishing::Config::Cannon>());
    // Needs the tracks loaded. A kind that appears in several waves is simply stored again with
    // the same values; kinds above 1200 get priority 10, others 1.
    for (const auto& [name, waves] : fishing::Track::waves())
        for (const auto& w : waves) {
            auto fish = std::make_shared<fishing::Config::Fish>();
            fish->priority = w.fishResId > 1200 ? 10.0f : 1.0f;
            cfg.fishes.Set(w.fishResId, fish);
        }
}

// The counts do not all cover the same shooters: hits goes up for a hit of whichever seat, catches
// just for the local seat, and missed for each catch_failed that arrives.
struct Counts {
    int groups = 0, spawned = 0, shots = 0, verified = 0, refused = 0, hits = 0, catches = 0, missed = 0;
    std::string Line() const {
        return std::to_string(spawned) + " fish spawned, " + std::to_string(shots) + " shots (" + std::to_string(verified) +
               " verified, " + std::to_string(refused) + " refused), " + std::to_string(hits) + " hits, " +
               std::to_string(catches) + " catches (" + std::to_string(missed) + " missed)";
    }
};

}  // namespace

int RunFishTableRoad(const RunOptions& options, const FishTableOptions& table) {
    // Declared in the reverse of their clean-up, which runs on every way out.
    TableServerChoice server = ChooseTableServer(table.server);
    ClientSession client;
    Templates templates;
    // Closes the connection first and then empties the static state that this road fills, so that
    // a later road in the same process finds none of it. The template callback holds a reference
    // to templates and is dropped while that object still exists, as it was declared earlier.
    struct TableScope {
        ~TableScope() {
            NetCenter::Close();
            NetCenter::inst().Reset();
            Game::Release();
            Game::playing = false;
            fishing::Me::userId = 0;
            fishing::Config::inst().weapons = decltype(fishing::Config::inst().weapons)();
            fishing::Config::inst().cfgCannons = decltype(fishing::Config::inst().cfgCannons)();
            fishing::Config::inst().fishes = decltype(fishing::Config::inst().fishes)();
            GameView::templates() = nullptr;
            fishing::Global::ResetInstalled();
            fishing::Global::Clear();
        }
    };
    // Optional so that it can be armed after the installs below and ended by hand before
    // "disconnected" is printed. As the last declared of the four it is destroyed first on the
    // other ways out, then templates, the client session and the server.
    std::optional<TableScope> tableScope;

    fishing::Global::inst();
    NetCenter::InstallPumpStep();
    fishing::GActionManager::InstallPumpStep();
    tableScope.emplace();

    // The table's screen: the 1136 x 640 canvas, an orthographic camera over the sea.
    engine::Screen::SetResolution(kScreenWidth, kScreenHeight);
    auto* canvas = engine::GameObject::Create("main_canvas");
    canvas->AddComponent<engine::RectTransform>()->set_sizeDelta({kScreenWidth, kScreenHeight});
    auto* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographic = true;
    // Half the view's height in units at 100 pixels a unit: 640 / 200 = 3.2, so the view is 6.4
    // units high and a fish's pixels match the screen's.
    camera->orthographicSize = kScreenHeight / 200.0f;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = engine::Color(0.05f, 0.24f, 0.42f, 1);
    cameraObject->transform()->set_position({0, 0, -10});
    fishing::Position::Init();
    std::string error;
    if (!LoadSampleRoutes(&error)) throw SetupError(error);
    SampleConfig();
    Step("table scene: " + std::to_string(fishing::Path::Count()) + " routes, " +
         std::to_string(fishing::Track::waves().size()) + " tracks");

    fishing::BattleManagers::Install();
    auto* battle = engine::GameObject::Create("battle");
    auto* fishRoot = engine::GameObject::Create("fishRoot", battle->transform());
    auto* bulletRoot = engine::GameObject::Create("bulletRoot", battle->transform());
    auto* lockRoot = engine::GameObject::Create("lockRoot", battle->transform());
    // Answers the view's requests by group and name. A fish name is its kind as a number, and a
    // name that is no number gives null, as does any group or prefix not handled here. rfind(x, 0)
    // == 0 tests for a prefix.
    GameView::templates() = [&templates](engine::Transform* parent, const std::string& group,
                                         const std::string& name) -> engine::GameObject* {
        if (group == "fish") {
            const auto kind = fishing::tabletext::ParseInt(name);
            return kind ? MakeFish(templates, parent, *kind) : nullptr;
        }
        if (group != "cannon") return nullptr;
        if (name.rfind("bullet_", 0) == 0) {
            auto* go = Drawn(name, parent, templates.bullet(), 20);
            go->AddComponent<fishing::BulletNode>();
            return go;
        }
        if (name.rfind("net_", 0) == 0) {
            auto* go = Drawn(name, parent, templates.net(), 25);
            go->AddComponent<fishing::BulletNet>();
            return go;
        }
        return nullptr;
    };
    auto* view = battle->AddComponent<GameView>();
    view->fishRoot = fishRoot->transform();
    view->bulletRoot = bulletRoot->transform();
    view->lockRoot = lockRoot->transform();

    bool entered = false;
    std::string fault;
    Counts n;
    double lastBeat = MonotonicSeconds();
    auto fail = [&](const std::string& why) {
        // A lost connection can raise several events, and the first reason is the one kept and
        // printed. Nothing is thrown; the loops below read fault as they go.
        if (!fault.empty()) return;
        fault = why;
        Step("fault: " + why);
    };
    auto on = [](const char* name, std::function<void(const engine::Args&)> fn) {
        EventCenter::Listen(name, framework::Callback::Anonymous(std::move(fn)));
    };
    on(Events::SOCKET_CONNECT_SUCCESS, [&](const engine::Args&) {
        Step("connected: sending enter_table for user " + std::to_string(table.userId));
        lastBeat = MonotonicSeconds();
        NetCenter::Send({{"cmd", "game"}, {"params", {{"action", "enter_table"}, {"userId", table.userId}}}});
    });
    on(Events::SOCKET_RECV_HEARTBEAT, [&](const engine::Args&) { lastBeat = MonotonicSeconds(); });
    // name is captured by value, because the loop variable is gone when the handler runs.
    for (const char* name : {Events::SOCKET_CONNECT_FAILED, Events::SOCKET_CONNECT_ERROR, Events::SOCKET_NOT_CONNECTED})
        on(name, [&, name](const engine::Args&) { fail(std::string("event ") + name); });
    on(Events::FISH_NEW, [&](const engine::Args&) { ++n.spawned; });
    on(Events::PLAYER_FIRE, [&](const engine::Args&) { ++n.shots; });
    on(Events::INNER_BULLET_HIT_FISH, [&](const engine::Args& a) {
        ++n.hits;
        const int seat = static_cast<int>(a.at(0).AsInt()), bullet = static_cast<int>(a.at(1).AsInt());
        const int weapon = static_cast<int>(a.at(2).AsInt()), fish = static_cast<int>(a.at(3).AsInt());
        // Hits of other seats' bullets are counted above, but their catch is not this client's to
        // send.
        if (seat != Game::seatId) return;
        // The catch is the server's to settle.
        const auto& dir = a.at(4).AsJson();
        NetCenter::CatchVerify(fishing::Me::userId, Game::tableId, seat, bullet, weapon, fish, dir.value("x", 0.0f),
                               dir.value("y", 0.0f));
    });
    auto cache = [&](const fishing::FishGroup& g) {
        ++n.groups;
        if (Game::fishManager) Game::fishManager->Cache(g.grpId, g.fishesStartId, g.enT, g.died, 0);
    };
    NetCenter::Listen("game_enter_table", fishing::NetHandler::Anonymous([&](const JObject& m) {
                          const auto& r = m["result"];
                          // A missing code reads as -1 and counts as a refusal.
                          if (!r.is_object() || r.value("code", -1) != 0) return fail("enter_table refused");
                          const auto seat = r.find("seatId");
                          // The seat is compared as 64 bits, before get<int> could cut a large
                          // number down to one that looks valid.
                          if (seat == r.end() || !seat->is_number_integer() || seat->get<int64_t>() < 1 ||
                              seat->get<int64_t>() > 4)
                              return fail("enter_table gave no seat from 1 to 4");
                          entered = true;
                          Game::tableId = r.value("tableId", int64_t{0});
                          Game::seatId = seat->get<int>();
                          fishing::Me::userId = table.userId;
                          // Both times come in milliseconds: 90500 becomes 90.5 s. A missing or
                          // zero serverTime leaves the clock as it is. This comes before the
                          // groups are cached below, since their enT counts server seconds.
                          const double serverNow = r.value("serverTime", 0.0) / 1000.0;
                          const double serverStart = r.value("serverStartTime", 0.0) / 1000.0;
                          if (serverNow > 0) fishing::Utils::SetServerTime(serverNow, serverStart);
                          fishing::Player me;
                          me.userId = table.userId;
                          me.cannonId = kCannon;
                          me.cannonLevel = 1;
                          me.seatId = Game::seatId;
                          Game::players[Game::seatId] = me;
                          Game::playing = true;
                          Step("entered table " + std::to_string(Game::tableId) + " at seat " + std::to_string(Game::seatId));
                          if (auto groups = r.find("fishGroups"); groups != r.end() && groups->is_array())
                              for (const auto& g : *groups)
                                  if (auto group = ReadFishGroup(g)) cache(*group);
                      }));
    NetCenter::Listen("game_fish_group", fishing::NetHandler::Anonymous([&](const JObject& m) {
                          auto group = ReadFishGroup(m["result"]);
                          // A group that does not read costs its own fish and no more; the game
                          // goes on, unlike after a fault.
                          if (!group) return Step("a fish group that does not read was skipped");
                          const auto* waves = fishing::Track::GetWaves(group->grpId);
                          Step("fish group " + group->grpId + ": " + std::to_string(waves ? waves->size() : 0) +
                               " fish from id " + std::to_string(group->fishesStartId) + ", entering at server second " +
                               std::to_string(group->enT));
                          if (!waves) Step("the track " + group->grpId + " is not in the sample content; its fish stay away");
                          cache(*group);
                      }));
    NetCenter::Listen("fire_response", fishing::NetHandler::Anonymous([&](const JObject& m) {
                          // A reply without a reason reads as -1 and so as a refusal. The first
                          // refusal is printed with its reason; later ones show up in the count.
                          if (m.value("reason", -1) == 0) {
                              ++n.verified;
                          } else {
                              ++n.refused;
                              if (n.refused == 1)
                                  Step("the table refused a shot, reason " + std::to_string(m.value("reason", -1)));
                          }
                      }));
    NetCenter::Listen("catch_success", fishing::NetHandler::Anonymous([&](const JObject& m) {
                          const int fish = m.value("fishId", 0), seat = m.value("seatId", 0);
                          // The fish dies whichever seat caught it; the count is for the local
                          // seat.
                          if (seat == Game::seatId) ++n.catches;
                          if (GameView::inst)
                              GameView::inst->FishDie(fish, fishing::DieReason::CATCH, seat, {}, m.value("dirx", 0.0f),
                                                      m.value("diry", 0.0f));
                      }));
    NetCenter::Listen("catch_failed", fishing::NetHandler::Anonymous([&](const JObject&) { ++n.missed; }));
    NetCenter::Listen("socket_closed", fishing::NetHandler::Anonymous([&](const JObject&) {
                          fail("the server closed the connection");
                      }));

    Step("connecting to " + server.host + ":" + std::to_string(server.port));
    NetCenter::Connect(server.host, server.port);

    RunOptions realClock = options;
    realClock.fast = false;
    FrameDriver driver(realClock);
    WaitProgress waiting("a seat at the table", kEnterWithin);
    // The limit handed over is 15 * 60 = 900. The wait also ends on a fault, so entered and fault
    // are tested again after it.
    bool ok = driver.RunUntil(static_cast<int>(kEnterWithin * 60), [&] {
        waiting.Tick();
        return entered || !fault.empty();
    }) && entered && fault.empty();
    // fail keeps an earlier reason, so this one is recorded only for a plain timeout.
    if (!ok && !Interrupt::Requested()) fail("no table entered within " + std::to_string(static_cast<int>(kEnterWithin)) + " s");

    if (ok) {
        // The seat's cannon, where the bullets leave.
        const engine::Vector2 seatAt = fishing::Position::GetSeatPositionView(Game::seatId);
        auto* gun = Drawn("cannon", battle->transform(), templates.cannon(), 30);
        gun->transform()->set_localPosition({seatAt.x, seatAt.y, 0});

        const double from = MonotonicSeconds();
        double nextShot = from + kShotEvery, nextLine = from + WaitProgress::kEverySeconds;
        // Entering may take longer than the allowed silence. With the last beat at 2 s and play
        // starting at 8 s, the first frame would otherwise see 6 s and fail.
        lastBeat = std::max(lastBeat, from);
        int shooter = 0;
        while (fault.empty() && MonotonicSeconds() - from < table.seconds && !Interrupt::Requested()) {
            driver.Frame();
            const double now = MonotonicSeconds();
            if (now - lastBeat > kHeartbeatSilence)
                fail("no heartbeat for " + std::to_string(static_cast<int>(kHeartbeatSilence)) + " s");
            if (now >= nextLine) {
                // Steps from the planned time, not from now, so the reports do not drift; the
                // shots below are paced the same way, and after a slow frame the missed ones
                // follow one per frame.
                nextLine += WaitProgress::kEverySeconds;
                Step("at " + std::to_string(static_cast<int>(now - from)) + " s: " + std::to_string(view->fishList.size()) +
                     " fish swimming, " + std::to_string(view->bulletList.size()) + " bullets flying; " + n.Line());
            }
            if (now < nextShot) continue;
            nextShot += kShotEvery;
            // Aim at a fish whose aim point is on the screen (the server takes no other aim): most
            // shots fly free at it, every fourth homes on it.
            std::vector<std::pair<int32_t, engine::Vector2>> targets;
            for (const auto* f : view->GetFishesInScreen()) {
                const engine::Vector2 at = view->GetFishPosUI(f->fishId);
                if (std::abs(at.x) < fishing::Position::halfUIWidth && std::abs(at.y) < fishing::Position::halfUIHeight)
                    targets.emplace_back(f->fishId, at);
            }
            // This turn is lost, as nextShot has already moved on.
            if (targets.empty()) continue;
            // Takes the targets in turn: with three of them, shots 0 to 4 go to 0, 1, 2, 0, 1.
            // ++shooter makes the fourth, eighth and so on homing; the others pass target id 0.
            const auto& [targetId, aim] = targets[static_cast<size_t>(shooter) % targets.size()];
            const bool lock = ++shooter % 4 == 0;
            Game::lastFirePtUI = aim;
            Game::bulletManager->Cache(Game::seatId, 0, false, kWeapon, 1, 10, 0.2f, lock ? targetId : 0, {});
        }
        if (fault.empty() && !Interrupt::Requested()) {
            Step("played " + std::to_string(MonotonicSeconds() - from).substr(0, 5) + " s: " + n.Line());
            // A short run may end before the first group swims in: 2 s without fish passes, 4 s or
            // more does not.
            if (n.spawned == 0 && table.seconds >= kFishWithin) fail("no fish swam in " + std::to_string(table.seconds).substr(0, 5) + " s");
        }
        // An interrupt is no fault, so the leave request is sent even then; the exit code is
        // settled at the test after this block.
        ok = fault.empty();
        if (ok) {
            Game::playing = false;  // no shot after the leave
            NetCenter::Send({{"cmd", "game"}, {"params", {{"action", "leave_table"}}}});
            // A few more frames let the installed pump steps run between the leave request and the
            // disconnect.
            for (int i = 0; i < 6; ++i) driver.Frame();
        }
    }
    if (Interrupt::Requested()) return kExitFailed;
    if (!ok) std::fprintf(stderr, "client: the fish-table road failed: %s\n", fault.c_str());
    engine::Destroy(battle);
    // Ended here and not at the return, so that the connection is closed before the next line says
    // so.
    tableScope.reset();
    Step("disconnected");
    if (!ok) return kExitFailed;
    Step("road completed");
    return kExitDone;
}

}  // namespace client
