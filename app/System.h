#pragma once

#include "app/PlayerState.h"
#include "platform/SystemServices.h"

#include <cstdint>
#include <string>

namespace cantorel {

/// 1 for the family with the PC speaker, 2 for the other family, 3 otherwise. Asks the system
/// on every call and keeps its answer in state.osVersionInfo.
int16_t windowsFamily(PlayerState& state, const SystemServices& system);

/// kTrue when the file at path can be opened for reading (never for a folder or an empty path).
Flag fileExists(const std::string& path);

} // namespace cantorel
