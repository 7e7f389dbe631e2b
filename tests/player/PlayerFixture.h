#pragma once

#include "sound/Tables.h"
#include "tests/windows/WindowFixture.h"

#include <QFile>
#include <QTimer>

#include <functional>
#include <sstream>

namespace cantorel::test {

/// The Piano window with a song open; ticks are driven by hand, one handler call per tick.
class PlayerTest : public PianoWindowTest {
protected:
    void open(const std::string& path)
    {
        dialogs.answerOpenFile(QString::fromStdString(path));
        piano->onOpenerClick();
    }

    void openExample() { open(std::string(CANTOREL_DATA_DIR) + "/songs/example.ppr"); }

    /// Keeps the running step timers from ticking by themselves while a test drives the ticks:
    /// they stay enabled, at an interval no test reaches.
    void holdRealTicks()
    {
        for (PreciseTimer* timer : {piano->Rythm, piano->Melody, piano->SpkRythm, piano->PCSpk})
            if (timer->isActive())
                timer->start(24 * 60 * 60 * 1000);
    }

    /// Runs fn at the first yield to the event loop inside the next tick.
    static void atNextYield(std::function<void()> fn) { QTimer::singleShot(0, std::move(fn)); }

    /// The notes whose on-screen keys show pressed, rising.
    std::vector<int> litNotes()
    {
        std::vector<int> notes;
        const int restingBlack = qRound(state.blackKeyHeight / 15.0f);
        for (int note = 29; note <= 88; ++note) {
            const int index = noteToKeyIndex(static_cast<int16_t>(note));
            Label& key = piano->keyboard().key(index);
            if (index < OnScreenPiano::kWhiteKeys ? key.borderStyle() == 1 : key.height() < restingBlack)
                notes.push_back(note);
        }
        return notes;
    }

    QString selectedText() const
    {
        return piano->Words->text().mid(piano->Words->selectionStart(), piano->Words->selectionLength());
    }

    /// The bytes of the MIDI messages sent since message index from, one message a line.
    std::string messagesSince(size_t from) const
    {
        std::ostringstream out;
        const auto& messages = backend.messages();
        for (size_t i = from; i < messages.size(); ++i) {
            const auto& message = messages[i];
            char text[16];
            if (message.kind == RecordingMidiBackend::Kind::Short) {
                const uint32_t w = message.word;
                const bool oneDataByte = (w & 0xF0) == 0xC0 || (w & 0xF0) == 0xD0;
                if (oneDataByte)
                    std::snprintf(text, sizeof text, "%02X %02X", w & 0xFF, (w >> 8) & 0xFF);
                else
                    std::snprintf(text, sizeof text, "%02X %02X %02X", w & 0xFF, (w >> 8) & 0xFF, (w >> 16) & 0xFF);
                out << "    " << text << "\n";
            }
        }
        return out.str();
    }

    /// One tick: what was sent, the keys lit afterwards, the velocity and the selected line.
    std::string traceTick(int tick, const std::function<void()>& runTick)
    {
        const int16_t before = state.step;
        const size_t from = backend.messages().size();
        runTick();
        std::ostringstream out;
        out << "tick " << tick << ": step " << before << " -> " << state.step << ", velocity " << state.velocity
            << ", first line " << piano->Words->firstVisibleLine() << ", selected \""
            << selectedText().trimmed().toStdString() << "\"\n  lit:";
        for (int note : litNotes())
            out << " " << note;
        out << "\n  sent:\n" << messagesSince(from);
        return out.str();
    }

    /// The trace compared with a committed file; CANTOREL_UPDATE_GOLDEN=1 writes the file instead.
    static void expectGolden(const std::string& trace, const QString& name)
    {
        const QString path = QStringLiteral(CANTOREL_GOLDEN_DIR "/") + name;
        QFile file(path);
        if (qEnvironmentVariableIntValue("CANTOREL_UPDATE_GOLDEN") == 1) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray::fromStdString(trace));
            return;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(trace, file.readAll().toStdString()) << "trace differs from " << path.toStdString();
    }
};

} // namespace cantorel::test
