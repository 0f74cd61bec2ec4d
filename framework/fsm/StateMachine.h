#pragma once
// A state machine over an owner type T with states registered under integer keys. ChangeState
// asks the target's PreEnterCheck, exits the current state, enters the target and raises
// StateChangeEvent; errors thrown on the way are caught and logged (the fields keep whatever the
// change had set by then). States raise numbered events that the machine forwards.
#include <map>
#include <memory>
#include <stdexcept>
#include <typeinfo>
#include <utility>
#include <vector>

#include "framework/fsm/Multicast.h"
#include "framework/fsm/TypeNames.h"
#include "framework/logging/MJDebug.h"
#include "platform/core/Debug.h"
#include "platform/core/Value.h"

namespace framework {

template <class T>
class StateMachine;

template <class T>
class State {
public:
    virtual ~State() = default;

    virtual bool PreEnterCheck(const engine::Value& param) = 0;
    virtual void OnEnter(const engine::Value& param) = 0;
    virtual void Update() = 0;
    virtual void OnExit(const engine::Value& param) = 0;

    // Fixed to true: refusal belongs to the target's PreEnterCheck.
    bool CanChangeTo(const State<T>* /*target*/) const { return true; }
    void Setup(T* owner, StateMachine<T>* fsm) {
        _owner = owner;
        _fsm = fsm;
    }

    // Receivers of this state's numbered events.
    Multicast<int> StateEvent;

protected:
    void DispatchEvent(int eventIndex) {
        if (StateEvent.HasReceivers()) StateEvent.Invoke(eventIndex);
    }

    T* _owner = nullptr;
    StateMachine<T>* _fsm = nullptr;
};

template <class T>
class StateMachine {
public:
    using StatePtr = std::shared_ptr<State<T>>;

    explicit StateMachine(T* owner) : _owner(owner) {}
    // The forwarding subscriptions capture this machine; states may outlive it (they are shared),
    // so the machine takes them back before it dies.
    ~StateMachine() {
        for (auto& [state, token] : _forwarding) state->StateEvent.Unsubscribe(token);
    }
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    // (newState, oldState, owner)
    Multicast<State<T>*, State<T>*, T*> StateChangeEvent;
    // Numbered events of the states.
    Multicast<int> StateEvent;

    void RegistState(StatePtr state, int statekey) {
        // A replaced state stays subscribed, as states are never unregistered.
        int token = state->StateEvent.Subscribe([this](int i) { StateEvent.Invoke(i); });
        _forwarding.emplace_back(state, token);
        state->Setup(_owner, this);
        _stateDic[statekey] = std::move(state);
    }

    void ChangeState(int stateType, const engine::Value& param = {}) {
        try {
            auto it = _stateDic.find(stateType);
            if (it == _stateDic.end()) {
                MJDebug::LogError("Try to change to unregisted state [{0}]", {engine::Value(stateType)});
                return;
            }
            StatePtr target = it->second;
            if (_currentState) {
                if (_currentState->CanChangeTo(target.get()) && target->PreEnterCheck(param)) {
                    Internal_ChangeState(target, param);
                } else {
                    MJDebug::LogError("[{0}] Change To [{1}] Failed",
                                      {engine::Value(ClassNameOf(*_currentState)), engine::Value(ClassNameOf(*target))});
                }
                return;
            }
            if (target->PreEnterCheck(param)) Internal_ChangeState(target, param);
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("StateMachine.ChangeState: ") + e.what());
        } catch (...) {
            engine::Debug::LogError("StateMachine.ChangeState: unknown exception");
        }
    }

    // Back to the previous state without any check; errors reach the caller.
    void revertToPreviouState() { Internal_ChangeState(_previouState, engine::Value()); }

    // Leaves the current state without entering another and without a change event.
    void ResetState() {
        _previouState = _currentState;
        _currentState = nullptr;
        if (_previouState) _previouState->OnExit(engine::Value());
    }

    bool IsInState(int statekey) const {
        auto it = _stateDic.find(statekey);
        if (it == _stateDic.end() || !_currentState) return false;
        return typeid(*_currentState) == typeid(*it->second);
    }

    void FrameUpdate() {
        if (_currentState) _currentState->Update();
    }

    State<T>* CurrentState() const { return _currentState.get(); }
    State<T>* PreviousState() const { return _previouState.get(); }
    T* Owner() const { return _owner; }

private:
    void Internal_ChangeState(StatePtr newState, const engine::Value& param) {
        _previouState = _currentState;
        _currentState = std::move(newState);
        if (_previouState) _previouState->OnExit(param);
        if (_currentState) _currentState->OnEnter(param);  // OnExit may have changed it
        StateChangeEvent.Invoke(_currentState.get(), _previouState.get(), _owner);
    }

    StatePtr _currentState;
    StatePtr _previouState;
    std::map<int, StatePtr> _stateDic;
    T* _owner;
    // Every forwarding subscription made by RegistState, replaced states included.
    std::vector<std::pair<StatePtr, int>> _forwarding;
};

}  // namespace framework
