#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace cantorel {

/// A square-wave tone generator, one tone at a time. The tone is set from one thread (the user
/// interface) and rendered by another (the audio callback) without locks: the latest setting is
/// published through a sequence counter and taken up at the start of the next fill.
class SquareWave {
public:
    static constexpr float kAmplitude = 0.2f;

    /// A steady tone until stop or the next tone; 0 Hz or below is silence.
    void toneOn(float hz) { publish(hz, kSteady); }
    /// A tone that stops by itself after durationMs, counted in rendered frames.
    void toneFor(float hz, int32_t durationMs) { publish(hz, durationMs < 0 ? 0 : durationMs); }
    void stop() { publish(0.0f, kSteady); }

    /// Writes frames mono samples at sampleRate; the audio thread's side.
    void fill(float* out, size_t frames, double sampleRate);

private:
    static constexpr int32_t kSteady = -1;

    void publish(float hz, int32_t durationMs);
    void takeUpdate(double sampleRate);

    // Written by the setting thread only; odd while a setting is half written.
    std::atomic<uint32_t> sequence_{0};
    std::atomic<float> pendingHz_{0.0f};
    std::atomic<int32_t> pendingDurationMs_{kSteady};

    // Owned by the rendering thread.
    uint32_t seenSequence_ = 0;
    double hz_ = 0.0;
    double phase_ = 0.0;
    int64_t framesLeft_ = -1; // -1 while the tone is steady
};

} // namespace cantorel
