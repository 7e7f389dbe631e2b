/*
 * Builds the main window: the lyrics box, seven control-bar labels, three border pictures and four
 * step timers, placed in twips as fractions of the window's size, with fonts scaled by the screen.
 * Click, timer, mouse and key handlers hand off to the song player, the on-screen piano and chord
 * output. The window also serves as the player's StepTimers and TransportLabels, mapping each enum
 * value to one of its own timers or labels. Closing silences the output, deletes the temporary
 * cursor file, stops every timer and emits unloaded.
 */
#include "app/Piano.h"

#include "app/Screen.h"
#include "app/System.h"
#include "app/controls/SystemColors.h"
#include "player/Lyrics.h"
#include "screens/CursorSprite.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QMouseEvent>
#include <QPixmap>

#include <cmath>

namespace cantorel {

namespace {

const QString kFontName = QStringLiteral("Times New Roman");
// Point sizes at screen scale 1; layoutControlBar multiplies them by screenScale().
constexpr float kWordsFontSize = 14.25f;
constexpr float kBarFontSize = 18.0f;
// The caret's side in pixels at scale 1.
constexpr float kCaretSize = 22.0f;
// The window's own surface, behind the keys and the control bar: dark enough for the white
// resting captions, light enough for the dark caption under the pointer.
const QColor kSurface(140, 100, 60);

// Every design font is bold; the point size may be fractional.
QFont designFont(float points, bool underline)
{
    QFont font(kFontName);
    font.setPointSizeF(points);
    font.setBold(true);
    font.setUnderline(underline);
    return font;
}

} // namespace

// At scale 1.25, 22 × 1.25 = 27.5 rounds to 28; at 1.6, 35.2 becomes 35.
int lyricsCaretSize(float scale)
{
    // nearbyint rounds halves to the even neighbour, as the caret's size is rounded.
    return static_cast<int>(std::nearbyint(kCaretSize * scale));
}

// Words is declared before keyboard_, player_ and chords_, so the lyrics box already exists when
// player_ dereferences it; keyboard_ likewise precedes the two members that are handed it.
Piano::Piano(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , Words(new LyricsTextBox(this))
    , context_(context)
    , keyboard_(*this, OnScreenPiano::Host::Piano, context.state, context.midi, context.speaker)
    , player_(context.state, context.midi, context.speaker, context.system,
              SongPlayer::Views{*Words, keyboard_, *this, *this}, [] { QCoreApplication::processEvents(); })
    , chords_(context.state, context.midi, context.speaker, keyMapFileOf(context), keyboard_,
              ChordOutput::FollowSpeakerMode)
{
    setObjectName(QStringLiteral("Piano"));
    setWindowTitle(QStringLiteral("Cantorel"));
    // Tracking lets mouseMoveEvent reset the bar colours while no button is held.
    setMouseTracking(true);
    // Filling the background with the Window role is what makes kSurface show.
    setAutoFillBackground(true);
    QPalette surface = palette();
    surface.setColor(QPalette::Window, kSurface);
    setPalette(surface);

    Words->setObjectName(QStringLiteral("Words"));
    Words->setFont(designFont(kWordsFontSize, false));
    // Only OPEN, MIDI and EXIT start enabled. The player reaches the five transport labels through
    // setLabelEnabled, but never MIDI or EXIT.
    Opener = makeBarLabel(QStringLiteral("OPEN"), true);
    Pause = makeBarLabel(QStringLiteral("PAUSE"), false);
    Play = makeBarLabel(QStringLiteral("PLAY"), false);
    Key = makeBarLabel(QStringLiteral("MIDI"), true);
    Key->setAlignment(Qt::AlignCenter);
    Tune = makeBarLabel(QStringLiteral("MELODY"), false);
    Stopper = makeBarLabel(QStringLiteral("RESET"), false);
    Exiter = makeBarLabel(QStringLiteral("EXIT"), true);
    LeftBorder = makeBorder(QStringLiteral("LeftBorder.png"));
    RightBorder = makeBorder(QStringLiteral("RightBorder.png"));
    TopBorder = makeBorder(QStringLiteral("TopBorder.png"));
    // The speaker timers start with no interval, so enabling them does nothing until the player
    // sets one.
    Rythm = makeStepTimer(500);
    Melody = makeStepTimer(500);
    SpkRythm = makeStepTimer(0);
    PCSpk = makeStepTimer(0);

    connect(Opener, &Label::clicked, this, &Piano::onOpenerClick);
    connect(Play, &Label::clicked, this, &Piano::onPlayClick);
    connect(Tune, &Label::clicked, this, &Piano::onTuneClick);
    connect(Pause, &Label::clicked, this, &Piano::onPauseClick);
    connect(Stopper, &Label::clicked, this, &Piano::onStopperClick);
    connect(Exiter, &Label::clicked, this, &Piano::onExiterClick);
    connect(Key, &Label::clicked, this, &Piano::onKeyClick);
    connect(Rythm, &PreciseTimer::timeout, this, &Piano::onRythmTimer);
    connect(Melody, &PreciseTimer::timeout, this, &Piano::onMelodyTimer);
    connect(SpkRythm, &PreciseTimer::timeout, this, &Piano::onSpkRythmTimer);
    connect(PCSpk, &PreciseTimer::timeout, this, &Piano::onPCSpkTimer);
    connect(Words, &LyricsTextBox::change, this, &Piano::onWordsChange);
    connect(Words, &LyricsTextBox::gotFocus, this, &Piano::onWordsGotFocus);
    // Hovering colours a label with WindowText; the window's own mouseMoveEvent puts them all back
    // when the pointer returns to the surface.
    for (Label* label : controlBar())
        connect(label, &Label::mouseMoved, this, [this, label] { onBarLabelMouseMove(label); });
    for (int k = 0; k < OnScreenPiano::kKeys; ++k) {
        // Each key's index is captured by value, so its handlers know which of the kKeys keys was
        // pressed.
        connect(&keyboard_.key(k), &Label::mouseDown, this, [this, k] { onKeyMouseDown(k); });
        connect(&keyboard_.key(k), &Label::mouseUp, this, [this, k] { onKeyMouseUp(k); });
    }
    activation_ = new WindowActivation(*this);
    connect(activation_, &WindowActivation::activated, this, &Piano::onActivate);
    connect(&keyPreview_, &KeyPreview::keyDown, this, &Piano::onKeyDown);
    connect(&keyPreview_, &KeyPreview::keyUp, this, &Piano::onKeyUp);
    connect(&keyPreview_, &KeyPreview::deactivated, this, &Piano::onDeactivate);
    // The reset makes the song key dialog, hidden, when there is none, then puts its scroll bar to
    // 0.
    player_.setSongKeyReset([this] { songKeyDialog().KeyScroll->setValue(0); });

    keyboard_.layoutKeyboard();
    layoutControlBar();
    showIdleText(*Words);
}

Label* Piano::makeBarLabel(const QString& caption, bool enabled)
{
    auto* label = new Label(this, caption);
    label->setObjectName(caption);
    label->setFont(designFont(kBarFontSize, true));
    label->setAutoSize(true);
    label->setEnabled(enabled);
    return label;
}

Label* Piano::makeBorder(const QString& picture)
{
    auto* border = new Label(this);
    // The object name is the file name up to its first dot: "LeftBorder.png" gives "LeftBorder".
    border->setObjectName(picture.section(u'.', 0, 0));
    border->setPicture(QPixmap(context_.programFolder + QStringLiteral("/pictures/") + picture));
    return border;
}

PreciseTimer* Piano::makeStepTimer(int interval)
{
    auto* stepTimer = new PreciseTimer(this);
    stepTimer->setInterval(interval);
    return stepTimer;
}

std::array<Label*, 7> Piano::controlBar() const
{
    return {Opener, Pause, Play, Key, Tune, Stopper, Exiter};
}

void Piano::layoutControlBar()
{
    // Example: a 1024 × 768 window gives w = 15360 and h = 11520 twips, so the bar row lies at
    // 0.55 × 11520 = 6336 twips.
    const float w = pixelsToTwips(width());
    const float h = pixelsToTwips(height());
    const float scale = screenScale();
    const float row = 0.55f * h;

    Words->setTwipsGeometry({0.05f * w, 0.06f * h, 0.9f * w, 0.45f * h});
    Words->setFontSize(kWordsFontSize * scale);
    Words->setBackColor(systemColor(SystemColor::MenuBackground));

    // Left edges as fractions of the width, in controlBar() order: OPEN at 3% of the width, EXIT
    // at 89%.
    const std::array<float, 7> lefts{0.03f, 0.16f, 0.31f, 0.445f, 0.55f, 0.74f, 0.89f};
    const std::array<Label*, 7> bar = controlBar();
    for (size_t i = 0; i < bar.size(); ++i) {
        bar[i]->moveTwips(lefts[i] * w, row);
        bar[i]->setFontSize(kBarFontSize * scale);
        bar[i]->setForeColor(systemColor(SystemColor::HighlightText));
    }

    LeftBorder->setTwipsGeometry({0.0f, 0.045f * w, 0.05f * w, 0.45f * h});
    RightBorder->setTwipsGeometry({0.95f * w, 0.045f * w, 0.05f * w, 0.45f * h});
    TopBorder->setTwipsGeometry({0.0f, 0.0f, w, 0.06f * h});
}

void Piano::resetBarColors()
{
    // The same seven labels as controlBar(), in a different order.
    for (Label* label : {Opener, Play, Pause, Key, Tune, Stopper, Exiter})
        label->setForeColor(systemColor(SystemColor::HighlightText));
}

void Piano::setLyricsCaret()
{
    const int size = lyricsCaretSize(screenScale());
    Words->setCaretSize(size, size);
}

KeySet& Piano::songKeyDialog()
{
    // QPointer turns null if the dialog is deleted, and a new one is made on the next call; the
    // dialog is parented to this window.
    if (!keySet_)
        keySet_ = new KeySet(context_.state, this);
    return *keySet_;
}

void Piano::showSongKeyDialog()
{
    KeySet& dialog = songKeyDialog();
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

// ---- Handlers ----

void Piano::onOpenerClick()
{
    // The player is told before the file dialog opens and given the chosen name after it closes.
    // The name is converted to the file system's 8-bit encoding because the player keeps paths as
    // std::string.
    player_.beginOpen();
    const QString name = context_.dialogs.openFile(context_.programFolder, QStringLiteral("Player Piano Rolls (*.ppr)"),
                                                   QStringLiteral("Select a Player Piano Roll"));
    player_.finishOpen(QFile::encodeName(name).toStdString());
}

void Piano::onPlayClick()
{
    player_.play();
}

void Piano::onTuneClick()
{
    player_.melody();
}

void Piano::onPauseClick()
{
    player_.pause();
}

void Piano::onStopperClick()
{
    player_.reset();
}

void Piano::onExiterClick()
{
    close();
}

void Piano::onQueryUnload()
{
    PlayerState& state = context_.state;
    // Only family 1 has the PC speaker to silence.
    if (windowsFamily(state, context_.system) == 1)
        context_.speaker.toneOff();
    context_.midi.closeDevice();
    // Before the opening screen's first cursor there is no folder, and a bare name would be
    // looked for in whatever folder the program was started from.
    if (state.tempDir.empty())
        return;
    // tempDir is joined to the name with no separator, so it is expected to end with one.
    const std::string cursorFile = state.tempDir + QFile::encodeName(kCursorFileName).toStdString();
    if (fileExists(cursorFile) == kTrue)
        QFile::remove(QFile::decodeName(cursorFile.c_str()));
}

void Piano::onUnload()
{
    // A closed window's timers end with it, so no song plays on behind the exit screen.
    for (PreciseTimer* stepTimer : {Rythm, Melody, SpkRythm, PCSpk})
        stepTimer->stop();
    emit unloaded();
}

void Piano::closeEvent(QCloseEvent* event)
{
    // The close is always accepted. Output is shut first; then onUnload stops the timers and emits
    // unloaded, which leads to the exit screen.
    onQueryUnload();
    event->accept();
    onUnload();
}

void Piano::onKeyClick()
{
    emit settingsRequested();
}

void Piano::onRythmTimer()
{
    player_.rythmTick();
}

void Piano::onMelodyTimer()
{
    player_.melodyTick();
}

void Piano::onSpkRythmTimer()
{
    player_.spkRythmTick();
}

void Piano::onPCSpkTimer()
{
    player_.pcSpkTick();
}

void Piano::onKeyMouseDown(int keyIndex)
{
    keyboard_.keyMouseDown(keyIndex);
}

void Piano::onKeyMouseUp(int keyIndex)
{
    keyboard_.keyMouseUp(keyIndex);
}

void Piano::onBarLabelMouseMove(Label* label)
{
    label->setForeColor(systemColor(SystemColor::WindowText));
}

void Piano::onWordsChange()
{
    setLyricsCaret();
}

void Piano::onWordsGotFocus()
{
    setLyricsCaret();
}

void Piano::onActivate()
{
    // Each activation sets the velocity back to 120, whatever another window left in the shared
    // state.
    context_.state.velocity = 120;
}

void Piano::onKeyDown(int keyCode)
{
    chords_.keyDown(keyCode);
}

void Piano::onKeyUp(int keyCode)
{
    chords_.keyUp(keyCode);
}

// The releases of keys held now will reach another window: release them here, or their chords
// would sound on and their next press would be taken for a repeat.
void Piano::onDeactivate()
{
    chords_.releaseHeldKeys();
}

void Piano::mouseMoveEvent(QMouseEvent* event)
{
    // Label moves do not reach here because labels stop mouse propagation, so this runs only over
    // the window's own surface.
    resetBarColors();
    QWidget::mouseMoveEvent(event);
}

// ---- What the song player sees ----

PreciseTimer* Piano::timer(StepTimer which) const
{
    switch (which) {
    case StepTimer::Rythm:
        return Rythm;
    case StepTimer::Melody:
        return Melody;
    case StepTimer::PCSpk:
        return PCSpk;
    case StepTimer::SpkRythm:
        return SpkRythm;
    }
    // Reached only for a value outside the enum; Rythm is the fallback.
    return Rythm;
}

Label* Piano::label(TransportLabel which) const
{
    // Only the five transport labels are mapped; MIDI and EXIT cannot be reached through this.
    switch (which) {
    case TransportLabel::Opener:
        return Opener;
    case TransportLabel::Play:
        return Play;
    case TransportLabel::Tune:
        return Tune;
    case TransportLabel::Pause:
        return Pause;
    case TransportLabel::Stopper:
        return Stopper;
    }
    return Opener;
}

void Piano::setTimerEnabled(StepTimer which, bool enabled)
{
    PreciseTimer* stepTimer = timer(which);
    if (!enabled)
        stepTimer->stop();
    // A timer without an interval never ticks; an enabled one keeps its running count.
    else if (!stepTimer->isActive() && stepTimer->interval() > 0)
        stepTimer->start();
}

bool Piano::timerEnabled(StepTimer which) const
{
    // A timer enabled with a zero interval never starts, so it reads as not enabled.
    return timer(which)->isActive();
}

void Piano::setTimerInterval(StepTimer which, int32_t milliseconds)
{
    timer(which)->setInterval(milliseconds);
}

int32_t Piano::timerInterval(StepTimer which) const
{
    return timer(which)->interval();
}

void Piano::setLabelEnabled(TransportLabel which, bool enabled)
{
    label(which)->setEnabled(enabled);
}

bool Piano::labelEnabled(TransportLabel which) const
{
    return label(which)->isEnabled();
}

} // namespace cantorel
