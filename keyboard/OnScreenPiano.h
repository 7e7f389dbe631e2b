#pragma once

#include "app/PlayerState.h"
#include "app/controls/Label.h"
#include "player/PlayerViews.h"
#include "sound/MidiPort.h"
#include "sound/ToneSpeaker.h"

#include <QWidget>

#include <array>
#include <cstdint>

namespace cantorel {

/// The 60-key piano, notes 29 to 88, along the lower part of a window: WhiteKey(0..34) and
/// BlackKey(35..59), indexed by key index. It shows pressed keys and plays a key pressed with any
/// mouse button through MIDI or the speaker.
class OnScreenPiano final : public KeyLights {
public:
    /// The windows with a piano differ in where the keys stand and in what a mouse release sends.
    enum class Host {
        Piano,  // top at 0.7 of the height; the release sends what the output mode calls for
        KeyMap, // top at 0.73; the release sends both the note-off and the speaker's silence
    };

    static constexpr int kWhiteKeys = 35;
    static constexpr int kKeys = 60;

    OnScreenPiano(QWidget& window, Host host, PlayerState& state, MidiPort& midi, ToneSpeaker& speaker);

    /// Sizes the window to the screen, then places and shows the keys.
    void layoutKeyboard();

    void lightKey(int16_t note) override;
    void unlightKey(int16_t note) override;
    void clearKeyLights() override;

    /// A mouse press and release on the key at keyIndex.
    void keyMouseDown(int keyIndex);
    void keyMouseUp(int keyIndex);

    Label& key(int keyIndex) { return *keys_[static_cast<size_t>(keyIndex)]; }
    Label& WhiteKey(int keyIndex) { return key(keyIndex); }
    Label& BlackKey(int keyIndex) { return key(keyIndex); }

private:
    float windowHeightTwips() const;
    void restKey(int keyIndex);

    QWidget& window_;
    Host host_;
    PlayerState& state_;
    MidiPort& midi_;
    ToneSpeaker& speaker_;
    std::array<Label*, kKeys> keys_{};
};

} // namespace cantorel
