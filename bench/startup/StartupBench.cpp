// Time from the start of the program's process to its opening screen, taken from outside: this X
// client watches the root window, forks and execs the program, and waits for the map of a
// full-screen top-level window and then for its first painted pixels.
// Usage: bench_startup [runs] [program]
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

// The process's own environment, copied by childEnvironment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Used when no run count is given on the command line.
constexpr int kDefaultRuns = 10;
// Bounds the wait, counted from fork, for a full-screen window to be mapped.
constexpr auto kMapTimeout = std::chrono::seconds(20);
// Bounds the wait for painted pixels, counted from the map.
constexpr auto kPaintTimeout = std::chrono::seconds(5);
constexpr auto kPaintPollInterval = std::chrono::milliseconds(1);
// How long the program may take to end after SIGTERM before it gets SIGKILL.
constexpr auto kTermGrace = std::chrono::seconds(2);
constexpr auto kPauseBetweenRuns = std::chrono::milliseconds(300);
constexpr const char* kGoal = "150 ms";

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A folder under /tmp, made owner-only by mkdtemp, removed with its contents at the end.
class TempFolder {
public:
    explicit TempFolder(const char* stem)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / stem).string() + "-XXXXXX";
        // mkdtemp replaces the XXXXXX in place; on failure path_ stays empty and made() returns
        // false.
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TempFolder()
    {
        if (!path_.empty()) {
            std::error_code ignored;
            // The error_code overload keeps the destructor from throwing.
            std::filesystem::remove_all(path_, ignored);
        }
    }
    // Copies are deleted so that two objects never remove the same folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool made() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// An Xvfb of our own, for a run without a display; -displayfd lets it pick a free display number.
class VirtualScreen {
public:
    bool start()
    {
        int ready[2];
        if (pipe(ready) != 0)
            return false;
        pid_ = fork();
        if (pid_ < 0) {
            close(ready[0]);
            close(ready[1]);
            return false;
        }
        if (pid_ == 0) {
            // The child keeps the write end, which stays open across exec, so Xvfb can write its
            // display number to it.
            close(ready[0]);
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) {
                dup2(quiet, STDOUT_FILENO);
                dup2(quiet, STDERR_FILENO);
            }
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            // If exec fails, the write end closes without data, the parent reads end of file, and
            // start returns false.
            _exit(127);
        }
        // The parent closes its write end, so read returns end of file if Xvfb ends without
        // writing.
        close(ready[1]);
        std::string number;
        pollfd wait{ready[0], POLLIN, 0};
        char digit = 0;
        // Reads one byte at a time until a newline, end of file, an error, or 10 s without data;
        // for example, "99\n" gives display ":99".
        while (poll(&wait, 1, 10000) > 0 && read(ready[0], &digit, 1) == 1 && digit != '\n')
            number += digit;
        close(ready[0]);
        if (number.empty())
            return false;
        display_ = ":" + number;
        return true;
    }

    ~VirtualScreen()
    {
        // Only a forked server is signalled, and waitpid reaps it.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// A JACK server with the dummy driver: an audio output that keeps real time without sound
// hardware, as a desktop's sound server does. (ALSA's null device takes samples as fast as they
// come, so a synthesizer playing into it keeps a core busy and slows the start it should not.)
class DummyJackServer {
public:
    static constexpr const char* kName = "cantorel-bench";

    bool start()
    {
        pid_ = fork();
        if (pid_ < 0)
            return false;
        if (pid_ == 0) {
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) {
                dup2(quiet, STDOUT_FILENO);
                dup2(quiet, STDERR_FILENO);
            }
            // Set in the child only, just before exec.
            setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
            execlp("jackd", "jackd", "-n", kName, "--no-realtime", "-d", "dummy", "-r", "44100", "-p", "256",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        // The server answers once its driver runs; jack_lsp connects and lists its ports then.
        const std::string probe = std::string("jack_lsp -s ") + kName + " >/dev/null 2>&1";
        // Up to 50 probes 100 ms apart, about 5 s plus the time the probes take.
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (std::system(probe.c_str()) == 0)
                return true;
            // If jackd has already ended, it is reaped here and pid_ is cleared, so the destructor
            // does not signal a pid it no longer owns.
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // On a timeout pid_ is kept, so the destructor still stops the server.
        return false;
    }

    ~DummyJackServer()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
};

// A window may go before we ask about it; Xlib's default handler would end this process.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// A missing mapMs or paintMs means the run never reached that stage; note holds the window's name
// or the reason for the failure.
struct Run {
    std::optional<double> mapMs;
    std::optional<double> paintMs;
    std::string note;
};

class StartupWatcher {
public:
    StartupWatcher(Display* display, std::string program, std::vector<std::string> baseEnvironment)
        : display_(display)
        , root_(DefaultRootWindow(display))
        , width_(DisplayWidth(display, DefaultScreen(display)))
        , height_(DisplayHeight(display, DefaultScreen(display)))
        , program_(std::move(program))
        , baseEnvironment_(std::move(baseEnvironment))
    {
        // The program must not inherit our connection to the display.
        fcntl(ConnectionNumber(display_), F_SETFD, FD_CLOEXEC);
        // Selecting SubstructureNotify on the root window reports MapNotify and ConfigureNotify
        // for its children, the top-level windows.
        XSelectInput(display_, root_, SubstructureNotifyMask);
        // Passing True discards any events already queued, so the watch starts clean.
        XSync(display_, True);
    }

    int width() const { return width_; }
    int height() const { return height_; }

    Run measure(const std::string& runtimeFolder)
    {
        Run run;
        // The baseline row is taken before fork, to be compared with later rows in waitForPaint.
        const std::vector<unsigned long> before = probeRow();
        std::vector<std::string> environment = baseEnvironment_;
        environment.push_back("XDG_RUNTIME_DIR=" + runtimeFolder);
        // The environment and argv are built before fork, so the child does nothing but redirect
        // its output and exec.
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);

        // Discards events left over from earlier runs, so a stale MapNotify cannot count for this
        // one.
        XSync(display_, True);
        const Clock::time_point start = Clock::now();
        const pid_t child = fork();
        if (child < 0) {
            run.note = "fork failed";
            return run;
        }
        if (child == 0) {
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) {
                dup2(quiet, STDOUT_FILENO);
                dup2(quiet, STDERR_FILENO);
            }
            char* argv[] = {program_.data(), nullptr};
            // execve does not search PATH, so program_ must be a path; main checks it with access.
            execve(program_.c_str(), argv, envp.data());
            _exit(127);
        }

        const std::optional<Window> window = waitForFullScreenMap(child, start, run);
        if (window) {
            // The map time is read after the full-screen check, so it includes the attribute
            // query.
            run.mapMs = millisecondsBetween(start, Clock::now());
            // Paint is timed from the same start as the map, so paintMs includes mapMs.
            run.paintMs = waitForPaint(before, start);
            if (!run.paintMs)
                run.note = "no painted pixels within " + std::to_string(kPaintTimeout.count()) + " s";
            else
                run.note = windowName(*window);
        }
        // The child is stopped in every case, failures included; the sync then discards the events
        // caused by its windows closing.
        stop(child);
        XSync(display_, True);
        return run;
    }

private:
    std::optional<Window> waitForFullScreenMap(pid_t child, Clock::time_point start, Run& run)
    {
        // Windows seen mapped are remembered, so a later ConfigureNotify that grows one of them to
        // full screen also counts.
        std::set<Window> mapped;
        std::vector<std::string> others;
        while (Clock::now() - start < kMapTimeout) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                Window candidate = 0;
                // Override-redirect windows, which bypass the window manager, such as popups,
                // never count.
                if (event.type == MapNotify && !event.xmap.override_redirect) {
                    mapped.insert(event.xmap.window);
                    candidate = event.xmap.window;
                } else if (event.type == ConfigureNotify && mapped.count(event.xconfigure.window) != 0) {
                    candidate = event.xconfigure.window;
                }
                if (candidate == 0)
                    continue;
                XWindowAttributes attributes;
                // The query fails if the window has already gone; ignoreXError keeps that from
                // ending the process.
                if (XGetWindowAttributes(display_, candidate, &attributes) == 0)
                    continue;
                // Full screen means an origin at or beyond the top left and at least the screen's
                // size: on a 1024x768 screen, a 1024x768 window at 0,0 counts, but a 1024x740 one
                // does not.
                if (attributes.x <= 0 && attributes.y <= 0 && attributes.width >= width_
                    && attributes.height >= height_)
                    return candidate;
                // Only maps are listed, so a window is noted once when it appears, however often
                // it is reconfigured.
                if (event.type == MapNotify)
                    others.push_back(std::to_string(attributes.width) + "x" + std::to_string(attributes.height) + " \""
                                     + windowName(candidate) + "\"");
            }
            int status = 0;
            // Checked between batches of events, so a program that ends early stops the wait at
            // once instead of after kMapTimeout.
            if (waitpid(child, &status, WNOHANG) == child) {
                run.note = "the program ended first (" + describe(status) + ")";
                appendOthers(run, others);
                return std::nullopt;
            }
            pollfd connection{ConnectionNumber(display_), POLLIN, 0};
            // A 5 ms poll on the connection wakes the loop when events arrive without spinning.
            poll(&connection, 1, 5);
        }
        run.note = "no full-screen window within " + std::to_string(kMapTimeout.count()) + " s";
        appendOthers(run, others);
        return std::nullopt;
    }

    // Painted: the row through the middle of the screen has changed from before the start in at
    // least a quarter of its pixels and holds more than one colour, so a background that the
    // server fills in at the map does not count.
    std::optional<double> waitForPaint(const std::vector<unsigned long>& before, Clock::time_point start)
    {
        const Clock::time_point mapped = Clock::now();
        while (Clock::now() - mapped < kPaintTimeout) {
            const std::vector<unsigned long> now = probeRow();
            // A failed capture returns an empty row; rows whose size differs from the baseline are
            // skipped.
            if (now.size() == before.size()) {
                size_t changed = 0;
                std::set<unsigned long> colours;
                for (size_t x = 0; x < now.size(); ++x) {
                    if (now[x] != before[x])
                        ++changed;
                    colours.insert(now[x]);
                }
                // On a 1024-pixel row this needs at least 256 changed pixels and at least two
                // colours.
                if (changed * 4 >= now.size() && colours.size() > 1)
                    return millisecondsBetween(start, Clock::now());
            }
            std::this_thread::sleep_for(kPaintPollInterval);
        }
        return std::nullopt;
    }

    std::vector<unsigned long> probeRow()
    {
        std::vector<unsigned long> pixels;
        // Reads the single middle row of the root window, full width, from the screen contents.
        XImage* image = XGetImage(display_, root_, 0, height_ / 2, static_cast<unsigned>(width_), 1, AllPlanes, ZPixmap);
        if (!image)
            return pixels;
        pixels.reserve(static_cast<size_t>(width_));
        for (int x = 0; x < width_; ++x)
            pixels.push_back(XGetPixel(image, x, 0));
        XDestroyImage(image);
        return pixels;
    }

    std::string windowName(Window window)
    {
        char* name = nullptr;
        std::string text;
        // The name is freed with XFree once copied; a window without a name gives an empty string.
        if (XFetchName(display_, window, &name) != 0 && name) {
            text = name;
            XFree(name);
        }
        return text;
    }

    static std::string describe(int status)
    {
        if (WIFEXITED(status))
            return "exit code " + std::to_string(WEXITSTATUS(status));
        if (WIFSIGNALED(status))
            return "signal " + std::to_string(WTERMSIG(status));
        return "status " + std::to_string(status);
    }

    static void appendOthers(Run& run, const std::vector<std::string>& others)
    {
        for (const std::string& other : others)
            run.note += "; a window " + other + " appeared";
    }

    static void stop(pid_t child)
    {
        // Waits up to kTermGrace, checking every 10 ms, then sends SIGKILL and blocks; the child
        // is always reaped before the next run.
        kill(child, SIGTERM);
        const Clock::time_point asked = Clock::now();
        while (Clock::now() - asked < kTermGrace) {
            if (waitpid(child, nullptr, WNOHANG) == child)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }

    Display* display_;
    Window root_;
    int width_;
    int height_;
    std::string program_;
    std::vector<std::string> baseEnvironment_;
};

// The environment the program starts with: ours, less what each run sets for itself.
std::vector<std::string> childEnvironment(const std::string& display, const std::string& home, const std::string& data,
                                          bool jack)
{
    // Each prefix ends with "=", so only exact variable names match. XDG_RUNTIME_DIR is added per
    // run in measure, and QT_QPA_PLATFORM is left unset.
    const std::vector<std::string> replaced{"DISPLAY=", "HOME=", "XDG_RUNTIME_DIR=", "XDG_DATA_HOME=",
                                            "QT_QPA_PLATFORM=", "JACK_DEFAULT_SERVER="};
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // rfind(name, 0) == 0 tests whether the entry starts with the prefix.
        const bool isReplaced = std::any_of(replaced.begin(), replaced.end(),
                                            [&](const std::string& name) { return text.rfind(name, 0) == 0; });
        if (!isReplaced)
            environment.push_back(text);
    }
    environment.push_back("DISPLAY=" + display);
    environment.push_back("HOME=" + home);
    environment.push_back("XDG_DATA_HOME=" + data);
    // Only when the dummy server actually started; otherwise the program uses ALSA through the
    // .asoundrc written in main.
    if (jack)
        environment.push_back(std::string("JACK_DEFAULT_SERVER=") + DummyJackServer::kName);
    return environment;
}

std::string formatMs(std::optional<double> ms)
{
    if (!ms)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", *ms);
    return text;
}

struct Summary {
    double min = 0.0;
    double median = 0.0;
    double max = 0.0;
};

std::optional<Summary> summarize(std::vector<double> values)
{
    if (values.empty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    // With an even count the two middle values are averaged: 10 runs give the mean of the 5th and
    // 6th smallest.
    const double median = values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
    return Summary{values.front(), median, values.back()};
}

void printSummary(const char* what, const std::vector<double>& values, size_t runs)
{
    const std::optional<Summary> summary = summarize(values);
    if (!summary) {
        std::printf("  %-22s no run reached it\n", what);
        return;
    }
    // The counts show how many runs reached the stage; failed runs are left out of min, median and
    // max.
    std::printf("  %-22s min %7.1f   median %7.1f   max %7.1f ms   (%zu of %zu runs)\n", what, summary->min,
                summary->median, summary->max, values.size(), runs);
}

} // namespace

// bench_startup [--jack] [runs] [program]
int main(int argc, char* argv[])
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // std::erase removes every "--jack" wherever it appears, so the positional arguments shift:
    // "--jack 5" gives 5 runs.
    const bool jackWanted = std::erase(arguments, std::string("--jack")) > 0;
    // A count that is not a number gives 0 from atoi and is raised to 1.
    const int runs = !arguments.empty() ? std::max(1, std::atoi(arguments[0].c_str())) : kDefaultRuns;
    const std::string program = arguments.size() > 1 ? arguments[1] : CANTOREL_PROGRAM;
    if (access(program.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "no program at %s: build the cantorel target first\n", program.c_str());
        return 1;
    }

    VirtualScreen virtualScreen;
    const char* givenDisplay = std::getenv("DISPLAY");
    std::string display = givenDisplay ? givenDisplay : "";
    // A private Xvfb is started only when DISPLAY is unset or empty.
    const bool ownScreen = display.empty();
    if (ownScreen) {
        if (!virtualScreen.start()) {
            std::fprintf(stderr, "DISPLAY is not set and Xvfb did not start (is xvfb installed?)\n");
            return 1;
        }
        display = virtualScreen.display();
    }
    // Set before the display opens, so it covers every X call that follows.
    XSetErrorHandler(ignoreXError);
    // Declared after virtualScreen, so the connection closes before Xvfb is stopped, early returns
    // included.
    std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(display.c_str()), XCloseDisplay);
    if (!connection) {
        std::fprintf(stderr, "cannot open the X display %s\n", display.c_str());
        return 1;
    }

    // The built-in synthesizer needs an audio output, or a failure dialog stands in for the opening
    // screen: ALSA's null device, the cheapest to open, or with --jack a dummy JACK server, which
    // costs the connection to a sound server as a desktop's does.
    TempFolder home("cantorel-bench-home");
    TempFolder data("cantorel-bench-data");
    if (!home.made() || !data.made()) {
        std::fprintf(stderr, "cannot make temporary folders\n");
        return 1;
    }
    DummyJackServer jack;
    // The server is started only when --jack was given.
    const bool withJack = jackWanted && jack.start();
    if (jackWanted && !withJack)
        std::fprintf(stderr, "jackd did not start: ALSA's null device is used instead\n");
    if (!withJack)
        std::ofstream(home.path() + "/.asoundrc") << "pcm.!default { type null }\n";
    const char* audio = withJack ? "a JACK server with the dummy driver (44.1 kHz, 256 frames)"
                                 : "ALSA's null device (which takes samples as fast as they come, so the\n"
                                   "  synthesizer's audio thread keeps a core busy)";

    // The environment is fixed here for all runs; only XDG_RUNTIME_DIR changes from run to run.
    StartupWatcher watcher(connection.get(), program, childEnvironment(display, home.path(), data.path(), withJack));
    std::printf("start-up of %s to its full-screen opening screen (goal: %s)\n", program.c_str(), kGoal);
    std::printf("taken from outside by an X client on display %s (%dx%d, %s): the clock starts just before fork();\n"
                "  map   = the MapNotify of a full-screen top-level window (SubstructureNotify on the root window),\n"
                "  paint = the first time the screen's middle row differs from before the start in a quarter of its\n"
                "          pixels with more than one colour (XGetImage every %lld ms after the map);\n"
                "the synthesizer plays into %s; each run has a temporary HOME, a new 0700\n"
                "XDG_RUNTIME_DIR and a temporary XDG_DATA_HOME; the program then gets SIGTERM (SIGKILL after %lld s).\n"
                "Run 1 is the first start in this session (libraries and the SoundFont may already be cached).\n\n",
                display.c_str(), watcher.width(), watcher.height(),
                ownScreen ? "an Xvfb started by this benchmark" : "from DISPLAY",
                static_cast<long long>(kPaintPollInterval.count()), audio, static_cast<long long>(kTermGrace.count()));

    std::vector<double> mapTimes;
    std::vector<double> paintTimes;
    std::printf("  run     map ms   paint ms   window\n");
    for (int index = 1; index <= runs; ++index) {
        // A new runtime folder for each run, removed at the end of the iteration, after the
        // program has been stopped.
        TempFolder runtime("cantorel-bench-runtime");
        if (!runtime.made()) {
            std::fprintf(stderr, "cannot make a runtime folder\n");
            return 1;
        }
        const Run run = watcher.measure(runtime.path());
        if (run.mapMs)
            mapTimes.push_back(*run.mapMs);
        if (run.paintMs)
            paintTimes.push_back(*run.paintMs);
        std::printf("  %3d   %8s   %8s   %s\n", index, formatMs(run.mapMs).c_str(), formatMs(run.paintMs).c_str(),
                    run.note.c_str());
        std::fflush(stdout);
        // Pauses briefly before the next run starts.
        std::this_thread::sleep_for(kPauseBetweenRuns);
    }
    std::printf("\n");
    printSummary("process start to map", mapTimes, static_cast<size_t>(runs));
    printSummary("process start to paint", paintTimes, static_cast<size_t>(runs));
    std::printf("  goal                   %s\n", kGoal);
    // Exits with 0 only if every run reached paint.
    return paintTimes.size() == static_cast<size_t>(runs) ? 0 : 1;
}
