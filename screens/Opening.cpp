/*
 * Runs the opening screen, a frameless window that fills the screen. The constructor creates the
 * photo and six captions at design positions in twips, then load() rescales them by the screen
 * scale and starts two timers. The Motion timer moves a cursor sprite across two rows and stops
 * after a set number of ticks. The Intro timer plays one intro step per tick through IntroPlayer
 * and blinks the pointer while Motion still runs. Clicks stop the timers or emit signals for other
 * screens, and closing releases MIDI and the cursors before emitting unloaded.
 */
#include "screens/Opening.h"

#include "app/Screen.h"
#include "app/System.h"
#include "app/controls/Pointer.h"
#include "screens/CursorSprite.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>

#include <cmath>

namespace cantorel {

namespace {

const QString kFontName = QStringLiteral("Times New Roman");
// Around the picture: a warm paper colour on which the blue offers and the purple name read well.
const QColor kBackground(236, 228, 210);
// Adding 28.8 to a whole number always rounds up by 29, so the sprite actually moves 29 per tick:
// -100 goes to -71, then to -42.
constexpr float kSpriteStep = 28.8f;

int32_t roundHalfEven(float value)
{
    // In the default rounding mode, ties go to the even neighbour, so 2.5 becomes 2 and 3.5
    // becomes 4.
    return static_cast<int32_t>(std::nearbyint(value));
}

} // namespace

// The yield lambda lets pending events run between intro reads. encodeName turns the path into
// local 8-bit bytes for the std::string.
Opening::Opening(AppContext& context, CursorSprites& sprites)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , context_(context)
    , sprites_(sprites)
    , intro_(context.state, context.midi, QFile::encodeName(context.programFolder + QStringLiteral("/Intro")).toStdString(),
             [] { QCoreApplication::processEvents(); })
{
    setObjectName(QStringLiteral("Opening"));
    setWindowTitle(QStringLiteral("Cantorel"));
    // Filling the background is what paints the palette's Window colour around the picture.
    setAutoFillBackground(true);
    QPalette surface = palette();
    surface.setColor(QPalette::Window, kBackground);
    setPalette(surface);

    PianoPhoto = new Label(this);
    PianoPhoto->setObjectName(QStringLiteral("PianoPhoto"));
    PianoPhoto->setPicture(QPixmap(context.programFolder + QStringLiteral("/pictures/PianoPhoto.png")));
    PianoPhoto->setTwipsGeometry({1455, 750, 6705, 5310});
    // The photo stays hidden until load() has sized it to the screen.
    PianoPhoto->hide();

    Header = makeCaption(QStringLiteral("Cantorel"), QColor(192, 0, 192), 36.0f, {885, -75, 0, 0}, CaptionStyle::Italic);
    Header->setObjectName(QStringLiteral("Header"));
    Start = makeCaption(QStringLiteral("START"), QColor(0, 255, 0), 24.0f, {2220, 5715, 0, 0});
    Info = makeCaption(QStringLiteral("HELP"), QColor(255, 255, 0), 24.0f, {4335, 5700, 0, 0});
    Ender = makeCaption(QStringLiteral("EXIT"), QColor(255, 0, 0), 24.0f, {6165, 5670, 0, 0});
    // These two captions keep a fixed box, which load() scales in width and height.
    More = makeCaption(QStringLiteral("MORE SONGS"), QColor(0, 0, 255), 15.75f, {60, 2655, 1380, 870},
                       CaptionStyle::Underlined, Sizing::Fixed);
    Order = makeCaption(QStringLiteral("ORDER FORM"), QColor(0, 0, 255), 15.75f, {8175, 2670, 1230, 930},
                        CaptionStyle::Underlined, Sizing::Fixed);
    Start->setObjectName(QStringLiteral("Start"));
    Info->setObjectName(QStringLiteral("Info"));
    Ender->setObjectName(QStringLiteral("Ender"));
    More->setObjectName(QStringLiteral("More"));
    Order->setObjectName(QStringLiteral("Order"));

    Motion = new PreciseTimer(this);
    Motion->setInterval(kMotionInterval);
    Intro = new PreciseTimer(this);
    // This design interval is replaced: load() starts the timer with kIntroInterval.
    Intro->setInterval(kIntroDesignInterval);

    connect(Start, &Label::clicked, this, &Opening::onStartClick);
    connect(Info, &Label::clicked, this, &Opening::onInfoClick);
    connect(More, &Label::clicked, this, &Opening::onMoreClick);
    connect(Order, &Label::clicked, this, &Opening::onOrderClick);
    connect(Ender, &Label::clicked, this, &Opening::onEnderClick);
    connect(Motion, &PreciseTimer::timeout, this, &Opening::onMotionTimer);
    connect(Intro, &PreciseTimer::timeout, this, &Opening::onIntroTimer);
    activation_ = new WindowActivation(*this);
    connect(activation_, &WindowActivation::activated, this, &Opening::onActivate);

    // load() runs last because it moves and starts the labels and timers created above.
    load();
}

Label* Opening::makeCaption(const QString& caption, const QColor& color, float points, const TwipsRect& design,
                            CaptionStyle style, Sizing sizing)
{
    // Giving each label this window as parent means Qt deletes it with the window.
    auto* label = new Label(this, caption);
    QFont font(kFontName);
    font.setPointSizeF(points);
    font.setBold(true);
    font.setItalic(style == CaptionStyle::Italic);
    font.setUnderline(style == CaptionStyle::Underlined);
    label->setFont(font);
    label->setForeColor(color);
    label->setAlignment(Qt::AlignCenter);
    // With auto sizing, only the design's left and top are used, and the label grows to fit its
    // caption.
    if (sizing == Sizing::Auto) {
        label->moveTwips(design.left, design.top);
        label->setAutoSize(true);
    } else {
        // A fixed box breaks its caption between words where it does not fit.
        label->setWordWrap(true);
        label->setTwipsGeometry(design);
    }
    return label;
}

void Opening::load()
{
    const float s = screenScale();
    // The sprite starts off the left edge, so it slides into view.
    spriteX_ = roundHalfEven(-100.0f * s);

    const QSizeF screen = screenSizeTwips();
    const auto screenWidth = static_cast<float>(screen.width());
    const auto screenHeight = static_cast<float>(screen.height());
    resize(twipsToPixels(screenWidth), twipsToPixels(screenHeight));
    const float w = screenWidth;
    const float h = screenHeight;

    // The photo takes 70% of each dimension and is centred. On a 19200 by 14400 twip screen it is
    // 13440 by 10080, placed at 2880, 2160.
    const float photoWidth = 0.7f * screenWidth;
    const float photoHeight = 0.7f * screenHeight;
    PianoPhoto->setTwipsGeometry(
        {(screenWidth - photoWidth) / 2.0f, (screenHeight - photoHeight) / 2.0f, photoWidth, photoHeight});
    PianoPhoto->show();

    // Each caption moves to a fraction of the screen, and its design point size is multiplied by
    // the scale.
    const auto place = [&](Label* label, float left, float top) {
        label->moveTwips(left * w, top * h);
        label->setFontSize(static_cast<float>(label->font().pointSizeF()) * s);
    };
    place(Header, 0.24f, 0.05f);
    place(Start, 0.22f, 0.77f);
    place(Info, 0.45f, 0.77f);
    place(Ender, 0.65f, 0.77f);
    // MORE SONGS and ORDER FORM sit at 47% of the height, near the left and right edges, with
    // their design boxes scaled.
    for (auto [box, left] : {std::pair{More, 0.001f}, std::pair{Order, 0.86f}}) {
        const TwipsRect design = box->twipsGeometry();
        box->setTwipsGeometry({left * w, 0.47f * h, design.width * s, design.height * s});
        box->setFontSize(static_cast<float>(box->font().pointSizeF()) * s);
    }

    // The wait cursor stays until onMotionTimer stops the animation.
    setCursor(Qt::WaitCursor);
    Motion->start();
    // In speaker mode no intro is played.
    if (context_.state.speakerMode != kTrue)
        Intro->start(kIntroInterval);
}

// ---- Handlers ----

void Opening::onActivate()
{
    // Each activation sets the velocity back to 120.
    context_.state.velocity = 120;
}

void Opening::onIntroTimer()
{
    // The counter runs from 1 to 10 and toggles the pointer at 1, so it blinks once every ten
    // intro ticks (2.5 s at 250 ms). The blinking ends when Motion stops.
    if (Motion->isActive()) {
        ++pointerTicks_;
        if (pointerTicks_ == 1)
            togglePointer(*this);
        if (pointerTicks_ == 10)
            pointerTicks_ = 0;
    }
    intro_.playStep();
}

void Opening::onMotionTimer()
{
    // The sprite is drawn at the current position before that position advances.
    const std::string path = writeCursorFile(context_.state, sprites_, context_.programFolder);
    showCursorSprite(context_.state, sprites_, path, *this, spriteX_, spriteY_);
    spriteX_ = roundHalfEven(static_cast<float>(spriteX_) + kSpriteStep);
    ++spriteTicks_;
    const float s = screenScale();
    // At scale 1 the first row wraps after 26 ticks, when x reaches 654 (-100 + 26·29). The sprite
    // then restarts at the left on the row at 420.
    if (static_cast<float>(spriteX_) > 640.0f * s) {
        spriteY_ = roundHalfEven(420.0f * s);
        spriteX_ = roundHalfEven(-100.0f * s);
    }
    // At scale 1 the animation ends after 49 ticks, about 9.8 s at 200 ms per tick.
    if (static_cast<float>(spriteTicks_) > 48.0f * s) {
        Motion->stop();
        unsetCursor();
    }
}

void Opening::onStartClick()
{
    // Both timers stop first, so neither the tune nor the sprites keep running behind the main
    // window.
    Motion->stop();
    Intro->stop();
    hide();
    emit pianoRequested();
    if (windowsFamily(context_.state, context_.system) == 1)
        context_.speaker.toneOff();
}

void Opening::onInfoClick()
{
    emit infoScreenRequested(InfoScreen::Help);
}

void Opening::onMoreClick()
{
    emit infoScreenRequested(InfoScreen::MoreSongs);
}

void Opening::onOrderClick()
{
    emit infoScreenRequested(InfoScreen::OrderForm);
}

void Opening::onEnderClick()
{
    // close() reaches closeEvent, which does the unload steps.
    close();
}

void Opening::onQueryUnload()
{
    context_.midi.closeDevice();
    freeCursor(context_.state, sprites_);
    freeCursorWindow(context_.state, sprites_);
}

void Opening::onUnload()
{
    // A closed window's timers end with it.
    Motion->stop();
    Intro->stop();
    emit unloaded();
}

void Opening::closeEvent(QCloseEvent* event)
{
    // The event is accepted unconditionally, so a close is never refused. The unload handlers run
    // around the accept.
    onQueryUnload();
    event->accept();
    onUnload();
}

} // namespace cantorel
