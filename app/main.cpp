#include "app/PlayerState.h"
#include "platform/SystemMidiBackend.h"
#include "sound/MidiPort.h"

#include <QCoreApplication>
#include <QTimer>

#include <array>
#include <cstdio>

using namespace cantorel;

// Until the windows exist, the program lists the MIDI outputs and plays a C major arpeggio on the
// built-in synthesizer.
int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);

    PlayerState state;
    state.velocity = 120;
    SystemMidiBackend backend;
    MidiPort port(state, backend);

    std::printf("MIDI outputs:\n  MIDI Mapper (built-in synthesizer)\n");
    for (const std::string& name : backend.deviceNames())
        std::printf("  %s\n", name.c_str());

    state.deviceId = kMidiMapper;
    port.openDevice(state.deviceId);
    if (state.midiResult != mmresult::kNoError) {
        std::fprintf(stderr, "Couldn't open MIDI, Return Code %d\n", state.midiResult);
        return 1;
    }
    port.programChange(0, state.channel);

    constexpr std::array<int16_t, 4> arpeggio{60, 64, 67, 72};
    constexpr int stepMs = 350;
    for (size_t i = 0; i < arpeggio.size(); ++i)
        QTimer::singleShot(static_cast<int>(i) * stepMs, [&port, note = arpeggio[i]] { port.noteOn(note); });
    QTimer::singleShot(static_cast<int>(arpeggio.size()) * stepMs + 1200, [&] {
        for (int16_t note : arpeggio)
            port.noteOff(note);
    });
    QTimer::singleShot(static_cast<int>(arpeggio.size()) * stepMs + 2500, [&] {
        port.closeDevice();
        application.quit();
    });
    return application.exec();
}
