#pragma once

#include "files/ProfileFile.h"

#include <array>
#include <string>
#include <vector>

namespace cantorel::test {

/// The writes the key map writer makes as its write number index: a single slot, and every
/// seventh time all eight slots of a key in one batch. The value is the number itself, so that
/// each write leaves a value no other write leaves.
inline std::vector<ProfileWrite> keyMapWritesOf(long index)
{
    static constexpr std::array<const char*, 6> keys{"Q", "W", "E", "Space", "Num 5", "New Key"};
    const std::string key = keys[static_cast<size_t>(index) % keys.size()];
    const std::string value = std::to_string(index);
    std::vector<ProfileWrite> writes;
    if (index % 7 == 6) {
        for (int slot = 1; slot <= 8; ++slot)
            writes.push_back({key, std::to_string(slot), value});
    } else {
        writes.push_back({key, std::to_string(index / static_cast<long>(keys.size()) % 8 + 1), value});
    }
    return writes;
}

} // namespace cantorel::test
