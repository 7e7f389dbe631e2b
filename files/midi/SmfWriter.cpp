/*
 * Serializes a File into Standard MIDI File bytes: an MThd header, then one MTrk chunk per track.
 * Each track body is built in its own buffer, so its length can be written before it. Absolute
 * ticks are turned back into delta times, and an end-of-track meta event is appended to every
 * track. Out-of-range values are masked or clamped, never refused.
 */
#include "files/midi/SmfWriter.h"

#include <algorithm>
#include <string>

namespace cantorel::midi {

namespace {

// Writes the low count bytes of value, most significant first. Example: 480 with count 2 gives 01
// E0.
void putBigEndian(std::vector<uint8_t>& out, uint32_t value, int count) {
    for (int shift = (count - 1) * 8; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// Clamps value to 0x0FFFFFFF, the largest four-byte quantity. Seven-bit groups are gathered low
// first and emitted high first, all but the last with the top bit set. Example: 200 gives 81 48.
void putVariableLength(std::vector<uint8_t>& out, uint32_t value) {
    value = std::min<uint32_t>(value, 0x0FFFFFFF);
    uint8_t groups[4];
    int count = 0;
    do {
        groups[count++] = value & 0x7F;
        value >>= 7;
    } while (value != 0);
    while (count > 1) {
        out.push_back(groups[--count] | 0x80);
    }
    out.push_back(groups[0]);
}

void putMeta(std::vector<uint8_t>& out, uint8_t type, const std::string& data) {
    out.push_back(0xFF);
    out.push_back(type);
    putVariableLength(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
}

// Channel, note, velocity and program are masked to their bit widths, so out-of-range values wrap
// instead of producing status bytes. A tempo is written as its low three bytes.
void putEvent(std::vector<uint8_t>& out, const Event& event) {
    const uint8_t channel = event.channel & 0x0F;
    switch (event.kind) {
    case EventKind::NoteOn:
        out.insert(out.end(), {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(event.note & 0x7F),
                               static_cast<uint8_t>(event.velocity & 0x7F)});
        break;
    case EventKind::NoteOff:
        out.insert(out.end(), {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(event.note & 0x7F),
                               static_cast<uint8_t>(event.velocity & 0x7F)});
        break;
    case EventKind::ProgramChange:
        out.insert(out.end(), {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(event.program & 0x7F)});
        break;
    case EventKind::Tempo:
        putMeta(out, 0x51,
                std::string{static_cast<char>(event.tempo >> 16), static_cast<char>(event.tempo >> 8),
                            static_cast<char>(event.tempo)});
        break;
    case EventKind::KeySignature:
        putMeta(out, 0x59, std::string{static_cast<char>(event.sharps), static_cast<char>(event.minor ? 1 : 0)});
        break;
    case EventKind::TrackName:
        putMeta(out, 0x03, event.text);
        break;
    case EventKind::Lyric:
        putMeta(out, 0x05, event.text);
        break;
    case EventKind::Text:
        putMeta(out, 0x01, event.text);
        break;
    }
}

} // namespace

std::vector<uint8_t> writeSmf(const File& file) {
    std::vector<uint8_t> out;
    out.insert(out.end(), {'M', 'T', 'h', 'd'});
    putBigEndian(out, 6, 4);
    // Format 0 only for exactly one track; zero tracks or several give format 1.
    putBigEndian(out, file.tracks.size() == 1 ? 0 : 1, 2);
    putBigEndian(out, static_cast<uint32_t>(file.tracks.size()), 2);
    putBigEndian(out, file.ticksPerQuarter, 2);
    for (const Track& track : file.tracks) {
        std::vector<uint8_t> body;
        uint64_t tick = 0;
        for (const Event& event : track.events) {
            // An event earlier than the one before it is moved forward to that tick, so a delta is
            // never negative.
            const uint64_t at = std::max(event.tick, tick);
            putVariableLength(body, static_cast<uint32_t>(at - tick));
            tick = at;
            putEvent(body, event);
        }
        // End-of-track goes at endTick, or at the last event if that is later. An empty track gets
        // only this event.
        putVariableLength(body, static_cast<uint32_t>(std::max(track.endTick, tick) - tick));
        body.insert(body.end(), {0xFF, 0x2F, 0x00});
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        putBigEndian(out, static_cast<uint32_t>(body.size()), 4);
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

} // namespace cantorel::midi
