#pragma once

#include "settings/Settings.h"
#include "tests/windows/WindowFixture.h"

#include <memory>

namespace cantorel::test {

/// The Settings window beside the Piano window, with two output ports besides the built-in
/// synthesizer, after the window's start-up; what start-up sent and asked is cleared.
class SettingsTest : public ::testing::Test {
protected:
    explicit SettingsTest(uint32_t family = 1)
        : system(family)
    {
    }

    void SetUp() override
    {
        piano = std::make_unique<Piano>(context);
        settings = std::make_unique<Settings>(context, [this]() -> Piano& { return *piano; });
        settings->startUp();
        backend.clear();
        dialogs.clear();
        speaker.clear();
    }

    /// Short message word of a status and its data bytes.
    static uint32_t word(uint32_t status, uint32_t data1, uint32_t data2 = 0)
    {
        return status | (data1 << 8) | (data2 << 16);
    }

    PlayerState state;
    RecordingMidiBackend backend{{"Synth A", "USB & Keys"}};
    MidiPort midi{state, backend};
    RecordingSpeaker speaker;
    FakeSystem system;
    ScriptedDialogs dialogs;
    AppContext context{state, midi, speaker, system, dialogs, QStringLiteral(CANTOREL_DATA_DIR)};
    std::unique_ptr<Piano> piano;
    std::unique_ptr<Settings> settings;
};

} // namespace cantorel::test
