#pragma once

#include "app/AppContext.h"
#include "app/controls/Label.h"
#include "app/controls/LyricsTextBox.h"
#include "app/controls/PreciseTimer.h"
#include "app/controls/WindowActivation.h"
#include "keyboard/Chords.h"
#include "keyboard/KeyPreview.h"
#include "keyboard/OnScreenPiano.h"
#include "player/PlayerViews.h"
#include "player/SongPlayer.h"
#include "settings/KeySet.h"

#include <QPointer>
#include <QWidget>

#include <array>

namespace cantorel {

/// The caret of the lyrics box, square, for a screen scale: 22 pixels at scale 1.
int lyricsCaretSize(float scale);

/// The main window: the lyrics box, the control bar, the border pictures, the on-screen piano and
/// the four step timers. Laid out once for the screen when it is made. Its handlers hand off to
/// the song player and the on-screen piano.
class Piano final : public QWidget, public StepTimers, public TransportLabels {
    Q_OBJECT
public:
    explicit Piano(AppContext& context, QWidget* parent = nullptr);

    LyricsTextBox* Words = nullptr;
    Label* Opener = nullptr;
    Label* Pause = nullptr;
    Label* Play = nullptr;
    Label* Key = nullptr;
    Label* Tune = nullptr;
    Label* Stopper = nullptr;
    Label* Exiter = nullptr;
    Label* LeftBorder = nullptr;
    Label* RightBorder = nullptr;
    Label* TopBorder = nullptr;
    PreciseTimer* Rythm = nullptr;
    PreciseTimer* Melody = nullptr;
    PreciseTimer* SpkRythm = nullptr;
    PreciseTimer* PCSpk = nullptr;

    SongPlayer& player() { return player_; }
    OnScreenPiano& keyboard() { return keyboard_; }
    Chords& chords() { return chords_; }
    /// The seven labels of the control bar, left to right.
    std::array<Label*, 7> controlBar() const;

    /// The song key dialog, made hidden when there is none.
    KeySet& songKeyDialog();
    /// Shows the song key dialog, making it first when there is none.
    void showSongKeyDialog();
    /// The song key dialog if one exists.
    KeySet* existingSongKeyDialog() const { return keySet_.data(); }

    void resetBarColors();

    PreciseTimer* timer(StepTimer which) const;
    Label* label(TransportLabel which) const;
    void setTimerEnabled(StepTimer timer, bool enabled) override;
    bool timerEnabled(StepTimer timer) const override;
    void setTimerInterval(StepTimer timer, int32_t milliseconds) override;
    int32_t timerInterval(StepTimer timer) const override;
    void setLabelEnabled(TransportLabel label, bool enabled) override;
    bool labelEnabled(TransportLabel label) const override;

    void onOpenerClick();
    void onPlayClick();
    void onTuneClick();
    void onPauseClick();
    void onStopperClick();
    void onExiterClick();
    void onKeyClick();
    void onRythmTimer();
    void onMelodyTimer();
    void onSpkRythmTimer();
    void onPCSpkTimer();
    void onKeyMouseDown(int keyIndex);
    void onKeyMouseUp(int keyIndex);
    void onBarLabelMouseMove(Label* label);
    void onWordsChange();
    void onWordsGotFocus();
    void onActivate();
    void onKeyDown(int keyCode);
    void onKeyUp(int keyCode);
    void onDeactivate();
    /// Closing never stops: the speaker is silenced, the MIDI device closed and the temporary
    /// cursor file deleted.
    void onQueryUnload();
    void onUnload();

    /// The window's Activate, for tests to move the focus through.
    WindowActivation& activation() { return *activation_; }

signals:
    /// The MIDI label was clicked: the settings are asked for.
    void settingsRequested();
    /// The window was closed: the program is leaving.
    void unloaded();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControlBar();
    void setLyricsCaret();
    Label* makeBarLabel(const QString& caption, bool enabled);
    Label* makeBorder(const QString& picture);
    PreciseTimer* makeStepTimer(int interval);


    AppContext& context_;
    OnScreenPiano keyboard_;
    SongPlayer player_;
    Chords chords_;
    QPointer<KeySet> keySet_;
    WindowActivation* activation_ = nullptr;
    KeyPreview keyPreview_{*this};
};

} // namespace cantorel
