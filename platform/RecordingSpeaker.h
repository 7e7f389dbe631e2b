/*
 * Keeps each tone call of the ToneSpeaker interface as a Call stamped with the steady clock, in
 * call order, so a test can check which tones were asked for and how far apart they came.
 */
#pragma once

#include "sound/ToneSpeaker.h"

#include <chrono>
#include <vector>

namespace cantorel {

/// A speaker that keeps every call with its time, for tests.
class RecordingSpeaker final : public ToneSpeaker {
public:
    enum class Kind { On, Off, For };

    struct Call {
        Kind kind;
        float hz = 0.0f;
        int32_t durationMs = 0;
        std::chrono::steady_clock::time_point time;
    };

    void toneOn(float hz) override { record(Kind::On, hz, 0); }
    void toneOff() override { record(Kind::Off, 0.0f, 0); }
    void toneFor(float hz, int32_t durationMs) override { record(Kind::For, hz, durationMs); }

    const std::vector<Call>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

private:
    // A field that a call does not take is stored as 0, so toneOff keeps 0 Hz and both toneOn and
    // toneOff keep 0 ms.
    void record(Kind kind, float hz, int32_t durationMs)
    {
        calls_.push_back({kind, hz, durationMs, std::chrono::steady_clock::now()});
    }

    std::vector<Call> calls_;
};

} // namespace cantorel
