#pragma once

#include <cstdint>
#include <string>

// Fixed lookups relating the 60 keys of the on-screen piano, MIDI notes, PC speaker frequencies
// and computer key codes. Key index 0 to 34 are the white keys, 35 to 59 the black keys, left to
// right; the piano covers notes 29 to 88.

namespace cantorel {

/// The note of an on-screen key; 0 for any index outside 0 to 59.
int16_t keyIndexToNote(int16_t keyIndex);
/// The on-screen key of a note; -1 for any note outside 29 to 88.
int16_t noteToKeyIndex(int16_t note);
/// The PC speaker frequency of a note in whole hertz; -1 for any note outside 29 to 88.
int16_t noteToSpeakerHz(int16_t note);
/// The key map section name of a key code ("A", "F1", "Zero", "Colon"); "" for unlisted codes.
std::string keyCodeToKeyName(int16_t keyCode);

} // namespace cantorel
