#include "tests/player/PlayerFixture.h"

#include "files/SongFile.h"

#include <QDir>

#include <set>

namespace cantorel::test {

// Every song that comes with the program, played to its end by the accompaniment and by the
// melody: the song ends on its last step,
// and no note is left sounding.
TEST_F(PlayerTest, EveryInstalledSongPlaysToItsEnd)
{
    const QDir songs(QStringLiteral(CANTOREL_DATA_DIR "/songs"));
    const QStringList names = songs.entryList({QStringLiteral("*.ppr")}, QDir::Files);
    ASSERT_GE(names.size(), 4);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const std::string path = songs.filePath(name).toStdString();
        const int16_t length = song::readLength(path);
        ASSERT_GT(length, 0);

        for (bool melodyOnly : {false, true}) {
            backend.clear();
            open(path);
            melodyOnly ? piano->onTuneClick() : piano->onPlayClick();
            holdRealTicks();
            std::set<int> sounding;
            int ticks = 0;
            while (!piano->Opener->isEnabled() && ticks <= length) {
                melodyOnly ? piano->onMelodyTimer() : piano->onRythmTimer();
                ++ticks;
            }
            EXPECT_TRUE(piano->Opener->isEnabled()) << "the song ends";
            EXPECT_EQ(state.step, 0);
            for (uint32_t word : backend.shortWords()) {
                const int note = (word >> 8) & 0x7F;
                if ((word & 0xF0) == 0x90)
                    sounding.insert(note);
                else if ((word & 0xF0) == 0x80)
                    sounding.erase(note);
            }
            EXPECT_TRUE(sounding.empty()) << (melodyOnly ? "MELODY" : "PLAY") << " leaves notes sounding";
            EXPECT_TRUE(litNotes().empty());
        }
    }
}

} // namespace cantorel::test
