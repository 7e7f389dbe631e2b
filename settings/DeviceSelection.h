#pragma once

#include "app/PlayerState.h"
#include "platform/Dialogs.h"
#include "platform/SystemServices.h"
#include "sound/MidiPort.h"

#include <QString>

#include <cstdint>

namespace cantorel {

/// What a device selection came to.
enum class DeviceOpen {
    /// The device is open; the Settings window finishes the selection.
    Opened,
    /// The open failed and the user goes on with the PC speaker (family 1 only).
    SpeakerFallback,
    /// The open failed and the process was ended.
    ProcessEnded,
};

/// The failure dialog's text for an open that returned code, on system family `family`.
QString openFailureText(MmResult code, int16_t family);

/// Makes deviceId the device in use and opens it. When the open fails, sets midiFailed and asks
/// the user: Yes starts the desktop's sound settings at their output page, closes the device and
/// ends the process; No ends the process too, except on family 1, where the program goes on with
/// the speaker (the caller makes that switch).
DeviceOpen openSelectedDevice(int32_t deviceId, PlayerState& state, MidiPort& midi, Dialogs& dialogs,
                              SystemServices& system, Flag& midiFailed);

} // namespace cantorel
