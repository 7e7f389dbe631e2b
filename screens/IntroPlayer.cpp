#include "screens/IntroPlayer.h"

#include "files/SongFile.h"

#include <utility>

namespace cantorel {

namespace {
constexpr int16_t kMissing = -1;
constexpr int16_t kUnreleased = 100;
} // namespace

IntroPlayer::IntroPlayer(PlayerState& state, MidiPort& midi, std::string introPath, std::function<void()> yield)
    : state_(state)
    , midi_(midi)
    , introPath_(std::move(introPath))
    , yield_(std::move(yield))
{
}

bool IntroPlayer::introStepHasChord() const
{
    return song::hasChordAt(introPath_, state_.step);
}

void IntroPlayer::releaseIntroChord()
{
    if (state_.lastChordStep == 0)
        return;
    // lastChordStep is read afresh for every entry: a handler running during a yield may move it.
    for (int16_t entry = 1;; ++entry) {
        yield_();
        const int16_t value = song::readStepValue(introPath_, state_.lastChordStep, entry);
        if (value == kMissing)
            return;
        if (value < kUnreleased)
            midi_.noteOff(value);
    }
}

void IntroPlayer::playStep()
{
    ++state_.step;
    if (introStepHasChord()) {
        releaseIntroChord();
        state_.lastChordStep = state_.step;
    }
    for (int16_t entry = 1;; ++entry) {
        yield_();
        const int16_t value = song::readStepValue(introPath_, state_.step, entry);
        if (value == kMissing)
            break;
        // The remainder keeps the value's sign, so negative values sound nothing.
        midi_.noteOn(static_cast<int16_t>(value % 100));
    }
    if (state_.step == kLastStep)
        state_.step = 0;
}

} // namespace cantorel
