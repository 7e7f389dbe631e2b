// Time from MidiPort::noteOn to the message reaching the backend.
#include "platform/FluidSynthBackend.h"
#include "sound/MidiPort.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

using namespace cantorel;

namespace {

// A backend that only notes the moment a message arrives.
class ArrivalBackend final : public MidiBackend {
public:
    std::vector<std::string> deviceNames() override { return {}; }
    MmResult open(int32_t, uint32_t& handle) override
    {
        handle = 1;
        return mmresult::kNoError;
    }
    MmResult close(uint32_t) override { return mmresult::kNoError; }
    MmResult shortMessage(uint32_t, uint32_t message) override
    {
        // Overwritten by every short message, so the loop reads the time of the latest one.
        arrival = std::chrono::steady_clock::now();
        // This keeps the message value in use, so the call cannot be optimized away.
        benchmark::DoNotOptimize(message);
        return mmresult::kNoError;
    }
    MmResult longMessage(uint32_t, std::span<const uint8_t>) override { return mmresult::kNoError; }
    MmResult reset(uint32_t) override { return mmresult::kNoError; }

    std::chrono::steady_clock::time_point arrival;
};

void BM_NoteOnToBackendArrival(benchmark::State& run)
{
    PlayerState state;
    state.velocity = 120;
    ArrivalBackend backend;
    MidiPort port(state, backend);
    // The backend's open always succeeds with handle 1, so the port is open before timing starts.
    port.openDevice(kMidiMapper);
    for (auto _ : run) {
        const auto start = std::chrono::steady_clock::now();
        port.noteOn(60);
        // The manual time runs from just before the call to the moment shortMessage runs, leaving
        // out the return path. UseManualTime in the registration makes the library report these
        // figures.
        run.SetIterationTime(std::chrono::duration<double>(backend.arrival - start).count());
    }
}
BENCHMARK(BM_NoteOnToBackendArrival)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same call into the built-in synthesizer, rendering offline, so the synthesizer's own note-on
// (voice allocation, sample lookup) is part of the figure.
void BM_NoteOnIntoBuiltInSynthesizer(benchmark::State& run)
{
    FluidSynthOptions options;
    // The synthesizer renders into this file in the temp folder; the file is removed after the
    // run.
    options.wavFile = (std::filesystem::temp_directory_path() / "cantorel-bench-noteon.wav").string();
    FluidSynthBackend backend(options);
    PlayerState state;
    state.velocity = 120;
    MidiPort port(state, backend);
    port.openDevice(kMidiMapper);
    // A failed open is reported through state.midiResult, so the benchmark is skipped rather than
    // timing calls into a closed port.
    if (state.midiResult != mmresult::kNoError) {
        run.SkipWithError("the built-in synthesizer did not open (no SoundFont?)");
        return;
    }
    for (auto _ : run) {
        port.noteOn(60);
        // noteOff runs with the clock paused, so each iteration times only noteOn, and each
        // note-on finds the previous note released.
        run.PauseTiming();
        port.noteOff(60);
        run.ResumeTiming();
    }
    // The device is closed before the WAV file is removed.
    port.closeDevice();
    std::filesystem::remove(options.wavFile);
}
BENCHMARK(BM_NoteOnIntoBuiltInSynthesizer)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    std::printf("How taken: BM_NoteOnToBackendArrival times MidiPort::noteOn(60) from the call to the\n"
                "moment the backend's shortMessage runs (steady_clock, manual time per iteration).\n"
                "BM_NoteOnIntoBuiltInSynthesizer times the whole noteOn call into the FluidSynth backend\n"
                "with the default SoundFont (offline rendering, no audio driver). Goal: at most 20 us.\n\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
