/*
 * The key map editor window. It shows a picture of the computer keyboard, with one CommandButton
 * for each key code, an on-screen piano and a list of the eight slots of the picked key. Clicking
 * a picture key loads that key's slots and turns on programming. After that, each piano click
 * writes its note into the current slot and moves the list to the next slot. Computer key presses
 * played in this window go through Chords with MIDI output and light this piano. Deactivation
 * releases the keys still held. The layout is given in twips and scaled by the screen once, in the
 * constructor.
 */
#include "keyboard/KeyMap.h"

#include "app/Screen.h"
#include "app/System.h"
#include "app/controls/SystemColors.h"
#include "keyboard/KeyPreview.h"
#include "keyboard/KeyboardPicture.h"
#include "sound/Tables.h"

#include <QApplication>
#include <QFile>

namespace cantorel {

namespace {

const QString kIdleCaption = QStringLiteral("Select  Key For Programming");
const QString kSelectedCaption = QStringLiteral("Selected Key:   ");
// The list is zero-based and the file's slots are one-based, so index 7 is slot 8.
constexpr int kLastSlotIndex = KeyMapFile::kSlots - 1;

// The picture's fonts are bitmap fonts of another system; these stand in for them here.
QFont pictureFont(const QString& family, float points)
{
    QFont font;
    // The second family is used when the first is not installed.
    font.setFamilies({family, family == QLatin1String("MS Serif") ? QStringLiteral("Liberation Serif")
                                                                  : QStringLiteral("Liberation Sans")});
    font.setPointSizeF(points);
    return font;
}

// The font of the commands, the label and the list: the system's small dialog font.
QFont controlFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    font.setPointSizeF(8.25);
    return font;
}

TwipsRect scaled(const TwipsRect& rect, float scale)
{
    // All four fields grow by the same factor, so places and sizes keep their ratios.
    return {rect.left * scale, rect.top * scale, rect.width * scale, rect.height * scale};
}

QString slotText(int slot, int16_t note)
{
    // Gives, for example, "3 = 60", or "3 = none" for an empty slot.
    return note == -1 ? QStringLiteral("%1 = none").arg(slot) : QStringLiteral("%1 = %2").arg(slot).arg(note);
}

} // namespace

// chords_ gets keyboard_ as its KeyLights, so the chords this window plays light this window's
// piano, and it always plays through MIDI.
KeyMap::KeyMap(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , context_(context)
    , keyboard_(*this, OnScreenPiano::Host::KeyMap, context.state, context.midi, context.speaker)
    , chords_(context.state, context.midi, context.speaker, keyMapFileOf(context), keyboard_, ChordOutput::Midi)
{
    setObjectName(QStringLiteral("KeyMap"));
    setWindowTitle(QStringLiteral("Key Map"));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, systemColor(SystemColor::MenuText));
    setPalette(background);

    CloseBut = makeCommand(QStringLiteral("Exit Key Map"), {240, 3945, 765, 555});
    Restore = makeCommand(QStringLiteral("Restore Default"), {1170, 3945, 750, 555});
    ReadMe = makeCommand(QStringLiteral("Help"), {2100, 3945, 720, 555});
    Wipe = makeCommand(QStringLiteral("Clear All Keys"), {2985, 3945, 735, 570});
    ClearAll = makeCommand(QStringLiteral("Clear All This Key"), {3870, 3945, 765, 570});
    ClearSelection = makeCommand(QStringLiteral("Clear Entry"), {4785, 3945, 780, 570});
    ToneList = new ListBox(this);
    ToneList->setObjectName(QStringLiteral("ToneList"));
    ToneList->setFont(controlFont());
    ToneList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ToneList->setTwipsGeometry({5895, 3360, 900, 1620});
    Selection = new Label(this, kIdleCaption);
    Selection->setObjectName(QStringLiteral("Selection"));
    Selection->setFont(controlFont());
    Selection->setAlignment(Qt::AlignCenter);
    Selection->setForeColor(Qt::red);
    Selection->setTwipsGeometry({2280, 3075, 2460, 360});
    makeKeyboardPicture();

    connect(CloseBut, &QPushButton::clicked, this, &KeyMap::onCloseButClick);
    connect(Restore, &QPushButton::clicked, this, &KeyMap::onRestoreClick);
    connect(ReadMe, &QPushButton::clicked, this, &KeyMap::onReadMeClick);
    connect(Wipe, &QPushButton::clicked, this, &KeyMap::onWipeClick);
    connect(ClearAll, &QPushButton::clicked, this, &KeyMap::onClearAllClick);
    connect(ClearSelection, &QPushButton::clicked, this, &KeyMap::onClearSelectionClick);
    connect(ToneList, &ListBox::click, this, &KeyMap::onToneListClick);
    // Each lambda captures its own code by value; the structured binding is copied because it
    // cannot be captured directly.
    for (const auto& [code, button] : cmdKey_)
        connect(button, &QPushButton::clicked, this, [this, code = code] { onCmdKeyClick(code); });
    for (int k = 0; k < OnScreenPiano::kKeys; ++k) {
        connect(&keyboard_.key(k), &Label::mouseDown, this, [this, k] { onKeyMouseDown(k); });
        connect(&keyboard_.key(k), &Label::mouseUp, this, [this, k] { onKeyMouseUp(k); });
    }
    connect(&keyPreview_, &KeyPreview::keyDown, this, &KeyMap::onKeyDown);
    connect(&keyPreview_, &KeyPreview::keyUp, this, &KeyMap::onKeyUp);
    connect(&keyPreview_, &KeyPreview::deactivated, this, &KeyMap::onDeactivate);

    // The twips given above are for a 640 x 480 screen; they are scaled here once, before the
    // piano is laid out.
    scaleControls();
    keyboard_.layoutKeyboard();
}

CommandButton* KeyMap::makeCommand(const QString& caption, const TwipsRect& place)
{
    auto* button = new CommandButton(this, caption);
    // The caption doubles as the object name.
    button->setObjectName(caption);
    button->setFont(controlFont());
    // A click leaves the focus where it was, so that the space bar goes on playing its chord
    // instead of running the command again.
    button->setFocusPolicy(Qt::TabFocus);
    button->setTwipsGeometry(place);
    return button;
}

void KeyMap::makeKeyboardPicture()
{
    for (const PictureKey& key : keyboardPicture()) {
        auto* button = new CommandButton(this, key.caption);
        button->setObjectName(QStringLiteral("cmdKey%1").arg(key.code));
        // Picture keys never take focus, so a click leaves the focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFont(pictureFont(key.font, key.fontSize));
        button->setBackColor(systemColor(SystemColor::WindowBackground));
        button->setTwipsGeometry(key.place);
        // Keyed by code: a second picture key with the same code would replace the first in the
        // map and so get no click connection.
        cmdKey_[key.code] = button;
    }
}

// Designed for a 640 x 480 screen: every place, size and font grows with the screen, once.
void KeyMap::scaleControls()
{
    // With a scale of 1.5, a width of 765 twips becomes 1147.5, and an 8.25 point font becomes
    // 12.375 points.
    const float scale = screenScale();
    for (const auto& [code, button] : cmdKey_) {
        button->setTwipsGeometry(scaled(button->twipsGeometry(), scale));
        // Multiplies the current size, so a second call would grow fonts again; it runs only from
        // the constructor.
        button->setFontSize(button->fontSize() * scale);
    }
    for (CommandButton* button : {ClearSelection, ClearAll, Wipe, ReadMe, Restore, CloseBut}) {
        button->setTwipsGeometry(scaled(button->twipsGeometry(), scale));
        button->setFontSize(button->fontSize() * scale);
    }
    Selection->setTwipsGeometry(scaled(Selection->twipsGeometry(), scale));
    Selection->setFontSize(static_cast<float>(Selection->font().pointSizeF()) * scale);
    ToneList->setTwipsGeometry(scaled(ToneList->twipsGeometry(), scale));
    QFont listFont = ToneList->font();
    listFont.setPointSizeF(listFont.pointSizeF() * scale);
    ToneList->setFont(listFont);
}

CommandButton* KeyMap::cmdKey(int code) const
{
    const auto found = cmdKey_.find(code);
    // nullptr for a code that has no picture key.
    return found == cmdKey_.end() ? nullptr : found->second;
}

void KeyMap::showEditor()
{
    show();
    raise();
    activateWindow();
}

std::string KeyMap::selectedKeyName() const
{
    return keyCodeToKeyName(selectedKey_);
}

void KeyMap::pickKey(int16_t code)
{
    // 0 means no key, as pickedKey_ is after closing, so Restore and Wipe then reload no list.
    if (code == 0)
        return;
    // From here on, piano clicks write slots instead of only playing.
    programming_ = kTrue;
    const std::string name = keyCodeToKeyName(code);
    loadToneList(name);
    selectedKey_ = code;
    pickedKey_ = code;
    // Each pick starts writing at slot 1.
    currentSlot_ = 0;
    ToneList->select(0);
    Selection->setCaption(kSelectedCaption + QString::fromStdString(name));
    setFocus();
}

void KeyMap::loadToneList(const std::string& keyName)
{
    QStringList items;
    for (int slot = 1; slot <= KeyMapFile::kSlots; ++slot)
        items << slotText(slot, chords_.file().readSlot(keyName, slot));
    ToneList->fill(items);
}

// ---- Handlers ----
// The two sweeps write the file 768 times, each write replacing it safely on disk: seconds, under
// the hourglass.

void KeyMap::onCmdKeyClick(int code)
{
    pickKey(static_cast<int16_t>(code));
}

void KeyMap::onCloseButClick()
{
    // Closing clears the pick and ends programming, so the next opening starts idle.
    hide();
    ToneList->fill({});
    selectedKey_ = 0;
    pickedKey_ = 0;
    Selection->setCaption(kIdleCaption);
    programming_ = kFalse;
}

void KeyMap::onRestoreClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    chords_.file().restoreKeySlots(sweepKeyNames());
    QApplication::restoreOverrideCursor();
    // Picks the same key again to show its slots after the sweep.
    pickKey(pickedKey_);
}

void KeyMap::onReadMeClick()
{
    const QString path = context_.programFolder + QStringLiteral("/ReadMe.txt");
    // Without the file, Help does nothing.
    if (fileExists(QFile::encodeName(path).toStdString()) == kFalse)
        return;
    // A message is shown only when the file exists but could not be opened.
    if (!context_.system.openDocument(path))
        context_.dialogs.messageBox(QStringLiteral("Couldn't open ") + path, QStringLiteral("Cantorel"),
                                    MessageButtons::Ok);
}

void KeyMap::onWipeClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    chords_.file().clearKeySlots(sweepKeyNames());
    QApplication::restoreOverrideCursor();
    pickKey(pickedKey_);
}

void KeyMap::onClearAllClick()
{
    if (selectedKey_ == 0)
        return;
    chords_.file().clearKeySlots(selectedKeyName());
    loadToneList(selectedKeyName());
    ToneList->select(0);
    ToneList->setFocus();
}

void KeyMap::onClearSelectionClick()
{
    if (selectedKey_ == 0)
        return;
    // currentSlot_ is zero-based: an index of 2 clears slot 3.
    chords_.file().clearSlot(selectedKeyName(), currentSlot_ + 1);
    loadToneList(selectedKeyName());
    // After clearing, the selection moves back one entry; from the first entry it stays there.
    if (currentSlot_ <= 0) {
        ToneList->select(0);
    } else {
        ToneList->select(currentSlot_ - 1);
        ToneList->setFocus();
    }
}

void KeyMap::onToneListClick()
{
    // The zero-based index of the entry the user clicked becomes the slot that the next write
    // uses.
    currentSlot_ = static_cast<int16_t>(ToneList->selectedIndex());
}

void KeyMap::onKeyMouseDown(int keyIndex)
{
    // The piano key sounds whether or not a key is being programmed.
    keyboard_.keyMouseDown(keyIndex);
    if (programming_ == kFalse)
        return;
    const int16_t note = keyIndexToNote(static_cast<int16_t>(keyIndex));
    // Writes the note of the clicked piano key into the current slot of the picked key, then
    // redraws the list from the file.
    chords_.file().writeSlot(selectedKeyName(), currentSlot_ + 1, note);
    loadToneList(selectedKeyName());
    // Selects the next entry after a write, up to the last slot.
    if (currentSlot_ < kLastSlotIndex)
        ToneList->select(currentSlot_ + 1);
}

void KeyMap::onKeyMouseUp(int keyIndex)
{
    keyboard_.keyMouseUp(keyIndex);
}

void KeyMap::onKeyDown(int keyCode)
{
    chords_.keyDown(keyCode);
}

void KeyMap::onKeyUp(int keyCode)
{
    chords_.keyUp(keyCode);
}

void KeyMap::onDeactivate()
{
    // This window will not see the releases of keys still held when it loses activation, so they
    // are released here.
    chords_.releaseHeldKeys();
}

} // namespace cantorel
