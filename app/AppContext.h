#pragma once

#include "app/PlayerState.h"
#include "platform/Dialogs.h"
#include "platform/SystemServices.h"
#include "sound/MidiPort.h"
#include "sound/ToneSpeaker.h"

#include <QString>

namespace cantorel {

/// What the windows share, owned by main and handed to each window by reference.
struct AppContext {
    PlayerState& state;
    MidiPort& midi;
    ToneSpeaker& speaker;
    SystemServices& system;
    Dialogs& dialogs;
    /// Where the installation files lie: the executable's folder in a build, the installed data
    /// folder in an installed copy.
    QString programFolder;
    /// Where KeyMap.ini is kept when not in the program folder (an installed copy); "" for the
    /// program folder.
    QString keyMapFolder = {};
};

} // namespace cantorel
