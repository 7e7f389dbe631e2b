/*
 * Converts a parsed Standard MIDI File into the text of a song profile. importSong hands the file
 * and options to a Converter, whose run passes through fixed stages that share its members:
 * pairing and quantising notes, choosing a melody voice, resolving overlaps on a key, gathering
 * lyrics into lines, placing notes and lines on steps, and writing the text. Each stage reads what
 * the one before left in notes_, lines_ or steps_, so the order in run must be kept. Whatever is
 * dropped or changed along the way is reported as a warning sentence.
 */
#include "files/midi/SongImport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

namespace cantorel::midi {

namespace {

// A quantised note. start and end are 1-based steps with end always after start, and voice keeps
// track and channel apart: channel 2 of track 3 is voice 50.
struct Note {
    int64_t start = 0;  // step
    int64_t end = 0;    // step at which it is released
    int key = 0;        // 0 to 99 after folding
    int velocity = 0;
    int voice = 0;  // track * 16 + channel
    bool melody = false;
};

// A note still measured in ticks, before quantising; voice is numbered as in Note.
struct TimedNote {
    uint64_t startTick;
    uint64_t endTick;
    int key;
    int velocity;
    int voice;
};

struct Syllable {
    uint64_t tick;
    std::string text;
};

struct LyricLine {
    int64_t step;
    std::string text;
};

// What one step will hold: entry values (key plus 100 times the length less one), the melody key
// or -1, the Words line number or -1, the loudest velocity struck there, and whether the step only
// releases held notes.
struct StepEntries {
    std::vector<int> values;
    int melody = -1;
    int lyricLine = -1;
    int loudest = 0;
    bool releaseOnly = false;
};

// Indexed by sharps + 7, as keySignatureName reads them: 0 sharps is C major or A minor, -7 is Cb,
// and 7 is C#.
const std::array<const char*, 15> kMajorKeys = {"Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F", "C",
                                                "G",  "D",  "A",  "E",  "B",  "F#", "C#"};
const std::array<const char*, 15> kMinorKeys = {"Abm", "Ebm", "Bbm", "Fm",  "Cm",  "Gm",  "Dm", "Am",
                                                "Em",  "Bm",  "F#m", "C#m", "G#m", "D#m", "A#m"};

// Keeps the bytes of a text but turns tabs into blanks and drops other control characters, which
// a profile line cannot hold.
std::string printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\t') {
            out += ' ';
        } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
            out += c;
        }
    }
    return out;
}

std::string trimmed(const std::string& text) {
    // Only blanks are trimmed; after printable, tabs have already become blanks.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The profile reader strips one pair of quotes around a value; a text that itself begins or ends
// with a quote gets an extra pair so it reads back as written.
std::string profileValue(const std::string& text) {
    if (!text.empty() && (text.front() == '"' || text.back() == '"')) {
        return '"' + text + '"';
    }
    return text;
}

// The length is counted in bytes.
std::string cutTo(const std::string& text, size_t length) { return text.size() > length ? text.substr(0, length) : text; }

// Pairs note events into timed notes, track by track. Any note event on a key already sounding on
// that channel ends that note at its tick, so a repeated note-on closes the old note and opens a
// new one. A note-off with nothing sounding is ignored. Percussion notes are only counted, by
// their note-ons.
std::vector<TimedNote> pairNotes(const File& file, int& percussionNotes) {
    std::vector<TimedNote> notes;
    for (size_t t = 0; t < file.tracks.size(); ++t) {
        const Track& track = file.tracks[t];
        struct Open {
            bool on = false;
            uint64_t tick = 0;
            int velocity = 0;
        };
        std::array<std::array<Open, 128>, 16> open{};
        const int voiceBase = static_cast<int>(t) * 16;
        for (const Event& event : track.events) {
            if (event.kind != EventKind::NoteOn && event.kind != EventKind::NoteOff) {
                continue;
            }
            if (event.channel == kPercussionChannel) {
                percussionNotes += event.kind == EventKind::NoteOn ? 1 : 0;
                continue;
            }
            // Channel and note index a 16 by 128 table, so they must be below 16 and 128.
            Open& slot = open[event.channel][event.note];
            if (slot.on) {
                notes.push_back({slot.tick, event.tick, event.note, slot.velocity, voiceBase + event.channel});
                slot.on = false;
            }
            if (event.kind == EventKind::NoteOn) {
                slot = {true, event.tick, event.velocity};
            }
        }
        // Notes never released end at the track's end tick, but never before their own start.
        for (int channel = 0; channel < 16; ++channel) {
            for (int key = 0; key < 128; ++key) {
                const Open& slot = open[channel][key];
                if (slot.on) {
                    notes.push_back({slot.tick, std::max(track.endTick, slot.tick), key, slot.velocity,
                                     voiceBase + channel});
                }
            }
        }
    }
    return notes;
}

// The words come from lyric events, or from text events when a file has none (karaoke files);
// of either kind only the track that holds most of them, so that a second copy is not merged in.
std::vector<Syllable> collectSyllables(const File& file, int& wordsTrack) {
    // Ties go to the earliest track, since only a strictly larger count replaces it. Texts
    // starting with '@' are skipped, and title reads "@T" texts. wordsTrack is set only when words
    // are found.
    for (const EventKind kind : {EventKind::Lyric, EventKind::Text}) {
        size_t bestTrack = 0;
        size_t bestCount = 0;
        for (size_t t = 0; t < file.tracks.size(); ++t) {
            const size_t count = std::count_if(file.tracks[t].events.begin(), file.tracks[t].events.end(),
                                               [kind](const Event& e) {
                                                   return e.kind == kind && !e.text.empty() && e.text[0] != '@';
                                               });
            if (count > bestCount) {
                bestCount = count;
                bestTrack = t;
            }
        }
        if (bestCount == 0) {
            continue;
        }
        std::vector<Syllable> syllables;
        syllables.reserve(bestCount);
        for (const Event& event : file.tracks[bestTrack].events) {
            if (event.kind == kind && !event.text.empty() && event.text[0] != '@') {
                syllables.push_back({event.tick, event.text});
            }
        }
        wordsTrack = static_cast<int>(bestTrack);
        return syllables;
    }
    return {};
}

// Holds the file and options by reference, so both must outlive it. run moves the result out, so
// each Converter is good for one run.
class Converter {
public:
    Converter(const File& file, const ImportOptions& options) : file_(file), options_(options) {}

    ImportResult run() {
        if (options_.grid < 1 || options_.grid > kMaxGrid) {
            return fail("the grid must be a number of steps per whole note from 1 to " + std::to_string(kMaxGrid));
        }
        // The grid counts steps per whole note: 480 ticks per quarter with grid 8 give 240 ticks
        // per step, an eighth note.
        ticksPerStep_ = file_.ticksPerQuarter * 4.0 / options_.grid;
        chooseTempo();
        // The longest note accepted, in steps. It shrinks as a step's milliseconds grow and stays
        // between 1 and kMaxNoteLength.
        maxNoteLength_ = std::clamp(kMaxStepValue / tempoMs_ - 1, 1, kMaxNoteLength);

        int percussionNotes = 0;
        const std::vector<TimedNote> timed = pairNotes(file_, percussionNotes);
        if (percussionNotes > 0) {
            warn(std::to_string(percussionNotes) + " notes of the percussion channel (10) were left out.");
        }
        const std::vector<Syllable> syllables = collectSyllables(file_, wordsTrack_);
        // quantise fails only when a note would end past kMaxStepValue; it has already set the
        // message, and ok is not set on this path.
        if (!quantise(timed)) {
            return result_;
        }
        chooseMelody(syllables);
        resolveOverlaps();
        buildLines(syllables);
        placeEntries();
        writeSong();
        result_.ok = true;
        return std::move(result_);
    }

private:
    ImportResult fail(std::string message) {
        result_.ok = false;
        result_.message = std::move(message);
        return result_;
    }

    void warn(std::string message) { result_.warnings.push_back(std::move(message)); }

    // Rounds to the nearest step, with halves going away from zero, then adds 1: at 240 ticks per
    // step, tick 0 is step 1 and tick 360 is step 3.
    int64_t toStep(uint64_t tick) const { return std::llround(static_cast<double>(tick) / ticksPerStep_) + 1; }

    void chooseTempo() {
        std::vector<const Event*> tempos;
        for (const Track& track : file_.tracks) {
            for (const Event& event : track.events) {
                if (event.kind == EventKind::Tempo && event.tempo > 0) {
                    tempos.push_back(&event);
                }
            }
        }
        // stable_sort keeps file order among tempos at one tick, so the first such event in the
        // earliest track wins.
        std::stable_sort(tempos.begin(), tempos.end(), [](const Event* a, const Event* b) { return a->tick < b->tick; });
        const uint32_t tempo = tempos.empty() ? kDefaultTempo : tempos.front()->tempo;
        // Quarter-note microseconds times 4 over the grid, converted to milliseconds: 500000 at
        // grid 16 gives 125 ms per step.
        tempoMs_ = static_cast<int>(std::clamp<long long>(std::llround(tempo * 4.0 / options_.grid / 1000.0), 1, 60000));
        // Only events with a different value count, so a repeat of the first tempo is not
        // reported.
        const auto changes = std::count_if(tempos.begin(), tempos.end(), [tempo](const Event* e) { return e->tempo != tempo; });
        if (changes > 0) {
            warn("Later tempo changes dropped: " + std::to_string(changes) + "; the whole song keeps the first tempo, " +
                 std::to_string(tempoMs_) + " ms per step.");
        }
    }

    bool quantise(const std::vector<TimedNote>& timed) {
        notes_.reserve(timed.size());
        int folded = 0;
        int cutLong = 0;
        for (const TimedNote& t : timed) {
            Note note;
            note.start = toStep(t.startTick);
            // A note that rounds to zero length still gets one step.
            note.end = std::max(toStep(t.endTick), note.start + 1);
            if (note.end > kMaxStepValue) {
                result_.message = "the song needs " + std::to_string(note.end) + " steps, more than the " +
                                  std::to_string(kMaxStepValue) + " a song can hold; choose a coarser grid";
                return false;
            }
            if (note.end - note.start > maxNoteLength_) {
                note.end = note.start + maxNoteLength_;
                ++cutLong;
            }
            note.key = t.key;
            if (note.key > 99) {
                ++folded;
                // Whole octaves are dropped so the pitch class stays the same: 110 becomes 98.
                while (note.key > 99) {
                    note.key -= 12;
                }
            }
            // Velocity is at least 1, so a step's loudest is above 0 wherever a note starts, which
            // writeVolumes tests.
            note.velocity = std::max(t.velocity, 1);
            note.voice = t.voice;
            notes_.push_back(note);
        }
        if (folded > 0) {
            warn(std::to_string(folded) + " notes above 99 were moved down by octaves.");
        }
        if (cutLong > 0) {
            warn(std::to_string(cutLong) + " notes longer than " + std::to_string(maxNoteLength_) +
                 " steps were cut to that length.");
        }
        return true;
    }

    // The melody is a voice (track and channel) of the track that carries the words, else the
    // voice whose notes start where the syllables are sung, else the highest voice among those
    // with a fair share of the notes.
    void chooseMelody(const std::vector<Syllable>& syllables) {
        if (notes_.empty()) {
            return;
        }
        // sungStep[s] is 1 where a syllable falls on step s; syllables past kMaxStepValue are
        // ignored.
        std::vector<char> sungStep;
        for (const Syllable& s : syllables) {
            const int64_t step = toStep(s.tick);
            if (step <= kMaxStepValue) {
                sungStep.resize(std::max<size_t>(sungStep.size(), static_cast<size_t>(step) + 1), 0);
                sungStep[static_cast<size_t>(step)] = 1;
            }
        }
        struct VoiceStats {
            int notes = 0;
            int sung = 0;
            long long keySum = 0;
        };
        std::map<int, VoiceStats> voices;
        for (const Note& note : notes_) {
            VoiceStats& stats = voices[note.voice];
            ++stats.notes;
            stats.keySum += note.key;
            if (static_cast<size_t>(note.start) < sungStep.size() && sungStep[static_cast<size_t>(note.start)]) {
                ++stats.sung;
            }
        }
        int busiest = 0;
        for (const auto& [voice, stats] : voices) {
            busiest = std::max(busiest, stats.notes);
        }
        const int wordsTrack = wordsTrack_;
        // Tuples compare element by element. Lying on the words track outranks all else, then sung
        // notes count, then having at least a quarter of the busiest voice's notes (50 of 200
        // qualifies, 49 does not), then the higher mean key. With wordsTrack at -1 no voice
        // matches it.
        auto rank = [busiest, wordsTrack](int voice, const VoiceStats& s) {
            return std::tuple(voice / 16 == wordsTrack, s.sung, s.notes * 4 >= busiest,
                              static_cast<double>(s.keySum) / s.notes);
        };
        // Only a strictly better rank replaces the choice, so on a full tie the lowest voice
        // number, first in map order, is kept.
        int best = voices.begin()->first;
        for (const auto& [voice, stats] : voices) {
            if (rank(voice, stats) > rank(best, voices[best])) {
                best = voice;
            }
        }
        for (Note& note : notes_) {
            note.melody = note.voice == best;
        }
    }

    // One key sounds one note at a time: notes struck at the same step become one, and a note
    // still sounding when its key is struck again ends there.
    void resolveOverlaps() {
        // Afterwards each key's notes lie together in start order. Notes with equal key and start
        // may come in any order, which is harmless since they merge.
        std::sort(notes_.begin(), notes_.end(), [](const Note& a, const Note& b) {
            return a.key != b.key ? a.key < b.key : a.start < b.start;
        });
        std::vector<Note> kept;
        kept.reserve(notes_.size());
        int cut = 0;
        for (const Note& note : notes_) {
            if (!kept.empty() && kept.back().key == note.key) {
                Note& last = kept.back();
                // Merging keeps the longest end, the loudest velocity and the melody mark of
                // either note.
                if (last.start == note.start) {
                    last.end = std::max(last.end, note.end);
                    last.velocity = std::max(last.velocity, note.velocity);
                    last.melody = last.melody || note.melody;
                    continue;
                }
                // The sort makes note.start greater than last.start here, so a cut note keeps at
                // least one step.
                if (last.end > note.start) {
                    last.end = note.start;
                    ++cut;
                }
            }
            kept.push_back(note);
        }
        notes_ = std::move(kept);
        if (cut > 0) {
            warn(std::to_string(cut) + " notes still sounding when their key was struck again were cut there.");
        }
    }

    void buildLines(const std::vector<Syllable>& syllables) {
        bool newLine = true;
        int wrapped = 0;
        int cut = 0;
        for (const Syllable& syllable : syllables) {
            std::string text = syllable.text;
            // collectSyllables yields only non-empty texts, so front always has a character. A
            // leading slash or backslash breaks the line before this syllable; a trailing CR or LF
            // breaks it before the next.
            if (text.front() == '/' || text.front() == '\\') {
                newLine = true;
                text.erase(0, 1);
            }
            bool endsLine = false;
            while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) {
                text.pop_back();
                endsLine = true;
            }
            text = printable(text);
            const int64_t step = toStep(syllable.tick);
            // A syllable that is empty after cleaning, or lies past kMaxStepValue, adds no text,
            // but its line breaks still take effect.
            if (!text.empty() && step <= kMaxStepValue) {
                const bool sameStep = !lines_.empty() && lines_.back().step == step;
                // A step can name only one Words line, so a break on the step of the current line
                // joins the text to it with a blank instead.
                if (newLine && !sameStep) {
                    lines_.push_back({step, {}});
                } else if (newLine && !lines_.back().text.empty()) {
                    text.insert(0, " ");
                }
                // An overflowing syllable on a new step starts a wrapped line. On the current
                // line's own step it cannot, so the joined text is cut to kMaxLyricLineLength
                // below.
                if (!lines_.empty() && lines_.back().text.size() + text.size() > kMaxLyricLineLength) {
                    if (lines_.back().step != step) {
                        lines_.push_back({step, {}});
                        ++wrapped;
                    } else {
                        ++cut;
                    }
                }
                LyricLine& line = lines_.back();
                line.text += text;
                line.text = cutTo(line.text, kMaxLyricLineLength);
                newLine = false;
            }
            newLine = newLine || endsLine;
        }
        // Lines left empty by trimming, such as ones of blanks only, are removed before line
        // numbers are handed out.
        std::erase_if(lines_, [](LyricLine& line) {
            line.text = trimmed(line.text);
            return line.text.empty();
        });
        if (wrapped > 0) {
            warn(std::to_string(wrapped) + " lyric lines longer than " + std::to_string(kMaxLyricLineLength) +
                 " characters were wrapped onto a new line.");
        }
        if (cut > 0) {
            warn(std::to_string(cut) + " syllables that did not fit a lyric line of " +
                 std::to_string(kMaxLyricLineLength) + " characters were cut.");
        }
    }

    void placeEntries() {
        // The song runs to the last note release or the last lyric line, and to at least one step.
        int64_t length = 1;
        for (const Note& note : notes_) {
            length = std::max(length, note.end);
        }
        for (const LyricLine& line : lines_) {
            length = std::max(length, line.step);
        }
        length_ = static_cast<int>(length);
        // Indexed by step number from 1 to length_; entry 0 stays unused.
        steps_.assign(static_cast<size_t>(length_) + 1, StepEntries{});

        int crowdedMelody = 0;
        for (const Note& note : notes_) {
            StepEntries& entries = steps_[static_cast<size_t>(note.start)];
            // Key 60 held from step 4 to step 7 is encoded as 60 + 100 * 2 = 260.
            entries.values.push_back(note.key + 100 * static_cast<int>(note.end - note.start - 1));
            entries.loudest = std::max(entries.loudest, note.velocity);
            if (note.melody) {
                if (entries.melody >= 0) {
                    ++crowdedMelody;
                }
                // The highest melody key becomes the step's M; a lower one stays only among the
                // values.
                entries.melody = std::max(entries.melody, note.key);
            }
        }
        if (crowdedMelody > 0) {
            warn(std::to_string(crowdedMelody) + " melody notes that shared a step with a higher one are only "
                 "in the accompaniment.");
        }
        // Held notes are released only where a chord starts, so every step where a note ends
        // starts a chord, if only an empty one.
        for (const Note& note : notes_) {
            // note.end is at most length_, so it indexes within steps_. A step where notes end but
            // none starts is marked, and writeSong gives it a 1=0 entry.
            StepEntries& end = steps_[static_cast<size_t>(note.end)];
            end.releaseOnly = end.values.empty();
        }
        for (StepEntries& entries : steps_) {
            const int melody = entries.melody;
            // The melody note goes last: the speaker accompaniment sounds a step's last note only.
            std::sort(entries.values.begin(), entries.values.end(), [melody](int a, int b) {
                // Within each group, values sort by key: 64, 260 and 55 with melody key 60 become
                // 55, 64, 260.
                const bool aMelody = a % 100 == melody;
                const bool bMelody = b % 100 == melody;
                return aMelody != bMelody ? bMelody : a % 100 < b % 100;
            });
        }
        for (size_t i = 0; i < lines_.size(); ++i) {
            // Words lines get odd numbers 1, 3, 5, and so on; writeSong puts empty lines at the
            // even numbers between them.
            steps_[static_cast<size_t>(lines_[i].step)].lyricLine = static_cast<int>(2 * i + 1);
        }
    }

    std::string title() {
        std::string title;
        for (const Track& track : file_.tracks) {
            for (const Event& event : track.events) {
                // rfind at position 0 tests for a "@T" prefix; only the first such text in track
                // order is taken.
                if (title.empty() && event.kind == EventKind::Text && event.text.rfind("@T", 0) == 0) {
                    title = trimmed(printable(event.text.substr(2)));
                }
            }
        }
        // Without one, the first track name in the first track is used, and after that the
        // fallback from the options.
        if (title.empty() && !file_.tracks.empty()) {
            for (const Event& event : file_.tracks.front().events) {
                if (title.empty() && event.kind == EventKind::TrackName) {
                    title = trimmed(printable(event.text));
                }
            }
        }
        if (title.empty()) {
            title = trimmed(printable(options_.fallbackTitle));
        }
        if (title.size() > kMaxTitleLength) {
            warn("The title \"" + title + "\" was cut to " + std::to_string(kMaxTitleLength) + " characters.");
            // The cut counts bytes, and trimming again removes a blank left at the cut.
            title = trimmed(cutTo(title, kMaxTitleLength));
        }
        return title;
    }

    std::string keyName() const {
        const Event* first = nullptr;
        for (const Track& track : file_.tracks) {
            for (const Event& event : track.events) {
                // The earliest key signature wins; on equal ticks, the first met in track order
                // wins.
                if (event.kind == EventKind::KeySignature && (!first || event.tick < first->tick)) {
                    first = &event;
                }
            }
        }
        // Out-of-range sharps also give an empty name, and writeSong then writes no Key.
        return first ? keySignatureName(first->sharps, first->minor) : std::string();
    }

    void line(const std::string& key, const std::string& value) {
        text_ += key;
        text_ += '=';
        text_ += value;
        text_ += "\r\n";
    }

    void writeSong() {
        int firstMelody = 0;
        for (int step = 1; step <= length_ && firstMelody == 0; ++step) {
            firstMelody = steps_[static_cast<size_t>(step)].melody >= 0 ? step : 0;
        }
        // Intro counts the steps before the first melody note: a melody starting at step 9 gives
        // 8, and a song without melody gives 0.
        const int intro = firstMelody > 0 ? firstMelody - 1 : 0;
        // A rough size estimate that only spares reallocations.
        text_.reserve(notes_.size() * 12 + static_cast<size_t>(length_) * 8 + lines_.size() * 80 + 256);

        text_ += "[0]\r\n";
        const std::string songTitle = title();
        if (!songTitle.empty()) {
            line("Title", profileValue(songTitle));
        }
        line("Tempo", std::to_string(tempoMs_));
        if (!lines_.empty()) {
            // Lines is the highest Words number, 2n - 1 for n lyric lines.
            line("Lines", std::to_string(2 * lines_.size() - 1));
        }
        line("Length", std::to_string(length_));
        line("Intro", std::to_string(intro));
        const std::string key = keyName();
        if (!key.empty()) {
            line("Key", key);
        }

        if (!lines_.empty()) {
            text_ += "\r\n[Words]\r\n";
            line("0", "");
            for (size_t i = 0; i < lines_.size(); ++i) {
                line(std::to_string(2 * i + 1), profileValue(lines_[i].text));
                if (i + 1 < lines_.size()) {
                    line(std::to_string(2 * i + 2), "");
                }
            }
        }

        writeVolumes(intro);

        for (int step = 1; step <= length_; ++step) {
            const StepEntries& entries = steps_[static_cast<size_t>(step)];
            // A step is written only if it holds notes, a release, a melody key or a lyric line.
            if (entries.values.empty() && !entries.releaseOnly && entries.melody < 0 && entries.lyricLine < 0) {
                continue;
            }
            text_ += "\r\n[" + std::to_string(step) + "]\r\n";
            if (entries.values.empty() && entries.releaseOnly) {
                // The zero entry releases held notes without striking one; exportSong passes over
                // such entries.
                line("1", "0");
            }
            for (size_t i = 0; i < entries.values.size(); ++i) {
                line(std::to_string(i + 1), std::to_string(entries.values[i]));
            }
            if (entries.melody >= 0) {
                line("M", std::to_string(entries.melody));
            }
            if (entries.lyricLine >= 0) {
                line("L", std::to_string(entries.lyricLine));
            }
        }
        result_.songText = std::move(text_);
    }

    // Volume k is read on leaving step k, so the velocity of the notes of step s goes at s - 1.
    // The melody player started from the beginning first reads the entry at Intro, so the
    // velocity in force there is repeated at Intro.
    void writeVolumes(int intro) {
        std::map<int, int> volumes;
        int current = -1;
        for (int step = 1; step <= length_; ++step) {
            const int loudest = steps_[static_cast<size_t>(step)].loudest;
            if (loudest > 0 && loudest != current) {
                // Notes of step 1 at velocity 90 and of step 5 at 70 give 0=90 and 4=70. Steps
                // without notes keep the current value.
                volumes[step - 1] = loudest;
                current = loudest;
            }
        }
        // If Intro has no entry, the last one before it is copied there: with 0=90, 4=70 and Intro
        // 8, the entry 8=70 is added. When every entry lies after Intro, nothing is added.
        if (!volumes.empty() && !volumes.contains(intro)) {
            const auto before = volumes.lower_bound(intro);
            if (before != volumes.begin()) {
                volumes[intro] = std::prev(before)->second;
            }
        }
        if (volumes.empty()) {
            return;
        }
        text_ += "\r\n[Volume]\r\n";
        for (const auto& [step, velocity] : volumes) {
            line(std::to_string(step), std::to_string(velocity));
        }
    }

    const File& file_;
    const ImportOptions& options_;
    ImportResult result_;
    // Fractional, since ticksPerQuarter * 4 need not divide evenly by the grid.
    double ticksPerStep_ = 1;
    int tempoMs_ = 250;
    int maxNoteLength_ = kMaxNoteLength;
    int length_ = 0;
    // Stays -1 unless collectSyllables finds words.
    int wordsTrack_ = -1;
    std::vector<Note> notes_;
    std::vector<LyricLine> lines_;
    std::vector<StepEntries> steps_;
    // Built up by line and moved into the result at the end of writeSong.
    std::string text_;
};

} // namespace

std::string keySignatureName(int sharps, bool minor) {
    if (sharps < -7 || sharps > 7) {
        return {};
    }
    // sharps + 7 maps -7..7 onto indices 0..14.
    return (minor ? kMinorKeys : kMajorKeys)[static_cast<size_t>(sharps + 7)];
}

// The Converter is a temporary, so the references it holds to file and options stay valid for the
// whole call.
ImportResult importSong(const File& file, const ImportOptions& options) { return Converter(file, options).run(); }

} // namespace cantorel::midi
