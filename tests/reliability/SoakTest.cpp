// A playback soak: every installed song through all four step players at the shortest step
// interval, on the real Piano and Settings windows with recording outputs, while PAUSE, RESET,
// PLAY, MELODY, Faster, Slower, transpose, speaker switches, key chords and mouse notes come at
// random moments from a fixed seed. It runs for CANTOREL_SOAK_SECONDS (20 by default) in all.

#include "settings/Settings.h"
#include "sound/Tables.h"
#include "tests/keyboard/KeyboardFixture.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <utility>

namespace cantorel::test {

namespace {

using Clock = std::chrono::steady_clock;

// An unset variable, unparsable text (atof gives 0), zero or a negative number all fall back to 20
// seconds.
double soakSeconds()
{
    const char* text = std::getenv("CANTOREL_SOAK_SECONDS");
    const double seconds = text ? std::atof(text) : 0.0;
    return seconds > 0.0 ? seconds : 20.0;
}

/// The notes still sounding after the recorded messages: a note-on (velocity above 0) sounds
/// until a note-off or a note-on at velocity 0 of the same note and channel, an All Notes Off or
/// All Sound Off of its channel, a device reset or the closing of the device.
std::set<std::pair<int, int>> soundingNotes(const std::vector<RecordingMidiBackend::Message>& messages)
{
    // Each entry is a (channel, note) pair.
    std::set<std::pair<int, int>> sounding;
    for (const auto& message : messages) {
        if (message.kind == RecordingMidiBackend::Kind::Reset || message.kind == RecordingMidiBackend::Kind::Close) {
            sounding.clear();
            continue;
        }
        if (message.kind != RecordingMidiBackend::Kind::Short)
            continue;
        // For example, word 0x643C90 splits into status 0x90, channel 0, note 60 (0x3C) and
        // velocity 100 (0x64).
        const int status = static_cast<int>(message.word & 0xF0);
        const int channel = static_cast<int>(message.word & 0x0F);
        const int data1 = static_cast<int>((message.word >> 8) & 0x7F);
        const int data2 = static_cast<int>((message.word >> 16) & 0x7F);
        // A note-on at velocity 0 fails this test and falls into the next branch, so it counts as
        // a release.
        if (status == 0x90 && data2 > 0)
            sounding.insert({channel, data1});
        else if (status == 0x80 || status == 0x90)
            sounding.erase({channel, data1});
        else if (status == 0xB0 && (data1 == 123 || data1 == 120))
            std::erase_if(sounding, [channel](const auto& note) { return note.first == channel; });
    }
    return sounding;
}

// Count only bounds the random pick; act does nothing for it.
enum class Action { Pause, Reset, Play, Melody, Faster, Slower, Transpose, Speaker, Midi, ChordDown, ChordUp, Mouse, Count };

// The keys ChordDown picks from, each with the same chance.
constexpr std::array<int, 10> kChordKeys{'Q', 'W', 'E', 'R', 'T', 'Y', 'A', 'S', 'D', 'F'};

} // namespace

class PlaybackSoakTest : public KeyboardTest {
protected:
    void SetUp() override
    {
        // Settings gets a callback returning the fixture's Piano window. The recording is then
        // cleared, so start-up messages are not counted.
        settings = std::make_unique<Settings>(context, [this]() -> Piano& { return piano(); });
        settings->startUp();
        backend.clear();
    }

    void act(Action action)
    {
        // Counted per kind for the summary line and the final checks on the speaker and chord
        // actions.
        ++actions[action];
        switch (action) {
        case Action::Pause: click(*piano().Pause); break;
        case Action::Reset: click(*piano().Stopper); break;
        case Action::Play: click(*piano().Play); break;
        case Action::Melody: click(*piano().Tune); break;
        case Action::Faster: settings->onFasterClick(); break;
        case Action::Slower: settings->onSlowerClick(); break;
        case Action::Transpose: {
            KeySet& dialog = piano().songKeyDialog();
            // A random transpose from -12 to 12, applied through the dialog's OK handler.
            dialog.KeyScroll->setValue(std::uniform_int_distribution<int>(-12, 12)(random));
            dialog.onKeyOkClick();
            break;
        }
        case Action::Speaker: settings->onInternalClick(); break;
        case Action::Midi: settings->onAllClick(); break;
        case Action::ChordDown: {
            // heldKeys is a set, so pressing a key that is already held leaves it unchanged.
            const int key = kChordKeys[std::uniform_int_distribution<size_t>(0, kChordKeys.size() - 1)(random)];
            piano().onKeyDown(key);
            heldKeys.insert(key);
            break;
        }
        case Action::ChordUp:
            // Releases the lowest held key code. With nothing held the action does nothing, but it
            // was still counted.
            if (!heldKeys.empty()) {
                const int key = *heldKeys.begin();
                piano().onKeyUp(key);
                heldKeys.erase(key);
            }
            break;
        case Action::Mouse:
            // Mouse actions alternate. With nothing held, a random note from 29 to 88 is pressed
            // on its key; otherwise the held key is released.
            if (mouseKey < 0) {
                mouseKey = noteToKeyIndex(static_cast<int16_t>(std::uniform_int_distribution<int>(29, 88)(random)));
                sendMouse(piano().keyboard().key(mouseKey), QEvent::MouseButtonPress);
            } else {
                sendMouse(piano().keyboard().key(mouseKey), QEvent::MouseButtonRelease);
                mouseKey = -1;
            }
            break;
        case Action::Count: break;
        }
    }

    /// One song on one player: the song opened, the player started at the shortest interval, then
    /// random actions at random moments until the time is up.
    void soak(const std::string& song, bool speakerMode, bool melody, Clock::time_point until)
    {
        // The output is chosen before the song opens, so the player starts on that output.
        if (speakerMode)
            settings->onInternalClick();
        else
            settings->onAllClick();
        // The file dialog's answer is queued first, so clicking Open loads this song.
        dialogs.answerOpenFile(QString::fromStdString(song));
        click(*piano().Opener);
        click(melody ? *piano().Tune : *piano().Play);
        // Forty Faster clicks after the start, to reach the shortest step interval.
        for (int i = 0; i < 40; ++i)
            settings->onFasterClick();
        std::uniform_int_distribution<int> pick(0, static_cast<int>(Action::Count) - 1);
        // Waits of 0 to 25 ms between actions. qWait processes events, so timer ticks run in
        // between.
        std::uniform_int_distribution<int> wait(0, 25);
        while (Clock::now() < until) {
            QTest::qWait(wait(random));
            act(static_cast<Action>(pick(random)));
        }
    }

    // Releases whatever the random actions left held, so the final silence check depends on RESET
    // and not on a key still down.
    void releaseEverything()
    {
        for (int key : heldKeys)
            piano().onKeyUp(key);
        heldKeys.clear();
        if (mouseKey >= 0)
            sendMouse(piano().keyboard().key(mouseKey), QEvent::MouseButtonRelease);
        mouseKey = -1;
    }

    std::unique_ptr<Settings> settings;
    // The fixed seed repeats the series of actions and values. How many of them fit into the time
    // still depends on timing.
    std::mt19937 random{20261213};
    std::map<Action, int> actions;
    std::set<int> heldKeys;
    // -1 when no mouse note is held, otherwise the index of the pressed key.
    int mouseKey = -1;
};

namespace {

struct SoundingRow {
    const char* name;
    std::vector<RecordingMidiBackend::Message> messages;
    std::set<std::pair<int, int>> sounding;
};

RecordingMidiBackend::Message shortMessage(uint32_t status, uint32_t data1, uint32_t data2)
{
    RecordingMidiBackend::Message message;
    message.kind = RecordingMidiBackend::Kind::Short;
    // Packs status into the low byte, then data1 and data2, the layout that soundingNotes takes
    // apart.
    message.word = status | data1 << 8 | data2 << 16;
    return message;
}

RecordingMidiBackend::Message deviceMessage(RecordingMidiBackend::Kind kind)
{
    RecordingMidiBackend::Message message;
    message.kind = kind;
    return message;
}

} // namespace

TEST(SoundingNotesTest, ANoteSoundsUntilItsOwnReleaseOrASilenceOfItsChannel)
{
    // Each row gives a message list and the notes expected to remain. In the all-notes-off row,
    // 0xB2 with 123 clears only channel 2, so channel 3's note 62 remains.
    const std::vector<SoundingRow> rows{
        {"note-on alone", {shortMessage(0x90, 60, 100)}, {{0, 60}}},
        {"note-off", {shortMessage(0x90, 60, 100), shortMessage(0x80, 60, 0)}, {}},
        {"note-on at velocity 0", {shortMessage(0x91, 60, 100), shortMessage(0x91, 60, 0)}, {}},
        {"note-off of another channel", {shortMessage(0x90, 60, 100), shortMessage(0x81, 60, 0)}, {{0, 60}}},
        {"note-off of another note", {shortMessage(0x90, 60, 100), shortMessage(0x80, 61, 0)}, {{0, 60}}},
        {"all notes off of the channel", {shortMessage(0x92, 60, 9), shortMessage(0x93, 62, 9), shortMessage(0xB2, 123, 0)}, {{3, 62}}},
        {"all sound off", {shortMessage(0x90, 60, 9), shortMessage(0xB0, 120, 0)}, {}},
        {"other controller", {shortMessage(0x90, 60, 9), shortMessage(0xB0, 7, 0)}, {{0, 60}}},
        {"device reset", {shortMessage(0x90, 60, 9), deviceMessage(RecordingMidiBackend::Kind::Reset)}, {}},
        {"device closed", {shortMessage(0x90, 60, 9), deviceMessage(RecordingMidiBackend::Kind::Close)}, {}},
        {"on again after a release", {shortMessage(0x90, 60, 9), shortMessage(0x80, 60, 0), shortMessage(0x90, 60, 9)}, {{0, 60}}},
    };
    for (const SoundingRow& row : rows)
        EXPECT_EQ(soundingNotes(row.messages), row.sounding) << row.name;
}

TEST_F(PlaybackSoakTest, EverySongOnEveryPlayerEndsSilentAfterTheFinalReset)
{
    std::vector<std::string> songs;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(CANTOREL_DATA_DIR) + "/songs"))
        if (entry.path().extension() == ".ppr")
            songs.push_back(entry.path().string());
    std::sort(songs.begin(), songs.end());
    ASSERT_FALSE(songs.empty());

    const auto start = Clock::now();
    // The total time is split equally over songs × 2 outputs × 2 players. Run n ends at start +
    // slice × n, so a run that overshoots takes time from later runs rather than lengthening the
    // soak.
    const auto slice = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(soakSeconds()))
                       / static_cast<int>(songs.size() * 4);
    int run = 0;
    for (const std::string& song : songs)
        for (bool speakerMode : {false, true})
            for (bool melody : {false, true}) {
                SCOPED_TRACE(song);
                soak(song, speakerMode, melody, start + slice * ++run);
            }

    releaseEverything();
    // Back on the MIDI output before the final RESET.
    settings->onAllClick();
    click(*piano().Stopper);
    // Gives pending events time to run before the recording is examined.
    QTest::qWait(50);

    const auto sounding = soundingNotes(backend.messages());
    for (const auto& [channel, note] : sounding)
        ADD_FAILURE() << "channel " << channel << " note " << note << " still sounds";
    for (PreciseTimer* timer : {piano().Rythm, piano().Melody, piano().SpkRythm, piano().PCSpk})
        EXPECT_FALSE(timer->isActive()) << "a step timer runs on after RESET";
    ASSERT_FALSE(speaker.calls().empty()) << "the speaker was never played";
    // The speaker's last recorded call must not be On, so it ends silent.
    EXPECT_NE(speaker.calls().back().kind, RecordingSpeaker::Kind::On) << "the speaker still sounds";

    int total = 0;
    for (const auto& [action, count] : actions)
        total += count;
    std::printf("soak: %zu songs x 4 players, %.1f s, %d actions, %zu MIDI messages, %zu speaker calls\n",
                songs.size(), std::chrono::duration<double>(Clock::now() - start).count(), total,
                backend.messages().size(), speaker.calls().size());
    // Both actions must have come up at least once in the random series.
    EXPECT_GT(actions[Action::Speaker], 0);
    EXPECT_GT(actions[Action::ChordDown], 0);
}

} // namespace cantorel::test
