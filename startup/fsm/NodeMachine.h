#pragma once
// A small machine of named state nodes: nodes are added once, the machine is started at one of
// them, a change exits the current node and enters the next, and Update runs the current node's
// per-frame step. A change asked for from inside a node's entry is done after that entry returns,
// so entries never nest.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace startup {

class NodeMachine;

class IStateNode {
public:
    virtual ~IStateNode() = default;
    virtual std::string_view Name() const = 0;
    virtual void OnCreate(NodeMachine& machine) { machine_ = &machine; }
    virtual void OnEnter() = 0;
    virtual void OnUpdate() {}
    virtual void OnExit() {}

protected:
    NodeMachine* machine_ = nullptr;
};

class NodeMachine {
public:
    // Throws std::logic_error for a repeated name.
    void AddNode(std::unique_ptr<IStateNode> node);
    // Enters the named node; throws std::logic_error when there is no such node.
    void Run(std::string_view name);
    void ChangeState(std::string_view name);
    void Update();

    // "" before Run.
    std::string_view CurrentNode() const;
    // The names of the last nodes entered (at most 256), oldest first, for the runner and tests.
    const std::vector<std::string>& History() const { return history_; }
    IStateNode* Find(std::string_view name) const;

private:
    void Enter(IStateNode* node);

    std::vector<std::unique_ptr<IStateNode>> nodes_;
    std::unordered_map<std::string, IStateNode*> byName_;
    IStateNode* current_ = nullptr;
    IStateNode* pending_ = nullptr;
    bool entering_ = false;
    static constexpr size_t kHistoryLimit = 256;
    std::vector<std::string> history_;
};

}  // namespace startup
