#pragma once

#include "platform/Dialogs.h"
#include "platform/SystemServices.h"
#include "sound/MidiPort.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace cantorel {

/// The title of the program's own message boxes.
inline const QString kProgramTitle = QStringLiteral("Cantorel");

/// The desktop's sound settings stand for the system's volume control and the multimedia control
/// panel; each page maps to a tab of pavucontrol.
enum class SoundSettingsPage {
    /// The volume control: pavucontrol's "Playback" tab, the volume of each program's sound.
    Volume,
    /// The control panel's MIDI page: the "Output Devices" tab, where the built-in synthesizer plays.
    MidiOutput,
    /// The control panel's audio page: the "Configuration" tab, the sound cards and their profiles.
    AudioDevices,
};

inline const QString kSoundSettingsProgram = QStringLiteral("pavucontrol");

/// The argument list that opens the sound settings at page.
QStringList soundSettingsArguments(SoundSettingsPage page);

/// Starts the sound settings at page without waiting; when they cannot be started, a message box
/// says so.
void startSoundSettings(SoundSettingsPage page, SystemServices& system, Dialogs& dialogs);

/// The first note of the test keyboard that a Test Range answer asks for: a number, rounded to a
/// whole one with halves to the even neighbour, from 0 to 111. Nothing for any other answer.
std::optional<int16_t> testBaseFromAnswer(const QString& answer);

/// Sends the system-exclusive reset of kind (0 General MIDI, 1 GS, 2 XG); a failed step is shown
/// in a message box with its code.
void sendReset(int16_t kind, MidiPort& midi, Dialogs& dialogs);

} // namespace cantorel
