/*
 * Drives the Piano window's song player tick by tick and checks what reaches the recording MIDI
 * backend and speaker, which keys light, and which lyric line is selected. holdRealTicks parks the
 * real timers so that handlers are called by hand, and atNextYield injects a pause or reset inside
 * a tick. Further tests cover speaker steps, the key dialog's transpose, melody release rules,
 * tempo changes with their one-second suspension, and moving a running song between MIDI and the
 * speaker.
 */
#include "tests/player/PlayerFixture.h"

#include "settings/KeySet.h"

namespace cantorel::test {

namespace {

// Packs a short message the way the backend records it: status in the low byte, then note, then
// velocity. For example, noteOn(43, 90) is 0x5A2B90.
uint32_t noteOn(int note, int velocity) { return 0x90u | note << 8 | velocity << 16; }
// Channel 0, velocity 0, compared with recorded words exactly.
uint32_t noteOff(int note) { return 0x80u | note << 8; }

} // namespace

class StepPlayersTest : public PlayerTest {
protected:
    // Copies every recorded short word in send order, whatever its status.
    std::vector<uint32_t> noteMessages() const
    {
        std::vector<uint32_t> words;
        for (uint32_t word : backend.shortWords())
            words.push_back(word);
        return words;
    }

    // Counts words whose status nibble is 0x80, note-offs on any channel.
    size_t noteOffCount() const
    {
        size_t count = 0;
        for (uint32_t word : backend.shortWords())
            count += (word & 0xF0) == 0x80;
        return count;
    }
};

TEST_F(StepPlayersTest, PauseDuringAStepLetsTheRestOfTheStepSoundAndLight)
{
    openExample();
    piano->onPlayClick();
    holdRealTicks();
    backend.clear();
    // The pause runs at the tick's first yield, after the tick has started.
    atNextYield([&] { piano->onPauseClick(); });
    piano->onRythmTimer();

    const std::vector<uint32_t> words = noteMessages();
    // The pause's note-offs come first, starting at note 1, then the three note-ons of step 1.
    ASSERT_EQ(words.size(), 99u + 3u) << "the pause's 99 note-offs, then the chord of step 1";
    EXPECT_EQ(words[0], noteOff(1));
    EXPECT_EQ(words[99], noteOn(43, 90));
    EXPECT_EQ(words[101], noteOn(50, 90));
    // Step 1's keys stay lit and the step still advanced, but the rhythm timer is stopped and Play
    // is enabled again.
    EXPECT_EQ(litNotes(), (std::vector<int>{43, 47, 50}));
    EXPECT_EQ(state.step, 1);
    EXPECT_FALSE(piano->Rythm->isActive());
    EXPECT_TRUE(piano->Play->isEnabled());
}

TEST_F(StepPlayersTest, ResetAfterTheStepMovedOnSendsTheRestOfTheStepToTheHeader)
{
    openExample();
    piano->onPlayClick();
    holdRealTicks();
    backend.clear();
    atNextYield([&] { piano->onStopperClick(); });
    piano->onRythmTimer(); // step 0 -> 1; the first yield is inside the chord

    EXPECT_EQ(noteMessages().size(), 99u) << "only the reset's note-offs: the header holds no notes";
    EXPECT_EQ(state.step, 0);
    EXPECT_TRUE(litNotes().empty());
    EXPECT_EQ(piano->Words->text(), QStringLiteral("CANTOREL"));
}

TEST_F(StepPlayersTest, ResetBeforeTheStepMovedOnPlaysStepOne)
{
    openExample();
    piano->onPlayClick();
    holdRealTicks();
    piano->onRythmTimer();
    piano->onRythmTimer(); // step 2
    backend.clear();
    atNextYield([&] { piano->onStopperClick(); });
    piano->onRythmTimer(); // the first yield is in releasing the keys of step 2, before the increment

    // The step ends at 1 and the last three words are step 1's chord.
    EXPECT_EQ(state.step, 1);
    const std::vector<uint32_t> words = noteMessages();
    ASSERT_GE(words.size(), 3u);
    EXPECT_EQ(std::vector<uint32_t>(words.end() - 3, words.end()),
              (std::vector<uint32_t>{noteOn(43, 90), noteOn(47, 90), noteOn(50, 90)}));
}

TEST_F(StepPlayersTest, SpeakerAccompanimentSoundsTheLastEntryForItsLength)
{
    state.speakerMode = kTrue;
    open(writeSong("speaker.ppr", "[0]\nTempo=500\nLength=4\n[1]\n1=60\n[2]\n1=48\n2=260\n[3]\n1=165\n[4]\n1=100\n"));
    piano->onPlayClick();
    holdRealTicks();
    speaker.clear();
    for (int tick = 1; tick <= 4; ++tick)
        piano->onSpkRythmTimer();

    using Kind = RecordingSpeaker::Kind;
    const auto& calls = speaker.calls();
    // One call per tick. Step 2 holds two entries and only its last, 260, decides the tone. Step
    // 4's entry, which lights nothing, gives Off.
    ASSERT_EQ(calls.size(), 4u);
    const std::vector<std::tuple<Kind, float, int32_t>> expected{
        {Kind::For, 262.0f, 800}, {Kind::For, 262.0f, 1800}, {Kind::For, 347.0f, 1325}, {Kind::Off, 0.0f, 0}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(calls[i].kind, std::get<0>(expected[i])) << i;
        EXPECT_EQ(calls[i].hz, std::get<1>(expected[i])) << i;
        EXPECT_EQ(calls[i].durationMs, std::get<2>(expected[i])) << i;
    }
    EXPECT_EQ(litNotes(), std::vector<int>{}) << "note 0 of step 4 lights nothing";
    EXPECT_TRUE(backend.shortWords().empty()) << "nothing goes to MIDI";
}

TEST_F(StepPlayersTest, SpeakerMelodyStopsTheToneAtEachMelodyNote)
{
    state.speakerMode = kTrue;
    open(writeSong("tune.ppr", "[0]\nTempo=400\nLength=3\nIntro=0\n[1]\nM=69\n[3]\nM=20\n"));
    piano->onTuneClick();
    holdRealTicks();
    speaker.clear();
    for (int tick = 1; tick <= 3; ++tick)
        piano->onPCSpkTimer();

    using Kind = RecordingSpeaker::Kind;
    const auto& calls = speaker.calls();
    // Five calls for three ticks: Off before step 1's tone, Off at the empty step 2, step 3's tone
    // at -1, then the end-of-song Off.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].kind, Kind::Off);
    EXPECT_EQ(calls[1].kind, Kind::For);
    EXPECT_EQ(calls[1].hz, 436.0f);
    EXPECT_EQ(calls[1].durationMs, 2000);
    EXPECT_EQ(calls[2].kind, Kind::Off);
    EXPECT_EQ(calls[3].hz, -1.0f) << "a note below the piano passes -1 on";
    EXPECT_EQ(calls[4].kind, Kind::Off) << "the end of the song silences the speaker";
}

TEST_F(StepPlayersTest, SpeakerStepsDoNothingOutsideTheSpeakerFamily)
{
    // A second window shares the fixture's state, MIDI and speaker but sits on a system built with
    // another argument; its speaker handlers must change nothing.
    FakeSystem otherFamily(2);
    AppContext other{state, midi, speaker, otherFamily, dialogs, QStringLiteral(CANTOREL_DATA_DIR)};
    Piano window(other);
    dialogs.answerOpenFile(QStringLiteral(CANTOREL_DATA_DIR "/songs/example.ppr"));
    window.onOpenerClick();
    window.onPlayClick();
    // With the rhythm timer stopped, only the speaker handlers could move the step.
    window.Rythm->stop();
    window.onSpkRythmTimer();
    window.onPCSpkTimer();
    EXPECT_EQ(state.step, 0);
    EXPECT_TRUE(speaker.calls().empty());
}

TEST_F(StepPlayersTest, TransposeFromTheSongKeyDialogAppliesFromTheNextStep)
{
    openExample();
    piano->showSongKeyDialog();
    KeySet& dialog = piano->songKeyDialog();
    EXPECT_EQ(dialog.OldKey->caption(), QStringLiteral("Original Key is G"));
    // A value of 3 transposes by three semitones: step 1's 43, 47 and 50 sound as 46, 50 and 53.
    dialog.KeyScroll->setValue(3);
    EXPECT_EQ(state.transpose, 0) << "moving the scroll bar changes nothing until OK";
    dialog.onKeyOkClick();
    EXPECT_EQ(state.transpose, 3);

    piano->onPlayClick();
    holdRealTicks();
    backend.clear();
    piano->onRythmTimer();
    EXPECT_EQ(backend.shortWords(), (std::vector<uint32_t>{noteOn(46, 90), noteOn(50, 90), noteOn(53, 90)}));
    EXPECT_EQ(litNotes(), (std::vector<int>{46, 50, 53}));
    piano->onRythmTimer();
    EXPECT_TRUE(litNotes().empty()) << "the next tick releases the transposed keys";
}

TEST_F(StepPlayersTest, MelodyReleasesOnlyValuesBelowOneHundredAndLeavesNoKeysLit)
{
    open(writeSong("held.ppr", "[0]\nLength=4\nIntro=0\n[1]\nM=164\n[2]\nM=60\n[3]\nM=62\n"));
    piano->onTuneClick();
    holdRealTicks();
    backend.clear();
    piano->onMelodyTimer();
    piano->onMelodyTimer();
    EXPECT_EQ(litNotes(), std::vector<int>{60}) << "the key of the previous melody note is at rest";
    piano->onMelodyTimer();
    // M=164 sounds note 64 and is never released. 60 is released before 62 sounds.
    EXPECT_EQ(noteMessages(), (std::vector<uint32_t>{noteOn(64, 120), noteOn(60, 120), noteOff(60), noteOn(62, 120)}))
        << "164 sounds note 64 and is never released by a later melody note";
    piano->onMelodyTimer();
    // One note-off for 60, plus 99 when the song ends.
    EXPECT_EQ(noteOffCount(), 1u + 99u) << "the end of the song silences everything";
    EXPECT_TRUE(litNotes().empty());
}

TEST_F(StepPlayersTest, ARepeatedLyricLineIsSelectedWhereItIsSung)
{
    open(writeSong("chorus.ppr", "[0]\nTitle=Chorus\nLines=3\nLength=5\n[Words]\n0=\n1=Sing it again\n2=A verse\n"
                                 "3=Sing it again\n[2]\nL=1\n[3]\nL=2\n[4]\nL=3\n[5]\n1=0\n"));
    piano->onPlayClick();
    holdRealTicks();
    const QString text = piano->Words->text();
    // The last occurrence is the one sung at step 4; selecting the first match would fail.
    const int second = static_cast<int>(text.lastIndexOf(QStringLiteral("Sing it again")));
    for (int tick = 1; tick <= 3; ++tick)
        piano->onRythmTimer();
    EXPECT_EQ(piano->Words->selectionStart(), second);
    // The selection includes the line's trailing carriage return.
    EXPECT_EQ(selectedText(), QStringLiteral("Sing it again\r"));
}

TEST_F(StepPlayersTest, ALyricEntryNamingNoLineLeavesTheSelection)
{
    // L=9 names no line of a one-line song, so step 2's selection stays.
    open(writeSong("lost.ppr", "[0]\nTitle=Lost\nLines=1\nLength=3\n[Words]\n1=Only line\n[2]\nL=1\n[3]\nL=9\n"));
    piano->onPlayClick();
    holdRealTicks();
    piano->onRythmTimer();
    EXPECT_EQ(selectedText(), QStringLiteral("Only line\r"));
    piano->onRythmTimer();
    EXPECT_EQ(selectedText(), QStringLiteral("Only line\r"));
}

TEST_F(StepPlayersTest, FasterAndSlowerRetimeAfterAOneSecondPause)
{
    open(writeSong("tempo.ppr", "[0]\nTempo=300\nLength=50\n"));
    piano->onPlayClick();
    SongPlayer& player = piano->player();

    // Here each faster click takes 15 ms off the interval, 300 to 285, and slower adds it back.
    // The timer stays stopped, with pausedTimer at 1, until restartSuspendedTimer.
    player.faster();
    EXPECT_FALSE(piano->Rythm->isActive()) << "the running timer stops for a second";
    EXPECT_EQ(player.pausedTimer(), 1);
    EXPECT_EQ(piano->Rythm->interval(), 285);
    player.restartSuspendedTimer();
    EXPECT_TRUE(piano->Rythm->isActive());
    EXPECT_EQ(player.pausedTimer(), 0);

    player.faster();
    player.restartSuspendedTimer();
    EXPECT_EQ(piano->Rythm->interval(), 270);
    player.slower();
    player.restartSuspendedTimer();
    // The slower click sets all four step timers, not only the running one.
    for (PreciseTimer* timer : {piano->Rythm, piano->Melody, piano->SpkRythm, piano->PCSpk})
        EXPECT_EQ(timer->interval(), 285);

    player.faster();
    player.faster();
    // Net three faster clicks give -45; the fourth click still changes the offset but not the
    // interval.
    EXPECT_EQ(state.tempoOffset, -45);
    EXPECT_EQ(piano->Rythm->interval(), 270) << "a second click within the second does not reload";
    player.restartSuspendedTimer();
    EXPECT_TRUE(piano->Rythm->isActive());
}

TEST_F(StepPlayersTest, PauseOrResetDuringTheTempoPauseCancelTheRestart)
{
    open(writeSong("tempo.ppr", "[0]\nTempo=300\nLength=50\n"));
    piano->onPlayClick();
    piano->player().faster();
    piano->onPauseClick();
    piano->player().restartSuspendedTimer();
    // A pause during the suspension leaves restartSuspendedTimer nothing to restart; a reset does
    // the same for the melody timer.
    EXPECT_FALSE(piano->Rythm->isActive());

    piano->onTuneClick();
    piano->player().slower();
    piano->onStopperClick();
    piano->player().restartSuspendedTimer();
    EXPECT_FALSE(piano->Melody->isActive());
}

TEST_F(StepPlayersTest, AnIntervalOfZeroOrBelowRunsAtTheShortestStep)
{
    // A song without a Tempo key opens at kShortestStepInterval.
    open(writeSong("notempo.ppr", "[0]\nLength=50\n"));
    EXPECT_EQ(piano->Rythm->interval(), SongPlayer::kShortestStepInterval);
    piano->onStopperClick();

    open(writeSong("fast.ppr", "[0]\nTempo=40\nLength=50\n"));
    piano->onPlayClick();
    piano->player().faster();
    piano->player().restartSuspendedTimer();
    // 40 less 15 is 25.
    EXPECT_EQ(piano->Rythm->interval(), 25);
    piano->player().faster();
    piano->player().restartSuspendedTimer();
    EXPECT_EQ(piano->Rythm->interval(), SongPlayer::kShortestStepInterval);
    EXPECT_TRUE(piano->Rythm->isActive());
}

TEST_F(StepPlayersTest, SpeakerSwitchMovesTheRunningSongAndBack)
{
    openExample();
    piano->onPlayClick();
    holdRealTicks();
    piano->onRythmTimer();
    backend.clear();
    // Switching stops the MIDI timer, starts the speaker timer and sends the 99 note-offs.
    piano->player().switchToSpeaker();
    EXPECT_FALSE(piano->Rythm->isActive());
    EXPECT_TRUE(piano->SpkRythm->isActive());
    EXPECT_EQ(noteOffCount(), 99u);
    holdRealTicks();
    speaker.clear();
    piano->onSpkRythmTimer();
    piano->onSpkRythmTimer();
    // One MIDI tick and two speaker ticks bring the step to 3.
    EXPECT_EQ(state.step, 3);
    ASSERT_FALSE(speaker.calls().empty());
    EXPECT_EQ(speaker.calls().back().hz, 291.0f) << "step 3's last entry, note 62";

    piano->player().switchToMidi();
    EXPECT_TRUE(piano->Rythm->isActive());
    EXPECT_FALSE(piano->SpkRythm->isActive());
    EXPECT_EQ(speaker.calls().back().kind, RecordingSpeaker::Kind::Off);
    // Switching back keeps the step and ends with the speaker turned off.
    EXPECT_EQ(state.step, 3);
}

} // namespace cantorel::test
