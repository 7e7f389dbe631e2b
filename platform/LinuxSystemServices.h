#pragma once

#include "platform/SystemServices.h"

namespace cantorel {

/// Linux: the emulated speaker is always available, so the program runs as family 1.
class LinuxSystemServices final : public SystemServices {
public:
    uint32_t platformId() const override { return 1; }
    bool startProgram(const QString& program, const QStringList& arguments) override;
    bool openDocument(const QString& path) override;
    void endProcess(int exitCode) override;
};

} // namespace cantorel
