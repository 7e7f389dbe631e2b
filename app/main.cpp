#include "app/AppContext.h"
#include "app/Piano.h"
#include "app/PlayerState.h"
#include "platform/QtDialogs.h"
#include "platform/SquareWaveSpeaker.h"
#include "platform/SystemMidiBackend.h"
#include "platform/LinuxSystemServices.h"
#include "sound/MidiPort.h"

#include <QApplication>
#include <QProcess>

using namespace cantorel;

namespace {

const QString kProgramTitle = QStringLiteral("Cantorel");
// The desktop's sound settings stand for the control panel's MIDI page.
const QString kSoundSettings = QStringLiteral("pavucontrol");
const QString kOpenFailureEnd = QStringLiteral(
    ", the devices may be in use, not working, or not present. Click YES to view Control Panel, Multimedia, MIDI "
    "settings, click NO to continue, using internal PC speaker for melody only.");

} // namespace

// Until the opening screen exists, the program starts straight into the Piano window, playing
// through the built-in synthesizer, or through the speaker when the synthesizer cannot be opened.
int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    application.setApplicationName(kProgramTitle);

    PlayerState state;
    SystemMidiBackend backend;
    MidiPort midi(state, backend);
    SquareWaveSpeaker speaker;
    LinuxSystemServices system;
    QtDialogs dialogs;
    AppContext context{state, midi, speaker, system, dialogs, QCoreApplication::applicationDirPath()};

    state.channel = 0;
    state.testBase = 60;
    state.velocity = 127;
    state.deviceId = kMidiMapper;
    midi.openDevice(state.deviceId);
    if (state.midiResult != mmresult::kNoError) {
        const QString text = QStringLiteral("Couldn't open MIDI, Return Code ") + QString::number(state.midiResult)
            + kOpenFailureEnd;
        if (dialogs.messageBox(text, kProgramTitle, MessageButtons::YesNo) == MessageAnswer::Yes) {
            if (!QProcess::startDetached(kSoundSettings, {}))
                dialogs.messageBox(QStringLiteral("Couldn't start ") + kSoundSettings, kProgramTitle, MessageButtons::Ok);
            midi.closeDevice();
            return 0;
        }
        state.speakerMode = kTrue;
        midi.allNotesOff();
    } else {
        midi.programChange(0, state.channel);
    }

    // EXIT closes the Piano window, the last window of the program, and so ends the run.
    Piano piano(context);
    piano.showFullScreen();
    const int result = application.exec();

    speaker.toneOff();
    midi.closeDevice();
    return result;
}
