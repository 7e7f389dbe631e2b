#pragma once

#include <QString>

#include <string>

namespace cantorel {

/// Text from a song or key map file as the user sees it: UTF-8 when the bytes are valid UTF-8,
/// otherwise Latin-1, the encoding of song files written on older systems.
QString decodeFileText(const std::string& bytes);

} // namespace cantorel
