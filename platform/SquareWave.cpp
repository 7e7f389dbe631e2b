/*
 * Renders the square-wave tone across two threads. publish stores hz and duration between two
 * increments of a sequence counter. takeUpdate, on the audio thread, copies them only when the
 * counter is even, has changed, and has not moved during the copy. fill then writes the samples
 * from that copied setting.
 */
#include "platform/SquareWave.h"

#include <cmath>

namespace cantorel {

void SquareWave::publish(float hz, int32_t durationMs)
{
    // A relaxed load is enough because only the setting thread writes sequence_. The release fence
    // keeps the odd count ahead of the field stores.
    const uint32_t sequence = sequence_.load(std::memory_order_relaxed);
    sequence_.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    pendingHz_.store(hz, std::memory_order_relaxed);
    pendingDurationMs_.store(durationMs, std::memory_order_relaxed);
    sequence_.store(sequence + 2, std::memory_order_release);
}

void SquareWave::takeUpdate(double sampleRate)
{
    const uint32_t before = sequence_.load(std::memory_order_acquire);
    if (before == seenSequence_ || (before & 1) != 0)
        return; // nothing new, or a setting half written: take it up at the next fill
    const float hz = pendingHz_.load(std::memory_order_relaxed);
    const int32_t durationMs = pendingDurationMs_.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    // If publish ran during the reads, hz and duration may come from different settings, so they
    // are dropped until the next fill.
    if (sequence_.load(std::memory_order_relaxed) != before)
        return;
    seenSequence_ = before;
    hz_ = hz > 0.0f && std::isfinite(hz) ? hz : 0.0;
    phase_ = 0.0;
    // For example, 250 ms at 44100 Hz gives 11025 frames of tone, followed by silence.
    framesLeft_ = durationMs == kSteady ? -1 : std::llround(durationMs * sampleRate / 1000.0);
}

void SquareWave::fill(float* out, size_t frames, double sampleRate)
{
    if (!out)
        return;
    if (!(sampleRate > 0.0)) {
        for (size_t i = 0; i < frames; ++i)
            out[i] = 0.0f;
        return;
    }
    takeUpdate(sampleRate);
    const double step = hz_ / sampleRate;
    for (size_t i = 0; i < frames; ++i) {
        if (hz_ <= 0.0 || framesLeft_ == 0) {
            out[i] = 0.0f;
            continue;
        }
        out[i] = phase_ < 0.5 ? kAmplitude : -kAmplitude;
        phase_ += step;
        // The phase stays in [0, 1), and the first half of each period is the positive level.
        phase_ -= std::floor(phase_);
        if (framesLeft_ > 0)
            --framesLeft_;
    }
}

} // namespace cantorel
