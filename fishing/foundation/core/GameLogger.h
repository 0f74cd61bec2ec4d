#pragma once
// The log front end of all fishing code, compiled and hot-update alike. Formats are "{0}"
// composite formats over an argument array. Log and LogFormat are the chatty debug level: they
// write nothing.
#include <string_view>

#include "platform/core/Value.h"

namespace fishing {

class GameLogger {
public:
    static void Info(std::string_view message);
    static void InfoFormat(std::string_view format, const engine::Args& args);
    static void Log(std::string_view message);
    static void LogFormat(std::string_view format, const engine::Args& args);
    static void LogWarning(std::string_view message);
    static void LogWarningFormat(std::string_view format, const engine::Args& args);
    static void LogError(std::string_view message);
    static void LogErrorFormat(std::string_view format, const engine::Args& args);
};

}  // namespace fishing
