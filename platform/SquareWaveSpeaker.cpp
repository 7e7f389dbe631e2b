/*
 * Plays a SquareWave through a FluidSynth audio driver, which serves only to call render on the
 * audio thread. openOutput makes the settings, then tries the usable drivers in order, and keeps
 * the Output of the first one that starts. The tone calls set the wave before opening the output,
 * so the first fill already takes up the tone.
 */
#include "platform/SquareWaveSpeaker.h"

#include <fluidsynth.h>

#include <algorithm>
#include <utility>

namespace cantorel {

struct SquareWaveSpeaker::Output {
    fluid_settings_t* settings = nullptr;
    fluid_audio_driver_t* driver = nullptr;
    SquareWave* wave = nullptr;
    double sampleRate = 0.0;
    std::string driverName;

    Output() = default;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    ~Output()
    {
        if (driver)
            delete_fluid_audio_driver(driver);
        if (settings)
            delete_fluid_settings(settings);
    }

    // The audio thread's callback: the same tone on every output channel, no effects.
    static int render(void* data, int frames, int, float*[], int outputCount, float* outputs[])
    {
        auto* output = static_cast<Output*>(data);
        // Without a usable buffer the callback returns at once and the wave is not advanced.
        if (outputCount < 1 || !outputs || frames <= 0)
            return FLUID_OK;
        float* first = nullptr;
        for (int i = 0; i < outputCount; ++i) {
            if (!outputs[i])
                continue;
            if (!first) {
                first = outputs[i];
                // Only the first non-null channel is rendered and the others copy it, so fill runs
                // once per callback and a timed tone counts each frame once.
                output->wave->fill(first, static_cast<size_t>(frames), output->sampleRate);
            } else {
                std::copy(first, first + frames, outputs[i]);
            }
        }
        return FLUID_OK;
    }
};

SquareWaveSpeaker::SquareWaveSpeaker(SquareWaveSpeakerOptions options)
    : options_(std::move(options))
{
}

SquareWaveSpeaker::~SquareWaveSpeaker() = default;

void SquareWaveSpeaker::openOutput()
{
    // The flag is set before any step that can fail, so a failed setup is not retried at every
    // tone and the speaker stays silent.
    if (outputTried_)
        return;
    outputTried_ = true;
    audio_system::silenceLibraryLogs();

    auto output = std::make_unique<Output>();
    output->wave = &wave_;
    output->settings = new_fluid_settings();
    if (!output->settings)
        return;
    fluid_settings_setnum(output->settings, "synth.sample-rate", options_.sampleRate);
    fluid_settings_setint(output->settings, "audio.period-size", options_.periodSize);
    fluid_settings_setint(output->settings, "audio.periods", options_.periodCount);
    // The rate is read back, so fill is given the rate the settings hold rather than the one asked
    // for.
    fluid_settings_getnum(output->settings, "synth.sample-rate", &output->sampleRate);
    for (const std::string& driver : audio_system::usableAudioDrivers(options_.audioDrivers)) {
        fluid_settings_setstr(output->settings, "audio.driver", driver.c_str());
        // The Output is the callback's data. Its heap address stays the same once it moves into
        // output_. If no driver starts, the Output is destroyed on return, which deletes its
        // settings.
        output->driver = new_fluid_audio_driver2(output->settings, Output::render, output.get());
        if (output->driver) {
            output->driverName = driver;
            output_ = std::move(output);
            return;
        }
    }
}

void SquareWaveSpeaker::toneOn(float hz)
{
    wave_.toneOn(hz);
    openOutput();
}

void SquareWaveSpeaker::toneOff()
{
    // Stopping does not open the output, so a toneOff before any tone needs no audio device.
    wave_.stop();
}

void SquareWaveSpeaker::toneFor(float hz, int32_t durationMs)
{
    wave_.toneFor(hz, durationMs);
    openOutput();
}

std::string SquareWaveSpeaker::audioDriver() const
{
    return output_ ? output_->driverName : std::string();
}

} // namespace cantorel
