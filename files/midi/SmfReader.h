#pragma once

#include "files/midi/Smf.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace cantorel::midi {

struct ReadResult {
    bool ok = false;
    /// What is wrong and where, e.g. "track 2, byte 181: running status without a previous
    /// status byte". Empty when ok.
    std::string message;
    int track = -1;     // 1-based track whose chunk holds the fault, 0 for the header, -1 when ok
    size_t offset = 0;  // byte offset of the fault from the start of the file
    File file;
};

/// Parses a format 0 or 1 Standard MIDI File (format 2 is read as format 1). System-exclusive,
/// unknown meta events, controllers and chunks other than MTrk are skipped by their length.
ReadResult readSmf(std::span<const uint8_t> bytes);

/// Reads the file at path and parses it; files larger than kMaxSmfFileSize are refused.
ReadResult readSmfFile(const std::string& path);

constexpr size_t kMaxSmfFileSize = 64u * 1024u * 1024u;

} // namespace cantorel::midi
