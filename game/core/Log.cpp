/*
 * Forwards each message unchanged to the engine's log, where a Warning can no longer be told from
 * an Error.
 */
#include "game/core/Log.h"

#include "engine/core/Log.h"

namespace tolvek {

void Log::Info(std::string_view message) { engine::Log::Info(message); }
void Log::Warning(std::string_view message) { engine::Log::Error(message); }
void Log::Error(std::string_view message) { engine::Log::Error(message); }
void Log::Debug(std::string_view message) { engine::Log::Debug(message); }

}  // namespace tolvek
