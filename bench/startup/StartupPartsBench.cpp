// Where the program's start-up time goes: the steps it takes before its opening screen shows,
// timed one by one in this process, which links the same libraries as the program.
// Run it under an X display (xvfb-run) so that the window steps go through the X server.
#include "platform/AudioSystem.h"
#include "platform/FluidSynthBackend.h"
#include "platform/RtMidiBackend.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <fluidsynth.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace cantorel;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kStampArgument = "--print-main-clock";
constexpr int kLoadRuns = 5;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void report(const char* step, double ms)
{
    std::printf("  %-62s %8.1f ms\n", step, ms);
}

// From fork() to main() of a copy of this program: the loading and linking of the same shared
// libraries the program needs and their static initializers. The median of a few runs.
double loadToMainMs(const char* self)
{
    std::vector<double> runs;
    for (int run = 0; run < kLoadRuns; ++run) {
        int stamp[2];
        if (pipe(stamp) != 0)
            break;
        const long long start = monotonicNanoseconds();
        const pid_t child = fork();
        if (child < 0)
            break;
        if (child == 0) {
            dup2(stamp[1], STDOUT_FILENO);
            execl(self, self, kStampArgument, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(stamp[1]);
        char text[32] = {};
        const ssize_t length = read(stamp[0], text, sizeof text - 1);
        close(stamp[0]);
        waitpid(child, nullptr, 0);
        if (length > 0)
            runs.push_back(static_cast<double>(std::atoll(text) - start) / 1e6);
    }
    if (runs.empty())
        return -1.0;
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// A full-screen window that notes when its first paint is done.
class PaintedWindow final : public QWidget {
public:
    bool painted = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::darkGreen);
        painted = true;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && std::strcmp(argv[1], kStampArgument) == 0) {
        std::printf("%lld\n", monotonicNanoseconds());
        return 0;
    }

    // The same null ALSA output as the start-up benchmark gives the program.
    std::string home = (std::filesystem::temp_directory_path() / "cantorel-parts-XXXXXX").string();
    if (!mkdtemp(home.data())) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    std::ofstream(home + "/.asoundrc") << "pcm.!default { type null }\n";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    const bool onX = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
    if (!onX)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    std::printf("the start-up steps of the program, each timed alone in one process:\n");
    report("process start to main() (shared libraries, static initializers)", loadToMainMs(argv[0]));

    Clock::time_point start = Clock::now();
    QApplication application(argc, argv);
    report(qPrintable(QStringLiteral("Qt application (platform %1)").arg(QGuiApplication::platformName())),
           millisecondsSince(start));

    start = Clock::now();
    RtMidiBackend ports;
    const size_t portCount = ports.deviceNames().size();
    report(qPrintable(QStringLiteral("MIDI port list, %1 ports (ALSA sequencer, JACK)").arg(portCount)),
           millisecondsSince(start));

    std::printf("  the built-in synthesizer's open, step by step, as the program takes it:\n");
    start = Clock::now();
    const std::vector<std::string> drivers = audio_system::usableAudioDrivers(audio_system::desktopAudioDrivers());
    report("    audio driver probe (compiled drivers, JACK server)", millisecondsSince(start));
    start = Clock::now();
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", FluidSynthOptions{}.sampleRate);
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    fluid_settings_setint(settings, "audio.period-size", FluidSynthOptions{}.periodSize);
    fluid_settings_setint(settings, "audio.periods", FluidSynthOptions{}.periodCount);
    fluid_synth_t* synth = new_fluid_synth(settings);
    report("    synthesizer made", millisecondsSince(start));
    // With dynamic sample loading this reads the SoundFont's headers and the samples of the
    // presets its reset puts on the channels (the piano, and the drum kit on channel 10).
    start = Clock::now();
    const int font = fluid_synth_sfload(synth, FluidSynthOptions{}.soundFontPath.c_str(), 1);
    report(("    SoundFont loaded (" + FluidSynthOptions{}.soundFontPath + ")").c_str(), millisecondsSince(start));
    // The drivers in the program's order: those that fail before one opens cost time too.
    fluid_audio_driver_t* audio = nullptr;
    for (const std::string& driver : drivers) {
        start = Clock::now();
        fluid_settings_setstr(settings, "audio.driver", driver.c_str());
        audio = new_fluid_audio_driver(settings, synth);
        report(("    audio driver " + driver + (audio ? " opened" : " failed")).c_str(), millisecondsSince(start));
        if (audio)
            break;
    }
    if (audio)
        delete_fluid_audio_driver(audio);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    if (font == FLUID_FAILED)
        std::printf("    (the SoundFont did not load)\n");

    {
        start = Clock::now();
        FluidSynthBackend synthesizer;
        uint32_t handle = 0;
        const MmResult result = synthesizer.open(-1, handle);
        const double openMs = millisecondsSince(start);
        const std::string driver = result == 0 ? synthesizer.audioDriver() : "failed, result " + std::to_string(result);
        report(("the same open again, whole, through the program's backend (" + driver + ")").c_str(), openMs);
        if (result == 0) {
            start = Clock::now();
            synthesizer.shortMessage(handle, 0xC0);
            report("  then program change 0 (the grand piano)", millisecondsSince(start));
            synthesizer.close(handle);
        }
    }

    start = Clock::now();
    const int textWidth = QFontMetrics(QFont(QStringLiteral("Times New Roman"), 24, QFont::Bold)).horizontalAdvance("START");
    report("first text measured in \"Times New Roman\" 24 bold (font database)", millisecondsSince(start));

    start = Clock::now();
    PaintedWindow window;
    window.showFullScreen();
    while (!window.painted && millisecondsSince(start) < 5000.0)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    report("a bare full-screen window shown and painted once", millisecondsSince(start));

    std::filesystem::remove_all(home);
    return textWidth > 0 && window.painted ? 0 : 1;
}
