#pragma once
// The component on the root of every window the window manager opens. It carries what the
// manager and the layout read (type, camera key, backdrop, count rule, depth offsets), shows,
// hides and moves the window off-camera, keeps the templates preloaded with it and its named
// tween sequences, and fits it to a screen notch. Main thread only.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/windows/UITypes.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "platform/core/Vector3.h"

namespace engine {
class GameObject;
class Prefab;
class Sequence;
class Transform;
}  // namespace engine

namespace framework {

class UIDepth;

class UIBase : public engine::MonoBehaviour {
    ENGINE_COMPONENT(UIBase, "UIBase")
public:
    // Set on the template.
    UIType uiType = UIType::NormalUI;
    int CameraKey = 1;
    UIEffect ui_effect = UIEffect::None;
    engine::Color effect_color{0.52f, 0.52f, 0.52f, 1.0f};
    UICounts uiCountProperty = UICounts::Default;
    std::map<std::string, std::shared_ptr<engine::Sequence>> tweenSequenceList;
    int distance = 0;
    int offOrder = 0;
    bool hideOther = false;
    bool executeUpdate = false;
    bool isLiuHaiFit = false;
    std::string _uIName;
    // Templates and assets preloaded with the window (set on the template).
    std::vector<engine::Ref<engine::Object>> preload;
    engine::Ref<UIDepth> uidepth;  // not filled by the client; kept for templates
    float lastwidth = 0;
    float lastheight = 0;
    engine::Vector3 _lastPosition{};
    bool _hasLastPosition = false;
    engine::Vector3 _outCameraPosition{9999.0f, 9999.0f, 0.0f};
    std::array<int, 2> OldMove{0, 0};
    std::map<std::string, engine::Ref<engine::Object>> preloadDic;
    bool isDestroy = false;

    // The window name: the object's name as first read, every "(Clone)" removed. The manager
    // sets it to the requested name for the windows it makes.
    std::string UIName();
    void UIName(const std::string& name);
    // UIName + "@" + the object's instance number.
    std::string UniqueId();

    // The one parameter object its openers pass; empty here.
    virtual void SetParam(const engine::Value& param);
    virtual void OnShow() {}

    void Show();
    void Hide();
    // Saves the local position and moves the window off-camera; it stays active.
    void Out();
    bool IsShow() const;
    // Closes the other hideOther windows on this window's type stack.
    void CloseOtherUI();
    // The Order of the window's UIDepth (added when missing).
    int GetDepthOrder();
    // Hands distance and offOrder to the nearest UIDepth above (or on) the window and applies it.
    void RefreshUIDepth();

    // Shows an instance of the preloaded template of that name through the manager. A preloaded
    // object is a live template (a GameObject) or a data one (a Prefab, made live once).
    UIBase* InstantiateUI(const std::string& name, const engine::Value& param, bool keep);
    // The preloaded object of that name; throws std::out_of_range when there is none.
    engine::Object* GetDependObj(const std::string& name);

    void DestroyUI();
    // Only the first call counts: marks the window destroyed and takes it out of the manager.
    void RemoveFromUIManager();

    // A new sequence under tag; the one stored there before is killed (completed when
    // complete is set).
    engine::Sequence& Sequence(const std::string& tag, bool complete);
    void CleanTween(bool complete);

    // The first node of that name below parent (a direct child first, then depth first).
    static engine::Transform* SeekChild(const std::string& name, engine::Transform* parent);

    // Public: the engine reads which frame callbacks a window class declares.
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // Applies the notch shift of now from OldMove and keeps the result there.
    void ApplyNotchFit();
    engine::GameObject* MaterializeTemplate(const std::string& name, const engine::Prefab& prefab);
    bool nameTaken_ = false;
    // Preloaded data templates made live for InstantiateUI, by preload name.
    std::map<std::string, engine::Ref<engine::GameObject>> liveTemplates_;
};

}  // namespace framework
