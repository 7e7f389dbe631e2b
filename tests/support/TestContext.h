#pragma once

#include "app/AppContext.h"
#include "platform/RecordingMidiBackend.h"
#include "platform/RecordingSpeaker.h"
#include "sound/MidiPort.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/ScriptedDialogs.h"

#include <utility>

namespace cantorel::test {

/// What the windows share, with a recording speaker, a fake system and scripted dialogs, and a
/// MIDI backend of the caller's choice, opened at velocity 120.
template <typename Backend = RecordingMidiBackend>
struct TestContext {
    explicit TestContext(QString programFolder = {})
        : context{state, midi, speaker, system, dialogs, std::move(programFolder)}
    {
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
