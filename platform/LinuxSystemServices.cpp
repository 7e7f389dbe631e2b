#include "platform/LinuxSystemServices.h"

#include "platform/RuntimeFolder.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

namespace cantorel {

bool LinuxSystemServices::startProgram(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool LinuxSystemServices::openDocument(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool LinuxSystemServices::anotherInstanceRunning()
{
    if (instanceLock_)
        return false;
    const QString folder = privateRuntimeFolder();
    // Without a private folder there is nowhere safe for the lock: the program runs unguarded.
    if (folder.isEmpty())
        return false;
    // The lock names the holding process, so one left by a crashed run is taken over at once.
    auto lock = std::make_unique<QLockFile>(folder + QStringLiteral("instance.lock"));
    if (!lock->tryLock(0))
        return lock->error() == QLockFile::LockFailedError;
    instanceLock_ = std::move(lock);
    return false;
}

void LinuxSystemServices::endProcess(int exitCode)
{
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

} // namespace cantorel
