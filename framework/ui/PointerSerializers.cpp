/*
 * Teaches the component registry how to read and write the pointer components as JSON. Each
 * registration pairs a reader with a writer that use the same keys, so what is written can be read
 * back. The small Read helpers share one contract: a missing key leaves the component's value
 * alone, a wrong type throws with the key's name in the message.
 */
#include "framework/ui/PointerSerializers.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "framework/ui/BGPassEvent.h"
#include "framework/ui/EventForward.h"
#include "framework/ui/GuideBase.h"
#include "framework/ui/RectGuide.h"
#include "framework/ui/UIEventListener.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/JsonFloats.h"

namespace framework {

namespace {

using nlohmann::json;

void ReadText(const json& f, const char* key, std::string& out) {
    auto it = f.find(key);
    if (it == f.end()) return;
    if (!it->is_string()) throw std::runtime_error(std::string("\"") + key + "\" must be a text");
    out = it->get<std::string>();
}

// ReadFloats works on an array, so the single value is wrapped in one of length 1.
void ReadNumber(const json& f, const char* key, float& out) {
    auto it = f.find(key);
    if (it == f.end()) return;
    if (!engine::ReadFloats(json::array({*it}), 1, &out)) throw std::runtime_error(std::string("\"") + key + "\" must be a number");
}

// The numbers go through a local array first, so a malformed point throws before out is touched.
void ReadPoint(const json& f, const char* key, engine::Vector3& out) {
    auto it = f.find(key);
    if (it == f.end()) return;
    float v[3];
    if (!engine::ReadFloats(*it, 3, v)) throw std::runtime_error(std::string("\"") + key + "\" is [x, y, z]");
    out = {v[0], v[1], v[2]};
}

// The hole fields both guides carry.
template <class G>
void RegisterGuide() {
    // One pair of lambdas serves both guides, since G only needs center, width and height. The
    // fields are read in sequence: when height is malformed, center and width have already been
    // assigned by the time the exception leaves.
    engine::ComponentRegistry::Instance().Register<G>(
        [](G& g, const json& f, engine::TemplateReadContext&) {
            ReadPoint(f, "center", g.center);
            ReadNumber(f, "width", g.width);
            ReadNumber(f, "height", g.height);
        },
        [](const G& g, json& f, engine::TemplateWriteContext&) {
            f["center"] = json::array({g.center.x, g.center.y, g.center.z});
            f["width"] = g.width;
            f["height"] = g.height;
        });
}

// The empty reader and writer still register the type; the reader ignores whatever keys it is
// given, and the writer adds none.
template <class T>
void RegisterWithoutFields() {
    engine::ComponentRegistry::Instance().Register<T>([](T&, const json&, engine::TemplateReadContext&) {},
                                                      [](const T&, json&, engine::TemplateWriteContext&) {});
}

}  // namespace

void RegisterPointerComponents() {
    engine::ComponentRegistry::Instance().Register<BGPassEvent>(
        [](BGPassEvent& b, const json& f, engine::TemplateReadContext&) { ReadText(f, "NotIncludeStr", b.NotIncludeStr); },
        [](const BGPassEvent& b, json& f, engine::TemplateWriteContext&) { f["NotIncludeStr"] = b.NotIncludeStr; });
    RegisterGuide<GuideBase>();
    RegisterGuide<RectGuide>();
    RegisterWithoutFields<UIEventListener>();
    RegisterWithoutFields<EventForward>();
}

}  // namespace framework
