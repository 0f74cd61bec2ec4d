#include "framework/windows/CSUIBase.h"

#include "framework/events/Notification.h"
#include "framework/timers/Timer.h"
#include "framework/windows/ButtonListener.h"
#include "framework/windows/UIDialogAni.h"
#include "framework/windows/UIObjects.h"
#include "platform/ui/Button.h"

namespace framework {

void CSUIBase::Awake() {
    UIBase::Awake();
    _outUI.clear();
    auto* objects = GetComponent<UIObjects>();
    if (!objects) return;
    const auto& nodes = objects->Objects();
    for (size_t i = 0; i < nodes.size(); ++i) {
        // Parallel lists: a node without a name has nothing to be found by.
        if (i >= objects->NameList.size()) break;
        const std::string& name = objects->NameList[i];
        if (!_outUI.emplace(name, nodes[i]).second)
            throw std::invalid_argument("CSUIBase " + UIName() + ": the node name '" + name + "' is used twice");
    }
}

engine::GameObject* CSUIBase::operator[](const std::string& name) const {
    auto it = _outUI.find(name);
    return it == _outUI.end() ? nullptr : it->second.get();
}

void CSUIBase::ShowNode(const std::string& name) {
    if (auto* node = (*this)[name]) node->SetActive(true);
}

void CSUIBase::HideNode(const std::string& name) {
    if (auto* node = (*this)[name]) node->SetActive(false);
}

void CSUIBase::AddButtonListener(engine::GameObject* node, Action action) {
    if (!node) return;
    // A node without a button gets one, so the action is wired rather than silently dropped.
    auto* button = node->GetComponent<engine::Button>();
    if (!button) button = node->AddComponent<engine::Button>();
    ButtonListener::AddListener(button, std::move(action));
}

void CSUIBase::BtnOnClick(const std::string& name, Action action) {
    if (_actionMap.count(name))
        throw std::invalid_argument("CSUIBase " + UIName() + ": the button '" + name + "' already has a click action");
    engine::GameObject* node = (*this)[name];
    auto* button = node ? node->GetComponent<engine::Button>() : nullptr;
    if (!button) throw std::out_of_range("CSUIBase " + UIName() + ": no button named '" + name + "'");
    const int id = button->onClick.AddListener(std::move(action));
    _actionMap.emplace(name, ClickRecord{engine::Ref<engine::Button>(button), id});
}

void CSUIBase::BtnOffClick(const std::string& name, const Action&) {
    auto it = _actionMap.find(name);
    if (it == _actionMap.end()) return;
    if (auto* button = it->second.button.get()) button->onClick.RemoveListener(it->second.listenerId);
    _actionMap.erase(it);
}

std::shared_ptr<TimerEvent> CSUIBase::CreateTimer(float interval, int count, std::function<void()> callback) {
    auto timer = Timer::CallBackOfIntervalTimer(interval, false, count, UIName(), std::move(callback));
    // Timers that ran out or were destroyed meanwhile are dropped, so a window that keeps
    // making short timers does not keep every one of them.
    std::erase_if(_timeEventList, [](const std::shared_ptr<TimerEvent>& t) { return !t || !t->live(); });
    _timeEventList.push_back(timer);
    return timer;
}

engine::Component* CSUIBase::CachedComponent(const std::string& name, const char* typeName,
                                             engine::Component* (*find)(engine::GameObject&)) {
    auto node = _outUI.find(name);
    if (node == _outUI.end()) throw std::out_of_range("CSUIBase " + UIName() + ": no node named '" + name + "'");
    const std::string key = name + "_" + typeName;
    auto it = _uiCmpCache.find(key);
    if (it == _uiCmpCache.end()) {
        engine::GameObject* go = node->second.get();
        it = _uiCmpCache.emplace(key, engine::Ref<engine::Component>(go ? find(*go) : nullptr)).first;
    }
    return it->second.get();
}

// The end event's listeners may destroy the window at once; its end step then is not run.
void CSUIBase::OnEnable() {
    UIDialogAni::PlayOpenAni(this, AniType, [self = engine::Ref<CSUIBase>(this)] {
        if (self) self->OpenAniEnd();
    });
}

void CSUIBase::OnDisable() {
    UIDialogAni::PlayCloseAni(this, AniType, [self = engine::Ref<CSUIBase>(this)] {
        if (self) self->CloseAniEnd();
    });
}

void CSUIBase::OnDestroy() {
    UIBase::OnDestroy();
    auto timers = std::move(_timeEventList);
    _timeEventList.clear();
    // Only those still running: the timer list would report the others as unknown.
    for (auto& t : timers)
        if (t && t->live()) Timer::DestroyTimer(t, false);
    Notification::RemoveAll(this);
    for (auto& [name, record] : _actionMap)
        if (auto* button = record.button.get()) button->onClick.RemoveListener(record.listenerId);
    _actionMap.clear();
}

}  // namespace framework
