#include "startup/fsm/NodeMachine.h"

#include <stdexcept>

namespace startup {

void NodeMachine::AddNode(std::unique_ptr<IStateNode> node) {
    std::string name(node->Name());
    if (byName_.contains(name)) throw std::logic_error("state node added twice: " + name);
    node->OnCreate(*this);
    byName_.emplace(name, node.get());
    nodes_.push_back(std::move(node));
}

IStateNode* NodeMachine::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

void NodeMachine::Run(std::string_view name) { ChangeState(name); }

void NodeMachine::ChangeState(std::string_view name) {
    IStateNode* next = Find(name);
    if (!next) throw std::logic_error("no state node named " + std::string(name));
    if (entering_) {
        pending_ = next;
        return;
    }
    Enter(next);
}

void NodeMachine::Enter(IStateNode* node) {
    while (node) {
        if (current_) current_->OnExit();
        current_ = node;
        if (history_.size() >= kHistoryLimit) history_.erase(history_.begin());
        history_.emplace_back(node->Name());
        pending_ = nullptr;
        entering_ = true;
        try {
            node->OnEnter();
        } catch (...) {
            entering_ = false;
            throw;
        }
        entering_ = false;
        node = pending_;
    }
}

void NodeMachine::Update() {
    if (current_) current_->OnUpdate();
}

std::string_view NodeMachine::CurrentNode() const { return current_ ? current_->Name() : std::string_view(); }

}  // namespace startup
