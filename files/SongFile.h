#pragma once

#include <cstdint>
#include <string>

// The reads of a song ("player piano roll", .ppr) file. Each goes through the profile functions to
// the file at songPath at the moment it is called; nothing of a song is kept in memory. Integer
// results are narrowed to 16 bits (except readTempo) and are -1 when the entry is missing.

namespace cantorel::song {

constexpr uint32_t kTitleBufferSize = 36;
constexpr uint32_t kKeyBufferSize = 8;
constexpr uint32_t kLyricBufferSize = 64;

std::string readTitle(const std::string& songPath);   // "0" Title, default "Untitled", at most 35
int32_t readTempo(const std::string& songPath);       // "0" Tempo, milliseconds per step
int16_t readLines(const std::string& songPath);       // "0" Lines, last line of Words
int16_t readLength(const std::string& songPath);      // "0" Length, last step
int16_t readIntro(const std::string& songPath);       // "0" Intro, last step before the melody
std::string readSongKey(const std::string& songPath); // "0" Key, default "C", at most 7

std::string readLyricLine(const std::string& songPath, int16_t line); // Words line, at most 63
bool lyricLineZeroEmpty(const std::string& songPath);
int16_t readLyricIndex(const std::string& songPath, int16_t step);
std::string lyricAtStep(const std::string& songPath, int16_t step);
bool hasLyricAt(const std::string& songPath, int16_t step);
bool hasChordAt(const std::string& songPath, int16_t step);
bool hasMelodyAt(const std::string& songPath, int16_t step);
/// A note entry ("1", "2", ...) or the melody entry ("M") of a step.
int16_t readStepValue(const std::string& songPath, int16_t step, const std::string& key);
int16_t readStepValue(const std::string& songPath, int16_t step, int16_t entry);
bool hasVolumeAt(const std::string& songPath, int16_t step);
int16_t readVolume(const std::string& songPath, int16_t step);

} // namespace cantorel::song
