#include "screens/IntroPlayer.h"

#include "platform/RecordingMidiBackend.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace cantorel::test {
namespace {

using Kind = RecordingMidiBackend::Kind;

// A note event as the port sent it: +note for a note-on, -note for a note-off.
std::vector<int> noteEvents(const RecordingMidiBackend& backend)
{
    std::vector<int> events;
    for (uint32_t word : backend.shortWords()) {
        const int status = static_cast<int>(word & 0xF0);
        const int note = static_cast<int>((word >> 8) & 0x7F);
        if (status == 0x90)
            events.push_back(note);
        else if (status == 0x80)
            events.push_back(-note);
    }
    return events;
}

class IntroPlayerTest : public ::testing::Test {
protected:
    IntroPlayerTest()
    {
        state.velocity = 120;
        midi.openDevice(kMidiMapper);
        backend.clear();
    }

    IntroPlayer& withIntro(const std::string& text)
    {
        std::ofstream(introPath, std::ios::binary) << text;
        return player;
    }

    /// Plays ticks until the step reaches target (or wraps to it), returning the note events of the last tick.
    std::vector<int> playTo(int16_t target)
    {
        do {
            backend.clear();
            player.playStep();
        } while (state.step != target && state.step != 0);
        return noteEvents(backend);
    }

    TempFolder folder;
    std::string introPath = folder.file("Intro").string();
    PlayerState state;
    RecordingMidiBackend backend;
    MidiPort midi{state, backend};
    int yields = 0;
    IntroPlayer player{state, midi, introPath, [this] { ++yields; }};
};

TEST_F(IntroPlayerTest, AChordSoundsUntilTheNextChordStartReleasesIt)
{
    withIntro("[5]\n1=60\n2=64\n3=67\n[9]\n1=62\n");
    EXPECT_EQ(playTo(5), (std::vector<int>{60, 64, 67}));
    EXPECT_EQ(state.lastChordStep, 5);
    EXPECT_EQ(playTo(8), std::vector<int>{});
    EXPECT_EQ(playTo(9), (std::vector<int>{-60, -64, -67, 62}));
    EXPECT_EQ(state.lastChordStep, 9);
}

TEST_F(IntroPlayerTest, ValuesOfAHundredAndMoreSoundTheirNoteAndAreNeverReleased)
{
    withIntro("[1]\n1=160\n2=64\n[2]\n1=72\n");
    EXPECT_EQ(playTo(1), (std::vector<int>{60, 64}));
    EXPECT_EQ(playTo(2), (std::vector<int>{-64, 72}));
}

TEST_F(IntroPlayerTest, ASectionWithoutEntryOneLetsTheChordBeforeItRingOn)
{
    withIntro("[1]\n1=60\n[2]\n2=64\n3=67\n[3]\n1=62\n");
    playTo(1);
    EXPECT_EQ(playTo(2), std::vector<int>{});
    EXPECT_EQ(state.lastChordStep, 1);
    EXPECT_EQ(playTo(3), (std::vector<int>{-60, 62}));
}

TEST_F(IntroPlayerTest, ReadingStopsAtTheFirstMissingEntryAndNegativeNotesSoundNothing)
{
    withIntro("[1]\n1=-5\n2=64\n4=67\nX=70\n");
    EXPECT_EQ(playTo(1), (std::vector<int>{64}));
    // One yield before each read: entries 1, 2 and the missing 3.
    EXPECT_EQ(yields, 3);
}

TEST_F(IntroPlayerTest, AfterTheLastStepTheTuneStartsAgainAndReleasesTheLastChord)
{
    withIntro("[1]\n1=60\n[128]\n1=65\n2=69\n");
    playTo(1);
    playTo(128);
    EXPECT_EQ(playTo(0), std::vector<int>{}); // step 129: nothing new, and the step goes back to 0
    EXPECT_EQ(state.step, 0);
    backend.clear();
    player.playStep();
    EXPECT_EQ(state.step, 1);
    EXPECT_EQ(noteEvents(backend), (std::vector<int>{-65, -69, 60}));
}

TEST_F(IntroPlayerTest, AMissingIntroFileSoundsNothingAndTheStepsGoOn)
{
    for (int tick = 0; tick < 130; ++tick)
        player.playStep();
    EXPECT_TRUE(backend.messages().empty());
    EXPECT_EQ(state.step, 1);
    EXPECT_EQ(state.lastChordStep, 0);
}

// The installed tune: over two passes every note is released by a later chord start, apart from
// the chord sounding at the end, so nothing piles up while the opening screen waits.
TEST_F(IntroPlayerTest, TheInstalledTuneLeavesOnlyItsLastChordSounding)
{
    IntroPlayer installed(state, midi, std::string(CANTOREL_DATA_DIR) + "/Intro", [] {});
    std::multiset<int> sounding;
    int chords = 0;
    for (int tick = 0; tick < 2 * IntroPlayer::kLastStep; ++tick) {
        backend.clear();
        const int16_t chordBefore = state.lastChordStep;
        installed.playStep();
        if (state.lastChordStep != chordBefore)
            ++chords;
        for (int event : noteEvents(backend)) {
            if (event > 0)
                sounding.insert(event);
            else if (auto found = sounding.find(-event); found != sounding.end())
                sounding.erase(found);
        }
        for (int note : sounding) {
            EXPECT_GE(note, 29);
            EXPECT_LE(note, 88);
        }
    }
    EXPECT_EQ(state.step, 0);
    EXPECT_GT(chords, 40);
    EXPECT_LE(sounding.size(), 8u);
}

} // namespace
} // namespace cantorel::test
