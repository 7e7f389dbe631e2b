#pragma once

#include "app/AppContext.h"
#include "app/AppWindows.h"
#include "app/Piano.h"
#include "platform/QtCursorSprites.h"
#include "platform/RecordingMidiBackend.h"
#include "platform/RecordingSpeaker.h"
#include "screens/Opening.h"
#include "sound/MidiPort.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace cantorel::test {

/// The whole program as main builds it, with recording outputs, a fake system, scripted dialogs
/// and a temporary folder for the cursor file; start() runs the start-up.
class StartupTest : public ::testing::Test {
protected:
    explicit StartupTest(uint32_t family = 1)
        : system(family)
    {
    }

    ~StartupTest() override
    {
        // Windows of one test must not be counted as shown in the next.
        for (QWidget* window : QApplication::topLevelWidgets())
            window->hide();
    }

    void start() { windows.start(); }
    Opening& opening() { return windows.opening(); }

    /// The top-level windows on the screen.
    static std::vector<QWidget*> shownWindows()
    {
        std::vector<QWidget*> shown;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                shown.push_back(window);
        }
        return shown;
    }

    TempFolder runtime;
    QtCursorSprites sprites{QString::fromStdString(runtime.file("").string())};
    PlayerState state;
    RecordingMidiBackend backend;
    MidiPort midi{state, backend};
    RecordingSpeaker speaker;
    FakeSystem system;
    ScriptedDialogs dialogs;
    AppContext context{state, midi, speaker, system, dialogs, QStringLiteral(CANTOREL_DATA_DIR)};
    AppWindows windows{context, sprites};
};

} // namespace cantorel::test
