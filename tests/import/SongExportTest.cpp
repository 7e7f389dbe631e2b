/*
 * Exports songs to Standard MIDI File bytes with exportSong, reads them back with readSmf and
 * checks the conductor track, the note tracks and the lyric events. notesOf flattens a read file
 * into PlayedNote records by pairing each NoteOn with the next NoteOff on the same channel and
 * key, so whole note lists can be compared. viewOf reads a song file step by step through the
 * song:: readers into StepView records, the form in which a round trip must leave the song
 * unchanged. Two round trips are checked: song to MIDI to song, and MIDI to song to MIDI to song,
 * where the second song text must equal the first.
 */
#include "files/midi/SmfReader.h"
#include "files/midi/SongExport.h"
#include "files/midi/SongImport.h"

#include "ImportTestSupport.h"
#include "SmfBytes.h"
#include "SongExampleText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace cantorel::midi {
namespace {

using testing::TrackBytes;
using testing::smfBytes;

// One sounded note as read back from a track; offTick stays 0 when no matching NoteOff follows.
// The defaulted == lets whole vectors be compared by EXPECT_EQ, and the operator<< below gives
// readable failure output.
struct PlayedNote {
    int track;
    int channel;
    int key;
    uint64_t onTick;
    uint64_t offTick;
    int velocity;
    bool operator==(const PlayedNote&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PlayedNote& n)
{
    return out << "track " << n.track << " channel " << n.channel << " note " << n.key << " ticks " << n.onTick
               << " to " << n.offTick << " velocity " << n.velocity;
}

std::vector<PlayedNote> notesOf(const File& file)
{
    std::vector<PlayedNote> notes;
    for (size_t t = 0; t < file.tracks.size(); ++t) {
        // Open notes are tracked per track, keyed by channel and key, and hold an index into
        // notes; a second NoteOn on a busy slot replaces the index, so the earlier note keeps
        // offTick 0.
        std::map<std::pair<int, int>, size_t> open;
        for (const Event& e : file.tracks[t].events) {
            const std::pair<int, int> slot{e.channel, e.note};
            if (e.kind == EventKind::NoteOn) {
                open[slot] = notes.size();
                notes.push_back({static_cast<int>(t), e.channel, e.note, e.tick, 0, e.velocity});
            } else if (e.kind == EventKind::NoteOff && open.contains(slot)) {
                notes[open[slot]].offTick = e.tick;
                open.erase(slot);
            }
        }
    }
    // Sorting by track, start tick and key gives a fixed order whatever the event order within a
    // tick, so three chord notes starting together compare in key order 43, 47, 50.
    std::sort(notes.begin(), notes.end(), [](const PlayedNote& a, const PlayedNote& b) {
        return std::tie(a.track, a.onTick, a.key) < std::tie(b.track, b.onTick, b.key);
    });
    return notes;
}

class SongExportTest : public test::TempFolderTest {};

TEST_F(SongExportTest, ExampleSongBecomesTracksOfNotesAndWords)
{
    const std::string song = writeFile("example.ppr", testing::kExampleSongText);
    const ExportResult exported = exportSong(song);
    ASSERT_TRUE(exported.ok) << exported.message;
    EXPECT_TRUE(exported.warnings.empty());
    const ReadResult read = readSmf(exported.bytes);
    ASSERT_TRUE(read.ok) << read.message;
    ASSERT_EQ(read.file.tracks.size(), 3u);
    EXPECT_EQ(read.file.ticksPerQuarter, kExportTicksPerQuarter);

    const std::vector<Event>& conductor = read.file.tracks[0].events;
    auto find = [](const std::vector<Event>& events, EventKind kind) {
        return std::find_if(events.begin(), events.end(), [kind](const Event& e) { return e.kind == kind; });
    };
    ASSERT_NE(find(conductor, EventKind::TrackName), conductor.end());
    EXPECT_EQ(find(conductor, EventKind::TrackName)->text, "Example Tune");
    ASSERT_NE(find(conductor, EventKind::Tempo), conductor.end());
    EXPECT_EQ(find(conductor, EventKind::Tempo)->tempo, 800000u);  // 400 ms per eighth note
    ASSERT_NE(find(conductor, EventKind::KeySignature), conductor.end());
    EXPECT_EQ(find(conductor, EventKind::KeySignature)->sharps, 1);
    EXPECT_FALSE(find(conductor, EventKind::KeySignature)->minor);

    // Each song step becomes kExportTicksPerStep ticks, and step 1 starts at tick 0, so the
    // entries of step 3 start at 2 * step. Track 1 on channel 0 carries the accompaniment and
    // track 2 on channel 1 the melody. Volume 3=110 takes effect at step 4, because viewOf reads a
    // step's volume from key step - 1, so the step 3 notes keep 90 and notes from step 4 on play
    // at 110.
    const uint64_t step = kExportTicksPerStep;
    const std::vector<PlayedNote> expected = {
        {1, 0, 43, 0, 2 * step, 90},        {1, 0, 47, 0, 2 * step, 90},        {1, 0, 50, 0, 2 * step, 90},
        {1, 0, 43, 2 * step, 4 * step, 90}, {1, 0, 50, 4 * step, 5 * step, 110},
        {2, 1, 62, 2 * step, 3 * step, 90}, {2, 1, 64, 3 * step, 4 * step, 110}, {2, 1, 66, 4 * step, 5 * step, 110},
    };
    EXPECT_EQ(notesOf(read.file), expected);

    std::vector<std::pair<uint64_t, std::string>> lyrics;
    for (const Event& e : read.file.tracks[2].events)
        if (e.kind == EventKind::Lyric)
            lyrics.emplace_back(e.tick, e.text);
    const std::vector<std::pair<uint64_t, std::string>> expectedLyrics = {
        {2 * step, "First line of the song\r"}, {4 * step, "Second line of the song\r"}};
    EXPECT_EQ(lyrics, expectedLyrics);
}

TEST_F(SongExportTest, SongWithoutLengthOrFileIsRefused)
{
    // A path with no file is refused with a message containing cannot open; a file with a [0]
    // section but no Length is refused with a message naming Length.
    const ExportResult missing = exportSong(pathOf("nothing.ppr"));
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.message.find("cannot open"), std::string::npos);
    const ExportResult noLength = exportSong(writeFile("bare.ppr", std::string("[0]\nTempo=300\n")));
    EXPECT_FALSE(noLength.ok);
    EXPECT_NE(noLength.message.find("Length"), std::string::npos);
}

// What the player would do at each step: the note entries (as a sorted list), the melody entry,
// the words cued and the velocity in force.
struct StepView {
    std::vector<int> notes;
    int melody;
    std::string words;
    int velocity;
    bool operator==(const StepView&) const = default;
};

std::ostream& operator<<(std::ostream& out, const StepView& v)
{
    out << "notes";
    for (const int n : v.notes)
        out << " " << n;
    return out << " melody " << v.melody << " words \"" << v.words << "\" velocity " << v.velocity;
}

std::vector<StepView> viewOf(const std::string& path)
{
    std::vector<StepView> steps;
    // Starting at -1 makes steps before any valid volume show -1 in both songs; only volumes 1 to
    // 127 change it, and the value then carries forward to later steps.
    int velocity = -1;
    for (int16_t step = 1; step <= song::readLength(path); ++step) {
        // Volumes are read with key step - 1, so Volume 3 applies to step 4.
        const int volume = song::readVolume(path, static_cast<int16_t>(step - 1));
        if (volume >= 1 && volume <= 127)
            velocity = volume;
        // Words are fetched only where hasLyricAt reports a line, leaving an empty string
        // elsewhere.
        StepView view{{}, song::readStepValue(path, step, "M"),
                      song::hasLyricAt(path, step) ? song::lyricAtStep(path, step) : "", velocity};
        // Note entries are numbered from 1 and read until the first that returns -1; sorting
        // afterwards makes two songs equal even when the same notes sit under different entry
        // numbers.
        for (int16_t entry = 1; song::readStepValue(path, step, entry) != -1; ++entry)
            view.notes.push_back(song::readStepValue(path, step, entry));
        std::sort(view.notes.begin(), view.notes.end());
        steps.push_back(view);
    }
    return steps;
}

TEST_F(SongExportTest, RoundTripKeepsNotesLengthsMelodyAndWords)
{
    const std::string original = writeFile("example.ppr", testing::kExampleSongText);
    const ExportResult exported = exportSong(original);
    ASSERT_TRUE(exported.ok) << exported.message;
    const ReadResult read = readSmf(exported.bytes);
    ASSERT_TRUE(read.ok) << read.message;
    // Views and accompaniment playback are compared instead of text, so the re-imported file may
    // lay out its entries differently.
    const ImportResult imported = importSong(read.file, {});
    ASSERT_TRUE(imported.ok) << imported.message;
    const std::string back = writeFile("back.ppr", imported.songText);

    EXPECT_EQ(song::readTitle(back), "Example Tune");
    EXPECT_EQ(song::readTempo(back), 400);
    EXPECT_EQ(song::readLength(back), 6);
    EXPECT_EQ(song::readIntro(back), 2);
    EXPECT_EQ(song::readSongKey(back), "G");
    EXPECT_EQ(viewOf(back), viewOf(original));
    EXPECT_EQ(testing::playAccompaniment(back), testing::playAccompaniment(original));
}

// A converted song goes through MIDI and back unchanged, entry for entry.
TEST_F(SongExportTest, ConvertedSongSurvivesExportAndImport)
{
    // A fixed seed keeps the generated song the same on every run.
    std::mt19937 random(5);
    TrackBytes conductor;
    conductor.name("Generated").tempo(0, 520000).keySignature(-1, true).end();
    TrackBytes melody;
    TrackBytes chords;
    uint32_t melodyGap = 96;
    for (int bar = 0; bar < 12; ++bar) {
        const uint8_t root = static_cast<uint8_t>(40 + random() % 12);
        // Each bar is 48 * 8 ticks, eight eighths at 96 ticks per quarter; the chord lasts a
        // random 1 to 8 eighths, its top note released halfway and the other two at the end, and a
        // delta fills the rest of the bar before a control change on channel 1.
        const uint32_t chordLength = 48 * (1 + random() % 8);
        chords.noteOn(0, 1, root, 70).noteOn(0, 1, root + 4, 70).noteOn(0, 1, root + 7, 70)
            .noteOff(chordLength / 2, 1, root + 7).noteOff(chordLength / 2, 1, root + 4).noteOff(0, 1, root)
            .delta(48 * 8 - chordLength).raw({0xB1, 7, 100});
        for (int beat = 0; beat < 4; ++beat) {
            const uint8_t key = static_cast<uint8_t>(64 + random() % 12);
            const uint8_t velocity = static_cast<uint8_t>(beat == 0 ? 110 : 90);
            // The first note waits 96 ticks, two eighths; each note then lasts 48 ticks and the
            // next starts 48 ticks after its release, so four notes fill one bar of eight eighths.
            // The slash on a bar's first lyric begins a new word line.
            melody.noteOn(melodyGap, 0, key, velocity);
            melody.lyric(0, beat == 0 ? "/la" : beat == 3 ? "da " : "la ");
            melody.noteOff(48, 0, key);
            melodyGap = 48;
        }
    }
    melody.end();
    chords.end();
    const ReadResult first = readSmf(smfBytes(1, 96, {conductor, melody, chords}));
    ASSERT_TRUE(first.ok) << first.message;
    const ImportResult song = importSong(first.file, {});
    ASSERT_TRUE(song.ok) << song.message;
    const std::string path = writeFile("generated.ppr", song.songText);

    const ExportResult exported = exportSong(path);
    ASSERT_TRUE(exported.ok) << exported.message;
    const ReadResult second = readSmf(exported.bytes);
    ASSERT_TRUE(second.ok) << second.message;
    const ImportResult again = importSong(second.file, {});
    ASSERT_TRUE(again.ok) << again.message;
    // The text from the first import must come back unchanged after export and import, so it is a
    // fixed point of the pair.
    EXPECT_EQ(again.songText, song.songText);
}

} // namespace
} // namespace cantorel::midi
