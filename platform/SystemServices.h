#pragma once

#include <cstdint>

namespace cantorel {

/// The system's answers that the program asks for by name; one implementation per platform, and
/// tests hand in their own.
class SystemServices {
public:
    virtual ~SystemServices() = default;

    /// The platform id of the system version record: 1 for the family that has the emulated PC
    /// speaker, 2 for the other desktop family, anything else for neither.
    virtual uint32_t platformId() const = 0;
};

/// Linux: the emulated speaker is always available, so the program runs as family 1.
class LinuxSystemServices final : public SystemServices {
public:
    uint32_t platformId() const override { return 1; }
};

} // namespace cantorel
