// How punctually the accompaniment timer ticks: 200 ticks at 100 ms of a real song step in the
// Piano window, with the other core busy, beside a bare sleep_until loop in the same run.
#include "app/AppContext.h"
#include "tests/support/TestContext.h"
#include "app/Piano.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

using namespace cantorel;
using Clock = std::chrono::steady_clock;

namespace {

// The timer run lasts about kTicks × kIntervalMs = 20 s, and the bare loop takes as long again.
constexpr int kTicks = 200;
constexpr int kIntervalMs = 100;

// All three figures are in milliseconds: median and 99th-percentile lateness, and drift over the
// whole run.
struct Figures {
    double median = 0, p99 = 0, drift = 0;
};

Figures figuresOf(const std::vector<Clock::time_point>& ticks, Clock::time_point start)
{
    std::vector<double> lateness;
    for (size_t k = 0; k < ticks.size(); ++k) {
        // Tick k (from 0) is ideally due k + 1 intervals after start. For example, the third tick
        // (k = 2) at 301.5 ms is 1.5 ms late; an early tick gives a negative value.
        const auto ideal = start + std::chrono::milliseconds(kIntervalMs * static_cast<int>(k + 1));
        lateness.push_back(std::chrono::duration<double, std::milli>(ticks[k] - ideal).count());
    }
    std::vector<double> sorted = lateness;
    std::sort(sorted.begin(), sorted.end());
    Figures figures;
    // With an even count this takes the upper middle value: 200 entries give index 100.
    figures.median = sorted[sorted.size() / 2];
    // With 200 entries, 200 × 99 / 100 = 198, the second largest; std::min keeps the index in
    // range for small counts.
    figures.p99 = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    const double span = std::chrono::duration<double, std::milli>(ticks.back() - ticks.front()).count();
    // Drift is the span from the first to the last tick minus kTicks − 1 intervals (19900 ms). It
    // ignores the start time and is meaningful when ticks holds kTicks entries.
    figures.drift = span - kIntervalMs * (kTicks - 1);
    return figures;
}

std::string writeSong(const QTemporaryDir& folder)
{
    const std::string path = folder.filePath(QStringLiteral("timing.ppr")).toStdString();
    std::ofstream song(path);
    // Tempo is written as kIntervalMs, the interval the ideal schedule is measured against. The
    // ten steps beyond kTicks keep the song from ending before the last measured tick.
    song << "[0]\nTitle=Timing\nTempo=" << kIntervalMs << "\nLength=" << kTicks + 10 << "\nLines=1\n";
    song << "[Words]\n1=A line to sing\n";
    for (int step = 1; step <= kTicks + 10; ++step)
        song << "[" << step << "]\n1=48\n2=52\n3=" << 60 + step % 12 << "\nL=1\n";
    return path;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    std::atomic<bool> busy{true};
    std::thread load([&] {
        // volatile keeps the loop from being optimized away; the relaxed load is enough because
        // the flag only tells the thread to stop.
        volatile uint64_t spin = 0;
        while (busy.load(std::memory_order_relaxed))
            spin = spin + 1;
    });

    test::TestContext<> shared;
    AppContext& context = shared.context;
    test::ScriptedDialogs& dialogs = shared.dialogs;
    Piano piano(context);
    QTemporaryDir folder;
    // The file answer must be queued before onOpenerClick asks for a file, or the song is not
    // loaded.
    dialogs.answerOpenFile(QString::fromStdString(writeSong(folder)));
    piano.onOpenerClick();

    std::vector<Clock::time_point> ticks;
    // Connected after the song is loaded and before play, so every tick from the first one is
    // recorded; the event loop quits at the kTicks-th tick.
    QObject::connect(piano.Rythm, &PreciseTimer::timeout, [&] {
        ticks.push_back(Clock::now());
        if (static_cast<int>(ticks.size()) == kTicks)
            application.quit();
    });
    // Taken just before PLAY, so any delay before the first tick shows up as lateness.
    const Clock::time_point timerStart = Clock::now();
    piano.onPlayClick();
    application.exec();
    // The accompaniment is paused before the bare loop, so the window's timer does not run during
    // the second measurement.
    piano.onPauseClick();
    const Figures timer = figuresOf(ticks, timerStart);

    std::vector<Clock::time_point> sleeps;
    const Clock::time_point sleepStart = Clock::now();
    auto next = sleepStart;
    for (int k = 0; k < kTicks; ++k) {
        next += std::chrono::milliseconds(kIntervalMs);
        // Deadlines are absolute, so one late wake-up does not push later ones back; any drift
        // that remains is the sleep's own.
        std::this_thread::sleep_until(next);
        sleeps.push_back(Clock::now());
    }
    const Figures bare = figuresOf(sleeps, sleepStart);
    // The spinning thread is stopped only after both measurements, so both run under the same
    // load.
    busy = false;
    load.join();

    std::printf("How taken: %d ticks of the Piano window's accompaniment timer at %d ms, each tick a real\n"
                "step of a song (three notes, a lyric cue, key lights, recording MIDI backend), offscreen,\n"
                "while a second thread spins on the other core; lateness is each tick's time minus the\n"
                "ideal schedule (PLAY + k intervals). Then a bare sleep_until loop, same load, same count.\n\n",
                kTicks, kIntervalMs);
    std::printf("%-18s %12s %12s %22s\n", "", "median ms", "p99 ms", "drift (ms)");
    std::printf("%-18s %12.3f %12.3f %22.3f\n", "step timer", timer.median, timer.p99, timer.drift);
    std::printf("%-18s %12.3f %12.3f %22.3f\n", "bare sleep_until", bare.median, bare.p99, bare.drift);
    // The 1e-6 floor avoids dividing by zero, or by a negative figure, when the bare loop is on
    // time or early.
    std::printf("\nratio timer / bare: median %.1f, p99 %.1f\n", timer.median / std::max(bare.median, 1e-6),
                timer.p99 / std::max(bare.p99, 1e-6));
    std::printf("goal: median within 1 ms, p99 within 2 ms, the 200th tick within 2 ms of 199 intervals after the first\n");
    return 0;
}
