#pragma once

#include "app/AppContext.h"
#include "app/controls/Label.h"
#include "app/controls/PreciseTimer.h"
#include "app/controls/WindowActivation.h"
#include "platform/CursorSprites.h"
#include "screens/InfoScreens.h"
#include "screens/IntroPlayer.h"

#include <QWidget>

#include <cstdint>

namespace cantorel {

/// The first screen: a piano picture with the program's name and five labels (START, HELP, EXIT,
/// MORE SONGS, ORDER FORM), the intro tune, and a row of animated piano cursors growing across it.
/// Laid out for the screen when it is made; START only hides it.
class Opening final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMotionInterval = 200;
    static constexpr int kIntroDesignInterval = 350;
    static constexpr int kIntroInterval = 250;

    Opening(AppContext& context, CursorSprites& sprites);

    Label* PianoPhoto = nullptr;
    Label* Header = nullptr;
    Label* Start = nullptr;
    Label* Info = nullptr;
    Label* Ender = nullptr;
    Label* More = nullptr;
    Label* Order = nullptr;
    PreciseTimer* Motion = nullptr;
    PreciseTimer* Intro = nullptr;

    int32_t spriteX() const { return spriteX_; }
    int32_t spriteY() const { return spriteY_; }
    int16_t spriteTicks() const { return spriteTicks_; }
    IntroPlayer& introPlayer() { return intro_; }
    WindowActivation& activation() { return *activation_; }

    void onActivate();
    void onIntroTimer();
    void onMotionTimer();
    void onStartClick();
    void onInfoClick();
    void onMoreClick();
    void onOrderClick();
    void onEnderClick();
    /// Closing never stops: the MIDI device is closed and the last cursor and its window released.
    void onQueryUnload();
    void onUnload();

signals:
    /// START: the main window is to be shown.
    void pianoRequested();
    void infoScreenRequested(InfoScreen which);
    /// The window was closed: the program is leaving.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void load();
    enum class CaptionStyle { Underlined, Italic };
    enum class Sizing { Auto, Fixed };
    Label* makeCaption(const QString& caption, const QColor& color, float points, const TwipsRect& design,
                       CaptionStyle style = CaptionStyle::Underlined, Sizing sizing = Sizing::Auto);

    AppContext& context_;
    CursorSprites& sprites_;
    IntroPlayer intro_;
    WindowActivation* activation_ = nullptr;
    int32_t spriteX_ = 0;
    int32_t spriteY_ = 0;
    int16_t spriteTicks_ = 0;
    int16_t pointerTicks_ = 0;
};

} // namespace cantorel
