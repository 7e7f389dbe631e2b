/*
 * Reads one song's fields from its profile file, with one profile call per field and no state kept
 * between calls. Header fields come from section "0", lyric lines from "Words" keyed by line
 * number, step data from a section named by the step number, and volumes from "Volume" keyed by
 * step. A missing number reads as -1, which the has...At checks test for. Missing texts fall back
 * to fixed defaults.
 */
#include "files/SongFile.h"

#include "files/ProfileFile.h"

namespace cantorel::song {

namespace {

constexpr int32_t kMissing = -1;

std::string readText(const std::string& songPath, std::string_view section, std::string_view key,
                     std::string_view def, uint32_t bufferSize)
{
    // The buffer always has the largest size, and bufferSize caps the copy. The returned count
    // excludes the NUL, so the string stops before it.
    char buffer[kLyricBufferSize];
    const uint32_t count = GetPrivateProfileStringA(section, key, def, buffer, bufferSize, songPath);
    return std::string(buffer, count);
}

static_assert(kTitleBufferSize <= kLyricBufferSize && kKeyBufferSize <= kLyricBufferSize,
              "readText holds every text in one buffer of the largest size");

int32_t readNumber(const std::string& songPath, std::string_view section, std::string_view key)
{
    return GetPrivateProfileIntA(section, key, kMissing, songPath);
}

// Narrows by truncation: a stored 70000 reads as 4464, while the missing value -1 stays -1.
int16_t readShort(const std::string& songPath, std::string_view section, std::string_view key)
{
    return static_cast<int16_t>(readNumber(songPath, section, key));
}

// Decimal text of the number, with a leading '-' for negatives, as used for section and key names.
std::string name(int16_t number)
{
    return std::to_string(number);
}

} // namespace

std::string readTitle(const std::string& songPath)
{
    return readText(songPath, "0", "Title", "Untitled", kTitleBufferSize);
}

int32_t readTempo(const std::string& songPath)
{
    return readNumber(songPath, "0", "Tempo");
}

int16_t readLines(const std::string& songPath)
{
    return readShort(songPath, "0", "Lines");
}

int16_t readLength(const std::string& songPath)
{
    return readShort(songPath, "0", "Length");
}

int16_t readIntro(const std::string& songPath)
{
    return readShort(songPath, "0", "Intro");
}

std::string readSongKey(const std::string& songPath)
{
    return readText(songPath, "0", "Key", "C", kKeyBufferSize);
}

std::string readLyricLine(const std::string& songPath, int16_t line)
{
    return readText(songPath, "Words", name(line), "", kLyricBufferSize);
}

bool lyricLineZeroEmpty(const std::string& songPath)
{
    return readLyricLine(songPath, 0).empty();
}

int16_t readLyricIndex(const std::string& songPath, int16_t step)
{
    return readShort(songPath, name(step), "L");
}

std::string lyricAtStep(const std::string& songPath, int16_t step)
{
    // Takes two reads, the step's "L" index and then that line of "Words". A step without "L"
    // looks up key "-1".
    return readLyricLine(songPath, readLyricIndex(songPath, step));
}

bool hasLyricAt(const std::string& songPath, int16_t step)
{
    return readLyricIndex(songPath, step) != kMissing;
}

bool hasChordAt(const std::string& songPath, int16_t step)
{
    // A chord counts as present when the step section holds key "1".
    return readStepValue(songPath, step, int16_t{1}) != kMissing;
}

bool hasMelodyAt(const std::string& songPath, int16_t step)
{
    return readStepValue(songPath, step, "M") != kMissing;
}

int16_t readStepValue(const std::string& songPath, int16_t step, const std::string& key)
{
    return readShort(songPath, name(step), key);
}

int16_t readStepValue(const std::string& songPath, int16_t step, int16_t entry)
{
    return readShort(songPath, name(step), name(entry));
}

bool hasVolumeAt(const std::string& songPath, int16_t step)
{
    return readVolume(songPath, step) != kMissing;
}

int16_t readVolume(const std::string& songPath, int16_t step)
{
    return readShort(songPath, "Volume", name(step));
}

} // namespace cantorel::song
