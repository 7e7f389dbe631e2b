/*
 * Builds the exit window: three underlined links, a heading and a read-only offer text, placed in
 * twips and then moved and scaled to the screen by load. load starts a one-second timer whose
 * ticks count down in the title and end the process on the tenth. A click on More Songs or Order
 * Form stops the count and shows that information screen along with the Exit link. After that only
 * Exit or the close box ends the program. endProgram stops the timer before asking the system to
 * end the process.
 */
#include "screens/Ad.h"

#include "app/Screen.h"
#include "app/controls/Pointer.h"
#include "screens/ScreenTexts.h"

#include <QCloseEvent>
#include <QFile>
#include <QIcon>

namespace cantorel {

namespace {

const QString kTitle = QStringLiteral("Exiting: Please Stand By...");
// The number of one-second ticks before the program ends; the title counts 10 down to 1.
constexpr int16_t kTicksToExit = 10;
constexpr float kLinkFontSize = 14.25f;
constexpr float kOfferFontSize = 24.0f;
// The text box keeps the window's default font, that of the dialogs the screens were laid out with.
constexpr float kOfferTextFontSize = 8.25f;

// Bold Times New Roman at the given size, the base of both the link fonts and the heading font.
QFont timesFont(float points)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

} // namespace

Ad::Ad(AppContext& context, InfoScreens& screens)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint)
    , context_(context)
    , screens_(screens)
{
    setObjectName(QStringLiteral("Ad"));
    setWindowTitle(kTitle);
    const QString icon = context_.programFolder + QStringLiteral("/pictures/Cantorel.png");
    if (QFile::exists(icon))
        setWindowIcon(QIcon(icon));

    Songs = makeLink(QStringLiteral("More Songs"), QColor(0, 0, 255));
    Songs->setObjectName(QStringLiteral("Songs"));
    Songs->setTwipsGeometry({30.0f, 0.0f, 900.0f, 675.0f});

    Offer = new Label(this, QStringLiteral("Special Offer"));
    Offer->setObjectName(QStringLiteral("Offer"));
    Offer->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Offer->setWordWrap(true);
    Offer->setForeColor(QColor(192, 0, 0));
    QFont offerFont = timesFont(kOfferFontSize);
    offerFont.setItalic(true);
    Offer->setFont(offerFont);
    Offer->setTwipsGeometry({975.0f, 0.0f, 3285.0f, 690.0f});

    Order = makeLink(QStringLiteral("Order Form"), QColor(0, 0, 255));
    Order->setObjectName(QStringLiteral("Order"));
    Order->setTwipsGeometry({4305.0f, -15.0f, 1050.0f, 735.0f});

    Closer = makeLink(QStringLiteral("Exit"), QColor(0, 255, 0));
    Closer->setObjectName(QStringLiteral("Closer"));
    Closer->setTwipsGeometry({5700.0f, 135.0f, 990.0f, 540.0f});
    // Exit stays hidden while the countdown runs; closeEvent takes its being shown to mean the
    // countdown has been left.
    Closer->hide();

    OfferText = new ScreenTextBox(this);
    OfferText->setObjectName(QStringLiteral("OfferText"));
    OfferText->setReadOnly(true);
    OfferText->setCentred(true);
    OfferText->setFont(QFont(QStringLiteral("MS Sans Serif")));
    OfferText->setFontSize(kOfferTextFontSize);
    OfferText->setText(offerText());
    OfferText->setTwipsGeometry({-15.0f, 735.0f, 6690.0f, 3285.0f});

    EndAd = new QTimer(this);
    EndAd->setTimerType(Qt::PreciseTimer);
    EndAd->setInterval(1000);

    connect(EndAd, &QTimer::timeout, this, &Ad::onEndAdTimer);
    connect(Order, &Label::clicked, this, &Ad::onOrderClick);
    connect(Songs, &Label::clicked, this, &Ad::onSongsClick);
    connect(Closer, &Label::clicked, this, &Ad::onCloserClick);

    load();
}

Label* Ad::makeLink(const QString& caption, const QColor& color)
{
    auto* link = new Label(this, caption);
    link->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // A caption wider than its label breaks between words, as "More Songs" and "Order Form" do.
    link->setWordWrap(true);
    link->setForeColor(color);
    QFont font = timesFont(kLinkFontSize);
    font.setUnderline(true);
    link->setFont(font);
    return link;
}

void Ad::load()
{
    const QSizeF screen = screenSizeTwips();
    const auto screenWidth = static_cast<float>(screen.width());
    const auto screenHeight = static_cast<float>(screen.height());
    // The window takes the middle 70% of the screen: on a screen of 19200 by 10800 twips it starts
    // at (2880, 1620) and is 13440 by 7560.
    outer_ = {0.15f * screenWidth, 0.15f * screenHeight, 0.7f * screenWidth, 0.7f * screenHeight};
    client_ = placeWindowTwips(*this, outer_);
    // Fixes the size just placed, so the window cannot be resized.
    setFixedSize(size());

    const float width = outer_.width;
    // Links go at fractions of the outer width and keep the tops they were given: with a width of
    // 13440, Order sits at 8736 and Exit at 11424.
    Order->moveTwips(0.65f * width, Order->twipsGeometry().top);
    Songs->moveTwips(0.0f, Songs->twipsGeometry().top);
    Closer->moveTwips(0.85f * width, Closer->twipsGeometry().top);
    Offer->moveTwips(0.12f * width, Offer->twipsGeometry().top);

    const float scale = screenScale();
    TwipsRect offer = Offer->twipsGeometry();
    // The heading's font and box grow by the screen scale together, while its left and top stay
    // where they were moved.
    Offer->setFontSize(kOfferFontSize * scale);
    offer.height *= scale;
    offer.width *= scale;
    Offer->setTwipsGeometry(offer);

    // The offer text fills the client area below the scaled heading, from its bottom edge down to
    // the window's bottom.
    OfferText->setTwipsGeometry({OfferText->twipsGeometry().left, offer.height, client_.width, client_.height - offer.height});
    OfferText->setFontSize(kOfferTextFontSize * scale);

    EndAd->start();
}

void Ad::onEndAdTimer()
{
    togglePointer(*this);
    // The number is taken before the increment: the first tick shows 10, and on the tenth tick
    // exitTicks_ reaches 10 and the program ends.
    setWindowTitle(kTitle + QString::number(kTicksToExit - exitTicks_));
    ++exitTicks_;
    if (exitTicks_ == kTicksToExit)
        endProgram();
}

void Ad::onOrderClick()
{
    EndAd->stop();
    unsetCursor();
    screens_.show(InfoScreen::OrderForm);
    Closer->show();
}

void Ad::onSongsClick()
{
    EndAd->stop();
    unsetCursor();
    screens_.show(InfoScreen::MoreSongs);
    Closer->show();
}

void Ad::onCloserClick()
{
    endProgram();
}

void Ad::closeEvent(QCloseEvent* event)
{
    // The close box never closes the window itself. During the countdown it stops the count and
    // shows Exit and the order form; once Exit is shown, it ends the program.
    event->ignore();
    if (!Closer->isHidden()) {
        endProgram();
        return;
    }
    EndAd->stop();
    Closer->show();
    screens_.show(InfoScreen::OrderForm);
}

void Ad::endProgram()
{
    // Whether or not the end of the process returns, the count has nothing more to do.
    EndAd->stop();
    context_.system.endProcess(0);
}

} // namespace cantorel
