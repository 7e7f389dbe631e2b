/*
 * Test fixture that builds a Piano window over a PlayerState, a MIDI port feeding a recording
 * backend, a recording speaker, a fake system, scripted dialogs and a temporary folder, all
 * bundled in one AppContext. Members are declared in dependency order, so midi and context can
 * bind to those declared before them. piano is declared last, so it is destroyed first, before the
 * objects it was given. Free helpers deliver synthetic mouse presses and releases to a widget's
 * centre.
 */
#pragma once

#include "app/AppContext.h"
#include "app/Piano.h"
#include "platform/RecordingMidiBackend.h"
#include "platform/RecordingSpeaker.h"
#include "tests/support/FakeSystem.h"
#include "sound/MidiPort.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace cantorel::test {

/// The Piano window with recording sound outputs and scripted dialogs.
class PianoWindowTest : public ::testing::Test {
protected:
    PianoWindowTest()
    {
        state.velocity = 120;
        // The MIDI device is opened and the backend cleared before the Piano is built, so its
        // recording starts empty when the window is created.
        midi.openDevice(kMidiMapper);
        backend.clear();
        piano = std::make_unique<Piano>(context);
    }

    std::string writeSong(const std::string& name, const std::string& text)
    {
        const std::string path = folder.file(name).string();
        // Binary mode writes the text byte for byte. The temporary stream is closed at the end of
        // this statement, so the file is complete before the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    TempFolder folder;
    PlayerState state;
    RecordingMidiBackend backend;
    MidiPort midi{state, backend};
    RecordingSpeaker speaker;
    FakeSystem system;
    ScriptedDialogs dialogs;
    AppContext context{state, midi, speaker, system, dialogs, QStringLiteral(CANTOREL_DATA_DIR)};
    std::unique_ptr<Piano> piano;
};

/// Sends a mouse event to the middle of a widget, as the window system would deliver it there.
inline void sendMouse(QWidget& widget, QEvent::Type type, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF local(widget.width() / 2.0, widget.height() / 2.0);
    // Release and move events carry no held buttons, and a move reports no triggering button
    // either, matching what the window system sends after a button goes up.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent event(type, local, widget.mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
    // sendEvent delivers the event synchronously, so its effects are visible as soon as this
    // returns.
    QApplication::sendEvent(&widget, &event);
}

inline void click(QWidget& widget, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(widget, QEvent::MouseButtonPress, button);
    sendMouse(widget, QEvent::MouseButtonRelease, button);
}

} // namespace cantorel::test
