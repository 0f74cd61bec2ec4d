#pragma once
// Typed reads with defaults out of a JSON object. A missing member (or a value that is not an
// object) gives the default. A present member converts as the scripts expect:
//
//   member          ToString      ToBool         ToInt / ToLong       ToFloat / ToDouble
//   null            ""            raises         default / raises     raises
//   integer         "5"           != 0           range-checked        the number
//   float           "1.5"         != 0.0         rounded half to even the number
//   numeric text    as is         raises*        integer text only    parsed
//   other text      as is         raises*        raises               raises
//   bool            "True"/"False" the value     1 / 0                1 / 0
//   object, array   compact JSON  raises         raises               raises
//
//   * the texts "true" and "false" (any case, white space around) convert to a bool.
// Conversion failures raise nlohmann::json::type_error (code 302); integers out of range raise
// nlohmann::json::out_of_range (code 406).
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace services {

class JsonUtility {
public:
    static std::string ToString(const nlohmann::json& jsonObj, std::string_view key, std::string_view defaultValue);
    static bool ToBool(const nlohmann::json& jsonObj, std::string_view key, bool defaultValue);
    static int32_t ToInt(const nlohmann::json& jsonObj, std::string_view key, int32_t defaultValue);
    static int64_t ToLong(const nlohmann::json& jsonObj, std::string_view key, int64_t defaultValue);
    static float ToFloat(const nlohmann::json& jsonObj, std::string_view key, float defaultValue);
    static double ToDouble(const nlohmann::json& jsonObj, std::string_view key, float defaultValue);
};

}  // namespace services
