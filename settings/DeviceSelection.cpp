/*
 * Opens the MIDI device chosen in the settings. If the open fails, it asks the user what to do;
 * the answer and the system family decide between ending the process and going on with the
 * speaker.
 */
#include "settings/DeviceSelection.h"

#include "app/System.h"
#include "settings/SettingsActions.h"

namespace cantorel {

namespace {

// The two endings differ only in what NO does: go on with the speaker, or end the program.
const QString kSpeakerFallbackEnd = QStringLiteral(
    ", the devices may be in use, not working, or not present. Click YES to view Control Panel, Multimedia, MIDI "
    "settings, click NO to continue, using internal PC speaker for melody only.");
const QString kProgramEnd = QStringLiteral(
    ", the devices may be in use, not working, or not present. Click YES to view Control Panel, Multimedia, MIDI "
    "settings, click NO to end program.");

constexpr int kExitAfterFailedOpen = 0;

} // namespace

QString openFailureText(MmResult code, int16_t family)
{
    // A failed open with code 2 on family 1 reads "Couldn't open MIDI, Return Code 2" followed by
    // the speaker ending.
    return QStringLiteral("Couldn't open MIDI, Return Code ") + QString::number(code)
        + (family == 1 ? kSpeakerFallbackEnd : kProgramEnd);
}

DeviceOpen openSelectedDevice(int32_t deviceId, PlayerState& state, MidiPort& midi, Dialogs& dialogs,
                              SystemServices& system, Flag& midiFailed)
{
    // The id is recorded before the open, so it stays in the state even when the open fails.
    state.deviceId = deviceId;
    midi.openDevice(state.deviceId);
    // openDevice reports its result through state.midiResult, not through a return value.
    if (state.midiResult == mmresult::kNoError)
        return DeviceOpen::Opened;

    midiFailed = kTrue;
    const int16_t family = windowsFamily(state, system);
    const MessageAnswer answer =
        dialogs.messageBox(openFailureText(state.midiResult, family), kProgramTitle, MessageButtons::YesNo);
    if (answer == MessageAnswer::Yes) {
        startSoundSettings(SoundSettingsPage::MidiOutput, system, dialogs);
        midi.closeDevice();
        // The device is closed before the process ends, so it is not left open.
        system.endProcess(kExitAfterFailedOpen);
        return DeviceOpen::ProcessEnded;
    }
    // A No answer ends the process on any family except 1.
    if (windowsFamily(state, system) != 1) {
        system.endProcess(kExitAfterFailedOpen);
        return DeviceOpen::ProcessEnded;
    }
    return DeviceOpen::SpeakerFallback;
}

} // namespace cantorel
