#pragma once

#include "platform/AudioSystem.h"
#include "platform/SquareWave.h"
#include "sound/ToneSpeaker.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cantorel {

struct SquareWaveSpeakerOptions {
    std::vector<std::string> audioDrivers = audio_system::desktopAudioDrivers();
    double sampleRate = 44100.0;
    int32_t periodSize = 128;
    int32_t periodCount = 2;
};

/// The PC speaker as a square-wave tone on the default audio output. The output opens at the
/// first tone; when none can be opened, the speaker stays silent and reports nothing.
/// The tone calls come from one thread.
class SquareWaveSpeaker final : public ToneSpeaker {
public:
    explicit SquareWaveSpeaker(SquareWaveSpeakerOptions options = {});
    ~SquareWaveSpeaker() override;
    SquareWaveSpeaker(const SquareWaveSpeaker&) = delete;
    SquareWaveSpeaker& operator=(const SquareWaveSpeaker&) = delete;

    void toneOn(float hz) override;
    void toneOff() override;
    void toneFor(float hz, int32_t durationMs) override;

    /// The audio driver that plays the tones, "" before the first tone or when none opened.
    std::string audioDriver() const;

private:
    struct Output;

    void openOutput();

    SquareWaveSpeakerOptions options_;
    SquareWave wave_;
    bool outputTried_ = false;
    std::unique_ptr<Output> output_; // after wave_: the audio thread stops before the wave goes
};

} // namespace cantorel
