#include "platform/assets/Prefab.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/JsonFloats.h"
#include "platform/codec/JsonLimits.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace engine {

using nlohmann::json;

namespace {

struct ComponentData {
    std::string type;
    bool hasEnabled = false;
    bool enabled = true;
    json fields = json::object();
};

struct Node {
    std::string name;
    bool active = true;
    int layer = 0;
    std::string tag = "Untagged";
    float position[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};
    float scale[3] = {1, 1, 1};
    std::vector<ComponentData> components;
    std::vector<Node> children;
};

class ParseError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Counts {
    size_t nodes = 0;
    size_t components = 0;
};

std::string Path(const std::string& parent, const std::string& name) { return parent.empty() ? name : parent + "/" + name; }

void ParseNode(const json& j, Node& n, Counts& counts, const std::string& parentPath) {
    if (!j.is_object()) throw ParseError("an object node must be a JSON object (under '" + parentPath + "')");
    if (++counts.nodes > Prefab::kMaxNodes) throw ParseError("more than " + std::to_string(Prefab::kMaxNodes) + " objects");
    auto name = j.find("name");
    if (name == j.end() || !name->is_string()) throw ParseError("an object without a \"name\" (under '" + parentPath + "')");
    n.name = name->get<std::string>();
    const std::string path = Path(parentPath, n.name);
    auto bad = [&](const char* what) { return ParseError("'" + path + "': " + what); };
    for (auto& [key, v] : j.items()) {
        if (key == "name") continue;
        if (key == "active") {
            if (!v.is_boolean()) throw bad("\"active\" must be true or false");
            n.active = v.get<bool>();
        } else if (key == "layer") {
            if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 31) throw bad("\"layer\" must be 0 to 31");
            n.layer = int(v.get<int64_t>());
        } else if (key == "tag") {
            if (!v.is_string()) throw bad("\"tag\" must be a text");
            n.tag = v.get<std::string>();
        } else if (key == "transform") {
            if (!v.is_object()) throw bad("\"transform\" must be an object");
            for (auto& [tk, tv] : v.items()) {
                if (tk == "position") {
                    if (!ReadFloats(tv, 3, n.position)) throw bad("\"position\" is [x, y, z]");
                } else if (tk == "scale") {
                    if (!ReadFloats(tv, 3, n.scale)) throw bad("\"scale\" is [x, y, z]");
                } else if (tk == "rotation") {
                    if (!ReadFloats(tv, 4, n.rotation)) throw bad("\"rotation\" is a quaternion [x, y, z, w]");
                } else if (tk == "euler") {
                    float e[3];
                    if (!ReadFloats(tv, 3, e)) throw bad("\"euler\" is [x, y, z] in degrees");
                    const Quaternion q = Quaternion::Euler(e[0], e[1], e[2]);
                    n.rotation[0] = q.x, n.rotation[1] = q.y, n.rotation[2] = q.z, n.rotation[3] = q.w;
                } else {
                    throw bad("unknown transform key");
                }
            }
        } else if (key == "components") {
            if (!v.is_array()) throw bad("\"components\" must be an array");
            for (const json& c : v) {
                if (++counts.components > Prefab::kMaxComponents) throw ParseError("too many components");
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string() || c["type"].get<std::string>().empty())
                    throw bad("every component needs a \"type\"");
                ComponentData d;
                d.type = c["type"].get<std::string>();
                if (auto e = c.find("enabled"); e != c.end()) {
                    if (!e->is_boolean()) throw bad("a component's \"enabled\" must be true or false");
                    d.hasEnabled = true;
                    d.enabled = e->get<bool>();
                }
                if (auto f = c.find("fields"); f != c.end()) {
                    if (!f->is_object()) throw bad("a component's \"fields\" must be an object");
                    d.fields = *f;
                }
                n.components.push_back(std::move(d));
            }
        } else if (key == "children") {
            if (!v.is_array()) throw bad("\"children\" must be an array");
            n.children.resize(v.size());
            for (size_t i = 0; i < v.size(); ++i) ParseNode(v[i], n.children[i], counts, path);
        } else {
            throw ParseError("'" + path + "': unknown key \"" + key + "\"");
        }
    }
}

json NodeToJson(const Node& n) {
    json j = json::object();
    j["name"] = n.name;
    if (!n.active) j["active"] = false;
    if (n.layer) j["layer"] = n.layer;
    if (n.tag != "Untagged") j["tag"] = n.tag;
    json t = json::object();
    if (n.position[0] || n.position[1] || n.position[2]) t["position"] = {n.position[0], n.position[1], n.position[2]};
    if (n.rotation[0] || n.rotation[1] || n.rotation[2] || n.rotation[3] != 1)
        t["rotation"] = {n.rotation[0], n.rotation[1], n.rotation[2], n.rotation[3]};
    if (n.scale[0] != 1 || n.scale[1] != 1 || n.scale[2] != 1) t["scale"] = {n.scale[0], n.scale[1], n.scale[2]};
    if (!t.empty()) j["transform"] = std::move(t);
    if (!n.components.empty()) {
        json cs = json::array();
        for (auto& c : n.components) {
            json cj = {{"type", c.type}};
            if (c.hasEnabled) cj["enabled"] = c.enabled;
            cj["fields"] = c.fields;
            cs.push_back(std::move(cj));
        }
        j["components"] = std::move(cs);
    }
    if (!n.children.empty()) {
        json ch = json::array();
        for (auto& c : n.children) ch.push_back(NodeToJson(c));
        j["children"] = std::move(ch);
    }
    return j;
}

// ---- between nodes and live transforms ----

void ApplyTransform(Transform& t, const Node& n) {
    t.set_localPosition({n.position[0], n.position[1], n.position[2]});
    t.set_localRotation(Quaternion(n.rotation[0], n.rotation[1], n.rotation[2], n.rotation[3]).normalized());
    t.set_localScale({n.scale[0], n.scale[1], n.scale[2]});
}

void ReadTransform(const Transform& t, Node& n) {
    const Vector3& p = t.localPosition();
    const Quaternion& q = t.localRotation();
    const Vector3& s = t.localScale();
    n.position[0] = p.x, n.position[1] = p.y, n.position[2] = p.z;
    n.rotation[0] = q.x, n.rotation[1] = q.y, n.rotation[2] = q.z, n.rotation[3] = q.w;
    n.scale[0] = s.x, n.scale[1] = s.y, n.scale[2] = s.z;
}

// ---- live object to node ----

void Snapshot(const GameObject& go, Node& n, TemplateWriteContext& ctx, const std::string& parentPath) {
    n.name = go.name();
    n.active = go.activeSelf();
    n.layer = go.layer;
    n.tag = go.tag;
    const std::string path = Path(parentPath, n.name);
    ReadTransform(*go.transform(), n);
    auto& registry = ComponentRegistry::Instance();
    for (auto& c : go.components()) {
        // A plain Transform is the node's "transform"; a kind of Transform (a RectTransform) is
        // written as a component too, so its own fields come back.
        if (c->destroyed() || (c.get() == go.transform() && std::string_view(c->GetTypeName()) == Transform::kTypeName))
            continue;
        const ComponentSerializer* s = registry.Find(c->GetTypeName());
        if (!s || !s->write) {
            Debug::LogError("template snapshot: no serialiser for component type '" + std::string(c->GetTypeName()) +
                            "' on '" + path + "'; left out");
            continue;
        }
        ComponentData d;
        d.type = c->GetTypeName();
        if (auto* b = dynamic_cast<const Behaviour*>(c.get())) {
            d.hasEnabled = !b->enabled();
            d.enabled = b->enabled();
        }
        try {
            s->write(*c, d.fields, ctx);
        } catch (const std::exception& e) {
            Debug::LogError("template snapshot: writing '" + d.type + "' on '" + path + "' failed: " + e.what());
        }
        n.components.push_back(std::move(d));
    }
    Transform* t = go.transform();
    n.children.resize(t->childCount());
    for (size_t i = 0; i < t->childCount(); ++i) Snapshot(*t->GetChild(i)->gameObject(), n.children[i], ctx, path);
}

// ---- node to live object ----

void Build(const Node& n, GameObject& go, TemplateReadContext& ctx, const std::string& source, const std::string& path) {
    go.layer = n.layer;
    go.tag = n.tag;
    ApplyTransform(*go.transform(), n);
    auto& registry = ComponentRegistry::Instance();
    for (const ComponentData& d : n.components) {
        const ComponentSerializer* s = registry.Find(d.type);
        if (!s || !s->create) {
            Debug::LogError(source + ": unknown component type '" + d.type + "' on '" + path + "'; left out");
            continue;
        }
        Component* c = nullptr;
        try {
            c = s->create(go);
        } catch (const std::exception& e) {
            Debug::LogError(source + ": adding '" + d.type + "' to '" + path + "' failed: " + e.what());
        }
        if (!c) continue;
        if (s->read) {
            try {
                s->read(*c, d.fields, ctx);
            } catch (const std::exception& e) {
                Debug::LogError(source + ": reading the fields of '" + d.type + "' on '" + path + "' failed: " + e.what());
            }
        }
        if (d.hasEnabled)
            if (auto* b = dynamic_cast<Behaviour*>(c)) b->set_enabled(d.enabled);
    }
    for (const Node& child : n.children) {
        GameObject* cg = GameObject::Create(child.name, go.transform());
        cg->SetActive(child.active);
        Build(child, *cg, ctx, source, Path(path, child.name));
    }
}

GameObject* InstantiateNode(const Node& root, const std::string& rootName, TemplateReadContext& ctx,
                            const std::string& source, Transform* parent, bool worldPositionStays) {
    GameObject* go = GameObject::Create(rootName);
    go->SetActive(false);  // fields first, then Awake and OnEnable
    Build(root, *go, ctx, source, root.name);
    if (parent) go->transform()->SetParent(parent, worldPositionStays);
    go->SetActive(root.active);
    return go;
}

// References through a prefab's resolver (asset names within its bundle).
class AssetContext final : public TemplateReadContext, public TemplateWriteContext {
public:
    AssetContext(const Prefab::AssetResolver* resolver, std::string source) : resolver_(resolver), source_(std::move(source)) {}
    Object* ResolveAsset(std::string_view reference, const char* typeName) override {
        if (reference.empty()) return nullptr;
        Object* o = resolver_ && *resolver_ ? (*resolver_)(reference, typeName) : nullptr;
        if (!o) Debug::LogWarning(source_ + ": no asset '" + std::string(reference) + "' for a reference");
        return o;
    }
    std::string ReferenceTo(const Object* asset) override { return asset ? asset->name() : std::string(); }

private:
    const Prefab::AssetResolver* resolver_;
    std::string source_;
};

// References of a live copy: the very objects the original refers to.
class CloneContext final : public TemplateReadContext, public TemplateWriteContext {
public:
    Object* ResolveAsset(std::string_view reference, const char*) override {
        if (reference.size() < 2 || reference[0] != '@') return nullptr;
        size_t i = 0;
        for (char ch : reference.substr(1)) {
            if (ch < '0' || ch > '9' || i > refs_.size()) return nullptr;
            i = i * 10 + size_t(ch - '0');
        }
        return i < refs_.size() ? refs_[i].get() : nullptr;
    }
    std::string ReferenceTo(const Object* asset) override {
        if (!asset) return {};
        refs_.emplace_back(const_cast<Object*>(asset));
        return "@" + std::to_string(refs_.size() - 1);
    }

private:
    std::vector<Ref<Object>> refs_;
};

}  // namespace

struct Prefab::Tree {
    Node root;
    size_t nodes = 0;
};

Prefab::Prefab(std::string name) : Object(std::move(name)), tree_(std::make_unique<Tree>()) {}
Prefab::~Prefab() = default;

std::unique_ptr<Prefab> Prefab::Parse(std::string_view text, std::string name, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Prefab> {
        if (error) *error = "template '" + name + "': " + why;
        return nullptr;
    };
    if (text.size() > kMaxTextBytes) return fail("text over " + std::to_string(kMaxTextBytes) + " bytes");
    std::string why;
    json j = ParseJson(text, &why);
    if (j.is_discarded()) return fail(why);
    auto p = std::unique_ptr<Prefab>(new Prefab(name));
    Counts counts;
    try {
        ParseNode(j, p->tree_->root, counts, "");
    } catch (const ParseError& e) {
        return fail(e.what());
    } catch (const json::exception& e) {
        return fail(e.what());
    }
    p->tree_->nodes = counts.nodes;
    return p;
}

std::unique_ptr<Prefab> Prefab::FromObject(const GameObject& root, std::string name) {
    if (name.empty()) name = root.name();
    auto p = std::unique_ptr<Prefab>(new Prefab(std::move(name)));
    AssetContext ctx(nullptr, "template snapshot");
    Snapshot(root, p->tree_->root, ctx, "");
    Counts counts;
    std::vector<const Node*> stack{&p->tree_->root};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        ++counts.nodes;
        for (auto& c : n->children) stack.push_back(&c);
    }
    p->tree_->nodes = counts.nodes;
    return p;
}

std::string Prefab::ToJson() const { return NodeToJson(tree_->root).dump(); }
const std::string& Prefab::rootName() const { return tree_->root.name; }
size_t Prefab::nodeCount() const { return tree_->nodes; }

GameObject* Instantiate(const Prefab& prefab, Transform* parent, bool worldPositionStays) {
    const std::string source = "template '" + prefab.name() + "'";
    AssetContext ctx(&prefab.assetResolver(), source);
    return InstantiateNode(prefab.tree().root, prefab.rootName() + "(Clone)", ctx, source, parent, worldPositionStays);
}

namespace detail {

GameObject* BuildTemplate(const Prefab& prefab, const std::string& rootName, Transform* parent, bool worldPositionStays) {
    const std::string source = "'" + prefab.name() + "'";
    AssetContext ctx(&prefab.assetResolver(), source);
    return InstantiateNode(prefab.tree().root, rootName, ctx, source, parent, worldPositionStays);
}

std::unique_ptr<Prefab> ParseTemplateNode(const nlohmann::json& node, std::string name, size_t* nodes,
                                          size_t* components, std::string* error) {
    auto p = std::unique_ptr<Prefab>(new Prefab(std::move(name)));
    Counts counts{*nodes, *components};
    const size_t before = counts.nodes;
    try {
        ParseNode(node, p->tree_->root, counts, "");
    } catch (const ParseError& e) {
        if (error) *error = e.what();
        return nullptr;
    }
    *nodes = counts.nodes;
    *components = counts.components;
    p->tree_->nodes = counts.nodes - before;
    return p;
}

}  // namespace detail

GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    CloneContext ctx;
    Node root;
    Snapshot(original, root, ctx, "");
    return InstantiateNode(root, root.name + "(Clone)", ctx, "copy of '" + original.name() + "'", parent,
                           worldPositionStays);
}

}  // namespace engine
