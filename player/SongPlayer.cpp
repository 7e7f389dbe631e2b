/*
 * Plays a song step by step from four view timers. Each tick advances state_.step by one, unlights
 * the keys of the step it leaves, and cues the next lyric. It then sounds the step's notes through
 * MIDI or the tone speaker, and ends the song once the step reaches the song's length. Transport
 * methods switch timers and labels on and off. A tempo change stops the running timer and records
 * its number in pausedTimer_ so that restartSuspendedTimer can start it again. Song data is read
 * from the file at state_.songPath on each use.
 */
#include "player/SongPlayer.h"

#include "app/System.h"
#include "files/SongFile.h"
#include "player/Lyrics.h"
#include "sound/Tables.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace cantorel {

namespace {

// This order fixes the numbers that timerNumber gives: Rythm 1, Melody 2, PCSpk 3, SpkRythm 4.
constexpr std::array kStepTimers{StepTimer::Rythm, StepTimer::Melody, StepTimer::PCSpk, StepTimer::SpkRythm};
constexpr int32_t kSpeakerMelodyMs = 2000;

// pausedTimer numbers the step timers from 1 in the order of kStepTimers; 0 is none.
int16_t timerNumber(StepTimer timer)
{
    return static_cast<int16_t>(std::find(kStepTimers.begin(), kStepTimers.end(), timer) - kStepTimers.begin() + 1);
}

int16_t nextStep(int16_t step)
{
    return static_cast<int16_t>(step + 1);
}

} // namespace

SongPlayer::SongPlayer(PlayerState& state, MidiPort& midi, ToneSpeaker& speaker, const SystemServices& system,
                       Views views, std::function<void()> yieldToEvents)
    : state_(state)
    , midi_(midi)
    , speaker_(speaker)
    , system_(system)
    , views_(views)
    , yield_(std::move(yieldToEvents))
{
}

int16_t SongPlayer::family() const
{
    // The speaker is only touched when this returns 1; the speaker ticks do nothing otherwise.
    return windowsFamily(state_, system_);
}

void SongPlayer::stopAllTimers()
{
    for (StepTimer timer : {StepTimer::SpkRythm, StepTimer::PCSpk, StepTimer::Rythm, StepTimer::Melody})
        views_.timers.setTimerEnabled(timer, false);
}

// ---- Transport ----

void SongPlayer::beginOpen()
{
    // A new song starts from step 0 with no chord sounding. OPEN stays disabled until finishOpen
    // decides.
    state_.step = 0;
    state_.lastChordStep = 0;
    views_.labels.setLabelEnabled(TransportLabel::Opener, false);
}

void SongPlayer::finishOpen(const std::string& fileName)
{
    // A file that does not exist brings the idle state back: only OPEN enabled and the idle text
    // shown.
    if (fileExists(fileName) == kTrue) {
        state_.songPath = fileName;
        showSongLyrics(views_.lyrics, state_.songPath);
        applyTempo();
        views_.labels.setLabelEnabled(TransportLabel::Play, true);
        views_.labels.setLabelEnabled(TransportLabel::Tune, true);
        views_.labels.setLabelEnabled(TransportLabel::Stopper, true);
        return;
    }
    views_.labels.setLabelEnabled(TransportLabel::Opener, true);
    views_.labels.setLabelEnabled(TransportLabel::Stopper, false);
    views_.labels.setLabelEnabled(TransportLabel::Pause, false);
    views_.labels.setLabelEnabled(TransportLabel::Tune, false);
    views_.labels.setLabelEnabled(TransportLabel::Play, false);
    showIdleText(views_.lyrics);
}

void SongPlayer::play()
{
    // Starts the accompaniment timer of the output chosen at the time of the call.
    views_.timers.setTimerEnabled(state_.speakerMode == kTrue ? StepTimer::SpkRythm : StepTimer::Rythm, true);
    views_.labels.setLabelEnabled(TransportLabel::Stopper, true);
    views_.labels.setLabelEnabled(TransportLabel::Pause, true);
    views_.labels.setLabelEnabled(TransportLabel::Play, false);
    views_.labels.setLabelEnabled(TransportLabel::Tune, false);
    if (song::lyricLineZeroEmpty(state_.songPath))
        selectLyricLine(views_.lyrics, 1);
}

void SongPlayer::melody()
{
    // A step below 2 counts as not started, so the melody jumps to the step that readIntro gives.
    if (state_.step < 2) {
        state_.step = song::readIntro(state_.songPath);
        selectLyricLine(views_.lyrics, 1);
    }
    views_.labels.setLabelEnabled(TransportLabel::Tune, false);
    views_.labels.setLabelEnabled(TransportLabel::Opener, false);
    views_.labels.setLabelEnabled(TransportLabel::Pause, true);
    views_.labels.setLabelEnabled(TransportLabel::Stopper, true);
    views_.labels.setLabelEnabled(TransportLabel::Play, false);
    views_.timers.setTimerEnabled(state_.speakerMode == kTrue ? StepTimer::PCSpk : StepTimer::Melody, true);
}

void SongPlayer::pause()
{
    // The speaker is silenced only on family 1, matching the speaker ticks.
    if (family() == 1)
        speaker_.toneOff();
    midi_.allNotesOff();
    stopAllTimers();
    // A tempo change waiting to restart a timer would start the song again behind the user's back.
    pausedTimer_ = 0;
    views_.labels.setLabelEnabled(TransportLabel::Pause, false);
    views_.labels.setLabelEnabled(TransportLabel::Play, true);
    views_.labels.setLabelEnabled(TransportLabel::Tune, true);
    views_.keys.clearKeyLights();
}

void SongPlayer::reset()
{
    stopAllTimers();
    pausedTimer_ = 0;
    views_.labels.setLabelEnabled(TransportLabel::Opener, true);
    views_.labels.setLabelEnabled(TransportLabel::Play, false);
    views_.labels.setLabelEnabled(TransportLabel::Tune, false);
    views_.labels.setLabelEnabled(TransportLabel::Pause, false);
    views_.labels.setLabelEnabled(TransportLabel::Stopper, false);
    showIdleText(views_.lyrics);
    state_.step = 0;
    state_.transpose = 0;
    // resetSongKey_ is optional and is called only when it is set.
    if (resetSongKey_)
        resetSongKey_();
    state_.lastChordStep = 0;
    views_.keys.clearKeyLights();
    midi_.allNotesOff();
    if (family() == 1)
        speaker_.toneOff();
}

void SongPlayer::applyTempo()
{
    for (StepTimer timer : kStepTimers) {
        // For example, tempo 120 with offset -100 gives 20, which is raised to
        // kShortestStepInterval when that is larger.
        const int32_t interval = song::readTempo(state_.songPath) + state_.tempoOffset;
        views_.timers.setTimerInterval(timer, std::max(interval, kShortestStepInterval));
    }
}

void SongPlayer::finishSong(StepTimer timer)
{
    views_.timers.setTimerEnabled(timer, false);
    views_.labels.setLabelEnabled(TransportLabel::Opener, true);
    views_.labels.setLabelEnabled(TransportLabel::Stopper, false);
    views_.labels.setLabelEnabled(TransportLabel::Pause, false);
    state_.step = 0;
    showIdleText(views_.lyrics);
}

// ---- The step scheme shared by the four players ----

void SongPlayer::unlightStepKeys(int16_t step)
{
    // Step 0 and below have no lit keys to release.
    if (step <= 0)
        return;
    // Entries are numbered from 1 and end at the first -1. The yield lets window events run
    // between reads.
    for (int entry = 1; entry <= INT16_MAX; ++entry) {
        yield_();
        const int16_t value = song::readStepValue(state_.songPath, step, static_cast<int16_t>(entry));
        if (value == -1)
            return;
        views_.keys.unlightKey(soundedNote(value, state_.transpose));
    }
}

// Releases the look of the keys of the step being left, applies its velocity entry and moves on
// one step. The melody players also release the key of the step's melody note, so that they leave
// no trail of lit keys behind.
int16_t SongPlayer::enterStep(VolumeEntries volume, bool releaseMelodyKey)
{
    const int16_t previous = state_.step;
    unlightStepKeys(previous);
    if (releaseMelodyKey && previous > 0) {
        const int16_t melodyValue = song::readStepValue(state_.songPath, previous, "M");
        if (melodyValue != -1)
            views_.keys.unlightKey(soundedNote(melodyValue, state_.transpose));
    }
    // The volume entry of the step being left is applied before the step advances. A value outside
    // 1 to 127 is ignored and keeps the earlier velocity.
    if (volume == VolumeEntries::Apply && song::hasVolumeAt(state_.songPath, state_.step)) {
        const int16_t velocity = song::readVolume(state_.songPath, state_.step);
        if (velocity >= 1 && velocity <= 127)
            state_.velocity = velocity;
    }
    state_.step = nextStep(state_.step);
    return state_.step;
}

bool SongPlayer::endStepIfLast(StepTimer timer)
{
    // The step that reaches the length is still played before the song ends.
    if (state_.step < song::readLength(state_.songPath))
        return false;
    finishSong(timer);
    return true;
}

void SongPlayer::releaseExpiredNotes()
{
    // Scans notes 1 to 99.
    for (int16_t note = 1; note <= 99; ++note) {
        HeldNote& held = state_.heldNotes[note];
        // A note's last step is startStep + length - 1. For example, start 5 and length 2 sound
        // through step 6, and the note is released at a later chord step.
        if (held.sounding == kTrue && held.length + held.startStep - 1 < state_.step) {
            midi_.noteOff(note);
            held.sounding = kFalse;
        }
    }
}

void SongPlayer::rythmTick()
{
    const int16_t step = enterStep(VolumeEntries::Apply, false);
    cueLyric(views_.lyrics, state_.songPath, step);
    if (song::hasChordAt(state_.songPath, step)) {
        releaseExpiredNotes();
        state_.lastChordStep = step;
        for (int entry = 1; entry <= INT16_MAX; ++entry) {
            yield_();
            // The step is read afresh: a RESET during the yield sends the rest of the chord to step 0.
            const int16_t value = song::readStepValue(state_.songPath, state_.step, static_cast<int16_t>(entry));
            if (value == -1)
                break;
            if (value <= 0)
                continue;
            const int16_t note = soundedNote(value, state_.transpose);
            if (note >= 0)
                state_.heldNotes[note] = {state_.step, static_cast<int16_t>((value - value % 100 + 100) / 100), kTrue};
            midi_.noteOn(note);
            views_.keys.lightKey(note);
        }
    }
    // Only the Rythm timer is stopped here; held notes are released by later chords or by pause,
    // reset or a switch.
    endStepIfLast(StepTimer::Rythm);
}

void SongPlayer::releaseMelodyNote()
{
    // lastChordStep 0 means no melody note has sounded yet.
    if (state_.lastChordStep == 0)
        return;
    const int16_t value = song::readStepValue(state_.songPath, state_.lastChordStep, "M");
    if (value != -1 && value < 100)
        midi_.noteOff(static_cast<int16_t>(value + state_.transpose));
}

void SongPlayer::melodyTick()
{
    // Stops the accompaniment timer so that the two MIDI players never tick together.
    views_.timers.setTimerEnabled(StepTimer::Rythm, false);
    const int16_t step = enterStep(VolumeEntries::Apply, true);
    cueLyric(views_.lyrics, state_.songPath, step);
    if (song::hasMelodyAt(state_.songPath, step)) {
        releaseMelodyNote();
        state_.lastChordStep = step;
    }
    const int16_t value = song::readStepValue(state_.songPath, step, "M");
    if (value != -1) {
        const int16_t note = soundedNote(value, state_.transpose);
        midi_.noteOn(note);
        views_.keys.lightKey(note);
    }
    // Melody notes are not kept in heldNotes, so the end of the song silences every note.
    if (state_.step >= song::readLength(state_.songPath)) {
        midi_.allNotesOff();
        finishSong(StepTimer::Melody);
    }
}

void SongPlayer::playSpeakerNote(int16_t value)
{
    // A note the speaker cannot play gives -1, and then no tone starts.
    const int16_t hz = noteToSpeakerHz(static_cast<int16_t>(value % 100));
    if (hz == -1)
        return;
    const double interval = views_.timers.timerInterval(StepTimer::PCSpk);
    // The value's hundreds give the length: 37 with a 250 ms interval gives 1.37 × 250 = 342.5,
    // rounded to nearest. The result is clamped to 0 to 32767 ms.
    const double duration = std::nearbyint((value + 100) / 100.0 * interval);
    speaker_.toneFor(hz, static_cast<int32_t>(std::clamp(duration, 0.0, double(INT16_MAX))));
}

void SongPlayer::spkRythmTick()
{
    // Outside family 1 the tick returns before the step advances.
    if (family() != 1)
        return;
    cueLyric(views_.lyrics, state_.songPath, enterStep(VolumeEntries::Skip, false));
    int entry = 0;
    int16_t value = 0;
    // The loop stops at the first missing entry, so entry - 1 is the step's last listed entry.
    // That entry is the one tone the speaker plays.
    do {
        yield_();
        ++entry;
        value = song::readStepValue(state_.songPath, state_.step, static_cast<int16_t>(entry));
    } while (value != -1 && entry < INT16_MAX);
    const int16_t last = song::readStepValue(state_.songPath, state_.step, static_cast<int16_t>(entry - 1));
    if (last != -1) {
        views_.keys.lightKey(soundedNote(last, state_.transpose));
        playSpeakerNote(static_cast<int16_t>(last + state_.transpose));
    }
    if (endStepIfLast(StepTimer::SpkRythm))
        speaker_.toneOff();
}

void SongPlayer::pcSpkTick()
{
    if (family() != 1)
        return;
    const int16_t step = enterStep(VolumeEntries::Skip, true);
    // A new melody note cuts the previous tone before its own starts.
    if (song::hasMelodyAt(state_.songPath, step))
        speaker_.toneOff();
    cueLyric(views_.lyrics, state_.songPath, step);
    const int16_t value = song::readStepValue(state_.songPath, step, "M");
    if (value != -1) {
        const int16_t note = soundedNote(value, state_.transpose);
        views_.keys.lightKey(note);
        // The tone lasts a fixed 2000 ms unless a later toneOff or tone ends it first.
        speaker_.toneFor(noteToSpeakerHz(note), kSpeakerMelodyMs);
    }
    if (endStepIfLast(StepTimer::PCSpk))
        speaker_.toneOff();
}

// ---- Tempo ----

void SongPlayer::suspendStepTimer()
{
    for (StepTimer timer : kStepTimers) {
        if (!views_.timers.timerEnabled(timer))
            continue;
        // Only the first running timer, in kStepTimers order, is recorded. All four intervals are
        // then reapplied, and that timer stays off until restartSuspendedTimer runs.
        pausedTimer_ = timerNumber(timer);
        views_.timers.setTimerEnabled(timer, false);
        applyTempo();
        return;
    }
}

void SongPlayer::faster()
{
    // Subtracting shortens every step interval, so the song plays faster.
    state_.tempoOffset = static_cast<int16_t>(state_.tempoOffset - kTempoChange);
    suspendStepTimer();
}

void SongPlayer::slower()
{
    state_.tempoOffset = static_cast<int16_t>(state_.tempoOffset + kTempoChange);
    suspendStepTimer();
}

void SongPlayer::restartSuspendedTimer()
{
    // 0 means no timer is waiting, and pause and reset set it to 0. Any number outside 1 to 4 is
    // ignored.
    if (pausedTimer_ >= 1 && pausedTimer_ <= static_cast<int16_t>(kStepTimers.size()))
        views_.timers.setTimerEnabled(kStepTimers[pausedTimer_ - 1], true);
    pausedTimer_ = 0;
}

// ---- Output switch ----

void SongPlayer::moveRunningSong(StepTimer accompanimentFrom, StepTimer accompanimentTo, StepTimer melodyFrom,
                                 StepTimer melodyTo)
{
    // A running accompaniment moves in preference to a melody. When neither runs, only the mode
    // changes, and the next play or melody uses it.
    if (views_.timers.timerEnabled(accompanimentFrom)) {
        views_.timers.setTimerEnabled(accompanimentFrom, false);
        views_.timers.setTimerEnabled(accompanimentTo, true);
    } else if (views_.timers.timerEnabled(melodyFrom)) {
        views_.timers.setTimerEnabled(melodyFrom, false);
        views_.timers.setTimerEnabled(melodyTo, true);
    }
}

void SongPlayer::switchToSpeaker()
{
    moveRunningSong(StepTimer::Rythm, StepTimer::SpkRythm, StepTimer::Melody, StepTimer::PCSpk);
    state_.speakerMode = kTrue;
    // The MIDI notes are silenced once the song has moved to the speaker.
    midi_.allNotesOff();
}

void SongPlayer::switchToMidi()
{
    moveRunningSong(StepTimer::SpkRythm, StepTimer::Rythm, StepTimer::PCSpk, StepTimer::Melody);
    state_.speakerMode = kFalse;
    speaker_.toneOff();
}

} // namespace cantorel
