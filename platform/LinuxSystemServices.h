#pragma once

#include "platform/SystemServices.h"

#include <QLockFile>

#include <memory>

namespace cantorel {

/// Linux: the emulated speaker is always available, so the program runs as family 1.
class LinuxSystemServices final : public SystemServices {
public:
    uint32_t platformId() const override { return 1; }
    bool startProgram(const QString& program, const QStringList& arguments) override;
    bool openDocument(const QString& path) override;
    bool anotherInstanceRunning() override;
    void endProcess(int exitCode) override;

private:
    std::unique_ptr<QLockFile> instanceLock_;
};

} // namespace cantorel
