/*
 * Forwards fishing log calls to the engine's log, expanding composite formats first for the Format
 * variants.
 */
#include "fishing/foundation/core/GameLogger.h"

#include "framework/logging/CompositeFormat.h"
#include "platform/core/Debug.h"

namespace fishing {

void GameLogger::Info(std::string_view message) { engine::Debug::Log(message); }
void GameLogger::InfoFormat(std::string_view format, const engine::Args& args) {
    engine::Debug::Log(framework::FormatComposite(format, args));
}
// These two discard their input without formatting it, but callers still pay for building the
// arguments, so keep costly expressions out of such calls.
void GameLogger::Log(std::string_view) {}
void GameLogger::LogFormat(std::string_view, const engine::Args&) {}
void GameLogger::LogWarning(std::string_view message) { engine::Debug::LogWarning(message); }
void GameLogger::LogWarningFormat(std::string_view format, const engine::Args& args) {
    engine::Debug::LogWarning(framework::FormatComposite(format, args));
}
void GameLogger::LogError(std::string_view message) { engine::Debug::LogError(message); }
void GameLogger::LogErrorFormat(std::string_view format, const engine::Args& args) {
    engine::Debug::LogError(framework::FormatComposite(format, args));
}

}  // namespace fishing
