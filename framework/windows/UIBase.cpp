/*
 * Carries a window from creation to destruction. Awake settles its count rule, fits it to the
 * notch and indexes its preloaded objects by name; LateUpdate repeats the fit when the screen size
 * changes. InstantiateUI turns a preloaded object into a template and hands it to UIManager.
 * Tagged sequences belong to the window and are killed in OnDestroy, which also takes the window
 * out of UIManager unless DestroyUI has already done so.
 */
#include "framework/windows/UIBase.h"

#include <stdexcept>

#include "framework/utils/Util.h"
#include "framework/windows/UIDepth.h"
#include "framework/windows/UIManager.h"
#include "framework/windows/UIStackManager.h"
#include "platform/assets/Prefab.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Tween.h"

namespace framework {

namespace {
constexpr std::string_view kClone = "(Clone)";
constexpr const char* kPreloadHolder = "__preloadTemplates";

// Removes every occurrence, so "Shop(Clone)(Clone)" becomes "Shop".
std::string WithoutClone(std::string s) {
    for (size_t at = s.find(kClone); at != std::string::npos; at = s.find(kClone, at)) s.erase(at, kClone.size());
    return s;
}
}  // namespace

// The object's name is read once, on the first call, and kept; renaming the object later has no
// effect here. The stored name stays raw and is stripped on each return.
std::string UIBase::UIName() {
    if (!nameTaken_) {
        _uIName = gameObject() ? gameObject()->name() : std::string();
        nameTaken_ = true;
    }
    return WithoutClone(_uIName);
}

void UIBase::UIName(const std::string& name) {
    _uIName = name;
    nameTaken_ = true;
}

std::string UIBase::UniqueId() {
    return UIName() + "@" + std::to_string(gameObject() ? gameObject()->GetInstanceID() : GetInstanceID());
}

void UIBase::SetParam(const engine::Value&) {}

void UIBase::Awake() {
    // Only a window left at Default gets a rule from its type; a value set beforehand stands.
    if (uiCountProperty == UICounts::Default)
        uiCountProperty = uiType == UIType::ItemUI ? UICounts::Duplicate : UICounts::Unique;
    if (isLiuHaiFit) {
        // Recorded along with the first fit, so LateUpdate does nothing until the size really
        // changes.
        lastwidth = float(engine::Screen::width());
        lastheight = float(engine::Screen::height());
        OldMove = {0, 0};
        ApplyNotchFit();
    }
    for (const auto& entry : preload) {
        engine::Object* o = entry.get();
        if (!o) continue;
        // GetDependObj looks up by name alone, so a second object of the same name could never be
        // reached.
        if (!preloadDic.emplace(o->name(), entry).second)
            throw std::logic_error("window '" + UIName() + "': two preloaded objects named '" + o->name() + "'");
    }
}

void UIBase::LateUpdate() {
    if (!isLiuHaiFit) return;
    const float w = float(engine::Screen::width()), h = float(engine::Screen::height());
    if (w == lastwidth && h == lastheight) return;
    lastwidth = w;
    lastheight = h;
    ApplyNotchFit();
}

// Feeds the last result back in, so the children move only by the difference from the previous
// fit.
void UIBase::ApplyNotchFit() { OldMove = Util::liuhaiScaler(this, OldMove[0], OldMove[1]); }

void UIBase::OnDestroy() {
    CleanTween(false);
    RemoveFromUIManager();
}

void UIBase::Show() {
    gameObject()->SetActive(true);
    // The flag is never cleared here, so after one Out each later Show restores the stored
    // position.
    if (_hasLastPosition) transform()->set_localPosition(_lastPosition);
    OnShow();
    if (hideOther) CloseOtherUI();
}

void UIBase::Hide() { gameObject()->SetActive(false); }

// Moves the window without touching its active state, so IsShow answers the same before and after.
void UIBase::Out() {
    _lastPosition = transform()->localPosition();
    _hasLastPosition = true;
    transform()->set_localPosition(_outCameraPosition);
}

bool UIBase::IsShow() const { return gameObject() && gameObject()->activeInHierarchy(); }

// Closes from the back of the stack to the front, and only windows that have hideOther set
// themselves; item windows close nothing.
void UIBase::CloseOtherUI() {
    if (uiType == UIType::ItemUI) return;
    auto& stacks = UIStackManager::GetStackMap();
    auto it = stacks.find(uiType);
    if (it == stacks.end()) return;
    const auto copy = it->second;  // closing edits the stack
    for (auto w = copy.rbegin(); w != copy.rend(); ++w)
        if (UIBase* other = w->get(); other && other != this && other->hideOther) UIManager::CloseUI(other);
}

// Reading the order can change the object: a missing UIDepth is added.
int UIBase::GetDepthOrder() {
    auto* d = GetComponent<UIDepth>();
    if (!d) d = gameObject()->AddComponent<UIDepth>();
    return d ? d->Order : 0;
}

void UIBase::RefreshUIDepth() {
    // A UIDepth found here may sit on a parent; its ChildObj, distance and offsets are then
    // overwritten with this window's.
    auto* d = gameObject()->GetComponentInParent<UIDepth>(true);
    if (!d) d = gameObject()->AddComponent<UIDepth>();
    if (!d) return;
    d->ChildObj = gameObject();
    d->distance = distance;
    d->offOrder = offOrder;
    d->SetOrder();
}

// An unknown name throws, but a known name whose object has since gone yields null, which
// InstantiateUI reports as not a template.
engine::Object* UIBase::GetDependObj(const std::string& name) {
    auto it = preloadDic.find(name);
    if (it == preloadDic.end()) throw std::out_of_range("window '" + UIName() + "': nothing preloaded as '" + name + "'");
    return it->second.get();
}

UIBase* UIBase::InstantiateUI(const std::string& name, const engine::Value& param, bool keep) {
    engine::Object* entry = GetDependObj(name);
    auto* templ = dynamic_cast<engine::GameObject*>(entry);
    if (!templ) {
        auto* prefab = dynamic_cast<engine::Prefab*>(entry);
        if (!prefab) throw std::invalid_argument("window '" + UIName() + "': '" + name + "' is not a template");
        templ = MaterializeTemplate(name, *prefab);
    }
    auto* ui = templ->GetComponent<UIBase>();
    // Added to the template itself, so the next instance made from it finds the component already
    // there.
    if (!ui) ui = templ->AddComponent<UIBase>();
    return UIManager::InstantiateUI(ui, param, keep);
}

engine::GameObject* UIBase::MaterializeTemplate(const std::string& name, const engine::Prefab& prefab) {
    // A data template becomes a live one once, kept under an inactive holder of this window so
    // it wakes nothing and goes with the window.
    auto it = liveTemplates_.find(name);
    // A live template that was destroyed meanwhile fails this test and is made again.
    if (it != liveTemplates_.end() && it->second) return it->second.get();
    engine::Transform* holder = transform()->Find(kPreloadHolder);
    if (!holder) {
        auto* go = engine::GameObject::Create(kPreloadHolder, transform());
        // Must come before the Instantiate below, which puts the template under this holder.
        go->SetActive(false);
        holder = go->transform();
    }
    engine::GameObject* live = engine::Instantiate(prefab, holder);
    live->SetName(name);
    liveTemplates_[name] = live;
    return live;
}

void UIBase::DestroyUI() {
    RemoveFromUIManager();
    engine::Destroy(gameObject());
}

// Reached from both DestroyUI and OnDestroy; the flag lets only the first through. It is set
// before the call, so a nested one from RemoveUI returns at once.
void UIBase::RemoveFromUIManager() {
    if (isDestroy) return;
    isDestroy = true;
    UIManager::RemoveUI(this);
}

// Each tag holds one sequence. The new one takes the slot before the old is killed, so code run by
// Kill already finds the new one there.
engine::Sequence& UIBase::Sequence(const std::string& tag, bool complete) {
    auto s = engine::Sequence::Create();
    s->SetTarget(gameObject());
    auto& slot = tweenSequenceList[tag];
    auto old = std::move(slot);
    slot = s;
    if (old) old->Kill(complete);
    return *s;
}

void UIBase::CleanTween(bool complete) {
    // A completion callback may start new sequences; those stay.
    auto running = std::move(tweenSequenceList);
    // A moved-from map has no guaranteed content, so it is emptied explicitly before any callback
    // can add to it.
    tweenSequenceList.clear();
    for (auto& [tag, s] : running)
        if (s) s->Kill(complete);
}

// Asks the parent's own Find first and then goes down child by child, depth first. The first match
// wins, and no match gives null.
engine::Transform* UIBase::SeekChild(const std::string& name, engine::Transform* parent) {
    if (!parent) return nullptr;
    if (engine::Transform* t = parent->Find(name)) return t;
    for (size_t i = 0; i < parent->childCount(); ++i)
        if (engine::Transform* t = SeekChild(name, parent->GetChild(i))) return t;
    return nullptr;
}

}  // namespace framework
