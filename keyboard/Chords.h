#pragma once

#include "app/PlayerState.h"
#include "keyboard/KeyMapFile.h"
#include "player/PlayerViews.h"
#include "sound/MidiPort.h"
#include "sound/ToneSpeaker.h"

#include <cstdint>
#include <string>

namespace cantorel {

/// How a window sounds the chords of its keys.
enum class ChordOutput {
    FollowSpeakerMode, // the Piano window: MIDI, or slot 1 on the speaker in speaker mode
    Midi,              // the KeyMap window: always MIDI
};

/// The chords that the computer keys play on one window: the key map file read at every press
/// and release, the notes sent and lit on that window's piano. The table of held keys is shared by
/// the windows through PlayerState, so auto-repeat of a held key plays nothing.
class Chords {
public:
    Chords(PlayerState& state, MidiPort& midi, ToneSpeaker& speaker, KeyMapFile file, KeyLights& lights,
           ChordOutput output);

    /// A key code from a key press; codes outside 0 to 222 are ignored.
    void keyDown(int keyCode);
    void keyUp(int keyCode);
    /// Releases every key still marked held, as its key release would: for a window that stops
    /// being the active one and so will not see those releases.
    void releaseHeldKeys();

    /// Sounds and lights slots 1 to 8 of keyName; the empty name plays nothing.
    void chordOn(const std::string& keyName);
    void chordOff(const std::string& keyName);
    /// Slot 1 of keyName on the speaker.
    void speakerChordOn(const std::string& keyName);
    void speakerChordOff(const std::string& keyName);

    const KeyMapFile& file() const { return file_; }

private:
    bool speakerPlays() const;

    PlayerState& state_;
    MidiPort& midi_;
    ToneSpeaker& speaker_;
    KeyMapFile file_;
    KeyLights& lights_;
    ChordOutput output_;
};

} // namespace cantorel
