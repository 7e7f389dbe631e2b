#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace cantorel {

/// The system's services that the program asks for by name; one implementation per platform, and
/// tests hand in their own.
class SystemServices {
public:
    virtual ~SystemServices() = default;

    /// The platform id of the system version record: 1 for the family that has the emulated PC
    /// speaker, 2 for the other desktop family, anything else for neither.
    virtual uint32_t platformId() const = 0;
    /// Starts program with its arguments, never through a shell, without waiting for it. False
    /// when it cannot be started.
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
    /// Opens a document with the user's application for it (a text file in their text editor).
    virtual bool openDocument(const QString& path) = 0;
    /// True when another instance of the program runs for this user; the first call also makes
    /// this process the one a later start will find.
    virtual bool anotherInstanceRunning() = 0;
    /// Ends the process at once; no further handler of any window runs.
    virtual void endProcess(int exitCode) = 0;
};

} // namespace cantorel
