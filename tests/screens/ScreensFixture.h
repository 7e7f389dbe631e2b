#pragma once

#include "screens/Ad.h"
#include "screens/InfoScreens.h"
#include "tests/support/TestContext.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <array>

namespace cantorel::test {

inline constexpr std::array<InfoScreen, 4> kInfoScreens{InfoScreen::Help, InfoScreen::MoreSongs,
                                                        InfoScreen::OrderForm, InfoScreen::Trouble};

/// Deletes the windows that closed since the last call, as the event loop would.
inline void deleteClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// The information screens, and the exit screen made on request, with a fake system that
/// records the end of the process instead of ending it.
class ScreensTest : public ::testing::Test, protected TestContext<> {
protected:
    ScreensTest()
        : TestContext(QStringLiteral(CANTOREL_DATA_DIR), StartState::ProcessStart)
    {
    }

    // The screens still open go with `screens`; those closed are deleted here.
    void TearDown() override { deleteClosedWindows(); }

    InfoScreens screens;
};

} // namespace cantorel::test
