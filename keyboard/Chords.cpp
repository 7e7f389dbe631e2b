/*
 * Plays the chords that computer keys stand for. keyDown and keyUp check the code's range and the
 * shared held flag, then turn the code into a key name. They send it either to the MIDI path,
 * which sounds every playable slot, or to the speaker path, which sounds slot 1 only; speakerPlays
 * chooses between them. Each press and each release reads the key map file again, so a slot
 * changed while a key is held changes which note is released. Every sounded note is also lit on
 * the window's piano through KeyLights.
 */
#include "keyboard/Chords.h"

#include "sound/Tables.h"

#include <utility>

namespace cantorel {

namespace {

bool hasHeldFlag(int keyCode)
{
    // The code indexes the held table, which has kKeyCodeCount entries. The -1 of a key with no
    // code, and any code past the table, do nothing.
    return keyCode >= 0 && keyCode < kKeyCodeCount;
}

// A hand-edited map may hold any number; one above the MIDI range would spill into the status
// byte of the message, so it sounds nothing (it has no on-screen key to light either).
bool playable(int16_t note)
{
    // -1 marks an empty slot.
    return note != -1 && note <= 127;
}

} // namespace

Chords::Chords(PlayerState& state, MidiPort& midi, ToneSpeaker& speaker, KeyMapFile file, KeyLights& lights,
               ChordOutput output)
    : state_(state)
    , midi_(midi)
    , speaker_(speaker)
    , file_(std::move(file))
    , lights_(lights)
    , output_(output)
{
}

bool Chords::speakerPlays() const
{
    // A window made with ChordOutput::Midi never switches to the speaker, whatever the mode.
    return output_ == ChordOutput::FollowSpeakerMode && state_.speakerMode != kFalse;
}

void Chords::keyDown(int keyCode)
{
    if (!hasHeldFlag(keyCode))
        return;
    Flag& held = state_.keyDown[static_cast<size_t>(keyCode)];
    // A repeated press of a key not yet released returns here, so auto-repeat does not play the
    // chord again.
    if (held != kFalse)
        return;
    held = kTrue;
    const std::string name = keyCodeToKeyName(static_cast<int16_t>(keyCode));
    if (speakerPlays())
        speakerChordOn(name);
    else
        chordOn(name);
}

void Chords::keyUp(int keyCode)
{
    if (!hasHeldFlag(keyCode))
        return;
    // The flag is cleared and the notes are released even if the key was not marked held.
    state_.keyDown[static_cast<size_t>(keyCode)] = kFalse;
    const std::string name = keyCodeToKeyName(static_cast<int16_t>(keyCode));
    if (speakerPlays())
        speakerChordOff(name);
    else
        chordOff(name);
}

void Chords::releaseHeldKeys()
{
    for (int keyCode = 0; keyCode < kKeyCodeCount; ++keyCode) {
        // Goes through keyUp, so each release takes the same speaker or MIDI path that a real key
        // release would.
        if (state_.keyDown[static_cast<size_t>(keyCode)] != kFalse)
            keyUp(keyCode);
    }
}

void Chords::chordOn(const std::string& keyName)
{
    // Codes without a key name give the empty name.
    if (keyName.empty())
        return;
    for (int slot = 1; slot <= KeyMapFile::kSlots; ++slot) {
        const int16_t note = file_.readSlot(keyName, slot);
        if (!playable(note))
            continue;
        midi_.noteOn(note);
        lights_.lightKey(note);
    }
}

void Chords::chordOff(const std::string& keyName)
{
    for (int slot = 1; slot <= KeyMapFile::kSlots; ++slot) {
        const int16_t note = file_.readSlot(keyName, slot);
        if (!playable(note))
            continue;
        midi_.noteOff(note);
        lights_.unlightKey(note);
    }
}

void Chords::speakerChordOn(const std::string& keyName)
{
    const int16_t note = file_.readSlot(keyName, 1);
    // A note the speaker cannot play, whose frequency is -1, neither sounds nor lights.
    if (note == -1 || noteToSpeakerHz(note) == -1)
        return;
    speaker_.toneOn(noteToSpeakerHz(note));
    lights_.lightKey(note);
}

void Chords::speakerChordOff(const std::string& keyName)
{
    const int16_t note = file_.readSlot(keyName, 1);
    if (note == -1)
        return;
    // toneOff stops whatever tone is sounding; it takes no note, and only the light is specific to
    // the key.
    speaker_.toneOff();
    lights_.unlightKey(note);
}

} // namespace cantorel
