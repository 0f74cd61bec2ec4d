// Hall server texts and configuration files read into the hall's records: any input routes to a
// key or is refused with a RecordError, and a record that was read writes out and reads back.
#include <nlohmann/json.hpp>

#include <map>
#include <string>

#include "FuzzSupport.h"
#include "mahjong/hall/config/ConfigRecords.h"
#include "mahjong/hall/protocol/HallProtocol.h"
#include "mahjong/hall/protocol/NetWorkWrapper.h"
#include "platform/codec/JsonLimits.h"

namespace {

template <class T>
void RoundTrip(const nlohmann::json& j) {
    T record;
    try {
        mahjong::ReadValue(j, record, "input");
    } catch (const mahjong::RecordError&) {
        return;
    }
    T again;
    mahjong::ReadValue(nlohmann::json::parse(mahjong::WriteValue(record).dump()), again, "again");
    FUZZ_EXPECT(mahjong::WriteValue(again).dump() == mahjong::WriteValue(record).dump());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json j = engine::ParseJson(text);
    if (j.is_discarded()) return 0;
    try {
        std::string action;
        std::string key = mahjong::NetWorkWrapper::RoutingKey(j, &action);
        FUZZ_EXPECT(action.empty() || key.size() > action.size());
    } catch (const mahjong::RecordError&) {
    }
    RoundTrip<mahjong::EffectsConfig>(j);
    RoundTrip<std::map<std::string, mahjong::ItemConfig>>(j);
    RoundTrip<std::map<std::string, mahjong::RankItemConfig>>(j);
    return 0;
}
