/*
 * Parses Standard MIDI File bytes into a File. readSmf checks the MThd header, walks the chunks in
 * order and hands each MTrk chunk's byte range to a TrackParser. The TrackParser decodes delta
 * times, running status, channel events and meta events into Events stamped with absolute ticks.
 * Any failure travels out as a Fault that holds the track number and a file offset, and failed
 * turns it into a ReadResult with a readable message. The first fault stops all parsing.
 * readSmfFile loads the whole file into memory under a size limit and passes it to readSmf.
 */
#include "files/midi/SmfReader.h"

#include <fstream>
#include <iterator>
#include <optional>

namespace cantorel::midi {

namespace {

// A failure on its way out of the parser: where it happened and why.
struct Fault {
    int track;
    size_t offset;
    std::string what;
};

// Builds a ReadResult whose ok stays false. Track 0 is labelled "header", so a fault in track 2 at
// offset 181 reads "track 2, byte 181: …".
ReadResult failed(const Fault& fault) {
    ReadResult result;
    result.track = fault.track;
    result.offset = fault.offset;
    result.message = (fault.track == 0 ? std::string("header") : "track " + std::to_string(fault.track)) +
                     ", byte " + std::to_string(fault.offset) + ": " + fault.what;
    return result;
}

// Combines count bytes starting at at, most significant first. Every call passes at most 4, so the
// value fits in 32 bits. The caller must already know that at + count lies inside bytes. Example:
// bytes 01 E0 with count 2 give 480.
uint32_t bigEndian(std::span<const uint8_t> bytes, size_t at, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        value = (value << 8) | bytes[at + i];
    }
    return value;
}

// Reads the events of one MTrk chunk, bytes [begin, end) of the file.
class TrackParser {
public:
    // begin and end are offsets into the whole file, so pos_ and every fault offset stay
    // file-relative, not chunk-relative.
    TrackParser(std::span<const uint8_t> bytes, size_t begin, size_t end, int trackNumber)
        : bytes_(bytes), pos_(begin), end_(end), trackNumber_(trackNumber) {}

    // Reads events until end_ or the end-of-track meta event. Delta times are added up into the
    // absolute tick each Event carries. The first malformed byte returns a Fault and leaves track
    // partly filled.
    std::optional<Fault> parse(Track& track) {
        // Only a capacity hint. Shorter events, such as two data bytes under running status, just
        // make the vector grow.
        track.events.reserve((end_ - pos_) / 4);  // a note event takes three or four bytes
        uint64_t tick = 0;
        // 0 means no channel status has been seen yet. Real status bytes are at least 0x80, so 0
        // cannot be mistaken for one.
        uint8_t runningStatus = 0;
        while (pos_ < end_) {
            const size_t eventStart = pos_;
            uint32_t delta = 0;
            if (auto fault = readVariableLength(delta, "delta time")) {
                return fault;
            }
            tick += delta;
            if (pos_ >= end_) {
                return fault(eventStart, "event cut off after its delta time");
            }
            uint8_t status = bytes_[pos_];
            // A data byte where a status was expected reuses the last channel status. The byte is
            // not consumed, so readChannelEvent reads it as the first data byte.
            if (status < 0x80) {
                if (runningStatus == 0) {
                    return fault(pos_, "running status without a previous status byte");
                }
                status = runningStatus;
            } else {
                ++pos_;
            }
            if (status == 0xFF) {
                bool endOfTrack = false;
                if (auto fault = readMeta(tick, track, endOfTrack)) {
                    return fault;
                }
                // End-of-track stops the parse even if bytes remain in the chunk. Those bytes are
                // left unread, and readSmf moves on by the chunk length.
                if (endOfTrack) {
                    track.endTick = tick;
                    return std::nullopt;
                }
            } else if (status == 0xF0 || status == 0xF7) {
                uint32_t length = 0;
                if (auto fault = readVariableLength(length, "system-exclusive length")) {
                    return fault;
                }
                if (auto fault = skip(length, "system-exclusive data")) {
                    return fault;
                }
            } else if (status >= 0xF1) {
                return fault(pos_ - 1, "unexpected status byte " + hex(status));
            } else {
                // Only channel statuses 0x80 to 0xEF are remembered for running status.
                runningStatus = status;
                if (auto fault = readChannelEvent(status, tick, track)) {
                    return fault;
                }
            }
            // Updated after every event, so a track that stops on an event boundary without
            // end-of-track still ends at its last tick.
            track.endTick = tick;
        }
        // A track without its end-of-track event is accepted when it ends on an event boundary.
        return std::nullopt;
    }

private:
    // Two uppercase hex digits with a prefix. Example: 244 gives "0xF4".
    static std::string hex(uint8_t value) {
        static const char digits[] = "0123456789ABCDEF";
        return std::string("0x") + digits[value >> 4] + digits[value & 0xF];
    }

    Fault fault(size_t offset, std::string what) const { return Fault{trackNumber_, offset, std::move(what)}; }

    // Reads a variable-length quantity: seven bits per byte, most significant first, with a set
    // top bit meaning another byte follows. Example: 81 48 gives (1 << 7) | 0x48 = 200. At most
    // four bytes (28 bits) are accepted. The fault offset is where the quantity starts.
    std::optional<Fault> readVariableLength(uint32_t& value, const char* what) {
        const size_t start = pos_;
        value = 0;
        for (int count = 0; count < 4; ++count) {
            if (pos_ >= end_) {
                return fault(start, std::string(what) + " cut off by the end of the track");
            }
            const uint8_t byte = bytes_[pos_++];
            value = (value << 7) | (byte & 0x7F);
            if ((byte & 0x80) == 0) {
                return std::nullopt;
            }
        }
        return fault(start, std::string(what) + " longer than 4 bytes");
    }

    std::optional<Fault> skip(uint32_t length, const char* what) {
        // Compares length with the bytes left rather than computing pos_ + length, so a huge
        // length cannot wrap around past end_.
        if (length > end_ - pos_) {
            return fault(pos_, std::string(what) + " of " + std::to_string(length) +
                                   " bytes runs past the end of the track");
        }
        pos_ += length;
        return std::nullopt;
    }

    // Program change (0xC0) and channel pressure (0xD0) take one data byte; the others take two.
    // The data bytes are checked before pos_ moves, so a fault points at the first of them. Only
    // notes and program changes are kept. Controllers, pressure and pitch bend are consumed and
    // dropped through the default case.
    std::optional<Fault> readChannelEvent(uint8_t status, uint64_t tick, Track& track) {
        const uint8_t type = status & 0xF0;
        const size_t dataCount = (type == 0xC0 || type == 0xD0) ? 1 : 2;
        if (dataCount > end_ - pos_) {
            return fault(pos_, "channel event cut off by the end of the track");
        }
        const uint8_t first = bytes_[pos_];
        const uint8_t second = dataCount == 2 ? bytes_[pos_ + 1] : 0;
        if ((first & 0x80) || (second & 0x80)) {
            return fault(pos_, "data byte above 127 in a channel event");
        }
        pos_ += dataCount;
        Event event;
        event.tick = tick;
        event.channel = status & 0x0F;
        switch (type) {
        case 0x90:
            // A note-on with velocity 0 is stored as NoteOff and keeps its velocity of 0.
            event.kind = second == 0 ? EventKind::NoteOff : EventKind::NoteOn;
            event.note = first;
            event.velocity = second;
            break;
        case 0x80:
            event.kind = EventKind::NoteOff;
            event.note = first;
            event.velocity = second;
            break;
        case 0xC0:
            event.kind = EventKind::ProgramChange;
            event.program = first;
            break;
        default:
            return std::nullopt;
        }
        track.events.push_back(std::move(event));
        return std::nullopt;
    }

    // Skips over the data before looking at it, so a length reaching past the chunk is a fault
    // before any data byte is read. The data is then viewed in place through a subspan.
    std::optional<Fault> readMeta(uint64_t tick, Track& track, bool& endOfTrack) {
        if (pos_ >= end_) {
            return fault(pos_, "meta event cut off by the end of the track");
        }
        const uint8_t type = bytes_[pos_++];
        uint32_t length = 0;
        if (auto fault = readVariableLength(length, "meta event length")) {
            return fault;
        }
        const size_t dataStart = pos_;
        if (auto fault = skip(length, "meta event data")) {
            return fault;
        }
        const auto data = bytes_.subspan(dataStart, length);
        Event event;
        event.tick = tick;
        switch (type) {
        case 0x01:
        case 0x03:
        case 0x05:
            // The text kinds copy the raw bytes unchanged, in whatever encoding the file used.
            event.kind = type == 0x01 ? EventKind::Text : type == 0x03 ? EventKind::TrackName : EventKind::Lyric;
            event.text.assign(data.begin(), data.end());
            break;
        // End-of-track adds no Event. parse records endTick from the flag.
        case 0x2F:
            endOfTrack = true;
            return std::nullopt;
        case 0x51:
            // A tempo needs three bytes, and any extra bytes are ignored. Example: 07 A1 20 gives
            // 500000 microseconds per quarter note.
            if (length < 3) {
                return fault(dataStart, "tempo event with " + std::to_string(length) + " data bytes");
            }
            event.kind = EventKind::Tempo;
            event.tempo = bigEndian(data, 0, 3);
            break;
        case 0x59:
            if (length < 2) {
                return fault(dataStart, "key signature with " + std::to_string(length) + " data bytes");
            }
            event.kind = EventKind::KeySignature;
            // The first byte is a signed count. Example: 0xFD becomes -3, that is three flats.
            event.sharps = static_cast<int8_t>(data[0]);
            event.minor = data[1] != 0;
            break;
        default:
            // Meta types other than these are skipped by their length without an Event.
            return std::nullopt;
        }
        track.events.push_back(std::move(event));
        return std::nullopt;
    }

    std::span<const uint8_t> bytes_;
    size_t pos_;
    size_t end_;
    int trackNumber_;
};

} // namespace

ReadResult readSmf(std::span<const uint8_t> bytes) {
    // The header is 14 bytes: "MThd", a 4-byte length, then format, track count and division at
    // offsets 8, 10 and 12.
    if (bytes.size() < 14 || bigEndian(bytes, 0, 4) != 0x4D546864) {  // "MThd"
        return failed({0, 0, "not a Standard MIDI File (no MThd header)"});
    }
    const uint32_t headerLength = bigEndian(bytes, 4, 4);
    if (headerLength < 6) {
        return failed({0, 4, "header length " + std::to_string(headerLength) + " is shorter than 6"});
    }
    // Compared with size - 8 (size is at least 14 here) so that 8 + headerLength cannot overflow.
    // Header bytes beyond the first 6 are passed over, because pos starts at 8 + headerLength.
    if (headerLength > bytes.size() - 8) {
        return failed({0, 4, "header length " + std::to_string(headerLength) + " runs past the end of the file"});
    }
    ReadResult result;
    File& file = result.file;
    file.format = static_cast<uint16_t>(bigEndian(bytes, 8, 2));
    const uint32_t declaredTracks = bigEndian(bytes, 10, 2);
    const uint16_t division = static_cast<uint16_t>(bigEndian(bytes, 12, 2));
    if (file.format > 2) {
        return failed({0, 8, "unknown format " + std::to_string(file.format)});
    }
    // A set top bit marks SMPTE time. The upper byte is the negated frames per second and the
    // lower byte is ticks per frame. At 120 quarter notes per minute a quarter lasts half a
    // second. Example: 0xE728 gives 25 × 40 = 1000 ticks per second, so 500 per quarter.
    if (division & 0x8000) {
        // SMPTE time: ticks per second. Read as 120 quarter notes per minute, the default tempo.
        const int framesPerSecond = -static_cast<int8_t>(division >> 8);
        const int ticksPerFrame = division & 0xFF;
        file.ticksPerQuarter = static_cast<uint16_t>(framesPerSecond * ticksPerFrame / 2);
    } else {
        file.ticksPerQuarter = division;
    }
    // A zero division, or an SMPTE division with 0 ticks per frame, would leave ticks with no
    // duration.
    if (file.ticksPerQuarter == 0) {
        return failed({0, 12, "time division of 0 ticks"});
    }

    size_t pos = 8 + headerLength;
    // The loop stops at the declared track count, so chunks after it are never read. Chunks that
    // are not MTrk do not count toward it.
    while (file.tracks.size() < declaredTracks && pos < bytes.size()) {
        const int trackNumber = static_cast<int>(file.tracks.size()) + 1;
        if (bytes.size() - pos < 8) {
            return failed({trackNumber, pos, "chunk header cut off by the end of the file"});
        }
        const uint32_t type = bigEndian(bytes, pos, 4);
        const uint32_t length = bigEndian(bytes, pos + 4, 4);
        // The same subtract-first comparison keeps pos + 8 + length from overflowing.
        if (length > bytes.size() - pos - 8) {
            return failed({trackNumber, pos + 4,
                           "chunk length " + std::to_string(length) + " runs past the end of the file (" +
                               std::to_string(bytes.size() - pos - 8) + " bytes left)"});
        }
        const size_t begin = pos + 8;
        // pos moves past the chunk before it is parsed, so the next chunk is found by length even
        // when end-of-track came early.
        pos = begin + length;
        if (type != 0x4D54726B) {  // "MTrk"; other chunks are skipped
            continue;
        }
        Track track;
        TrackParser parser(bytes, begin, begin + length, trackNumber);
        if (auto fault = parser.parse(track)) {
            return failed(*fault);
        }
        file.tracks.push_back(std::move(track));
    }
    // Fewer MTrk chunks than declared is reported at the end of the file, naming the track number
    // that is missing. A declared count of 0 succeeds with no tracks.
    if (file.tracks.size() < declaredTracks) {
        return failed({static_cast<int>(file.tracks.size()) + 1, bytes.size(),
                       "the header declares " + std::to_string(declaredTracks) + " tracks but the file ends after " +
                           std::to_string(file.tracks.size())});
    }
    result.ok = true;
    return result;
}

// Finds the size by seeking to the end, then reads the file in a single read. A failed tellg
// yields -1, which is refused together with oversized files.
ReadResult readSmfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ReadResult result;
        result.message = "cannot open " + path;
        return result;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > kMaxSmfFileSize) {
        ReadResult result;
        result.message = path + " is larger than " + std::to_string(kMaxSmfFileSize) + " bytes";
        return result;
    }
    in.seekg(0, std::ios::beg);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        ReadResult result;
        result.message = "cannot read " + path;
        return result;
    }
    return readSmf(bytes);
}

} // namespace cantorel::midi
