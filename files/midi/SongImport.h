#pragma once

#include "files/midi/Smf.h"

#include <string>
#include <vector>

namespace cantorel::midi {

struct ImportOptions {
    /// Steps per whole note: 8 makes a step an eighth note, 16 a sixteenth.
    int grid = 8;
    /// The title when the file names none (no karaoke @T text, no track name).
    std::string fallbackTitle;
};

struct ImportResult {
    bool ok = false;
    std::string message;                // why the conversion failed; empty when ok
    std::vector<std::string> warnings;  // what the song could not keep, one sentence each
    std::string songText;               // the whole song file, CR LF line ends
};

constexpr int kMaxGrid = 64;
constexpr int kMaxStepValue = 32767;  // steps and values are read as 16-bit numbers
constexpr size_t kMaxTitleLength = 35;
constexpr size_t kMaxKeyLength = 7;
constexpr size_t kMaxLyricLineLength = 63;
constexpr int kMaxNoteLength = 99;

/// The name of a key signature: "G", "Bb", "Em"; empty outside -7 to 7 sharps.
std::string keySignatureName(int sharps, bool minor);

/// Converts a parsed MIDI file into the text of a song file.
ImportResult importSong(const File& file, const ImportOptions& options);

} // namespace cantorel::midi
