#pragma once

#include "files/ProfileFile.h"
#include "files/SongFile.h"
#include "tests/support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace cantorel::testing {

// The raw text of an entry as the profile reader gives it, "(missing)" when it is not there.
inline std::string entryText(const std::string& path, const std::string& section, const std::string& key)
{
    char buffer[256];
    const uint32_t count = GetPrivateProfileStringA(section, key, "(missing)", buffer, sizeof buffer, path);
    return std::string(buffer, count);
}

// One accompaniment note as the player sounds it: struck at onStep, released at offStep (0 when
// no chord start ever releases it).
struct SoundedNote {
    int key;
    int onStep;
    int offStep;
    bool operator==(const SoundedNote&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SoundedNote& note)
{
    return out << "note " << note.key << " steps " << note.onStep << " to " << note.offStep;
}

// Plays the accompaniment of a song the way the player's accompaniment step does: notes are struck
// at chord starts and released at the first chord start after their length has run out.
inline std::vector<SoundedNote> playAccompaniment(const std::string& path)
{
    struct Held {
        int start = 0;
        int length = 0;
        bool sounding = false;
        size_t index = 0;
    };
    std::array<Held, 100> held{};
    std::vector<SoundedNote> sounded;
    const int length = song::readLength(path);
    for (int step = 1; step <= length; ++step) {
        const int16_t n = static_cast<int16_t>(step);
        if (!song::hasChordAt(path, n))
            continue;
        for (Held& note : held) {
            if (note.sounding && note.start + note.length - 1 < step) {
                note.sounding = false;
                sounded[note.index].offStep = step;
            }
        }
        for (int16_t entry = 1;; ++entry) {
            const int value = song::readStepValue(path, n, entry);
            if (value == -1)
                break;
            if (value <= 0)
                continue;
            Held& note = held[static_cast<size_t>(value % 100)];
            note = {step, value / 100 + 1, true, sounded.size()};
            sounded.push_back({value % 100, step, 0});
        }
    }
    return sounded;
}

} // namespace cantorel::testing
