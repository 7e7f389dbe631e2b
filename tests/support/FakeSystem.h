#pragma once

#include "platform/SystemServices.h"

#include <vector>

namespace cantorel::test {

/// System services for tests: any family, and every program start, document and end of the
/// process recorded instead of done.
class FakeSystem final : public SystemServices {
public:
    struct Start {
        QString program;
        QStringList arguments;
    };

    explicit FakeSystem(uint32_t platformId = 1) : platformId_(platformId) {}

    void setPlatformId(uint32_t platformId) { platformId_ = platformId; }
    /// Makes every later start fail (false) or succeed.
    void setProgramsStart(bool start) { programsStart_ = start; }

    uint32_t platformId() const override { return platformId_; }
    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        starts.push_back({program, arguments});
        return programsStart_;
    }
    bool openDocument(const QString& path) override
    {
        documents.push_back(path);
        return programsStart_;
    }
    bool anotherInstanceRunning() override { return otherInstance; }
    void endProcess(int exitCode) override { exitCodes.push_back(exitCode); }

    /// What anotherInstanceRunning answers.
    bool otherInstance = false;

    std::vector<Start> starts;
    std::vector<QString> documents;
    std::vector<int> exitCodes;

private:
    uint32_t platformId_;
    bool programsStart_ = true;
};

} // namespace cantorel::test
