/*
 * Builds MIDI files in memory with TrackBytes and smfBytes, converts them with importSong and
 * checks the song entries written, the warnings and, through playAccompaniment, the steps at which
 * each note sounds and is released. The fixture's importBytes runs readSmf and importSong, keeps
 * the ImportResult in result for warned, and writes the song text to song.ppr so the song::
 * readers and entryText can inspect it. The tests cover a melody with lyrics, chords released note
 * by note, karaoke text events, a table of cases the song format cannot hold exactly, the fallback
 * title, refused input and a randomised check of note lengths. Every file uses 96 ticks per
 * quarter, so with a grid of 8 one step is an eighth of 48 ticks.
 */
#include "files/midi/SmfReader.h"
#include "files/midi/SongImport.h"

#include "ImportTestSupport.h"
#include "SmfBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace cantorel::midi {
namespace {

using testing::entryText;
using testing::SoundedNote;
using testing::TrackBytes;
using testing::smfBytes;

// One expected song entry: the key under the bracketed section and the text it must hold.
struct Entry {
    std::string section;
    std::string key;
    std::string value;  // "(missing)" for an entry that must not be there
};

class SongImportTest : public test::TempFolderTest {
protected:
    // Converts the bytes and writes the song, as the tool does; the song's path.
    std::string importBytes(const std::vector<uint8_t>& bytes, ImportOptions options = {})
    {
        // EXPECT rather than ASSERT is used because gtest's ASSERT macros only work in functions
        // returning void; after a failed read the import still runs on the file readSmf returned.
        const ReadResult read = readSmf(bytes);
        EXPECT_TRUE(read.ok) << read.message;
        result = importSong(read.file, options);
        EXPECT_TRUE(result.ok) << result.message;
        return writeFile("song.ppr", result.songText);
    }

    static void expectEntries(const std::string& path, const std::vector<Entry>& entries)
    {
        // Each entry is checked separately, so one failure names its section and key without
        // stopping the rest.
        for (const Entry& entry : entries)
            EXPECT_EQ(entryText(path, entry.section, entry.key), entry.value)
                << "[" << entry.section << "] " << entry.key;
    }

    bool warned(const std::string& text) const
    {
        // Matches any warning containing text as a substring, taken from the last importBytes
        // call.
        return std::any_of(result.warnings.begin(), result.warnings.end(),
                           [&](const std::string& w) { return w.find(text) != std::string::npos; });
    }

    ImportResult result;
};

constexpr uint16_t kQuarter = 96;
constexpr uint32_t kEighth = kQuarter / 2;

TEST_F(SongImportTest, MelodyWithLyricsBecomesStepEntries)
{
    TrackBytes conductor;
    conductor.name("Little Song").tempo(0, 600000).keySignature(1, false).end();
    TrackBytes melody;  // carries the words, though lower than the accompaniment
    // The melody starts after two eighths, tick 96, so it lands on step 3 and Intro is 2, while
    // the accompaniment starts at tick 0 on step 1. The carriage return on the third syllable
    // closes Words 1 as Hello world, and after the rest at step 6 Good night starts Words 3 at
    // step 7.
    melody.noteOn(2 * kEighth, 0, 60).lyric(0, "Hel")
        .noteOff(kEighth, 0, 60).noteOn(0, 0, 62).lyric(0, "lo ")
        .noteOff(kEighth, 0, 62).noteOn(0, 0, 64).lyric(0, "world\r")
        .noteOff(kEighth, 0, 64)
        .noteOn(kEighth, 0, 65).lyric(0, "Good ")
        .noteOff(kEighth, 0, 65).noteOn(0, 0, 67, 80).lyric(0, "night")
        .noteOff(kEighth, 0, 67).end();
    TrackBytes accompaniment;
    accompaniment.noteOn(0, 1, 72).noteOn(0, 1, 76).noteOff(4 * kEighth, 1, 72).noteOff(0, 1, 76)
        .noteOn(2 * kEighth, 1, 74).noteOff(2 * kEighth, 1, 74).end();
    const std::string song = importBytes(smfBytes(1, kQuarter, {conductor, melody, accompaniment}));

    // Tempo 600000 microseconds per quarter gives 300 ms per eighth step. The velocity-80 note at
    // step 8 appears as Volume 7, one below its step. Steps where nothing starts or ends, such as
    // step 2, get no entry.
    expectEntries(song, {
        {"0", "Title", "Little Song"}, {"0", "Tempo", "300"}, {"0", "Lines", "3"}, {"0", "Length", "9"},
        {"0", "Intro", "2"}, {"0", "Key", "G"},
        {"Words", "0", ""}, {"Words", "1", "Hello world"}, {"Words", "2", ""}, {"Words", "3", "Good night"},
        {"Words", "4", "(missing)"},
        {"Volume", "0", "100"}, {"Volume", "2", "100"}, {"Volume", "7", "80"}, {"Volume", "6", "(missing)"},
        {"1", "1", "372"}, {"1", "2", "376"}, {"1", "M", "(missing)"}, {"1", "L", "(missing)"},
        {"2", "1", "(missing)"},
        {"3", "1", "60"}, {"3", "2", "(missing)"}, {"3", "M", "60"}, {"3", "L", "1"},
        {"4", "1", "62"}, {"4", "M", "62"},
        {"5", "1", "64"}, {"5", "M", "64"},
        {"6", "1", "0"}, {"6", "M", "(missing)"},
        {"7", "1", "174"}, {"7", "2", "65"}, {"7", "M", "65"}, {"7", "L", "3"},
        {"8", "1", "67"}, {"8", "M", "67"},
        {"9", "1", "0"},
    });
    EXPECT_TRUE(result.warnings.empty());
}

TEST_F(SongImportTest, ChordOfDifferentLengthsIsReleasedNoteByNote)
{
    TrackBytes track;
    // Notes 48, 52 and 55 start together on step 1 and end at ticks 192, 96 and 48, that is steps
    // 5, 3 and 2; the entries at steps 2, 3 and 5 mark those releases, and step 4, where nothing
    // changes, has none. Key 60 then runs from tick 240, step 6, to tick 288, step 7.
    track.noteOn(0, 0, 48).noteOn(0, 0, 52).noteOn(0, 0, 55)
        .noteOff(kEighth, 0, 55).noteOff(kEighth, 0, 52).noteOff(2 * kEighth, 0, 48)
        .noteOn(kEighth, 0, 60).noteOff(kEighth, 0, 60).end();
    const std::string song = importBytes(smfBytes(0, kQuarter, {track}));

    expectEntries(song, {
        {"1", "1", "348"}, {"1", "2", "152"}, {"1", "3", "55"}, {"1", "M", "55"},
        {"2", "1", "0"}, {"3", "1", "0"}, {"4", "1", "(missing)"}, {"5", "1", "0"},
        {"6", "1", "60"}, {"6", "M", "60"}, {"7", "1", "0"}, {"0", "Length", "7"}, {"0", "Intro", "0"},
    });
    // Each expected SoundedNote gives key, start step and release step, matching the tick
    // arithmetic above.
    const std::vector<SoundedNote> expected = {{48, 1, 5}, {52, 1, 3}, {55, 1, 2}, {60, 6, 7}};
    EXPECT_EQ(testing::playAccompaniment(song), expected);
}

TEST_F(SongImportTest, KaraokeTextsGiveTitleAndLines)
{
    TrackBytes first;
    first.name("Sequencer").text(0, "@KMIDI KARAOKE FILE").end();
    TrackBytes words;
    words.name("Words").text(0, "@LENGL").text(0, "@TTwinkle Star").text(0, "@TTraditional")
        .text(0, "\\Twin").text(kEighth, "kle ").text(kEighth, "twin").text(kEighth, "kle")
        .text(kEighth, "/Lit").text(kEighth, "tle ").text(kEighth, "star").end();
    TrackBytes melody;
    // Seven melody notes of one eighth each fill steps 1 to 7; the bass note held eight eighths
    // from step 1 ends at tick 384, step 9, which sets Length 9.
    for (const uint8_t note : {60, 60, 67, 67, 69, 69, 67})
        melody.noteOn(0, 0, note).noteOff(kEighth, 0, note);
    melody.end();
    TrackBytes bass;
    bass.noteOn(0, 2, 36).noteOff(8 * kEighth, 2, 36).end();
    const std::string song = importBytes(smfBytes(1, kQuarter, {first, words, melody, bass}));

    expectEntries(song, {
        {"0", "Title", "Twinkle Star"}, {"0", "Lines", "3"}, {"0", "Intro", "0"}, {"0", "Length", "9"},
        {"Words", "1", "Twinkle twinkle"}, {"Words", "3", "Little star"},
        {"1", "L", "1"}, {"5", "L", "3"}, {"2", "L", "(missing)"},
        {"1", "1", "736"}, {"1", "2", "60"}, {"1", "M", "60"},
        {"3", "M", "67"}, {"5", "M", "69"}, {"7", "M", "67"}, {"8", "1", "0"}, {"9", "1", "0"},
    });
}

// One table case: the file builder, the grid passed in ImportOptions, the entries to check and
// part of the expected warning.
struct ConversionRow {
    std::string name;
    std::function<std::vector<uint8_t>()> file;
    int grid;
    std::vector<Entry> entries;
    std::string warning;  // a part of the expected warning, empty when none is expected
};

TEST_F(SongImportTest, WhatTheFormatCannotHold)
{
    // These words are captured by reference in one row's builder, which runs while they are still
    // in scope.
    const std::string longWord(40, 'a');
    const std::string otherWord(40, 'b');
    const std::vector<ConversionRow> rows = {
        {"percussion left out",
         [] {
             TrackBytes t;
             // Channel 9 is the General MIDI percussion channel; its note is dropped with a
             // warning and only 60 remains.
             t.noteOn(0, 9, 36).noteOn(0, 0, 60).noteOff(kEighth, 9, 36).noteOff(0, 0, 60).end();
             return smfBytes(0, kQuarter, {t});
         },
         8, {{"1", "1", "60"}, {"1", "2", "(missing)"}}, "percussion channel"},
        {"notes above 99 folded by octaves",
         [] {
             TrackBytes t;
             // 110 and 127 are lowered an octave at a time until below 100: 110 becomes 98, and
             // 127 becomes 115, 103, then 91, so the sorted entries put 91 first and the melody
             // takes 98.
             t.noteOn(0, 0, 110).noteOn(0, 0, 127).noteOff(kEighth, 0, 110).noteOff(0, 0, 127).end();
             return smfBytes(0, kQuarter, {t});
         },
         8, {{"1", "1", "91"}, {"1", "2", "98"}, {"1", "M", "98"}}, "moved down by octaves"},
        {"a key struck again while it sounds",
         [] {
             TrackBytes t;
             // Channel 0 sounds key 60 from tick 0 and channel 1 strikes it again at tick 96, step
             // 3, and releases it at tick 144, step 4; the channel 0 release at tick 192 adds no
             // step 5, so Length is 4.
             t.noteOn(0, 0, 60).noteOn(2 * kEighth, 1, 60).noteOff(kEighth, 1, 60).noteOff(kEighth, 0, 60).end();
             return smfBytes(0, kQuarter, {t});
         },
         8, {{"1", "1", "160"}, {"3", "1", "60"}, {"4", "1", "0"}, {"5", "1", "(missing)"}, {"0", "Length", "4"}},
         "struck again"},
        {"tempo changes keep the first tempo",
         [] {
             TrackBytes t;
             // The first tempo, 500000 microseconds per quarter, gives 250 ms per eighth; the
             // change to 250000 one quarter later is counted in the warning and not applied.
             t.tempo(0, 500000).noteOn(0, 0, 60).tempo(kQuarter, 250000).noteOff(0, 0, 60).end();
             return smfBytes(0, kQuarter, {t});
         },
         8, {{"0", "Tempo", "250"}}, "Later tempo changes dropped: 1;"},
        {"sixteenth grid",
         [] {
             TrackBytes t;
             // With grid 16 a step is a sixteenth of 24 ticks: 60 starts at tick 24, step 2, 62 at
             // tick 48, step 3, ending at tick 96, step 5. With no tempo event the MIDI default of
             // 500000 microseconds per quarter gives 125 ms per step.
             t.noteOn(kEighth / 2, 0, 60).noteOff(kEighth / 2, 0, 60).noteOn(0, 0, 62).noteOff(kEighth, 0, 62).end();
             return smfBytes(0, kQuarter, {t});
         },
         16, {{"0", "Tempo", "125"}, {"2", "1", "60"}, {"3", "1", "162"}, {"5", "1", "0"}}, ""},
        {"quarter grid",
         [] {
             TrackBytes t;
             // With grid 4 a step is a quarter of 96 ticks, so the note from tick 96 to 288 runs
             // from step 2 to step 4, and the default tempo gives 500 ms per step.
             t.noteOn(kQuarter, 0, 60).noteOff(2 * kQuarter, 0, 60).end();
             return smfBytes(0, kQuarter, {t});
         },
         4, {{"0", "Tempo", "500"}, {"2", "1", "160"}, {"4", "1", "0"}}, ""},
        {"notes go to the nearest step",
         [] {
             TrackBytes t;
             // Starts go to the nearest step: tick 23 is under half an eighth past 0 and goes to
             // step 1, and the second note at tick 23 + 48 + 75 = 146 is 2 ticks past 144 and goes
             // to step 4.
             t.noteOn(23, 0, 60).noteOff(kEighth, 0, 60).noteOn(2 * kEighth - 21, 0, 62).noteOff(kEighth, 0, 62).end();
             return smfBytes(0, kQuarter, {t});
         },
         8, {{"1", "1", "60"}, {"2", "1", "0"}, {"4", "1", "62"}, {"5", "1", "0"}}, ""},
        {"minor key with flats",
         [] {
             TrackBytes t;
             t.keySignature(-2, true).noteOn(0, 0, 60).noteOff(kEighth, 0, 60).end();
             return smfBytes(0, kQuarter, {t});
         },
         8, {{"0", "Key", "Gm"}}, ""},
        {"major key with flats",
         [] {
             TrackBytes t;
             t.keySignature(-3, false).noteOn(0, 0, 60).noteOff(kEighth, 0, 60).end();
             return smfBytes(0, kQuarter, {t});
         },
         8, {{"0", "Key", "Eb"}}, ""},
        {"major key with sharps",
         [] {
             TrackBytes t;
             t.keySignature(6, false).noteOn(0, 0, 60).noteOff(kEighth, 0, 60).end();
             return smfBytes(0, kQuarter, {t});
         },
         8, {{"0", "Key", "F#"}}, ""},
        {"a note longer than 99 steps",
         [] {
             TrackBytes t;
             // 120 eighths exceed the 99 steps one entry can hold, so the note is cut to end at
             // step 100, which also sets Length.
             t.noteOn(0, 0, 60).noteOff(120 * kEighth, 0, 60).end();
             return smfBytes(0, kQuarter, {t});
         },
         8, {{"1", "1", "9860"}, {"100", "1", "0"}, {"0", "Length", "100"}}, "longer than 99 steps"},
        {"a long note at a slow tempo stays within the speaker's time",
         [] {
             TrackBytes t;
             // At 1000000 microseconds per quarter a step lasts 500 ms, and the 80-eighth note is
             // cut to end at step 65, 64 steps after its start, with a warning.
             t.tempo(0, 1000000).noteOn(0, 0, 60).noteOff(80 * kEighth, 0, 60).end();
             return smfBytes(0, kQuarter, {t});
         },
         8, {{"0", "Tempo", "500"}, {"1", "1", "6360"}, {"65", "1", "0"}}, "longer than 64 steps"},
        {"velocity changes",
         [] {
             TrackBytes t;
             // Velocities 80, 80 and 100 on steps 1 to 3: Volume 0 holds 80 for step 1, step 2
             // repeats it and has no entry, and Volume 2 sets 100 for step 3.
             t.noteOn(0, 0, 60, 80).noteOff(kEighth, 0, 60).noteOn(0, 0, 62, 80).noteOff(kEighth, 0, 62)
                 .noteOn(0, 0, 64, 100).noteOff(kEighth, 0, 64).end();
             return smfBytes(0, kQuarter, {t});
         },
         8, {{"Volume", "0", "80"}, {"Volume", "1", "(missing)"}, {"Volume", "2", "100"}}, ""},
        {"a lyric line too long is wrapped",
         [&] {
             TrackBytes t;
             t.noteOn(0, 0, 60).lyric(0, longWord + " ").noteOff(kEighth, 0, 60)
                 .noteOn(0, 0, 62).lyric(0, otherWord).noteOff(kEighth, 0, 62).end();
             return smfBytes(0, kQuarter, {t});
         },
         8, {{"Words", "1", longWord}, {"Words", "3", otherWord}, {"1", "L", "1"}, {"2", "L", "3"}, {"0", "Lines", "3"}},
         "wrapped"},
        {"a long title is cut",
         [] {
             TrackBytes t;
             // The 41-character name is cut to its first 35 characters.
             t.name("A Title Of Forty Characters, Far Too Long").noteOn(0, 0, 60).noteOff(kEighth, 0, 60).end();
             return smfBytes(0, kQuarter, {t});
         },
         8, {{"0", "Title", "A Title Of Forty Characters, Far To"}}, "cut to 35"},
        {"a quoted title keeps its quotes",
         [] {
             TrackBytes t;
             t.name("\"Quoted\"").noteOn(0, 0, 60).noteOff(kEighth, 0, 60).end();
             return smfBytes(0, kQuarter, {t});
         },
         8, {{"0", "Title", "\"Quoted\""}}, ""},
    };
    // Each row runs importBytes, which overwrites result and song.ppr, so warnings are checked
    // within the same iteration.
    for (const ConversionRow& row : rows) {
        SCOPED_TRACE(row.name);
        ImportOptions options;
        options.grid = row.grid;
        const std::string song = importBytes(row.file(), options);
        expectEntries(song, row.entries);
        if (row.warning.empty())
            EXPECT_TRUE(result.warnings.empty()) << result.warnings.front();
        else
            EXPECT_TRUE(warned(row.warning)) << (result.warnings.empty() ? "no warning" : result.warnings.front());
    }
}

TEST_F(SongImportTest, TitleFallsBackToTheGivenName)
{
    TrackBytes t;
    t.noteOn(0, 0, 60).noteOff(kEighth, 0, 60).end();
    ImportOptions options;
    options.fallbackTitle = "my_song";
    const std::string song = importBytes(smfBytes(0, kQuarter, {t}), options);
    EXPECT_EQ(song::readTitle(song), "my_song");
}

TEST_F(SongImportTest, RefusesWhatItCannotConvert)
{
    TrackBytes t;
    // 40000 eighths need more steps than the 32767 a song can hold, so importSong must fail.
    t.noteOn(0, 0, 60).noteOff(40000 * kEighth, 0, 60).end();
    const ReadResult tooLong = readSmf(smfBytes(0, kQuarter, {t}));
    ASSERT_TRUE(tooLong.ok);
    const ImportResult longSong = importSong(tooLong.file, {});
    EXPECT_FALSE(longSong.ok);
    EXPECT_NE(longSong.message.find("more than the 32767"), std::string::npos) << longSong.message;

    // Grids of 0, a negative value and one past kMaxGrid must each be refused with a message
    // naming the grid.
    for (const int grid : {0, -8, kMaxGrid + 1}) {
        ImportOptions options;
        options.grid = grid;
        const ImportResult badGrid = importSong(tooLong.file, options);
        EXPECT_FALSE(badGrid.ok) << "grid " << grid;
        EXPECT_NE(badGrid.message.find("grid"), std::string::npos);
    }
}

// Many voices of notes of random lengths: the player must release each note at the step where it
// ends, which needs a chord start at every such step.
TEST_F(SongImportTest, EveryNoteSoundsForItsLengthInThePlayer)
{
    // Four voices, each with its own channel and track, play six keys each, 30 + 12 * voice + k,
    // so no key is shared between voices; each key's notes last 1 to 9 steps with gaps of 0 to 4
    // steps, starting before step 120.
    std::mt19937 random(11);
    std::vector<SoundedNote> expected;
    std::vector<TrackBytes> tracks(4);
    for (size_t voice = 0; voice < tracks.size(); ++voice) {
        struct Timed {
            uint32_t tick;
            bool on;
            uint8_t key;
        };
        std::vector<Timed> events;
        for (int k = 0; k < 6; ++k) {
            const uint8_t key = static_cast<uint8_t>(30 + 12 * voice + k);
            int step = 1 + static_cast<int>(random() % 4);
            while (step < 120) {
                const int length = 1 + static_cast<int>(random() % 9);
                expected.push_back({key, step, step + length});
                // Step s starts at tick (s - 1) * 48, so a note from step 3 of length 2 spans
                // ticks 96 to 192.
                events.push_back({static_cast<uint32_t>((step - 1) * kEighth), true, key});
                events.push_back({static_cast<uint32_t>((step + length - 1) * kEighth), false, key});
                step += length + static_cast<int>(random() % 5);
            }
        }
        // At equal ticks a release sorts before a start, so a key released and restruck at the
        // same tick, which a gap of 0 allows, is not read as struck while sounding; stable_sort
        // keeps all else in generation order.
        std::stable_sort(events.begin(), events.end(), [](const Timed& a, const Timed& b) {
            return a.tick != b.tick ? a.tick < b.tick : !a.on && b.on;
        });
        uint32_t tick = 0;
        // Event times are absolute here and become deltas from the previous event.
        for (const Timed& e : events) {
            if (e.on)
                tracks[voice].noteOn(e.tick - tick, static_cast<uint8_t>(voice), e.key);
            else
                tracks[voice].noteOff(e.tick - tick, static_cast<uint8_t>(voice), e.key);
            tick = e.tick;
        }
        tracks[voice].end();
    }
    const std::string song = importBytes(smfBytes(1, kQuarter, tracks));
    std::vector<SoundedNote> played = testing::playAccompaniment(song);
    // Both lists are sorted by start step and key, since the order of playback within a step is
    // not what is compared.
    auto byStart = [](const SoundedNote& a, const SoundedNote& b) {
        return std::tie(a.onStep, a.key) < std::tie(b.onStep, b.key);
    };
    std::sort(played.begin(), played.end(), byStart);
    std::sort(expected.begin(), expected.end(), byStart);
    EXPECT_EQ(played, expected);
}

} // namespace
} // namespace cantorel::midi
