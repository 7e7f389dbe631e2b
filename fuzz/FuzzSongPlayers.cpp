// A song file of arbitrary bytes opened in the Piano window (offscreen, recording outputs) and
// played through each of the four step players for a bounded number of ticks.

#include "app/AppContext.h"
#include "app/Piano.h"
#include "fuzz/FuzzInput.h"
#include "platform/RecordingMidiBackend.h"
#include "platform/RecordingSpeaker.h"
#include "sound/MidiPort.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>

#include <memory>

namespace {

constexpr int kTicksPerPlayer = 200;

void ensureApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz-song-players";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

/// Ticks the timer as it would tick by itself, as long as it runs; the real timers are held back.
void tick(cantorel::Piano& piano, cantorel::PreciseTimer* timer, void (cantorel::Piano::*handler)())
{
    for (int i = 0; i < kTicksPerPlayer && timer->isActive(); ++i) {
        timer->start(24 * 60 * 60 * 1000);
        (piano.*handler)();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace cantorel;
    ensureApplication();
    const std::string path = fuzz::writeScratchFile("song.ppr", std::string_view(reinterpret_cast<const char*>(data), size));

    PlayerState state;
    state.velocity = 120;
    RecordingMidiBackend backend;
    MidiPort midi{state, backend};
    midi.openDevice(kMidiMapper);
    RecordingSpeaker speaker;
    test::FakeSystem system;
    test::ScriptedDialogs dialogs;
    AppContext context{state, midi, speaker, system, dialogs, QString::fromStdString(fuzz::scratchFolder().string())};
    auto piano = std::make_unique<Piano>(context);

    const auto open = [&] {
        dialogs.answerOpenFile(QString::fromStdString(path));
        piano->onOpenerClick();
    };
    open();
    piano->onPlayClick();
    tick(*piano, piano->Rythm, &Piano::onRythmTimer);
    piano->onStopperClick();
    piano->onTuneClick();
    tick(*piano, piano->Melody, &Piano::onMelodyTimer);
    piano->onStopperClick();

    piano->player().switchToSpeaker();
    open();
    piano->onPlayClick();
    tick(*piano, piano->SpkRythm, &Piano::onSpkRythmTimer);
    piano->onStopperClick();
    piano->onTuneClick();
    tick(*piano, piano->PCSpk, &Piano::onPCSpkTimer);
    piano->onStopperClick();
    piano->player().switchToMidi();
    return 0;
}
