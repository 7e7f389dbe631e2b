#pragma once

#include "app/PlayerState.h"
#include "sound/MidiPort.h"

#include <functional>
#include <string>

namespace cantorel {

/// The opening screen's tune, read step by step from the Intro file: sections "1" to "129" with
/// note entries "1", "2", ... like a song's. A step with entry "1" starts a chord and releases the
/// one before it; values of 100 and more sound their note modulo 100 and are never released.
class IntroPlayer {
public:
    static constexpr int16_t kLastStep = 129;

    /// yield runs before each entry is read, so other events may come between two reads.
    IntroPlayer(PlayerState& state, MidiPort& midi, std::string introPath, std::function<void()> yield);

    /// One tick: the next step (1 after 129), releasing the sounding chord where a new one starts.
    void playStep();
    /// True when the section of the current step has entry "1".
    bool introStepHasChord() const;
    /// Note-offs for the chord that began at lastChordStep, except its entries of 100 and more.
    void releaseIntroChord();

private:
    PlayerState& state_;
    MidiPort& midi_;
    std::string introPath_;
    std::function<void()> yield_;
};

} // namespace cantorel
