#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A plain model of a Standard MIDI File: what the song conversion needs, nothing more.

namespace cantorel::midi {

enum class EventKind : uint8_t {
    NoteOn,        // a note-on with velocity 0 is read as NoteOff
    NoteOff,
    ProgramChange,
    Tempo,         // microseconds per quarter note
    KeySignature,  // sharps (negative: flats) and minor
    TrackName,
    Lyric,
    Text,
};

struct Event {
    uint64_t tick = 0;  // absolute, from the start of the track
    EventKind kind = EventKind::NoteOn;
    uint8_t channel = 0;  // 0 to 15
    uint8_t note = 0;
    uint8_t velocity = 0;
    uint8_t program = 0;
    uint32_t tempo = 0;
    int8_t sharps = 0;
    bool minor = false;
    std::string text;  // bytes as stored in the file
};

struct Track {
    std::vector<Event> events;  // in file order, ticks never decreasing
    uint64_t endTick = 0;       // tick of the end of the track
};

struct File {
    uint16_t format = 1;
    uint16_t ticksPerQuarter = 480;
    std::vector<Track> tracks;
};

constexpr uint32_t kDefaultTempo = 500000;  // microseconds per quarter note
constexpr uint8_t kPercussionChannel = 9;   // channel 10 as musicians count

} // namespace cantorel::midi
