#include "platform/LinuxSystemServices.h"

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

void LinuxSystemServices::endProcess(int exitCode)
{
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

} // namespace cantorel
