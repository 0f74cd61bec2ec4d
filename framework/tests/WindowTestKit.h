/*
 * Lets a test open windows through the real UIManager while assets and scripts are faked through
 * hooks. AddWindow turns a WindowSpec into template text, has the fake facade parse it, and enters
 * its path in UIManager::UIConfig; Open then asks the manager, whose load comes back to the facade
 * and ends in an instantiated RecordingWindow. What the manager announces on the way is collected
 * as strings in the fixture's vectors. A window has to be added before it is opened, and the hooks
 * and listeners point into the fixture, so they rely on it being alive.
 */
#pragma once
// Shared set-up of the window tests: a scene with "UIRoot" and its UI cameras, a fake hall asset
// facade serving window templates by path (at once, or on the next frame), a fake script host
// with a window table and an event dispatch, and a window class that records what it is told.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "framework/events/Notification.h"
#include "framework/hooks/WindowAssetsHook.h"
#include "framework/hooks/WindowScriptsHook.h"
#include "framework/logging/MJDebug.h"
#include "framework/windows/UIBase.h"
#include "framework/windows/UIManager.h"
#include "framework/windows/WindowSerializers.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Prefab.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/Camera.h"
#include "platform/ui/LayerMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSerializers.h"

namespace framework::testing {

// A window that records its parameters and the order in which windows are deactivated.
class RecordingWindow : public UIBase {
    ENGINE_COMPONENT(RecordingWindow, "RecordingWindow")
public:
    std::vector<engine::Value> params;
    bool throwOnParam = false;
    // The value is stored before the throw, so a test can still see which parameter the failing
    // call received.
    void SetParam(const engine::Value& p) override {
        params.push_back(p);
        if (throwOnParam) throw std::runtime_error("bad parameter");
    }
    void OnDisable() override { Deactivations().push_back(UIName()); }
    // One list for all windows, because the order across windows is what matters. It outlives a
    // single test, which is why SetUp clears it.
    static std::vector<std::string>& Deactivations() {
        static std::vector<std::string> order;
        return order;
    }
};

// Only the UIBase fields go through the template; params and throwOnParam start at their defaults
// in each new window and are set by the test.
inline void RegisterTestWindow() {
    engine::ComponentRegistry::Instance().Register<RecordingWindow>(
        [](RecordingWindow& w, const nlohmann::json& f, engine::TemplateReadContext& ctx) { ReadUIBaseFields(w, f, ctx); },
        [](const RecordingWindow& w, nlohmann::json& f, engine::TemplateWriteContext& ctx) { WriteUIBaseFields(w, f, ctx); });
}

struct WindowSpec {
    std::string type = "NormalUI";
    std::string count = "Default";
    std::string effect = "None";
    int cameraKey = 1;
    int offOrder = 0;
    std::vector<int> childOrders = {};  // one SpriteRenderer child per entry
};

// The template text of a window root with a RecordingWindow.
inline std::string WindowTemplate(const std::string& name, const WindowSpec& s = {}) {
    // An explicit array, so a spec without child orders is written as [] and not as null.
    nlohmann::json children = nlohmann::json::array();
    // childOrders {3, 7} gives the children fx0 with sortingOrder 3 and fx1 with sortingOrder 7.
    for (size_t i = 0; i < s.childOrders.size(); ++i)
        children.push_back({{"name", "fx" + std::to_string(i)},
                            {"components", {{{"type", "SpriteRenderer"}, {"fields", {{"sortingOrder", s.childOrders[i]}}}}}}});
    nlohmann::json root = {
        {"name", name},
        {"layer", 5},
        {"components",
         {{{"type", "RectTransform"}, {"fields", nlohmann::json::object()}},
          {{"type", "RecordingWindow"},
           {"fields",
            {{"uiType", s.type}, {"uiCountProperty", s.count}, {"ui_effect", s.effect}, {"CameraKey", s.cameraKey},
             {"offOrder", s.offOrder}}}}}},
        {"children", children}};
    return root.dump();
}

// The hall asset facade as the window manager sees it.
class FakeWindowAssets {
public:
    enum class Mode { AtOnce, NextFrame };
    explicit FakeWindowAssets(Mode m) : mode(m) {}

    Mode mode;
    std::vector<std::string> loads;  // every template load asked for
    std::map<std::string, std::string> texts;

    // A parse error fails the test and returns before anything is stored; the caller carries on,
    // and a later load of that path finds no template.
    void AddTemplate(const std::string& path, const std::string& json) {
        std::string error;
        auto p = engine::Prefab::Parse(json, FileName(path), &error);
        ASSERT_TRUE(p) << error;
        templates_[path] = std::move(p);
    }

    void Install() {
        WindowAssetsHook::Assets a;
        // The path is recorded before the lookup, so loads also lists failed requests. For an
        // unknown path an error is logged and done is never called.
        a.loadPrefabAsync = [this](const std::string& path, WindowAssetsHook::PrefabLoaded done) {
            loads.push_back(path);
            auto it = templates_.find(path);
            if (it == templates_.end()) {
                engine::Debug::LogError("fake facade: no template " + path);
                return;
            }
            // Points into templates_, so the entry must not be replaced while a next-frame
            // delivery is waiting.
            const engine::Prefab* prefab = it->second.get();
            // path and done are captured by value because in NextFrame mode this runs after the
            // load call has returned.
            auto deliver = [prefab, path, done = std::move(done)] {
                engine::GameObject* go = engine::Instantiate(*prefab);
                go->SetName(FileName(path));
                done(go, std::make_shared<int>(0));
            };
            if (mode == Mode::AtOnce) deliver();
            else engine::Engine::RunOnMainThread(std::move(deliver));
        };
        a.loadText = [this](const std::string& path) -> std::optional<std::string> {
            auto it = texts.find(path);
            if (it == texts.end()) return std::nullopt;
            return it->second;
        };
        WindowAssetsHook::Install(std::move(a));
    }

    // "Assets/UI/Shop.prefab" gives "Shop". Without a slash rfind returns npos, and npos + 1 wraps
    // to 0, so the whole text is used; without a dot nothing is cut off.
    static std::string FileName(const std::string& path) {
        std::string f = path.substr(path.rfind('/') + 1);
        return f.substr(0, f.rfind('.'));
    }

private:
    std::map<std::string, std::unique_ptr<engine::Prefab>> templates_;
};

class WindowTest : public engine::testing::EngineTest {
protected:
    explicit WindowTest(FakeWindowAssets::Mode mode = FakeWindowAssets::Mode::AtOnce) : assets(mode) {}

    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterUiComponents();
        RegisterWindowComponents();
        RegisterTestWindow();
        MJDebug::ResetToConsoleOnly();
        RecordingWindow::Deactivations().clear();
        capture = std::make_unique<engine::Debug::Capture>();
        root = engine::CreateUIObject("UIRoot");
        // Makes UICamera1, UICamera2 and UICamera12 under the root, all inactive, so a camera
        // found active later was switched on by the code under test.
        for (int key : {1, 2, 12}) {
            auto* cam = engine::GameObject::Create("UICamera" + std::to_string(key), root->transform());
            cam->AddComponent<engine::Camera>();
            cam->SetActive(false);
        }
        assets.Install();
        WindowScriptsHook::Scripts s;
        s.dispatchEvent = [this](const std::string& type, const engine::Args& args) {
            // Only the first argument is kept, as "type:argument".
            scriptEvents.push_back(type + ":" + args.at(0).ToString());
        };
        WindowScriptsHook::Install(std::move(s));
        // Both listeners are registered with this as owner, which lets TearDown drop them with one
        // RemoveAll. Entries read "shown Shop" or "closed Shop".
        Notification::Listen(
            Events::EVENT_WINDOW_STATE_CHANGE,
            Callback::Anonymous([this](const engine::Args& a) {
                stateEvents.push_back((a.at(0).AsBool() ? "shown " : "closed ") + a.at(1).As<UIBase>()->UIName());
            }),
            this);
        Notification::Listen(
            UIManager::kOpenSignal, Callback::Anonymous([this](const engine::Args& a) { openSignals.push_back(a.at(0).ToString()); }),
            this);
        UIManager::Instance()->Init();
        Frames(1);  // the backdrop is made at the manager's first frame
    }

    // Listeners go first, since their callbacks write into this fixture; the engine's own teardown
    // comes last, mirroring SetUp.
    void TearDown() override {
        Notification::RemoveAll(this);
        capture.reset();
        MJDebug::Reset();
        EngineTest::TearDown();
    }

    // Registers a window template under name (path "Assets/UI/<name>.prefab").
    void AddWindow(const std::string& name, const WindowSpec& spec = {}) {
        const std::string path = "Assets/UI/" + name + ".prefab";
        assets.AddTemplate(path, WindowTemplate(name, spec));
        UIManager::UIConfig[name] = path;
    }

    // Opens and, on the next-frame facade, lets the load arrive.
    RecordingWindow* Open(const std::string& name, const engine::Value& param = {}, int key = 1) {
        // Stays null when the callback has not run by the end of the call, or when the window is
        // not a RecordingWindow.
        RecordingWindow* got = nullptr;
        UIManager::OpenUIAsyn(name, [&got](UIBase* ui) { got = dynamic_cast<RecordingWindow*>(ui); }, param, key);
        if (assets.mode == FakeWindowAssets::Mode::NextFrame) Frames(1);
        return got;
    }

    FakeWindowAssets assets;
    std::unique_ptr<engine::Debug::Capture> capture;
    engine::GameObject* root = nullptr;
    std::vector<std::string> stateEvents, scriptEvents, openSignals;
};

}  // namespace framework::testing
