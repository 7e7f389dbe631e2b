/*
 * Golden-trace tests for the example song. Each test opens the song, starts PLAY or MELODY and
 * calls holdRealTicks. It then drives the step timer by direct calls and appends each tick's
 * output to a text trace. The finished trace is compared with a stored golden file.
 */
#include "tests/player/PlayerFixture.h"

namespace cantorel::test {

// The example song played through, tick by tick: what is sent, which keys are lit, which lyric
// line is selected.
TEST_F(PlayerTest, AccompanimentTraceOfTheExampleSong)
{
    openExample();
    piano->onPlayClick();
    holdRealTicks();
    std::string trace = "PLAY: selected \"" + selectedText().trimmed().toStdString() + "\"\n";
    // The example song ends on its sixth Rythm tick (see TransportTest), so this trace covers the
    // whole song, and the closing line records Rythm as off.
    for (int tick = 1; tick <= 6; ++tick)
        trace += traceTick(tick, [&] { piano->onRythmTimer(); });
    trace += "after: Rythm " + std::string(piano->Rythm->isActive() ? "on" : "off") + ", lyrics \""
             + piano->Words->text().toStdString() + "\"\n";
    expectGolden(trace, QStringLiteral("example-play.trace"));
}

TEST_F(PlayerTest, MelodyTraceOfTheExampleSong)
{
    openExample();
    piano->onTuneClick();
    holdRealTicks();
    EXPECT_EQ(state.step, 2) << "MELODY from the beginning starts after the introduction";
    std::string trace = "MELODY: selected \"" + selectedText().trimmed().toStdString() + "\"\n";
    for (int tick = 1; tick <= 4; ++tick)
        trace += traceTick(tick, [&] { piano->onMelodyTimer(); });
    trace += "after: Melody " + std::string(piano->Melody->isActive() ? "on" : "off") + ", lyrics \""
             + piano->Words->text().toStdString() + "\"\n";
    expectGolden(trace, QStringLiteral("example-melody.trace"));
}

} // namespace cantorel::test
