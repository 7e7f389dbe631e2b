/*
 * Turns a step-based song profile into a Standard MIDI File model and its bytes. exportSong reads
 * the song one step at a time through the song readers. It gathers accompaniment and melody notes
 * into SongNote lists and puts lyric events straight into the melody track. addNotes then turns
 * each list into note-on/note-off pairs, and sortTrack puts each track in time order and sets its
 * end tick from its last event, so it must come after addNotes. Steps are numbered from 1, and
 * tickOf maps step 1 to tick 0.
 */
#include "files/midi/SongExport.h"

#include "files/SongFile.h"
#include "files/midi/SmfWriter.h"
#include "files/midi/SongImport.h"

#include <algorithm>
#include <fstream>

namespace cantorel::midi {

namespace {

struct SongNote {
    int step;
    int key;
    int length;
    int velocity;
};

// With 240 ticks per step, step 1 starts at tick 0 and step 5 at tick 960.
uint64_t tickOf(int step) { return static_cast<uint64_t>(step - 1) * kExportTicksPerStep; }

// The note events of one channel; a note struck again while it sounds ends there, so that the
// later note-off does not silence the new note.
void addNotes(Track& track, std::vector<SongNote> notes, uint8_t channel) {
    // Sorting by key, then step, puts each key's notes side by side in time order. For example,
    // key 60 at step 3 with length 4, struck again at step 5, gets an end of 5, so it sounds from
    // tick 480 to tick 960.
    std::sort(notes.begin(), notes.end(),
              [](const SongNote& a, const SongNote& b) { return a.key != b.key ? a.key < b.key : a.step < b.step; });
    for (size_t i = 0; i < notes.size(); ++i) {
        const SongNote& note = notes[i];
        int end = note.step + note.length;
        if (i + 1 < notes.size() && notes[i + 1].key == note.key) {
            end = std::min(end, notes[i + 1].step);
        }
        // Two notes of one key at the same step give the first an end equal to its start, so it is
        // dropped and only the later one sounds.
        if (end <= note.step) {
            continue;
        }
        Event on;
        on.tick = tickOf(note.step);
        on.kind = EventKind::NoteOn;
        on.channel = channel;
        on.note = static_cast<uint8_t>(note.key);
        on.velocity = static_cast<uint8_t>(note.velocity);
        Event off = on;
        off.tick = tickOf(end);
        off.kind = EventKind::NoteOff;
        // The off event copies channel and key from its on event; only the tick, the kind and a
        // fixed release velocity differ.
        off.velocity = 64;
        track.events.push_back(on);
        track.events.push_back(off);
    }
}

// Events in time order; at one tick the note-offs come first, so a key struck again at the tick
// its previous note ends sounds anew.
void sortTrack(Track& track) {
    // Meta, program-change and lyric events rank 0, so at a shared tick they precede the notes,
    // and stable_sort keeps their insertion order, so the track name stays first.
    auto order = [](const Event& e) {
        return e.kind == EventKind::NoteOff ? 1 : e.kind == EventKind::NoteOn ? 2 : 0;
    };
    std::stable_sort(track.events.begin(), track.events.end(), [&order](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : order(a) < order(b);
    });
    // A track with no events keeps the end tick it had.
    if (!track.events.empty()) {
        track.endTick = track.events.back().tick;
    }
}

Event metaEvent(EventKind kind, std::string text = {}) {
    Event event;
    event.kind = kind;
    event.text = std::move(text);
    return event;
}

Event programEvent(uint8_t channel) {
    Event event;
    event.kind = EventKind::ProgramChange;
    event.channel = channel;
    return event;
}

} // namespace

ExportResult exportSong(const std::string& songPath) {
    ExportResult result;
    // This only tests that the path opens; the readers below are handed the path, not this stream.
    if (!std::ifstream(songPath)) {
        result.message = "cannot open " + songPath;
        return result;
    }
    const int length = song::readLength(songPath);
    if (length < 1) {
        result.message = "the song has no Length (section 0), so it has no steps to export";
        return result;
    }
    int tempoMs = song::readTempo(songPath);
    if (tempoMs < 1) {
        tempoMs = kExportDefaultTempoMs;
        result.warnings.push_back("The song has no Tempo; " + std::to_string(tempoMs) + " ms per step was used.");
    }

    std::vector<SongNote> accompaniment;
    std::vector<SongNote> melody;
    std::vector<int> melodyValues;
    Track melodyTrack;
    melodyTrack.events.push_back(metaEvent(EventKind::TrackName, "Melody"));
    melodyTrack.events.push_back(programEvent(1));
    int velocity = kExportDefaultVelocity;
    for (int step = 1; step <= length; ++step) {
        // Volume k governs the notes of step k + 1, so step s reads volume s - 1. A missing or
        // out-of-range volume keeps the velocity of the step before.
        const int volume = song::readVolume(songPath, static_cast<int16_t>(step - 1));
        if (volume >= 1 && volume <= 127) {
            velocity = volume;
        }
        const int16_t n = static_cast<int16_t>(step);
        const int melodyValue = song::readStepValue(songPath, n, "M");
        // A step value holds the key in its last two digits and the length less one in the
        // hundreds, so 260 is key 60 held for three steps.
        const int melodyKey = melodyValue >= 0 ? melodyValue % 100 : -1;
        int melodyLength = 0;
        for (int16_t entry = 1;; ++entry) {
            const int value = song::readStepValue(songPath, n, entry);
            // -1 ends the step's entries, and zero or negative entries carry no note and are
            // passed over.
            if (value == -1) {
                break;
            }
            if (value <= 0) {
                continue;
            }
            const SongNote note{step, value % 100, value / 100 + 1, velocity};
            // Only the first entry on the melody key supplies the melody length; any further entry
            // on that key stays in the accompaniment.
            if (note.key == melodyKey && melodyLength == 0) {
                melodyLength = note.length;
            } else {
                accompaniment.push_back(note);
            }
        }
        if (melodyKey >= 0) {
            // With no matching entry, a melody value of 100 or more carries its own length; a bare
            // key leaves length 0 for the pass below.
            if (melodyLength == 0 && melodyValue >= 100) {
                melodyLength = melodyValue / 100 + 1;
            }
            melody.push_back({step, melodyKey, melodyLength, velocity});
        }
        const int line = song::readLyricIndex(songPath, n);
        if (line >= 0) {
            const std::string words = song::readLyricLine(songPath, static_cast<int16_t>(line));
            if (!words.empty()) {
                // The trailing carriage return closes the lyric line, so each step's words read
                // back as a line of their own.
                Event lyric = metaEvent(EventKind::Lyric, words + "\r");
                lyric.tick = tickOf(step);
                melodyTrack.events.push_back(std::move(lyric));
            }
        }
    }
    // A melody note without a length of its own sounds until the next one, as the melody player
    // plays it.
    for (size_t i = 0; i < melody.size(); ++i) {
        if (melody[i].length == 0) {
            // The last melody note runs up to the final step, but always for at least one step: at
            // step 10 of 12 it gets length 2.
            const int next = i + 1 < melody.size() ? melody[i + 1].step : length;
            melody[i].length = std::max(1, next - melody[i].step);
        }
    }

    File& file = result.file;
    file.format = 1;
    file.ticksPerQuarter = kExportTicksPerQuarter;
    Track conductor;
    conductor.events.push_back(metaEvent(EventKind::TrackName, song::readTitle(songPath)));
    Event tempo = metaEvent(EventKind::Tempo);
    // Microseconds per quarter are the step's milliseconds times 1000 times two steps, so 250 ms
    // per step gives 500000, which is 120 beats a minute.
    tempo.tempo = static_cast<uint32_t>(tempoMs) * 2000;  // two eighth-note steps to a quarter
    conductor.events.push_back(tempo);
    const std::string keyName = song::readSongKey(songPath);
    bool keyFound = false;
    // Signatures are tried from 7 flats to 7 sharps, major before minor; the first whose name
    // equals the song's Key is written, and that ends both loops.
    for (int sharps = -7; sharps <= 7 && !keyFound; ++sharps) {
        for (const bool minor : {false, true}) {
            if (!keyFound && keySignatureName(sharps, minor) == keyName) {
                Event key = metaEvent(EventKind::KeySignature);
                key.sharps = static_cast<int8_t>(sharps);
                key.minor = minor;
                conductor.events.push_back(key);
                keyFound = true;
            }
        }
    }
    if (!keyFound) {
        result.warnings.push_back("The key \"" + keyName + "\" names no key signature; none was written.");
    }
    // The conductor track ends at the tick where the song's last step starts.
    conductor.endTick = tickOf(length);

    Track accompanimentTrack;
    accompanimentTrack.events.push_back(metaEvent(EventKind::TrackName, "Accompaniment"));
    accompanimentTrack.events.push_back(programEvent(0));
    // Each list is moved in, since addNotes sorts its own copy; channel 0 carries the
    // accompaniment and channel 1 the melody.
    addNotes(accompanimentTrack, std::move(accompaniment), 0);
    sortTrack(accompanimentTrack);
    addNotes(melodyTrack, std::move(melody), 1);
    sortTrack(melodyTrack);
    file.tracks = {std::move(conductor), std::move(accompanimentTrack), std::move(melodyTrack)};
    result.bytes = writeSmf(file);
    result.ok = true;
    return result;
}

} // namespace cantorel::midi
