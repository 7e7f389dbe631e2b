#pragma once

#include "app/AppContext.h"
#include "app/Piano.h"
#include "files/ProfileFile.h"
#include "keyboard/KeyMap.h"
#include "platform/RecordingMidiBackend.h"
#include "platform/RecordingSpeaker.h"
#include "sound/MidiPort.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace cantorel::test {

/// The bytes of a file, or nothing when there is no such file.
inline std::optional<std::string> fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline uint32_t noteOnWord(int note, int velocity = 120)
{
    return static_cast<uint32_t>(0x90 + note * 256 + velocity * 65536);
}

inline uint32_t noteOffWord(int note)
{
    return static_cast<uint32_t>(0x80 + note * 256);
}

inline std::vector<uint32_t> noteOnWords(const std::vector<int>& notes)
{
    std::vector<uint32_t> words;
    for (int note : notes)
        words.push_back(noteOnWord(note));
    return words;
}

inline std::vector<uint32_t> noteOffWords(const std::vector<int>& notes)
{
    std::vector<uint32_t> words;
    for (int note : notes)
        words.push_back(noteOffWord(note));
    return words;
}

/// A key as the window system delivers it: to the window's native window, which passes it on to
/// the focused control.
inline void sendKey(QWidget& window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    bool autoRepeat = false)
{
    window.winId();
    QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(window.windowHandle(), &event);
}

inline void pressKey(QWidget& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendKey(window, QEvent::KeyPress, key, modifiers);
}

inline void releaseKey(QWidget& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendKey(window, QEvent::KeyRelease, key, modifiers);
}

/// Auto-repeat of a held key as X11 delivers it: a release and a press, both marked as repeats.
inline void repeatKey(QWidget& window, int key)
{
    sendKey(window, QEvent::KeyRelease, key, Qt::NoModifier, true);
    sendKey(window, QEvent::KeyPress, key, Qt::NoModifier, true);
}

inline void sendMouse(QWidget& widget, QEvent::Type type, QPointF local = {-1, -1})
{
    if (local.x() < 0)
        local = QPointF(widget.width() / 2.0, widget.height() / 2.0);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, widget.mapToGlobal(local), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

inline void click(QWidget& widget, QPointF local = {-1, -1})
{
    sendMouse(widget, QEvent::MouseButtonPress, local);
    sendMouse(widget, QEvent::MouseButtonRelease, local);
}

/// The Piano and KeyMap windows with recording sound outputs, playing the key maps the program
/// installs, copied into a fresh folder that stands for the program's folder.
class KeyboardTest : public ::testing::Test {
protected:
    KeyboardTest()
    {
        for (const char* name : {"default", "KeyMap.ini", "ReadMe.txt"})
            std::filesystem::copy_file(std::filesystem::path(CANTOREL_DATA_DIR) / name, folder.file(name));
        state.velocity = 120;
        midi.openDevice(kMidiMapper);
        backend.clear();
    }

    Piano& piano()
    {
        if (!piano_)
            piano_ = std::make_unique<Piano>(context);
        return *piano_;
    }

    KeyMap& keyMap()
    {
        if (!keyMap_)
            keyMap_ = std::make_unique<KeyMap>(context);
        return *keyMap_;
    }

    std::string keyMapPath() const { return folder.file("KeyMap.ini").string(); }
    std::string defaultPath() const { return folder.file("default").string(); }

    int readSlot(const std::string& keyName, int slot) const
    {
        return GetPrivateProfileIntA(keyName, std::to_string(slot), -1, keyMapPath());
    }

    void writeSlot(const std::string& keyName, int slot, const std::string& value) const
    {
        ASSERT_TRUE(WritePrivateProfileStringA(keyName, std::to_string(slot), value, keyMapPath()));
    }

    /// Sets the chord of keyName in KeyMap.ini: the notes in slots 1 on, the other slots empty.
    void setChord(const std::string& keyName, const std::vector<int>& notes) const
    {
        for (int slot = 1; slot <= 8; ++slot) {
            const size_t index = static_cast<size_t>(slot - 1);
            writeSlot(keyName, slot, index < notes.size() ? std::to_string(notes[index]) : std::string());
        }
    }

    TempFolder folder;
    PlayerState state;
    RecordingMidiBackend backend;
    MidiPort midi{state, backend};
    RecordingSpeaker speaker;
    FakeSystem system;
    ScriptedDialogs dialogs;
    AppContext context{state, midi, speaker, system, dialogs, QString::fromStdString(folder.file("KeyMap.ini").parent_path().string())};

private:
    std::unique_ptr<Piano> piano_;
    std::unique_ptr<KeyMap> keyMap_;
};

} // namespace cantorel::test
