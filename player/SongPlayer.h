#pragma once

#include "app/PlayerState.h"
#include "platform/SystemServices.h"
#include "player/PlayerViews.h"
#include "sound/MidiPort.h"
#include "sound/ToneSpeaker.h"

#include <functional>
#include <string>

namespace cantorel {

/// The song player behind the Piano window: the transport (OPEN, PLAY, MELODY, PAUSE, RESET), the
/// four step players, the tempo control and the switch between MIDI and the speaker. Every entry
/// of the song is read from the file at the moment it is needed; the only state is PlayerState.
class SongPlayer {
public:
    struct Views {
        LyricsBox& lyrics;
        KeyLights& keys;
        StepTimers& timers;
        TransportLabels& labels;
    };

    /// The shortest step interval the timers run at: a song without a tempo, or many Faster
    /// clicks, would otherwise ask for an interval of 0 or below.
    static constexpr int32_t kShortestStepInterval = 20;
    static constexpr int16_t kTempoChange = 15;

    SongPlayer(PlayerState& state, MidiPort& midi, ToneSpeaker& speaker, const SystemServices& system,
               Views views, std::function<void()> yieldToEvents);

    /// Called by RESET to put the song key dialog's scroll bar back to 0.
    void setSongKeyReset(std::function<void()> resetSongKey) { resetSongKey_ = std::move(resetSongKey); }

    // Transport. OPEN runs beginOpen, then the file dialog, then finishOpen with the chosen name
    // ("" for a cancel).
    void beginOpen();
    void finishOpen(const std::string& fileName);
    void play();
    void melody();
    void pause();
    void reset();

    /// Gives the four step timers the song's tempo plus the tempo offset.
    void applyTempo();
    /// The end of a song: stops timer and returns to the idle state.
    void finishSong(StepTimer timer);

    // The ticks of the four step timers.
    void rythmTick();
    void melodyTick();
    void spkRythmTick();
    void pcSpkTick();

    // Tempo: Faster and Slower stop the running step timer and give all four the new interval;
    // restartSuspendedTimer, a second later, starts the stopped one again.
    void faster();
    void slower();
    void restartSuspendedTimer();
    int16_t pausedTimer() const { return pausedTimer_; }

    // The output switch: moves a running song between the MIDI timer and the speaker timer.
    void switchToSpeaker();
    void switchToMidi();

private:
    enum class VolumeEntries { Apply, Skip };

    int16_t family() const;
    int16_t enterStep(VolumeEntries volume, bool releaseMelodyKey);
    void unlightStepKeys(int16_t step);
    void releaseExpiredNotes();
    void releaseMelodyNote();
    void playSpeakerNote(int16_t value);
    bool endStepIfLast(StepTimer timer);
    void suspendStepTimer();
    /// Moves a running song from one output's timer to the other's timer of the same kind.
    void moveRunningSong(StepTimer accompanimentFrom, StepTimer accompanimentTo, StepTimer melodyFrom,
                         StepTimer melodyTo);
    void stopAllTimers();

    PlayerState& state_;
    MidiPort& midi_;
    ToneSpeaker& speaker_;
    const SystemServices& system_;
    Views views_;
    std::function<void()> yield_;
    std::function<void()> resetSongKey_;
    int16_t pausedTimer_ = 0;
};

/// A note value plus the transposition, reduced to a note 0 to 99 (the sign follows the value).
constexpr int16_t soundedNote(int value, int transpose)
{
    return static_cast<int16_t>((value + transpose) % 100);
}

} // namespace cantorel
