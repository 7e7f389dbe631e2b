/*
 * Exercises readSmf on byte images built with TrackBytes and smfBytes. It covers delta-time
 * decoding, running status, which events are kept or skipped, foreign chunks and SMPTE timing. It
 * also checks that damaged input is reported with the track and byte offset. Two loops cut or
 * randomly alter a valid file and require every failure to carry a message. The last test writes a
 * File with writeSmf and reads it back, comparing ticks, kinds and texts event by event.
 */
#include "files/midi/SmfReader.h"
#include "files/midi/SmfWriter.h"

#include "SmfBytes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace cantorel::midi {
namespace {

using testing::TrackBytes;
using testing::smfBytes;

TEST(SmfReaderTest, VariableLengthDeltaTimes)
{
    struct Row {
        std::vector<uint8_t> delta;
        uint64_t tick;
    };
    // 0x81 0x00 is 1×128+0 = 128. 0xFF 0x7F is 127×128+127 = 16383. 0xFF 0xFF 0xFF 0x7F is the
    // largest four-byte delta, 0x0FFFFFFF.
    const std::vector<Row> rows = {
        {{0x00}, 0},
        {{0x7F}, 127},
        {{0x81, 0x00}, 128},
        {{0xFF, 0x7F}, 16383},
        {{0x81, 0x80, 0x00}, 16384},
        {{0xFF, 0xFF, 0xFF, 0x7F}, 0x0FFFFFFF},
    };
    for (const Row& row : rows) {
        TrackBytes track;
        // The delta bytes are set directly rather than through delta(), so the exact encodings in
        // the table are what the reader sees.
        track.bytes = row.delta;
        track.raw({0x90, 60, 100}).end();
        const ReadResult read = readSmf(smfBytes(0, 96, {track}));
        ASSERT_TRUE(read.ok) << read.message;
        // The end-of-track meta does not appear among the events, so the note-on is the only one.
        ASSERT_EQ(read.file.tracks.at(0).events.size(), 1u);
        EXPECT_EQ(read.file.tracks[0].events[0].tick, row.tick) << "delta of " << row.delta.size() << " bytes";
    }
}

TEST(SmfReaderTest, RunningStatusAndNoteOnWithoutVelocityAsOff)
{
    TrackBytes track;
    // Ticks accumulate from the deltas: 0, 16, 32, 32, 40, 40, 40. A note-on with velocity 0 comes
    // back as NoteOff.
    track.raw({0x00, 0x91, 60, 90})   // note-on, channel 2
        .raw({0x10, 64, 80})           // running status: another note-on
        .raw({0x10, 60, 0})            // running status, velocity 0: a note-off
        .lyric(0, "la")                // a meta event keeps the running status
        .raw({0x08, 64, 0})
        .raw({0x00, 0xC1, 5})          // program change
        .raw({0x00, 7})                // running status of a one-byte event
        .end();
    const ReadResult read = readSmf(smfBytes(0, 96, {track}));
    ASSERT_TRUE(read.ok) << read.message;
    const std::vector<Event>& events = read.file.tracks.at(0).events;
    ASSERT_EQ(events.size(), 7u);
    struct Expected {
        EventKind kind;
        uint64_t tick;
        uint8_t noteOrProgram;
    };
    const std::vector<Expected> expected = {
        {EventKind::NoteOn, 0, 60},  {EventKind::NoteOn, 16, 64},        {EventKind::NoteOff, 32, 60},
        {EventKind::Lyric, 32, 0},   {EventKind::NoteOff, 40, 64},       {EventKind::ProgramChange, 40, 5},
        {EventKind::ProgramChange, 40, 7},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_EQ(events[i].kind, expected[i].kind);
        EXPECT_EQ(events[i].tick, expected[i].tick);
        // Status bytes 0x91 and 0xC1 carry channel nibble 1, while the meta lyric has no channel
        // and reads 0.
        EXPECT_EQ(events[i].channel, expected[i].kind == EventKind::Lyric ? 0 : 1);
        const uint8_t value = events[i].kind == EventKind::ProgramChange ? events[i].program : events[i].note;
        EXPECT_EQ(value, expected[i].noteOrProgram);
    }
}

TEST(SmfReaderTest, MetaEventsKeptAndOthersSkippedByLength)
{
    TrackBytes track;
    // Only the name, tempo, key signature, text and lyric are kept. The system-exclusive, escape,
    // sequencer-specific, controller, pitch-bend and pressure events are all skipped, and since
    // their deltas are 0 the text still lands at tick 5.
    track.name("Melody")
        .tempo(0, 600000)
        .keySignature(-3, true)
        .raw({0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7})  // system exclusive
        .raw({0x00, 0xF7, 0x02, 0x01, 0x02})        // escaped bytes
        .meta(0, 0x7F, std::string(200, 'x'))        // sequencer-specific, longer than 127
        .raw({0x00, 0xB0, 7, 100})                  // controller
        .raw({0x00, 0xE0, 0x00, 0x40})              // pitch bend
        .raw({0x00, 0xD0, 0x30})                    // channel pressure
        .text(5, "@T Title")
        .lyric(0, "word")
        .end();
    const ReadResult read = readSmf(smfBytes(1, 480, {track}));
    ASSERT_TRUE(read.ok) << read.message;
    const std::vector<Event>& events = read.file.tracks.at(0).events;
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].kind, EventKind::TrackName);
    EXPECT_EQ(events[0].text, "Melody");
    EXPECT_EQ(events[1].kind, EventKind::Tempo);
    EXPECT_EQ(events[1].tempo, 600000u);
    EXPECT_EQ(events[2].kind, EventKind::KeySignature);
    EXPECT_EQ(events[2].sharps, -3);
    EXPECT_TRUE(events[2].minor);
    EXPECT_EQ(events[3].kind, EventKind::Text);
    EXPECT_EQ(events[3].text, "@T Title");
    EXPECT_EQ(events[3].tick, 5u);
    EXPECT_EQ(events[4].kind, EventKind::Lyric);
    EXPECT_EQ(events[4].text, "word");
    EXPECT_EQ(read.file.format, 1);
    EXPECT_EQ(read.file.ticksPerQuarter, 480);
}

TEST(SmfReaderTest, OtherChunksAndSmpteDivision)
{
    TrackBytes track;
    track.noteOn(0, 0, 60).noteOff(100, 0, 60).end();
    // The high byte 0xE7 read as a signed value is -25 frames per second, and the low byte 0x28 is
    // 40 ticks per frame.
    std::vector<uint8_t> bytes = smfBytes(0, 0xE728, {track});  // 25 frames of 40 ticks
    const std::vector<uint8_t> alien = {'X', 'F', 'I', 'H', 0, 0, 0, 2, 0xAA, 0xBB};
    // Byte 14 is just past the 14-byte MThd chunk, so the unknown chunk sits before the track and
    // must be passed over using its length of 2.
    bytes.insert(bytes.begin() + 14, alien.begin(), alien.end());
    const ReadResult read = readSmf(bytes);
    ASSERT_TRUE(read.ok) << read.message;
    EXPECT_EQ(read.file.tracks.size(), 1u);
    EXPECT_EQ(read.file.ticksPerQuarter, 500);  // 1000 ticks a second, read at 120 quarters a minute
}

// Damaged files: each gives its reason with the track and the byte offset, never a crash.
TEST(SmfReaderTest, DamagedFilesNameWhatAndWhere)
{
    struct Row {
        std::string name;
        std::vector<uint8_t> bytes;
        int track;
        size_t offset;
        std::string message;
    };
    // Builds a format-1 file whose single track holds exactly the given bytes, with no
    // end-of-track added.
    auto oneTrack = [](std::initializer_list<uint8_t> body, std::optional<uint16_t> declared = std::nullopt) {
        TrackBytes track;
        track.raw(body);
        return smfBytes(1, 96, {track}, declared);
    };
    std::vector<uint8_t> chunkPastEnd = oneTrack({0x00, 0x90, 60, 100, 0x00, 0xFF, 0x2F, 0x00});
    // Bytes 18 to 21 hold the track's length, so byte 21 is its lowest byte; the error is reported
    // at 18, where that field starts.
    chunkPastEnd[21] = 0x40;  // the track's length now claims 64 bytes
    std::vector<uint8_t> shortHeader = oneTrack({0x00, 0xFF, 0x2F, 0x00});
    // 12 bytes end the MThd chunk before its 14 bytes are complete.
    shortHeader.resize(12);

    // Offsets count from the start of the file, and the track data begins at byte 22. The lone
    // data byte 60 is at 23, the meta data after its length at 26, and the system-exclusive data
    // at 25. The missing second track is reported at 26, the end of the file.
    const std::vector<Row> rows = {
        {"empty file", {}, 0, 0, "not a Standard MIDI File"},
        {"header cut short", shortHeader, 0, 0, "not a Standard MIDI File"},
        {"chunk length beyond the file", chunkPastEnd, 1, 18, "chunk length 64 runs past the end of the file"},
        {"event cut by the end of the track", oneTrack({0x00, 0x90, 60}), 1, 24, "channel event cut off"},
        {"delta time of five bytes", oneTrack({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 100}), 1, 22,
         "delta time longer than 4 bytes"},
        {"running status without a status", oneTrack({0x00, 60, 100, 0x00, 0xFF, 0x2F, 0x00}), 1, 23,
         "running status without a previous status byte"},
        {"meta data past the track", oneTrack({0x00, 0xFF, 0x05, 0x10, 'a'}), 1, 26,
         "meta event data of 16 bytes runs past the end of the track"},
        {"system exclusive past the track", oneTrack({0x00, 0xF0, 0x7F, 0x01}), 1, 25,
         "system-exclusive data of 127 bytes"},
        {"undefined status byte", oneTrack({0x00, 0xF4, 0x00}), 1, 23, "unexpected status byte 0xF4"},
        {"huge declared track count", oneTrack({0x00, 0xFF, 0x2F, 0x00}, 65535), 2, 26,
         "the header declares 65535 tracks but the file ends after 1"},
        {"data byte with the top bit", oneTrack({0x00, 0x90, 60, 0x80}), 1, 24, "data byte above 127"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ReadResult read = readSmf(row.bytes);
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.track, row.track);
        EXPECT_EQ(read.offset, row.offset);
        EXPECT_NE(read.message.find(row.message), std::string::npos) << read.message;
        const std::string where = row.track == 0 ? "header" : "track " + std::to_string(row.track);
        // rfind from position 0 only matches at the very start, so the message must begin with
        // "header, byte N: " or "track N, byte N: ".
        EXPECT_EQ(read.message.rfind(where + ", byte " + std::to_string(row.offset) + ": ", 0), 0u) << read.message;
    }
}

TEST(SmfReaderTest, EveryTruncationIsAnError)
{
    TrackBytes conductor;
    conductor.name("Song").tempo(0, 500000).end();
    TrackBytes melody;
    melody.noteOn(0, 0, 60).lyric(0, "Hel").noteOff(48, 0, 60).noteOn(0, 0, 62).lyric(0, "lo").noteOff(48, 0, 62).end();
    const std::vector<uint8_t> whole = smfBytes(1, 96, {conductor, melody});
    ASSERT_TRUE(readSmf(whole).ok);
    // Every shorter prefix, the empty one included, must fail with a non-empty message.
    for (size_t size = 0; size < whole.size(); ++size) {
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        const ReadResult read = readSmf(cut);
        EXPECT_FALSE(read.ok) << "cut at " << size;
        EXPECT_FALSE(read.message.empty()) << "cut at " << size;
    }
}

TEST(SmfReaderTest, RandomDamageNeverCrashes)
{
    TrackBytes track;
    track.name("x").tempo(0, 400000).noteOn(0, 0, 60).raw({0x10, 62, 90}).raw({0x00, 0xF0, 0x02, 1, 0xF7}).lyric(3, "la")
        .noteOff(20, 0, 60).end();
    const std::vector<uint8_t> whole = smfBytes(1, 96, {track, track});
    std::mt19937 random(7);
    // Each round replaces one to four bytes at random positions; the test only requires a result,
    // either ok or an explained failure.
    for (int round = 0; round < 5000; ++round) {
        std::vector<uint8_t> damaged = whole;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i)
            damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
        const ReadResult read = readSmf(damaged);
        EXPECT_TRUE(read.ok || !read.message.empty());
    }
}

TEST(SmfWriterTest, WrittenFileReadsBack)
{
    File file;
    file.ticksPerQuarter = 96;
    Track first;
    Event tempo;
    tempo.kind = EventKind::Tempo;
    tempo.tempo = 0x0927C0;
    first.events.push_back(tempo);
    Event key;
    key.kind = EventKind::KeySignature;
    key.sharps = -2;
    key.minor = true;
    first.events.push_back(key);
    Track second;
    // Ticks 127, 128, 16384 and 2097152 sit at the points where a delta grows to two, three and
    // four bytes, and the 130-character lyric needs a two-byte length.
    for (const uint64_t tick : {0ull, 127ull, 128ull, 16384ull, 2097152ull}) {
        Event on;
        on.tick = tick;
        on.kind = EventKind::NoteOn;
        on.channel = 3;
        on.note = 60;
        on.velocity = 99;
        second.events.push_back(on);
        Event lyric;
        lyric.tick = tick;
        lyric.kind = EventKind::Lyric;
        lyric.text = std::string(130, 'a');
        second.events.push_back(lyric);
    }
    // endTick lies past the last event, and reading back gives it unchanged, so it is carried by
    // the final delta and not by an added event.
    second.endTick = 3000000;
    file.tracks = {first, second};

    const ReadResult read = readSmf(writeSmf(file));
    ASSERT_TRUE(read.ok) << read.message;
    ASSERT_EQ(read.file.tracks.size(), 2u);
    EXPECT_EQ(read.file.ticksPerQuarter, 96);
    EXPECT_EQ(read.file.tracks[0].events[0].tempo, 0x0927C0u);
    EXPECT_EQ(read.file.tracks[0].events[1].sharps, -2);
    EXPECT_TRUE(read.file.tracks[0].events[1].minor);
    const std::vector<Event>& events = read.file.tracks[1].events;
    // Equal counts mean the writer adds no event that the reader returns, and that the reader
    // drops none.
    ASSERT_EQ(events.size(), second.events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].tick, second.events[i].tick) << i;
        EXPECT_EQ(events[i].kind, second.events[i].kind) << i;
        EXPECT_EQ(events[i].text, second.events[i].text) << i;
    }
    EXPECT_EQ(events[0].channel, 3);
    EXPECT_EQ(events[0].velocity, 99);
    EXPECT_EQ(read.file.tracks[1].endTick, 3000000u);
}

} // namespace
} // namespace cantorel::midi
