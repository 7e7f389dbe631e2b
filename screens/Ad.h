#pragma once

#include "app/AppContext.h"
#include "app/controls/Label.h"
#include "screens/InfoScreens.h"
#include "screens/InfoWindow.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>

namespace cantorel {

/// The exit screen: counts down ten seconds in its title and then ends the program, unless the
/// user turns to the more-songs screen or the order form, after which it waits for "Exit".
class Ad final : public QWidget {
    Q_OBJECT
public:
    Ad(AppContext& context, InfoScreens& screens);

    Label* Songs = nullptr;
    Label* Offer = nullptr;
    Label* Order = nullptr;
    Label* Closer = nullptr;
    ScreenTextBox* OfferText = nullptr;
    QTimer* EndAd = nullptr;

    /// The seconds counted so far.
    int16_t exitTicks() const { return exitTicks_; }

    /// The window's outer place and size as set at load, in twips.
    TwipsRect twipsGeometry() const { return outer_; }
    /// Its inside, without border and title bar, in twips.
    TwipsSize clientTwips() const { return client_; }

    void onEndAdTimer();
    void onOrderClick();
    void onSongsClick();
    void onCloserClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Label* makeLink(const QString& caption, const QColor& color);
    void load();
    void endProgram();

    AppContext& context_;
    InfoScreens& screens_;
    int16_t exitTicks_ = 0;
    TwipsRect outer_;
    TwipsSize client_;
};

} // namespace cantorel
