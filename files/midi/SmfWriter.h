#pragma once

#include "files/midi/Smf.h"

#include <cstdint>
#include <vector>

namespace cantorel::midi {

/// The bytes of a Standard MIDI File (format 0 with one track, otherwise format 1). Each track's
/// events are written in their order, which must not go back in time; every track gets its
/// end-of-track event at its last event or its endTick, whichever is later.
std::vector<uint8_t> writeSmf(const File& file);

} // namespace cantorel::midi
