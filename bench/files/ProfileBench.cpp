/*
 * Writes a song-shaped profile file of about 50 KB to the temp folder, then times three lookups
 * through GetPrivateProfileIntA and GetPrivateProfileStringA with Google Benchmark. Afterwards it
 * removes the file. song() keeps the path and last step number in a function-local static, which
 * main fills before any benchmark runs, because the benchmark functions take only the state.
 */
#include "files/ProfileFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using cantorel::GetPrivateProfileIntA;
using cantorel::GetPrivateProfileStringA;

// The target size is 51200 bytes.
constexpr size_t kSongSize = 50 * 1024;
constexpr int kLyricLines = 40;

struct SongFixture {
    std::string path;
    int lastStep = 0;
};

SongFixture& song()
{
    static SongFixture fixture;
    return fixture;
}

// A song as a person would write it: header, words and volumes first, then the steps in order.
SongFixture writeSong(const std::string& path)
{
    SongFixture fixture{path, 0};
    std::string words = "[Words]\r\n";
    for (int line = 0; line < kLyricLines; ++line)
        words += std::to_string(line) + "=Line " + std::to_string(line) + " of the words of this song\r\n";
    words += "\r\n[Volume]\r\n0=90\r\n40=110\r\n80=100\r\n\r\n";
    // This is an allowance for the header, which is built last because it names the last step.
    constexpr size_t kHeaderSize = 80;
    std::string steps;
    // The size is checked before each step is appended, so the file ends slightly over kSongSize.
    for (int step = 1; kHeaderSize + words.size() + steps.size() < kSongSize; ++step) {
        steps += "[" + std::to_string(step) + "]\r\n1=143\r\n2=147\r\n3=" + std::to_string(50 + step % 30) +
                 "\r\nM=" + std::to_string(60 + step % 20) + "\r\n";
        // Every eighth step gets an L entry naming a Words line, cycling through 0 to 39: step 16
        // gives L=2.
        if (step % 8 == 0)
            steps += "L=" + std::to_string(step / 8 % kLyricLines) + "\r\n";
        steps += "\r\n";
        fixture.lastStep = step;
    }
    // Lines is the last Words key, 39, and Length is the last step number.
    const std::string header = "[0]\r\nTitle=Benchmark Song\r\nTempo=400\r\nLines=" +
                               std::to_string(kLyricLines - 1) + "\r\nLength=" + std::to_string(fixture.lastStep) +
                               "\r\nIntro=2\r\nKey=G\r\n\r\n";
    const std::string text = header + words + steps;
    // Binary mode keeps the CR LF line ends exactly as written.
    std::ofstream(path, std::ios::binary) << text;
    return fixture;
}

void BM_IntNearEnd(benchmark::State& state)
{
    // The last step's section lies near the end of the file, so the whole file is read before it
    // is found.
    const std::string section = std::to_string(song().lastStep);
    for (auto _ : state)
        benchmark::DoNotOptimize(GetPrivateProfileIntA(section, "M", -1, song().path));
}
BENCHMARK(BM_IntNearEnd)->Unit(benchmark::kMicrosecond);

void BM_LyricLine(benchmark::State& state)
{
    // The last Words key, "39".
    const std::string key = std::to_string(kLyricLines - 1);
    char buffer[64];
    for (auto _ : state)
        benchmark::DoNotOptimize(GetPrivateProfileStringA("Words", key, "", buffer, sizeof buffer, song().path));
}
BENCHMARK(BM_LyricLine)->Unit(benchmark::kMicrosecond);

void BM_MissingKey(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(GetPrivateProfileIntA("999999", "1", -1, song().path));
}
BENCHMARK(BM_MissingKey)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("cantorel-bench-" + std::to_string(getpid()) + ".ppr");
    song() = writeSong(path.string());
    std::printf("Song-like file of %ju bytes, steps 1 to %d after sections 0, Words (%d lines) and Volume.\n"
                "Each figure is the wall time of one whole call, which opens the file, reads all of it and "
                "closes it (no cache):\n"
                "  BM_IntNearEnd  GetPrivateProfileIntA of entry M of the last step, near the end of the file\n"
                "  BM_LyricLine   GetPrivateProfileStringA of the last Words line into a 64-byte buffer\n"
                "  BM_MissingKey  GetPrivateProfileIntA of a section that is not there: the whole file scanned\n"
                "Goal: at most 15 us per read.\n",
                static_cast<uintmax_t>(std::filesystem::file_size(path)), song().lastStep, kLyricLines);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(path);
    return 0;
}
