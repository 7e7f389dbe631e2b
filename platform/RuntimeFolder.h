#pragma once

#include <QString>

namespace cantorel {

/// The program's folder inside the user's private runtime folder ($XDG_RUNTIME_DIR/cantorel),
/// made with owner-only permissions when missing; ends with '/'. "" when it cannot be made.
QString privateRuntimeFolder();

} // namespace cantorel
