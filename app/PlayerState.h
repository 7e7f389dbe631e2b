#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace cantorel {

/// Flags are 16-bit integers: -1 for true, 0 for false.
using Flag = int16_t;
constexpr Flag kTrue = -1;
constexpr Flag kFalse = 0;

/// An accompaniment note that sounds for a number of steps.
struct HeldNote {
    int16_t startStep = 0;
    int16_t length = 0;
    Flag sounding = kFalse;
};

/// The system version record that windowsFamily() fills.
struct OsVersionInfo {
    uint32_t osVersionInfoSize = 0;
    uint32_t platformId = 0;
};

constexpr int kKeyCodeCount = 223;  // key codes 0 to 222
constexpr int kHeldNoteCount = 100; // notes 0 to 99

/// The one process-wide record every window reads and writes; all zero or empty at start.
struct PlayerState {
    uintptr_t cursorHandle = 0;
    uintptr_t cursorWindow = 0;
    std::string tempDir;
    std::vector<uint8_t> cursorData;
    uint32_t midiOut = 0;
    int32_t midiResult = 0;
    int16_t channel = 0;
    int16_t velocity = 0;
    int16_t resetKind = 0;
    int16_t testBase = 0;
    int32_t deviceId = 0;
    float blackKeyHeight = 0.0f;
    int16_t step = 0;
    std::string songPath;
    int16_t transpose = 0;
    int16_t lastChordStep = 0;
    std::array<Flag, kKeyCodeCount> keyDown{};
    std::array<HeldNote, kHeldNoteCount> heldNotes{};
    Flag speakerMode = kFalse;
    int16_t tempoOffset = 0;
    OsVersionInfo osVersionInfo;
};

} // namespace cantorel
