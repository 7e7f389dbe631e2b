#include "screens/InfoScreens.h"

#include "screens/Help.h"
#include "screens/MoreSongs.h"
#include "screens/OrderForm.h"
#include "screens/Trouble.h"

namespace cantorel {

namespace {

QWidget* makeScreen(InfoScreen which)
{
    switch (which) {
    case InfoScreen::Help:
        return new Help;
    case InfoScreen::MoreSongs:
        return new MoreSongs;
    case InfoScreen::OrderForm:
        return new OrderForm;
    case InfoScreen::Trouble:
        return new Trouble;
    }
    return nullptr;
}

} // namespace

InfoScreens::~InfoScreens()
{
    for (QPointer<QWidget>& screen : screens_)
        delete screen.data();
}

void InfoScreens::show(InfoScreen which)
{
    QPointer<QWidget>& screen = screens_[static_cast<size_t>(which)];
    // A screen closed but not yet deleted is on its way out: a new one is loaded in its place.
    if (screen && !screen->isVisible())
        screen = nullptr;
    if (!screen)
        screen = makeScreen(which);
    if (!screen)
        return;
    screen->showMaximized();
    screen->raise();
    screen->activateWindow();
}

QWidget* InfoScreens::shown(InfoScreen which) const
{
    const QPointer<QWidget>& screen = screens_[static_cast<size_t>(which)];
    return screen && screen->isVisible() ? screen.data() : nullptr;
}

} // namespace cantorel
