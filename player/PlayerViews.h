#pragma once

#include <QString>

#include <cstdint>

// What the song player sees of the Piano window: the lyrics box, the key lights, the four step
// timers and the transport labels. The window implements them; the player knows no widgets.

namespace cantorel {

/// The read-only lyrics text box.
class LyricsBox {
public:
    virtual ~LyricsBox() = default;
    /// Replaces the text; the selection starts at 0.
    virtual void setText(const QString& text) = 0;
    virtual QString text() const = 0;
    /// Selects length characters from start; a length past the end selects up to the end.
    virtual void setSelection(int start, int length) = 0;
    virtual int selectionStart() const = 0;
    virtual int selectionLength() const = 0;
    /// Moves the text up by lines lines.
    virtual void scrollLines(int lines) = 0;
};

/// The pressed look of the keys of an on-screen piano.
class KeyLights {
public:
    virtual ~KeyLights() = default;
    /// Notes outside the piano change nothing.
    virtual void lightKey(int16_t note) = 0;
    virtual void unlightKey(int16_t note) = 0;
    virtual void clearKeyLights() = 0;
};

enum class StepTimer { Rythm, Melody, PCSpk, SpkRythm };

/// The four step timers: accompaniment and melody through MIDI, melody and accompaniment through
/// the speaker.
class StepTimers {
public:
    virtual ~StepTimers() = default;
    virtual void setTimerEnabled(StepTimer timer, bool enabled) = 0;
    virtual bool timerEnabled(StepTimer timer) const = 0;
    virtual void setTimerInterval(StepTimer timer, int32_t milliseconds) = 0;
    virtual int32_t timerInterval(StepTimer timer) const = 0;
};

enum class TransportLabel { Opener, Play, Tune, Pause, Stopper };

/// The five transport labels of the control bar: OPEN, PLAY, MELODY, PAUSE, RESET.
class TransportLabels {
public:
    virtual ~TransportLabels() = default;
    virtual void setLabelEnabled(TransportLabel label, bool enabled) = 0;
    virtual bool labelEnabled(TransportLabel label) const = 0;
};

} // namespace cantorel
