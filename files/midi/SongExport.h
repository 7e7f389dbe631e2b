#pragma once

#include "files/midi/Smf.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cantorel::midi {

struct ExportResult {
    bool ok = false;
    std::string message;                // why the export failed; empty when ok
    std::vector<std::string> warnings;  // what was guessed, one sentence each
    File file;                          // the model the bytes were written from
    std::vector<uint8_t> bytes;         // the Standard MIDI File
};

constexpr uint16_t kExportTicksPerQuarter = 480;
constexpr uint32_t kExportTicksPerStep = kExportTicksPerQuarter / 2;  // a step is an eighth note
constexpr int kExportDefaultVelocity = 100;
constexpr int kExportDefaultTempoMs = 250;

/// Reads the song at songPath and writes it as a format 1 file: a conductor track (title, tempo,
/// key), the accompaniment on channel 1 and the melody with the words as lyric events on channel 2.
/// A note entry that doubles the melody note of its step is left to the melody track.
ExportResult exportSong(const std::string& songPath);

} // namespace cantorel::midi
