// Time from a key press reaching the Piano window to the last note-on of its eight-note chord,
// with the chord read slot by slot from a key map that gives every named key eight notes.
#include "app/AppContext.h"
#include "tests/support/TestContext.h"
#include "app/Piano.h"
#include "files/ProfileFile.h"
#include "sound/Tables.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

using namespace cantorel;
using Clock = std::chrono::steady_clock;

namespace {

// Measured presses; with 3000 samples the 99th percentile rests on about the 30 slowest.
constexpr int kPresses = 3000;
// Warm-up presses are sent and checked for a full chord like the rest, but their times are not
// recorded.
constexpr int kWarmUp = 100;
// Used both for the number of slots written in each key map section and for the note-on count that
// marks a press as complete, so the map and the check always agree.
constexpr int kChordNotes = 8;

// A backend that notes when the chord's last note-on arrives.
class ArrivalBackend final : public MidiBackend {
public:
    std::vector<std::string> deviceNames() override { return {}; }
    // Any device opens and gets handle 1; the other calls ignore the handle.
    MmResult open(int32_t, uint32_t& handle) override
    {
        handle = 1;
        return mmresult::kNoError;
    }
    MmResult close(uint32_t) override { return mmresult::kNoError; }
    MmResult shortMessage(uint32_t, uint32_t message) override
    {
        // The mask drops the channel nibble, so a note-on on any channel counts; the `&&` means
        // only note-ons advance the counter. The time is taken at the eighth one, so it marks the
        // chord's end rather than its start.
        if ((message & 0xF0) == 0x90 && ++noteOns == kChordNotes)
            lastNoteOn = Clock::now();
        return mmresult::kNoError;
    }
    MmResult longMessage(uint32_t, std::span<const uint8_t>) override { return mmresult::kNoError; }
    MmResult reset(uint32_t) override { return mmresult::kNoError; }

    // Main resets this before each press; after the press it must equal kChordNotes.
    int noteOns = 0;
    // Set only when the eighth note-on arrives, so after a short chord it still holds an earlier
    // press's time. Main checks the count before reading it.
    Clock::time_point lastNoteOn;
};

// Every key with a name gets eight notes, in key code order, as a full map written by hand would
// hold them; the key pressed is the last section, the farthest for a read to find.
int writeFullKeyMap(const std::string& path)
{
    // Binary mode keeps the "\r\n" line ends exactly as written on every platform.
    std::ofstream map(path, std::ios::binary);
    int sections = 0;
    // Codes with no name give an empty string and get no section, so the section count is the
    // number of named codes up to 222.
    for (int code = 0; code <= 222; ++code) {
        const std::string name = keyCodeToKeyName(static_cast<int16_t>(code));
        if (name.empty())
            continue;
        ++sections;
        map << "[" << name << "]\r\n";
        for (int slot = 1; slot <= kChordNotes; ++slot)
            map << slot << "=" << 29 + (code + slot * 7) % 60 << "\r\n";
    }
    return sections;
}

// The vector is taken by value, so sorting leaves the caller's copy alone. The index is
// floor(share × (n − 1)); for n = 3000, 0.5 gives 1499, 0.99 gives 2969, and 1.0 gives the
// maximum. It needs a non-empty vector.
double percentile(std::vector<double> sorted, double share)
{
    std::sort(sorted.begin(), sorted.end());
    const auto index = static_cast<size_t>(share * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

} // namespace

int main(int argc, char* argv[])
{
    // The offscreen default is applied only when the caller has not chosen a platform, so the
    // benchmark runs without a display; the summary prints whichever platform was used.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    const std::string keyMapPath = folder.filePath(QStringLiteral("KeyMap.ini")).toStdString();
    // The map is written into the same folder the test context is built on, before the context and
    // the window exist.
    const int sections = writeFullKeyMap(keyMapPath);

    test::TestContext<ArrivalBackend> shared(folder.path());
    AppContext& context = shared.context;
    ArrivalBackend& backend = shared.backend;
    Piano piano(context);
    // This forces the native window to be created, so windowHandle() below returns a window that
    // can receive the key events.
    piano.winId();

    std::vector<double> micros;
    for (int press = 0; press < kWarmUp + kPresses; ++press) {
        backend.noteOns = 0;
        // Both events are built before the clock starts, so their construction is not timed.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Apostrophe, Qt::NoModifier);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Apostrophe, Qt::NoModifier);
        const auto start = Clock::now();
        // sendEvent delivers synchronously, so when it returns, any note-ons this press produced
        // have already reached the backend.
        QApplication::sendEvent(piano.windowHandle(), &down);
        // A press that sounds anything other than eight notes ends the run with status 1, warm-up
        // presses included.
        if (backend.noteOns != kChordNotes) {
            std::fprintf(stderr, "press %d sounded %d notes, not %d\n", press, backend.noteOns, kChordNotes);
            return 1;
        }
        if (press >= kWarmUp)
            micros.push_back(std::chrono::duration<double, std::micro>(backend.lastNoteOn - start).count());
        // Releasing the key before the next press makes each press a fresh one; the release itself
        // is outside the timed span.
        QApplication::sendEvent(piano.windowHandle(), &up);
    }

    std::printf("key press to the last note-on of an eight-note chord (goal: 100 us at the 99th percentile)\n");
    std::printf("  median           %8.1f us\n", percentile(micros, 0.5));
    std::printf("  99th percentile  %8.1f us\n", percentile(micros, 0.99));
    std::printf("  worst            %8.1f us\n", percentile(micros, 1.0));
    std::printf("taken over %d presses (after %d unmeasured) of the key whose section comes last in a key map of "
                "%d keys with eight notes each (%lld bytes), each press sent to the Piano window's native window "
                "under the %s platform and read from the file slot by slot, to a backend that only notes the "
                "time; the releases are not timed\n",
                kPresses, kWarmUp, sections, static_cast<long long>(QFile(folder.filePath("KeyMap.ini")).size()),
                qPrintable(QGuiApplication::platformName()));
    return 0;
}
