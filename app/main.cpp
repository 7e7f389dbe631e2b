#include "app/AppContext.h"
#include "app/AppWindows.h"
#include "app/InstallLayout.h"
#include "app/PlayerState.h"
#include "platform/LinuxSystemServices.h"
#include "platform/QtCursorSprites.h"
#include "platform/QtDialogs.h"
#include "platform/RuntimeFolder.h"
#include "platform/SquareWaveSpeaker.h"
#include "platform/SystemMidiBackend.h"
#include "settings/SettingsActions.h"
#include "sound/MidiPort.h"

#include <QApplication>
#include <QIcon>

using namespace cantorel;

// The program runs until its exit screen ends the process; closing a window never quits it.
int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    application.setApplicationName(kProgramTitle);
    application.setQuitOnLastWindowClosed(false);

    PlayerState state;
    SystemMidiBackend backend;
    MidiPort midi(state, backend);
    SquareWaveSpeaker speaker;
    LinuxSystemServices system;
    QtDialogs dialogs;
    const InstallLayout layout = installLayoutOf(QCoreApplication::applicationDirPath());
    // The desktop shows this icon for every window and matches them to the installed entry.
    application.setWindowIcon(QIcon(layout.programFolder + QStringLiteral("/pictures/Cantorel.png")));
    QGuiApplication::setDesktopFileName(QStringLiteral("cantorel"));
    AppContext context{state, midi, speaker, system, dialogs, layout.programFolder, layout.keyMapFolder};
    QtCursorSprites sprites(privateRuntimeFolder());

    AppWindows windows(context, sprites);
    windows.start();
    return application.exec();
}
