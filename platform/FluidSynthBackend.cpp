#include "platform/FluidSynthBackend.h"

#include "platform/SoundFontGate.h"

#include <fluidsynth.h>

#include <array>
#include <cstring>
#include <fstream>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace cantorel {

namespace {

constexpr int kChannelCount = 16;
constexpr int kSustainPedal = 64;
// The device number that the standard GS and XG reset messages address; the synthesizer ignores
// those messages when its own number differs. General MIDI messages address every device.
constexpr int kSysExDeviceId = 0x10;

// Only SoundFont files (RIFF form "sfbk") are handed to the synthesizer: for anything else it
// tries its DLS loader, whose library reports to stderr.
bool looksLikeSoundFont(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::array<char, 12> header{};
    if (!file.read(header.data(), header.size()))
        return false;
    return std::memcmp(header.data(), "RIFF", 4) == 0 && std::memcmp(header.data() + 8, "sfbk", 4) == 0;
}

// One channel message, or the system reset, to the synthesizer.
void playShortMessage(fluid_synth_t* synth, int status, int data1, int data2)
{
    const int channel = status & 0x0F;
    switch (status & 0xF0) {
    case 0x80:
        fluid_synth_noteoff(synth, channel, data1);
        break;
    case 0x90:
        if (data2 == 0)
            fluid_synth_noteoff(synth, channel, data1);
        else
            fluid_synth_noteon(synth, channel, data1, data2);
        break;
    case 0xA0:
        fluid_synth_key_pressure(synth, channel, data1, data2);
        break;
    case 0xB0:
        fluid_synth_cc(synth, channel, data1, data2);
        break;
    case 0xC0:
        fluid_synth_program_change(synth, channel, data1);
        break;
    case 0xD0:
        fluid_synth_channel_pressure(synth, channel, data1);
        break;
    case 0xE0:
        fluid_synth_pitch_bend(synth, channel, data1 | (data2 << 7));
        break;
    default:
        if (status == 0xFF)
            fluid_synth_system_reset(synth);
        break;
    }
}

} // namespace

/// The FluidSynth objects of one open; destroyed in the reverse order of their creation.
struct FluidSynthBackend::Engine {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_audio_driver_t* driver = nullptr;
    fluid_file_renderer_t* renderer = nullptr;
    std::string driverName;
    int periodSize = 0;
    double sampleRate = 0.0;
    int64_t renderedFrames = 0;
    double requestedMs = 0.0;
    // Playing through an audio output, the SoundFont loads on this thread while the program goes
    // on; the messages sent meanwhile wait at the gate and reach the synthesizer once it is loaded.
    std::thread soundFontLoader;
    SoundFontGate gate;

    Engine() = default;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// Hands call the synthesizer now, or once its SoundFont has loaded.
    template <typename Call>
    void deliver(Call&& call)
    {
        gate.run([this, call = std::forward<Call>(call)] { call(synth); });
    }

    ~Engine()
    {
        if (soundFontLoader.joinable())
            soundFontLoader.join();
        // The driver goes first so that its thread stops before the synthesizer goes.
        if (driver)
            delete_fluid_audio_driver(driver);
        if (renderer)
            delete_fluid_file_renderer(renderer);
        if (synth)
            delete_fluid_synth(synth);
        if (settings)
            delete_fluid_settings(settings);
    }
};

FluidSynthBackend::FluidSynthBackend(FluidSynthOptions options)
    : options_(std::move(options))
{
}

FluidSynthBackend::~FluidSynthBackend() = default;

std::vector<std::string> FluidSynthBackend::deviceNames()
{
    return {};
}

MmResult FluidSynthBackend::open(int32_t deviceId, uint32_t& handle)
{
    if (deviceId != kMidiMapper)
        return mmresult::kBadDeviceId;
    if (engine_)
        return mmresult::kAllocated;
    audio_system::silenceLibraryLogs();

    auto engine = std::unique_ptr<Engine>(new (std::nothrow) Engine);
    if (!engine)
        return mmresult::kNoMemory;
    engine->settings = new_fluid_settings();
    if (!engine->settings)
        return mmresult::kNoMemory;
    fluid_settings_t* settings = engine->settings;
    if (fluid_settings_setnum(settings, "synth.sample-rate", options_.sampleRate) != FLUID_OK
        || fluid_settings_setint(settings, "audio.period-size", options_.periodSize) != FLUID_OK
        || fluid_settings_setint(settings, "audio.periods", options_.periodCount) != FLUID_OK)
        return mmresult::kInvalidParameter;
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    fluid_settings_setint(settings, "synth.device-id", kSysExDeviceId);

    if (!looksLikeSoundFont(options_.soundFontPath))
        return mmresult::kNoDevice;
    engine->synth = new_fluid_synth(settings);
    if (!engine->synth)
        return mmresult::kNoMemory;

    if (!options_.wavFile.empty()) {
        // Rendering to a file keeps to the program's own time, so the SoundFont is loaded first.
        if (fluid_synth_sfload(engine->synth, options_.soundFontPath.c_str(), 1) == FLUID_FAILED)
            return mmresult::kNoDevice;
        engine->gate.open();
        fluid_settings_setstr(settings, "audio.file.name", options_.wavFile.c_str());
        fluid_settings_setstr(settings, "audio.file.type", "wav");
        fluid_settings_setstr(settings, "audio.file.format", "s16");
        engine->renderer = new_fluid_file_renderer(engine->synth);
        if (!engine->renderer)
            return mmresult::kNoDriver;
    } else {
        for (const std::string& driver : audio_system::usableAudioDrivers(options_.audioDrivers)) {
            fluid_settings_setstr(settings, "audio.driver", driver.c_str());
            engine->driver = new_fluid_audio_driver(settings, engine->synth);
            if (engine->driver) {
                engine->driverName = driver;
                break;
            }
        }
        if (!engine->driver)
            return mmresult::kNoDriver;
        // Loading a large SoundFont's headers takes a good part of the program's start; the
        // synthesizer plays silence until it is done, and the gate keeps the first messages.
        try {
            engine->soundFontLoader = std::thread([synth = engine->synth, path = options_.soundFontPath,
                                                   gate = &engine->gate] {
                fluid_synth_sfload(synth, path.c_str(), 1);
                gate->open();
            });
        } catch (const std::system_error&) {
            if (fluid_synth_sfload(engine->synth, options_.soundFontPath.c_str(), 1) == FLUID_FAILED)
                return mmresult::kNoDevice;
            engine->gate.open();
        }
    }
    fluid_settings_getint(settings, "audio.period-size", &engine->periodSize);
    fluid_settings_getnum(settings, "synth.sample-rate", &engine->sampleRate);

    engine_ = std::move(engine);
    handle_ = nextHandle_;
    nextHandle_ = nextHandle_ == UINT32_MAX ? 1 : nextHandle_ + 1;
    handle = handle_;
    return mmresult::kNoError;
}

MmResult FluidSynthBackend::check(uint32_t handle) const
{
    if (!engine_ || handle == 0 || handle != handle_)
        return mmresult::kInvalidHandle;
    return mmresult::kNoError;
}

MmResult FluidSynthBackend::close(uint32_t handle)
{
    if (MmResult result = check(handle); result != mmresult::kNoError)
        return result;
    engine_.reset();
    handle_ = 0;
    return mmresult::kNoError;
}

MmResult FluidSynthBackend::shortMessage(uint32_t handle, uint32_t message)
{
    if (MmResult result = check(handle); result != mmresult::kNoError)
        return result;
    const int status = static_cast<int>(message & 0xFF);
    const int data1 = static_cast<int>((message >> 8) & 0xFF);
    const int data2 = static_cast<int>((message >> 16) & 0xFF);
    // A byte of 0x80 or more in a data position would be a status byte on a MIDI cable.
    if (status < 0x80 || data1 > 0x7F || data2 > 0x7F)
        return mmresult::kInvalidParameter;

    // The synthesizer's own results are not passed on: a note-off for a silent key "fails" there,
    // while a MIDI device takes it without complaint.
    engine_->deliver([status, data1, data2](fluid_synth_t* synth) { playShortMessage(synth, status, data1, data2); });
    return mmresult::kNoError;
}


MmResult FluidSynthBackend::longMessage(uint32_t handle, std::span<const uint8_t> bytes)
{
    if (MmResult result = check(handle); result != mmresult::kNoError)
        return result;
    if (bytes.size() < 2 || bytes.front() != 0xF0 || bytes.back() != 0xF7)
        return mmresult::kInvalidParameter;
    // The synthesizer takes every framed message; the bytes are copied, so the caller is done
    // with its buffer when this returns, also while the SoundFont is still loading.
    std::vector<char> body(bytes.begin() + 1, bytes.end() - 1);
    engine_->deliver([body = std::move(body)](fluid_synth_t* synth) {
        fluid_synth_sysex(synth, body.data(), static_cast<int>(body.size()), nullptr, nullptr, nullptr, 0);
    });
    return mmresult::kNoError;
}

MmResult FluidSynthBackend::reset(uint32_t handle)
{
    if (MmResult result = check(handle); result != mmresult::kNoError)
        return result;
    engine_->deliver([](fluid_synth_t* synth) {
        for (int channel = 0; channel < kChannelCount; ++channel)
            fluid_synth_cc(synth, channel, kSustainPedal, 0);
        fluid_synth_all_sounds_off(synth, -1);
    });
    return mmresult::kNoError;
}

MmResult FluidSynthBackend::renderMs(int32_t ms)
{
    if (!engine_)
        return mmresult::kInvalidHandle;
    if (!engine_->renderer || ms < 0)
        return mmresult::kInvalidParameter;
    // Time is kept in milliseconds requested so that many short renders do not drift from the
    // whole periods the renderer works in.
    engine_->requestedMs += ms;
    const auto targetFrames = static_cast<int64_t>(engine_->requestedMs * engine_->sampleRate / 1000.0);
    while (engine_->renderedFrames < targetFrames) {
        if (fluid_file_renderer_process_block(engine_->renderer) != FLUID_OK)
            return mmresult::kNoDriver;
        engine_->renderedFrames += engine_->periodSize;
    }
    return mmresult::kNoError;
}

std::string FluidSynthBackend::audioDriver() const
{
    return engine_ ? engine_->driverName : std::string();
}

} // namespace cantorel
