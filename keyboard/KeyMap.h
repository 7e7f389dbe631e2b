#pragma once

#include "app/AppContext.h"
#include "app/controls/Label.h"
#include "app/controls/ListBox.h"
#include "keyboard/Chords.h"
#include "keyboard/CommandButton.h"
#include "keyboard/KeyPreview.h"
#include "keyboard/OnScreenPiano.h"

#include <QWidget>

#include <cstdint>
#include <map>
#include <string>

namespace cantorel {

/// The key map editor: a picture of the PC keyboard, the eight chord slots of the picked key, six
/// commands and the on-screen piano. Pick a key of the picture, then click notes on the piano: each
/// goes into the next slot of that key in the key map file. Computer keys play their chords here
/// too. Laid out once for the screen when it is made; Exit Key Map only hides it.
class KeyMap final : public QWidget {
    Q_OBJECT
public:
    explicit KeyMap(AppContext& context, QWidget* parent = nullptr);

    CommandButton* CloseBut = nullptr;
    CommandButton* Restore = nullptr;
    CommandButton* ReadMe = nullptr;
    CommandButton* Wipe = nullptr;
    CommandButton* ClearAll = nullptr;
    CommandButton* ClearSelection = nullptr;
    ListBox* ToneList = nullptr;
    Label* Selection = nullptr;
    /// The button of a key code in the keyboard picture; null for a key the picture does not show.
    CommandButton* cmdKey(int code) const;
    const std::map<int, CommandButton*>& pictureKeys() const { return cmdKey_; }

    OnScreenPiano& keyboard() { return keyboard_; }
    Chords& chords() { return chords_; }

    /// Shows the editor over the whole screen as the active window.
    void showEditor();

    int16_t selectedKey() const { return selectedKey_; }
    int16_t currentSlot() const { return currentSlot_; }
    Flag programming() const { return programming_; }
    int16_t pickedKey() const { return pickedKey_; }

    /// Picks the key of code for programming: its slots are shown with slot 1 selected. 0 does
    /// nothing.
    void pickKey(int16_t code);
    /// Refills ToneList with the eight slots of keyName; nothing is selected afterwards.
    void loadToneList(const std::string& keyName);

    void onCmdKeyClick(int code);
    void onCloseButClick();
    void onRestoreClick();
    void onReadMeClick();
    void onWipeClick();
    void onClearAllClick();
    void onClearSelectionClick();
    void onToneListClick();
    void onKeyMouseDown(int keyIndex);
    void onKeyMouseUp(int keyIndex);
    void onKeyDown(int keyCode);
    void onKeyUp(int keyCode);
    void onDeactivate();

private:
    CommandButton* makeCommand(const QString& caption, const TwipsRect& place);
    void makeKeyboardPicture();
    void scaleControls();
    std::string selectedKeyName() const;

    AppContext& context_;
    OnScreenPiano keyboard_;
    Chords chords_;
    std::map<int, CommandButton*> cmdKey_;
    int16_t selectedKey_ = 0;
    int16_t currentSlot_ = 0;
    Flag programming_ = kFalse;
    int16_t pickedKey_ = 0;
    KeyPreview keyPreview_{*this};
};

} // namespace cantorel
