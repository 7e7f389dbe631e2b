/*
 * Makes the 60 labels that draw a piano inside a host window, hidden until layoutKeyboard sizes
 * the window to the screen and places them in twips. A mouse press plays the key's note through
 * the speaker or MIDI, as the shared player state says, and lights the key. A lit white key shows
 * a border, and a lit black key is drawn shorter. The player state's blackKeyHeight, written by
 * the layout, is the rest height that lighting and restKey measure from, so layout must come
 * before any lighting.
 */
#include "keyboard/OnScreenPiano.h"

#include "app/Screen.h"
#include "app/controls/SystemColors.h"
#include "sound/Tables.h"

namespace cantorel {

namespace {

// The black keys after which the places between B and C, and between E and F, are skipped.
bool skipsAfter(int keyIndex)
{
    // Black keys come in groups of two and three, and these indices end a group. For example,
    // black 37 stands 0.056 of the width after 35, and the skip then puts 38 another 0.056 further
    // on instead of 0.028.
    switch (keyIndex) {
    case 37:
    case 39:
    case 42:
    case 44:
    case 47:
    case 49:
    case 52:
    case 54:
    case 57:
        return true;
    default:
        return false;
    }
}

} // namespace

OnScreenPiano::OnScreenPiano(QWidget& window, Host host, PlayerState& state, MidiPort& midi, ToneSpeaker& speaker)
    : window_(window)
    , host_(host)
    , state_(state)
    , midi_(midi)
    , speaker_(speaker)
{
    for (int k = 0; k < kKeys; ++k) {
        // The window owns each label as its Qt child; keys_ only points at them.
        auto* key = new Label(&window);
        // Black labels keep the shared index, so the first one is named BlackKey35.
        key->setObjectName(k < kWhiteKeys ? QStringLiteral("WhiteKey%1").arg(k) : QStringLiteral("BlackKey%1").arg(k));
        key->setBackColor(k < kWhiteKeys ? systemColor(SystemColor::WindowBackground) : QColor(Qt::black));
        key->hide();
        keys_[static_cast<size_t>(k)] = key;
    }
}

float OnScreenPiano::windowHeightTwips() const
{
    return pixelsToTwips(window_.height());
}

void OnScreenPiano::layoutKeyboard()
{
    const QSizeF screen = screenSizeTwips();
    window_.resize(twipsToPixels(static_cast<float>(screen.width())), twipsToPixels(static_cast<float>(screen.height())));
    // The width and height are read back after the resize, so the keys follow the size the window
    // actually got.
    const float w = pixelsToTwips(window_.width());
    const float h = pixelsToTwips(window_.height());
    const float top = h * (host_ == Host::Piano ? 0.7f : 0.73f);

    // White keys are 0.025 of the width wide at a pitch of 0.028, so the 35 keys span from 0.014
    // to 0.991 of the width.
    float x = w * 0.014f;
    for (int i = 0; i < kWhiteKeys; ++i) {
        key(i).setTwipsGeometry({x, top, w * 0.025f, h * 0.2f});
        key(i).show();
        x = x + w * 0.028f;
    }
    // The first black key spans 0.0314 to 0.0484 of the width, covering the gap between white keys
    // 0 and 1, which runs from 0.039 to 0.042.
    x = w * 0.0314f;
    for (int j = kWhiteKeys; j < kKeys; ++j) {
        key(j).setTwipsGeometry({x, top, w * 0.017f, h * 0.1f});
        key(j).show();
        // Raising puts each black key above the white keys it overlaps.
        key(j).raise();
        state_.blackKeyHeight = h * 0.1f;
        x = x + w * 0.028f;
        if (skipsAfter(j))
            x = x + w * 0.028f;
    }
}

void OnScreenPiano::lightKey(int16_t note)
{
    const int16_t k = noteToKeyIndex(note);
    if (k == -1)
        return;
    if (k < kWhiteKeys)
        key(k).setBorderStyle(1);
    else
        key(k).setTwipsHeight(state_.blackKeyHeight - windowHeightTwips() * 0.005f);
}

void OnScreenPiano::unlightKey(int16_t note)
{
    const int16_t k = noteToKeyIndex(note);
    if (k != -1)
        restKey(k);
}

void OnScreenPiano::restKey(int keyIndex)
{
    if (keyIndex < kWhiteKeys)
        key(keyIndex).setBorderStyle(0);
    else
        key(keyIndex).setTwipsHeight(state_.blackKeyHeight);
}

void OnScreenPiano::clearKeyLights()
{
    for (int k = 0; k < kKeys; ++k)
        restKey(k);
}

void OnScreenPiano::keyMouseDown(int keyIndex)
{
    // Indices outside 0 to 59 are ignored; key() itself does not check them.
    if (keyIndex < 0 || keyIndex >= kKeys)
        return;
    const int16_t note = keyIndexToNote(static_cast<int16_t>(keyIndex));
    if (state_.speakerMode == kTrue)
        speaker_.toneOn(noteToSpeakerHz(note));
    else
        midi_.noteOn(note);
    lightKey(note);
}

void OnScreenPiano::keyMouseUp(int keyIndex)
{
    if (keyIndex < 0 || keyIndex >= kKeys)
        return;
    const int16_t note = keyIndexToNote(static_cast<int16_t>(keyIndex));
    // Here both outputs are silenced, so the note stops whichever output played it.
    if (host_ == Host::KeyMap) {
        midi_.noteOff(note);
        speaker_.toneOff();
    } else if (state_.speakerMode == kTrue) {
        speaker_.toneOff();
    } else {
        midi_.noteOff(note);
    }
    restKey(keyIndex);
}

} // namespace cantorel
