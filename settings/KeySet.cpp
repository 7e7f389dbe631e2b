/*
 * Runs a non-modal transposition dialog. A scale from -6 to 6 stands over a scroll bar with the
 * same range, and a label shows the song's original key read from its file. OK copies the bar's
 * value into the shared transpose, Cancel sets both back to 0, and both only hide the dialog.
 * Closing it from the title bar deletes it.
 */
#include "settings/KeySet.h"

#include "app/Screen.h"
#include "files/SongFile.h"
#include "files/TextEncoding.h"

#include <QCloseEvent>

namespace cantorel {

namespace {

// The spacing of these numbers is tuned to stand over the bar's positions in the dialog's design
// font.
const QString kKeyScaleCaption =
    QStringLiteral("-6    -5    -4    -3   -2    -1     0     1     2     3     4     5     6");

template<typename Control>
void placeTwips(Control& control, const TwipsRect& rect)
{
    // The buttons are plain QPushButtons, without twips helpers, so the twips box is converted to
    // pixels here.
    control.setGeometry(toPixels(rect));
}

} // namespace

KeySet::KeySet(PlayerState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , state_(state)
{
    setObjectName(QStringLiteral("KeySet"));
    setWindowTitle(QStringLiteral("Transpose key up or down by half steps."));
    setModal(false);
    // The dialog's design font: the scale's numbers are spaced to stand over the scroll bar in it.
    setFont(QFont(QStringLiteral("Arial"), 8));

    OldKey = new Label(this);
    OldKey->setTwipsGeometry({630, 165, 4005, 450});
    QFont oldKeyFont(QStringLiteral("Times New Roman"));
    oldKeyFont.setPointSizeF(12);
    OldKey->setFont(oldKeyFont);

    KeyScale = new Label(this, kKeyScaleCaption);
    KeyScale->setTwipsGeometry({690, 900, 4275, 345});
    KeyScale->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    KeyScroll = new ChangeScrollBar(Qt::Horizontal, this);
    KeyScroll->setTwipsGeometry({675, 1350, 4365, 600});
    // The thirteen values match the thirteen numbers on the scale. A page step of 1 makes a click
    // on the trough also move one half step.
    KeyScroll->setRange(-6, 6);
    KeyScroll->setSingleStep(1);
    KeyScroll->setPageStep(1);

    KeyOk = new QPushButton(QStringLiteral("OK"), this);
    placeTwips(*KeyOk, {1320, 2205, 900, 420});
    KeyCancel = new QPushButton(QStringLiteral("Cancel"), this);
    placeTwips(*KeyCancel, {3435, 2205, 930, 420});
    connect(KeyOk, &QPushButton::clicked, this, &KeySet::onKeyOkClick);
    connect(KeyCancel, &QPushButton::clicked, this, &KeySet::onKeyCancelClick);

    const QSizeF screen = screenSizeTwips();
    const auto screenWidth = static_cast<float>(screen.width());
    const auto screenHeight = static_cast<float>(screen.height());
    // The dialog takes 60% of the screen's width and 50% of its height, placed 20% from the left
    // and 10% from the top.
    setFixedSize(twipsToPixels(screenWidth * 0.6f), twipsToPixels(screenHeight * 0.5f));
    move(twipsToPixels(screenWidth * 0.2f), twipsToPixels(screenHeight * 0.1f));

    OldKey->setCaption(QStringLiteral("Original Key is ") + decodeFileText(song::readSongKey(state_.songPath)));
    // The bar starts at the current transpose, so the dialog opens showing the choice already
    // made.
    KeyScroll->setValue(state_.transpose);
}

void KeySet::onKeyOkClick()
{
    // The transpose changes only on OK; moving the bar alone leaves the state as it was.
    state_.transpose = static_cast<int16_t>(KeyScroll->value());
    hide();
}

void KeySet::onKeyCancelClick()
{
    // Cancel clears the transpose to 0, not to the value it had when the dialog opened.
    state_.transpose = 0;
    KeyScroll->setValue(0);
    hide();
}

void KeySet::closeEvent(QCloseEvent* event)
{
    event->accept();
    // deleteLater frees the dialog once the close event has been handled, while OK and Cancel keep
    // the object alive.
    deleteLater();
}

} // namespace cantorel
