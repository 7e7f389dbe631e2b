#pragma once

#include "app/AppWindows.h"
#include "app/Piano.h"
#include "platform/QtCursorSprites.h"
#include "screens/Opening.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestContext.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace cantorel::test {

/// The whole program as main builds it, with recording outputs, a fake system, scripted dialogs
/// and a temporary folder for the cursor file; start() runs the start-up.
class StartupTest : public ::testing::Test, protected TestContext<> {
protected:
    explicit StartupTest(uint32_t family = 1)
        : TestContext(QStringLiteral(CANTOREL_DATA_DIR), StartState::ProcessStart)
    {
        system.setPlatformId(family);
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
    AppWindows windows{context, sprites};
};

} // namespace cantorel::test
