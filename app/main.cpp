#include "app/AppContext.h"
#include "app/Piano.h"
#include "app/PlayerState.h"
#include "keyboard/KeyMap.h"
#include "platform/LinuxSystemServices.h"
#include "platform/QtDialogs.h"
#include "platform/SquareWaveSpeaker.h"
#include "platform/SystemMidiBackend.h"
#include "settings/Settings.h"
#include "settings/SettingsActions.h"
#include "sound/MidiPort.h"

#include <QApplication>

#include <memory>

using namespace cantorel;

// Until the opening screen exists, the program starts straight into the Piano window once the
// hidden Settings window has chosen the built-in synthesizer, or the speaker when it cannot open.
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

    Piano piano(context);
    Settings settings(context, piano);
    settings.startUp();
    // The key map editor is made at its first use and only hidden afterwards.
    std::unique_ptr<KeyMap> keyMap;
    QObject::connect(&settings, &Settings::keyMapRequested, [&] {
        if (!keyMap)
            keyMap = std::make_unique<KeyMap>(context);
        keyMap->showEditor();
    });

    // EXIT closes the Piano window and so ends the run; the Settings window never keeps it going.
    piano.showFullScreen();
    const int result = application.exec();

    speaker.toneOff();
    midi.closeDevice();
    return result;
}
