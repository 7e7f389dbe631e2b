/*
 * Drives the Piano window's transport through Open, PLAY, MELODY, PAUSE and RESET. After each step
 * it checks which buttons are enabled and which step timer is running. Each Expected row gives one
 * flag per button and the name of the single timer that should run. runningTimer joins every
 * active timer with '+', so a second timer running beside the expected one fails the row. Further
 * tests cover the end of the song, failed opens, where PAUSE leaves the step, which lyric line
 * PLAY selects, the step MELODY starts from, and what RESET clears.
 */
#include "tests/player/PlayerFixture.h"

namespace cantorel::test {

namespace {

// One row of the state table: the enabled flag of Open, PLAY, MELODY, PAUSE and RESET in that
// order, then the name of the step timer expected to run.
struct Expected {
    const char* state;
    bool open, play, melody, pause, reset;
    const char* runningTimer; // "" for none
};

} // namespace

class TransportTest : public PlayerTest {
protected:
    // Checks the four step timers in the fixed order below and joins the names of the active ones
    // with '+'. It returns an empty string when none runs.
    std::string runningTimer() const
    {
        std::string running;
        const std::pair<const char*, PreciseTimer*> timers[] = {
            {"Rythm", piano->Rythm}, {"Melody", piano->Melody}, {"SpkRythm", piano->SpkRythm}, {"PCSpk", piano->PCSpk}};
        for (const auto& [name, timer] : timers)
            if (timer->isActive())
                running += running.empty() ? name : std::string("+") + name;
        return running;
    }

    // Key and Exit are expected to be enabled in every state, so they are checked here rather than
    // in each row.
    void expectState(const Expected& e)
    {
        SCOPED_TRACE(e.state);
        EXPECT_EQ(piano->Opener->isEnabled(), e.open);
        EXPECT_EQ(piano->Play->isEnabled(), e.play);
        EXPECT_EQ(piano->Tune->isEnabled(), e.melody);
        EXPECT_EQ(piano->Pause->isEnabled(), e.pause);
        EXPECT_EQ(piano->Stopper->isEnabled(), e.reset);
        EXPECT_EQ(runningTimer(), e.runningTimer);
        EXPECT_TRUE(piano->Key->isEnabled());
        EXPECT_TRUE(piano->Exiter->isEnabled());
    }
};

TEST_F(TransportTest, StatesAndTheirEnabledLabels)
{
    const Expected idle{"Idle", true, false, false, false, false, ""};
    const Expected loaded{"Loaded", false, true, true, false, true, ""};
    const Expected playing{"Playing", false, false, false, true, true, "Rythm"};
    const Expected melodyPlaying{"MelodyPlaying", false, false, false, true, true, "Melody"};
    const Expected paused{"Paused", false, true, true, false, true, ""};

    // The fixture starts with no song open, and that must already look like Idle.
    expectState(idle);
    openExample();
    expectState(loaded);
    piano->onPlayClick();
    expectState(playing);
    piano->onPauseClick();
    expectState(paused);
    piano->onTuneClick();
    expectState(melodyPlaying);
    piano->onPauseClick();
    expectState(paused);
    piano->onStopperClick();
    expectState(idle);
    // After RESET the lyrics box shows the title text again.
    EXPECT_EQ(piano->Words->text(), QStringLiteral("CANTOREL"));

    openExample();
    piano->onTuneClick();
    expectState(melodyPlaying);
    piano->onStopperClick();
    expectState(idle);

    // With speaker mode on, PLAY and MELODY run SpkRythm and PCSpk instead of Rythm and Melody.
    state.speakerMode = kTrue;
    openExample();
    piano->onPlayClick();
    expectState({"Playing on the speaker", false, false, false, true, true, "SpkRythm"});
    piano->onPauseClick();
    piano->onTuneClick();
    expectState({"MelodyPlaying on the speaker", false, false, false, true, true, "PCSpk"});
}

TEST_F(TransportTest, TheLastStepReturnsToIdleWithOnlyOpenEnabled)
{
    openExample();
    piano->onPlayClick();
    holdRealTicks();
    // Six Rythm ticks reach the end of the example song: the window returns to Idle and the step
    // goes back to 0.
    for (int tick = 1; tick <= 6; ++tick)
        piano->onRythmTimer();
    expectState({"Idle after the song", true, false, false, false, false, ""});
    EXPECT_EQ(state.step, 0);
}

TEST_F(TransportTest, OpenCancelledOrUnreadableReturnsToIdleAndKeepsTheFormerPath)
{
    openExample();
    const std::string former = state.songPath;
    piano->onStopperClick();

    // An empty path is what a cancelled open gives. The title stays fully selected, from 0 for its
    // 8 characters, and the former song path is kept.
    open("");
    expectState({"Idle after a cancel", true, false, false, false, false, ""});
    EXPECT_EQ(piano->Words->text(), QStringLiteral("CANTOREL"));
    EXPECT_EQ(piano->Words->selectionStart(), 0);
    EXPECT_EQ(piano->Words->selectionLength(), 8);
    EXPECT_EQ(state.songPath, former);

    open(folder.file("missing.ppr").string());
    expectState({"Idle after a missing file", true, false, false, false, false, ""});
    // folder.file("") names the folder itself, which cannot be read as a song.
    open(folder.file("").string());
    expectState({"Idle after a folder", true, false, false, false, false, ""});
}

TEST_F(TransportTest, AFileThatIsNotASongPlaysOneSilentTick)
{
    // The explicit length of 20 keeps the leading NUL byte and everything after it in the file.
    open(writeSong("noise.ppr", std::string("\x00\xFF\x01 not a song\n[[[=\n", 20)));
    EXPECT_EQ(piano->Words->text(), QStringLiteral("Untitled\r\n"));
    piano->onPlayClick();
    holdRealTicks();
    piano->onRythmTimer();
    EXPECT_TRUE(piano->Opener->isEnabled()) << "no Length: the song ends after its first tick";
    EXPECT_TRUE(backend.shortWords().empty());
}

TEST_F(TransportTest, PauseKeepsThePlaceAndPlayOrMelodyGoOn)
{
    openExample();
    piano->onPlayClick();
    holdRealTicks();
    piano->onRythmTimer();
    piano->onPauseClick();
    // One tick after PLAY leaves the song at step 1.
    EXPECT_EQ(state.step, 1);
    piano->onTuneClick();
    EXPECT_EQ(state.step, 2) << "paused before step 2: MELODY starts after the introduction";
    piano->onPauseClick();
    piano->onPlayClick();
    holdRealTicks();
    piano->onRythmTimer();
    // MELODY moved the step to 2 and PAUSE kept it there, so PLAY resumes from 2 and one tick
    // gives 3.
    EXPECT_EQ(state.step, 3);
}

TEST_F(TransportTest, PlaySelectsLineOneOnlyWhenLineZeroIsEmpty)
{
    open(writeSong("words.ppr", "[0]\nTitle=Song\nLines=1\nLength=4\n[Words]\n0=Sung at once\n1=Later\n"));
    piano->onPlayClick();
    EXPECT_EQ(selectedText(), QStringLiteral("Song\r"));

    piano->onStopperClick();
    openExample();
    piano->onPlayClick();
    EXPECT_EQ(selectedText(), QStringLiteral("First line of the song\r"));
}

TEST_F(TransportTest, MelodyWithoutIntroStartsAtStepMinusOne)
{
    // With no introduction, MELODY starts at -1. The first tick reaches step 0 and the second
    // sends step 1's M=60 as note-on 0x90, note 0x3C (60), velocity 0x78.
    open(writeSong("nointro.ppr", "[0]\nLength=3\n[1]\nM=60\n"));
    piano->onTuneClick();
    holdRealTicks();
    EXPECT_EQ(state.step, -1);
    piano->onMelodyTimer();
    EXPECT_EQ(state.step, 0);
    piano->onMelodyTimer();
    EXPECT_EQ(backend.shortWords(), std::vector<uint32_t>{0x783C90u});
}

TEST_F(TransportTest, ResetReturnsTransposeAndSongKeyToZeroButKeepsTheTempoOffset)
{
    openExample();
    // Both values are set straight in the state before PLAY. RESET must zero the transpose and
    // leave the tempo offset as it was.
    state.transpose = 3;
    state.tempoOffset = -30;
    piano->onPlayClick();
    piano->onStopperClick();
    EXPECT_EQ(state.transpose, 0);
    EXPECT_EQ(state.tempoOffset, -30);
    EXPECT_EQ(state.step, 0);
    EXPECT_EQ(state.lastChordStep, 0);
    // After RESET the song key dialog must exist, hidden, with its scroll back at 0.
    ASSERT_NE(piano->existingSongKeyDialog(), nullptr);
    EXPECT_EQ(piano->existingSongKeyDialog()->KeyScroll->value(), 0);
    EXPECT_FALSE(piano->existingSongKeyDialog()->isVisible());
}

} // namespace cantorel::test
