#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace cantorel {

inline constexpr std::array<uint8_t, 6> kGeneralMidiSystemOn{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
inline constexpr std::array<uint8_t, 11> kGsReset{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};
inline constexpr std::array<uint8_t, 9> kXgSystemOn{0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};

/// The message of reset kind k of the "Reset MIDI" menu: 0 General MIDI, 1 GS, 2 XG; any other
/// index gives the General MIDI message.
constexpr std::span<const uint8_t> resetMessage(int16_t kind)
{
    switch (kind) {
    case 1:
        return kGsReset;
    case 2:
        return kXgSystemOn;
    default:
        return kGeneralMidiSystemOn;
    }
}

} // namespace cantorel
