/*
 * Hand-assembles Standard MIDI File bytes for reader tests. TrackBytes appends encoded events to
 * its byte vector through chained calls. smfBytes then wraps a list of tracks in an MThd header
 * and MTrk chunks with big-endian lengths. Tracks get no end-of-track event unless end() is
 * called. A declared track count that differs from the real one can be passed to build
 * inconsistent headers.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace cantorel::testing {

// Builds the bytes of one MTrk chunk event by event, as a file on disk holds them.
class TrackBytes {
public:
    // The ticks are split into 7-bit groups from low to high, then written high group first, with
    // the top bit set on all but the last group. For example, 128 becomes 0x81 0x00. Five groups
    // cover any 32-bit value.
    TrackBytes& delta(uint32_t ticks)
    {
        uint8_t groups[5];
        int count = 0;
        do {
            groups[count++] = ticks & 0x7F;
            ticks >>= 7;
        } while (ticks != 0);
        while (count > 1)
            bytes.push_back(groups[--count] | 0x80);
        bytes.push_back(groups[0]);
        return *this;
    }
    TrackBytes& raw(std::initializer_list<uint8_t> data)
    {
        bytes.insert(bytes.end(), data);
        return *this;
    }
    TrackBytes& noteOn(uint32_t ticks, uint8_t channel, uint8_t note, uint8_t velocity = 100)
    {
        return delta(ticks).raw({static_cast<uint8_t>(0x90 | channel), note, velocity});
    }
    TrackBytes& noteOff(uint32_t ticks, uint8_t channel, uint8_t note)
    {
        return delta(ticks).raw({static_cast<uint8_t>(0x80 | channel), note, 64});
    }
    // The data length is written in the same variable-length form as a delta, so 200 bytes of data
    // get a two-byte length (0x81 0x48).
    TrackBytes& meta(uint32_t ticks, uint8_t type, const std::string& data)
    {
        delta(ticks).raw({0xFF, type});
        delta(static_cast<uint32_t>(data.size()));
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    TrackBytes& lyric(uint32_t ticks, const std::string& text) { return meta(ticks, 0x05, text); }
    TrackBytes& text(uint32_t ticks, const std::string& text) { return meta(ticks, 0x01, text); }
    TrackBytes& name(const std::string& text) { return meta(0, 0x03, text); }
    // The value is written as three bytes, most significant first; bits above the low 24 are
    // dropped.
    TrackBytes& tempo(uint32_t ticks, uint32_t microsecondsPerQuarter)
    {
        return meta(ticks, 0x51,
                    std::string{static_cast<char>(microsecondsPerQuarter >> 16),
                                static_cast<char>(microsecondsPerQuarter >> 8),
                                static_cast<char>(microsecondsPerQuarter)});
    }
    TrackBytes& keySignature(int8_t sharps, bool minor)
    {
        // The sharps count is stored as a signed byte, so -3 is written as 0xFD, followed by 1 for
        // minor or 0 for major.
        return meta(0, 0x59, std::string{static_cast<char>(sharps), static_cast<char>(minor ? 1 : 0)});
    }
    TrackBytes& end(uint32_t ticks = 0) { return delta(ticks).raw({0xFF, 0x2F, 0x00}); }

    std::vector<uint8_t> bytes;
};

// Writes the low count bytes of value, most significant first; the header uses 4 for lengths and 2
// for the 16-bit fields.
inline void putBigEndian(std::vector<uint8_t>& out, uint32_t value, int count)
{
    for (int shift = (count - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// A whole file: MThd with the format, track count (the real one unless given) and division, then
// one MTrk chunk per track.
inline std::vector<uint8_t> smfBytes(uint16_t format, uint16_t division, const std::vector<TrackBytes>& tracks,
                                     std::optional<uint16_t> declaredTracks = std::nullopt)
{
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
    putBigEndian(out, 6, 4);
    putBigEndian(out, format, 2);
    // Without declaredTracks the real number of tracks is written, and tracks.size() is narrowed
    // to 16 bits.
    putBigEndian(out, declaredTracks.value_or(static_cast<uint16_t>(tracks.size())), 2);
    putBigEndian(out, division, 2);
    for (const TrackBytes& track : tracks) {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        putBigEndian(out, static_cast<uint32_t>(track.bytes.size()), 4);
        out.insert(out.end(), track.bytes.begin(), track.bytes.end());
    }
    return out;
}

} // namespace cantorel::testing
