#pragma once

#include "app/AppContext.h"
#include "platform/RecordingMidiBackend.h"
#include "platform/RecordingSpeaker.h"
#include "sound/MidiPort.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/ScriptedDialogs.h"

#include <utility>

namespace cantorel::test {

/// Whether the context starts with the device open at velocity 120, as after the program's
/// start-up, or with the state all zero, as at process start.
enum class StartState { DeviceOpen, ProcessStart };

/// What the windows share, with a recording speaker, a fake system and scripted dialogs, and a
/// MIDI backend of the caller's choice.
template <typename Backend = RecordingMidiBackend>
struct TestContext {
    explicit TestContext(QString programFolder = {}, StartState start = StartState::DeviceOpen)
        : context{state, midi, speaker, system, dialogs, std::move(programFolder)}
    {
        if (start == StartState::ProcessStart)
            return;
        state.velocity = 120;
        midi.openDevice(kMidiMapper);
    }

    PlayerState state;
    Backend backend;
    MidiPort midi{state, backend};
    RecordingSpeaker speaker;
    FakeSystem system;
    ScriptedDialogs dialogs;
    AppContext context;
};

} // namespace cantorel::test
