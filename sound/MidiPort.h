#pragma once

#include "app/PlayerState.h"
#include "platform/MidiBackend.h"

#include <cstdint>
#include <span>
#include <string>

namespace cantorel {

/// The program's only way to the MIDI output device. It keeps no state of its own: the handle, the
/// last result, the channel, the velocity and the test keyboard's base note live in PlayerState.
class MidiPort {
public:
    MidiPort(PlayerState& state, MidiBackend& backend);

    /// Closes the current handle, then opens device id; the result goes to state.midiResult.
    void openDevice(int32_t id);
    void closeDevice();

    /// Notes of 0 and below send nothing.
    void noteOn(int16_t note);
    void noteOff(int16_t note);
    /// A key of the test keyboard, 0 to 11 above state.testBase; -1 sends nothing.
    void testNoteOn(int16_t keyIndex);
    void testNoteOff(int16_t keyIndex);
    void programChange(int16_t program, int16_t channel);
    void controlChange(int16_t controller, int16_t value, int16_t channel);
    void pitchBend(int16_t first, int16_t second, int16_t channel);
    /// Note-off for notes 1 to 99 on the current channel.
    void allNotesOff();

    /// Sends one whole system-exclusive message (F0 to F7) after resetting the device. Returns the
    /// text to show the user when a step failed (the step's message and the code), else "".
    std::string sendSysEx(std::span<const uint8_t> bytes);

    MidiBackend& backend() { return backend_; }

    /// The packed word of a short message, added without masking as the device expects.
    static uint32_t messageWord(int16_t status, int16_t data1, int16_t data2);

private:
    void sendShort(int16_t status, int16_t data1, int16_t data2);

    PlayerState& state_;
    MidiBackend& backend_;
};

} // namespace cantorel
