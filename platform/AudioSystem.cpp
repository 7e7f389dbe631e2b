/*
 * Finds out which audio paths work on this machine and mutes the libraries' own logging before any
 * probe. Each probe calls silenceLibraryLogs, then opens the ALSA sequencer or a JACK client and
 * closes it at once. usableAudioDrivers narrows a preferred driver order to the drivers this
 * FluidSynth build lists, and keeps jack only when a server answers.
 */
#include "platform/AudioSystem.h"

#include <alsa/asoundlib.h>
#include <fluidsynth.h>
#include <jack/jack.h>

#include <algorithm>
#include <mutex>

namespace cantorel::audio_system {

namespace {

void ignoreJackText(const char*) {}

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void collectOption(void* data, const char*, const char* option)
{
    // data is the vector handed in by compiledAudioDrivers; each listed option name is appended to
    // it.
    static_cast<std::vector<std::string>*>(data)->emplace_back(option);
}

std::vector<std::string> compiledAudioDrivers()
{
    std::vector<std::string> drivers;
    // The settings object exists only to list the driver names. If it cannot be made, the list is
    // empty and usableAudioDrivers returns nothing.
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings)
        return drivers;
    fluid_settings_foreach_option(settings, "audio.driver", &drivers, collectOption);
    delete_fluid_settings(settings);
    return drivers;
}

} // namespace

void silenceLibraryLogs()
{
    // call_once installs the handlers a single time, even when several threads call at once.
    static std::once_flag once;
    std::call_once(once, [] {
        // A null function at each level from panic to debug drops FluidSynth's messages at all
        // levels.
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
            fluid_set_log_function(level, nullptr, nullptr);
        snd_lib_error_set_handler(ignoreAlsaError);
        jack_set_error_function(ignoreJackText);
        jack_set_info_function(ignoreJackText);
    });
}

bool alsaSequencerAvailable()
{
    silenceLibraryLogs();
    snd_seq_t* sequencer = nullptr;
    if (snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0)
        return false;
    snd_seq_close(sequencer);
    return true;
}

bool jackServerRunning()
{
    silenceLibraryLogs();
    jack_status_t status{};
    jack_client_t* client = jack_client_open("cantorel-probe", JackNoStartServer, &status);
    if (!client)
        return false;
    jack_client_close(client);
    return true;
}

std::vector<std::string> usableAudioDrivers(const std::vector<std::string>& preferred)
{
    silenceLibraryLogs();
    const std::vector<std::string> compiled = compiledAudioDrivers();
    std::vector<std::string> usable;
    // The preferred order is kept, and a driver the build lacks is skipped.
    for (const std::string& driver : preferred) {
        if (std::find(compiled.begin(), compiled.end(), driver) == compiled.end())
            continue;
        if (driver == "jack" && !jackServerRunning())
            continue;
        usable.push_back(driver);
    }
    return usable;
}

const std::vector<std::string>& desktopAudioDrivers()
{
    static const std::vector<std::string> drivers{"pulseaudio", "pipewire", "alsa", "jack"};
    return drivers;
}

} // namespace cantorel::audio_system
