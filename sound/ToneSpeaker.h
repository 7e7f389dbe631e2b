#pragma once

#include <cstdint>

namespace cantorel {

/// The PC speaker: one square-wave tone at a time. A new tone replaces the sounding one at once.
/// A frequency of 0 or below sounds nothing.
class ToneSpeaker {
public:
    virtual ~ToneSpeaker() = default;

    /// A steady tone until toneOff or the next tone.
    virtual void toneOn(float hz) = 0;
    /// Silence at once; nothing happens when nothing sounds.
    virtual void toneOff() = 0;
    /// Returns at once; the tone stops by itself after durationMs, or earlier at toneOff.
    virtual void toneFor(float hz, int32_t durationMs) = 0;
};

} // namespace cantorel
