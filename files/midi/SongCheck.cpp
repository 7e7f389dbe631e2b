/*
 * Checks a song file for entries the player would ignore or misread, and returns them as Findings.
 * Checker::run reads the raw text once and lists its sections and keys with listSections, which
 * also reports repeated sections and keys. The checks then run in a fixed order. checkHeader sets
 * length_ and lines_, checkWords fills wordsLines_, and checkSections fills steps_; the lyric and
 * release checks rely on those. Values are read through the song functions, while the raw listing
 * finds duplicates and keys those functions never ask for.
 */
#include "files/midi/SongCheck.h"

#include "files/SongFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

namespace cantorel::midi {

namespace {

constexpr size_t kMaxCheckedFileSize = 64u * 1024u * 1024u;

// A key as written in the file, with its 1-based line number.
struct ListedKey {
    std::string name;
    int line;
};

struct ListedSection {
    std::string name;
    int line;
    std::vector<ListedKey> keys;  // first occurrence of each key only
};

// Lowercases ASCII letters only. UTF-8 and Latin-1 letters stay as they are, so names using them
// compare with case.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

// Strips spaces and tabs only. A line of nothing but blanks becomes empty.
std::string trimmedBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A number as the song format writes it: decimal digits without sign or leading zeros.
std::optional<int> plainNumber(const std::string& text) {
    // At most 9 digits keeps std::stoi inside int range. "0" alone passes, while "007", "+7" and
    // "" do not.
    if (text.empty() || text.size() > 9 || (text.size() > 1 && text[0] == '0') ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::stoi(text);
}

// Lists the sections and keys as the profile reader sees them: names compare without regard to
// case and only the first section and the first key of a name count; the repeats are reported.
std::vector<ListedSection> listSections(const std::string& content, std::vector<Finding>& findings) {
    std::vector<ListedSection> sections;
    std::map<std::string, size_t> sectionIndex;
    std::set<std::string> keysOfCurrent;
    ListedSection* current = nullptr;
    size_t pos = 0;
    int lineNumber = 0;
    while (pos < content.size()) {
        // Lines end at CR, LF or CRLF. A CRLF counts as one line end, so lineNumber matches what a
        // text editor shows.
        size_t end = content.find_first_of("\r\n", pos);
        if (end == std::string::npos) {
            end = content.size();
        }
        const std::string text = trimmedBlanks(content.substr(pos, end - pos));
        pos = end + (content.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        ++lineNumber;
        // Blank lines and ';' comments are skipped but still counted in lineNumber.
        if (text.empty() || text[0] == ';') {
            continue;
        }
        if (text[0] == '[') {
            const size_t close = text.find(']');
            // Without a ']' the rest of the line is taken as the name.
            const std::string name = trimmedBlanks(text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            // Keyed by the lowered name, so [Words] and [words] are the same section. The listed
            // name keeps its first spelling.
            const auto [it, fresh] = sectionIndex.emplace(lowered(name), sections.size());
            if (fresh) {
                sections.push_back({name, lineNumber, {}});
                current = &sections.back();
                keysOfCurrent.clear();
            } else {
                findings.push_back({name, "",
                                    "the section appears again at line " + std::to_string(lineNumber) +
                                        "; the player reads only the first, from line " +
                                        std::to_string(sections[it->second].line)});
                // With current null, the keys under a repeated section are neither listed nor
                // checked for duplicates.
                current = nullptr;
            }
            continue;
        }
        const size_t equals = text.find('=');
        // Lines before any section, or without '=', are skipped.
        if (current == nullptr || equals == std::string::npos) {
            continue;
        }
        const std::string key = trimmedBlanks(text.substr(0, equals));
        if (keysOfCurrent.insert(lowered(key)).second) {
            current->keys.push_back({key, lineNumber});
        } else {
            findings.push_back({current->name, key,
                                "the key appears again at line " + std::to_string(lineNumber) +
                                    "; the player reads only the first"});
        }
    }
    return sections;
}

class Checker {
public:
    explicit Checker(std::string path) : path_(std::move(path)) {}

    // Findings from listSections come first in result_. ok is set only when the file could be read
    // and the checks ran.
    CheckResult run() {
        std::ifstream in(path_, std::ios::binary);
        if (!in) {
            result_.message = "cannot open " + path_;
            return result_;
        }
        std::string content;
        content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (content.size() > kMaxCheckedFileSize) {
            result_.message = path_ + " is larger than " + std::to_string(kMaxCheckedFileSize) + " bytes";
            return result_;
        }
        sections_ = listSections(content, result_.findings);
        checkHeader();
        checkWords();
        checkSections();
        checkVolumes();
        checkReleases();
        result_.ok = true;
        return std::move(result_);
    }

private:
    void report(const std::string& section, const std::string& key, std::string message) {
        result_.findings.push_back({section, key, std::move(message)});
    }

    // Linear search comparing lowered names, matching how listSections merged sections.
    const ListedSection* section(const std::string& name) const {
        const auto it = std::find_if(sections_.begin(), sections_.end(),
                                     [&](const ListedSection& s) { return lowered(s.name) == lowered(name); });
        return it == sections_.end() ? nullptr : &*it;
    }

    void checkHeader() {
        const int tempo = song::readTempo(path_);
        length_ = song::readLength(path_);
        lines_ = song::readLines(path_);
        const int intro = song::readIntro(path_);
        // -1 is the song functions' value for a missing entry, so it is reported apart from other
        // values below 1.
        if (tempo == -1) {
            report("0", "Tempo", "missing: each step lasts -1 ms plus the tempo offset");
        } else if (tempo < 1) {
            report("0", "Tempo", "Tempo " + std::to_string(tempo) + " is not a positive number of milliseconds");
        }
        if (length_ == -1) {
            report("0", "Length", "missing: the song ends after its first step");
        } else if (length_ < 1) {
            report("0", "Length", "Length " + std::to_string(length_) + " ends the song after its first step");
        }
        if (intro == -1) {
            report("0", "Intro", "missing: MELODY starts at step -1 and reads the header section as a step");
        } else if (intro < 0 || (length_ >= 1 && intro >= length_)) {
            report("0", "Intro", "Intro " + std::to_string(intro) + " is not a step before the last step " +
                                     std::to_string(length_));
        }
    }

    // Only plain-number keys up to Lines, inclusive, enter wordsLines_. checkStep later checks
    // lyric keys against this set.
    void checkWords() {
        const ListedSection* words = section("Words");
        if (!words) {
            return;
        }
        for (const ListedKey& key : words->keys) {
            const auto line = plainNumber(key.name);
            if (!line) {
                report(words->name, key.name, "not a line number; the player never reads it");
            } else if (*line > lines_) {
                report(words->name, key.name,
                       "beyond Lines (" + std::to_string(lines_) + "); the line is never shown");
            } else {
                wordsLines_.insert(*line);
            }
        }
    }

    void checkSections() {
        for (const ListedSection& s : sections_) {
            const std::string name = lowered(s.name);
            // The header, Words and Volume sections hold no step.
            if (name == "0" || name == "words" || name == "volume") {
                continue;
            }
            const auto step = plainNumber(s.name);
            if (!step) {
                report(s.name, "", "not a step number; the player never reads this section");
            } else if (*step > INT16_MAX) {
                report(s.name, "", "beyond the last step a song can have (" + std::to_string(INT16_MAX) + ")");
            } else if (*step > std::max<int>(length_, 1)) {
                report(s.name, "", "beyond Length (" + std::to_string(length_) + "); the step is never played");
            } else {
                checkStep(s, static_cast<int16_t>(*step));
            }
        }
    }

    // Counts numbered entries from 1 until one reads as -1, which is also what an entry missing
    // from the song functions gives. Example: keys 1, 2 and 4 give entries = 2, and key 4 is
    // reported as following the gap at entry 3.
    void checkStep(const ListedSection& s, int16_t step) {
        int16_t entries = 0;
        while (song::readStepValue(path_, step, static_cast<int16_t>(entries + 1)) != -1) {
            ++entries;
            const int value = song::readStepValue(path_, step, entries);
            if (value < 0) {
                report(s.name, std::to_string(entries), "note value " + std::to_string(value) + " is below 0 and sounds nothing");
            }
        }
        // Records every checked step, even one with no entries. checkReleases skips those.
        steps_[step] = entries;
        for (const ListedKey& key : s.keys) {
            const std::string name = lowered(key.name);
            const auto entry = plainNumber(key.name);
            if (entry && *entry > entries + 1) {
                report(s.name, key.name, "follows the gap at entry " + std::to_string(entries + 1) +
                                             "; the player never reads it");
            } else if (name == "m") {
                const int value = song::readStepValue(path_, step, "M");
                if (value >= 100) {
                    report(s.name, key.name, "melody value " + std::to_string(value) +
                                                 " is 100 or more: the melody player never releases the note");
                } else if (value < -1) {
                    report(s.name, key.name, "melody value " + std::to_string(value) + " is below 0");
                }
            } else if (name == "l") {
                const int line = song::readLyricIndex(path_, step);
                // The lyric index must be a line recorded by checkWords. A negative index, which
                // includes the missing value, is always reported.
                if (line < 0 || line > lines_ || !wordsLines_.contains(line)) {
                    report(s.name, key.name, "names line " + std::to_string(line) + ", which Words does not hold" +
                                                 (lines_ >= 0 ? " (Lines is " + std::to_string(lines_) + ")" : " (no Lines)"));
                }
            } else if (!entry || *entry == 0) {
                report(s.name, key.name, "not a key of a step; the player never reads it");
            }
        }
    }

    void checkVolumes() {
        const ListedSection* volume = section("Volume");
        if (!volume) {
            return;
        }
        for (const ListedKey& key : volume->keys) {
            const auto step = plainNumber(key.name);
            if (!step || *step > INT16_MAX) {
                report(volume->name, key.name, "not a step number; the player never reads it");
                continue;
            }
            // A volume at step Length or later is reported as unused, and its velocity is still
            // checked below.
            if (*step >= std::max<int>(length_, 1)) {
                report(volume->name, key.name, "at or beyond the last step (" + std::to_string(length_) +
                                                   "); the velocity is never used");
            }
            const int velocity = song::readVolume(path_, static_cast<int16_t>(*step));
            if (velocity < 1 || velocity > 127) {
                report(volume->name, key.name,
                       "velocity " + std::to_string(velocity) + " is outside 1 to 127; the player ignores it");
            }
        }
    }

    // Plays the chord starts as the accompaniment does: a note ends at the first chord start after
    // its length, so a note with no chord start after it sounds on after the song has ended.
    void checkReleases() {
        // One slot per key 0 to 99. Each note value packs both: value % 100 is the key and value /
        // 100 + 1 the length in steps. Example: 260 is key 60 held 3 steps.
        struct Held {
            int start = 0;
            int length = 0;
            int entry = 0;
            bool sounding = false;
        };
        std::array<Held, 100> held{};
        // steps_ is an ordered map, so chord starts are visited from the first step to the last.
        for (const auto& [step, entries] : steps_) {
            if (entries == 0) {
                continue;
            }
            for (Held& note : held) {
                // Example: a note started at step 4 with length 3 ends at step 6. It is released
                // by a chord start at step 7 or later, but not at step 5.
                if (note.sounding && note.start + note.length - 1 < step) {
                    note.sounding = false;
                }
            }
            for (int16_t i = 1; i <= entries; ++i) {
                const int value = song::readStepValue(path_, step, i);
                if (value > 0) {
                    // A new note on a key replaces the one held there, restarting its length from
                    // this step.
                    held[static_cast<size_t>(value % 100)] = {step, value / 100 + 1, i, true};
                }
            }
        }
        std::vector<std::pair<int, int>> stuck;
        for (size_t key = 0; key < held.size(); ++key) {
            if (held[key].sounding) {
                stuck.emplace_back(held[key].start, static_cast<int>(key));
            }
        }
        // Sorted by start step, then by key, so the reports follow the song's order.
        std::sort(stuck.begin(), stuck.end());
        for (const auto& [start, key] : stuck) {
            const Held& note = held[static_cast<size_t>(key)];
            report(std::to_string(start), std::to_string(note.entry),
                   "note " + std::to_string(key) + " of " + std::to_string(note.length) +
                       " steps is never released: no chord starts from step " +
                       std::to_string(start + note.length) + " to the last step");
        }
    }

    std::string path_;
    CheckResult result_;
    std::vector<ListedSection> sections_;
    std::set<int> wordsLines_;
    std::map<int16_t, int16_t> steps_;  // step -> number of note entries the player reads
    int length_ = -1;
    int lines_ = -1;
};

} // namespace

// Each call builds a fresh Checker, so no findings or state carry over from one file to the next.
CheckResult checkSong(const std::string& songPath) { return Checker(songPath).run(); }

} // namespace cantorel::midi
