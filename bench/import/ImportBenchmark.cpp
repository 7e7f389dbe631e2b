// The conversion of a five-minute, sixteen-track MIDI file into a song. Goal: 50 ms.

#include "files/midi/SmfReader.h"
#include "files/midi/SmfWriter.h"
#include "files/midi/SongImport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using cantorel::midi::Event;
using cantorel::midi::EventKind;
using cantorel::midi::File;
using cantorel::midi::Track;

// At 480 ticks a quarter, an eighth is 240 ticks.
constexpr uint16_t kTicksPerQuarter = 480;
constexpr uint32_t kTempo = 500000;  // 120 quarter notes a minute
constexpr int kMinutes = 5;
// That is 600 quarters: five minutes at 120 a minute.
constexpr int kQuarters = kMinutes * 120;
// One conductor track plus fifteen note tracks, since the loop below starts at 1.
constexpr int kTracks = 16;

// Builds a note-on or note-off event; the fields not set keep Event's defaults.
Event note(uint64_t tick, EventKind kind, uint8_t channel, uint8_t key, uint8_t velocity)
{
    Event event;
    event.tick = tick;
    event.kind = kind;
    event.channel = channel;
    event.note = key;
    event.velocity = velocity;
    return event;
}

// A conductor track, a sung melody with a syllable on every eighth note, and fourteen voices of
// chords, runs and drums: the shape of a busy karaoke file.
std::vector<uint8_t> fiveMinuteSong()
{
    // A fixed seed makes every run generate the same bytes, so timings compare between runs.
    std::mt19937 random(2024);
    File file;
    file.ticksPerQuarter = kTicksPerQuarter;
    Track conductor;
    Event name;
    name.kind = EventKind::TrackName;
    name.text = "Benchmark Song";
    conductor.events.push_back(name);
    Event tempo;
    tempo.kind = EventKind::Tempo;
    tempo.tempo = kTempo;
    conductor.events.push_back(tempo);
    file.tracks.push_back(conductor);

    const uint32_t eighth = kTicksPerQuarter / 2;
    for (int t = 1; t < kTracks; ++t) {
        Track track;
        // Track t plays on channel t - 1, so channels 0 to 14 are used.
        const uint8_t channel = static_cast<uint8_t>(t - 1);
        // The melody plays one note per eighth, and each other track plays 1 to 3, chosen once per
        // track.
        const int notesPerEighth = t == 1 ? 1 : 1 + static_cast<int>(random() % 3);
        // The loop covers 600 × 480 = 288000 ticks in 1200 steps of an eighth.
        for (uint64_t tick = 0; tick < uint64_t{kQuarters} * kTicksPerQuarter; tick += eighth) {
            // A note lasts 1 to 4 eighths less 10 ticks: 230, 470, 710 or 950 ticks.
            const uint64_t length = eighth * (1 + random() % 4) - 10;
            for (int n = 0; n < notesPerEighth; ++n) {
                // Melody keys run from 64 to 79. Track t uses 28 + 4t to 51 + 4t, so track 15 uses
                // 88 to 111.
                const uint8_t key = static_cast<uint8_t>(t == 1 ? 64 + random() % 16 : 28 + 4 * t + random() % 24);
                // Velocities run from 70 to 119.
                const uint8_t velocity = static_cast<uint8_t>(70 + random() % 50);
                track.events.push_back(note(tick, EventKind::NoteOn, channel, key, velocity));
                track.events.push_back(note(tick + length, EventKind::NoteOff, channel, key, 0));
            }
            if (t == 1) {
                Event lyric;
                lyric.tick = tick;
                lyric.kind = EventKind::Lyric;
                // Every eighth eighth, that is every 1920 ticks, the syllable is prefixed with a
                // carriage return.
                lyric.text = tick % (8 * eighth) == 0 ? "\rla " : "la ";
                track.events.push_back(lyric);
            }
        }
        // Note-offs were pushed ahead of their place. The stable sort orders by tick while keeping
        // a melody note-on before the lyric at its tick.
        std::stable_sort(track.events.begin(), track.events.end(),
                         [](const Event& a, const Event& b) { return a.tick < b.tick; });
        file.tracks.push_back(std::move(track));
    }
    return cantorel::midi::writeSmf(file);
}

const std::vector<uint8_t>& songBytes()
{
    // The static is built once on first use. main uses it before running the benchmarks, so
    // generation stays outside the timed loops.
    static const std::vector<uint8_t> bytes = fiveMinuteSong();
    return bytes;
}

void readOnly(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(cantorel::midi::readSmf(songBytes()));
}

void readAndConvert(benchmark::State& state)
{
    size_t songSize = 0;
    for (auto _ : state) {
        const cantorel::midi::ReadResult read = cantorel::midi::readSmf(songBytes());
        // The conversion runs with default options.
        const cantorel::midi::ImportResult song = cantorel::midi::importSong(read.file, {});
        songSize = song.songText.size();
        benchmark::DoNotOptimize(songSize);
    }
    // The counter reports the song text size from the last iteration.
    state.counters["song_bytes"] = static_cast<double>(songSize);
}

BENCHMARK(readOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(readAndConvert)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The file is parsed once here only to count notes for the printout.
    const cantorel::midi::ReadResult read = cantorel::midi::readSmf(songBytes());
    size_t notes = 0;
    for (const Track& track : read.file.tracks)
        for (const Event& event : track.events)
            notes += event.kind == EventKind::NoteOn ? 1 : 0;
    std::printf("Input: a generated %d-minute file of %d tracks, %zu bytes, %zu notes.\n", kMinutes, kTracks,
                songBytes().size(), notes);
    std::printf("How: the file's bytes are in memory; readAndConvert times parsing plus conversion into the\n"
                "song text (the disk is left out), readOnly the parsing alone; wall time per iteration,\n"
                "the mean over as many iterations as Google Benchmark chooses. Goal: readAndConvert under 50 ms.\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
