#pragma once

#include <string>
#include <vector>

namespace cantorel::audio_system {

/// Sends the diagnostics that FluidSynth, ALSA and JACK print to stderr by default nowhere.
/// Process-wide and idempotent; every backend calls it before touching those libraries.
void silenceLibraryLogs();

/// Whether the ALSA sequencer can be opened (it cannot without /dev/snd/seq).
bool alsaSequencerAvailable();

/// Whether a JACK server answers. Never starts one: an automatic start blocks for seconds.
bool jackServerRunning();

/// The FluidSynth audio drivers of preferred, in order, that this FluidSynth build has and that can
/// work now (JACK only while a server runs).
std::vector<std::string> usableAudioDrivers(const std::vector<std::string>& preferred);

/// The order for a Linux desktop: PulseAudio (which PipeWire also serves), PipeWire, ALSA, JACK.
const std::vector<std::string>& desktopAudioDrivers();

} // namespace cantorel::audio_system
