#pragma once

#include <string>
#include <vector>

namespace cantorel::midi {

/// Something the player would silently ignore or get wrong, at a section and key of the song.
struct Finding {
    std::string section;
    std::string key;  // empty when the finding is about the whole section
    std::string message;
};

struct CheckResult {
    bool ok = false;      // the file could be read; the findings may still be many
    std::string message;  // why it could not be read
    std::vector<Finding> findings;
};

/// Checks the song at songPath. Values are read as the player reads them; the listing of
/// sections and keys follows the same rules (names without regard to case, first section wins).
CheckResult checkSong(const std::string& songPath);

} // namespace cantorel::midi
