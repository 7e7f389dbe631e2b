#include "app/InstallLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef CANTOREL_DATA_FROM_BINARY
#error "CANTOREL_DATA_FROM_BINARY: the installed data folder relative to the installed executable"
#endif

namespace cantorel {

namespace {

const QString kKeyMapName = QStringLiteral("KeyMap.ini");

bool holdsKeyMap(const QString& folder)
{
    return QFileInfo(folder + QLatin1Char('/') + kKeyMapName).isFile();
}

/// Copies the installed map into the user's folder unless a map is there already; the user's
/// own edits are never overwritten. True when the user's folder holds a map afterwards.
bool seedUserKeyMap(const QString& installedFolder, const QString& userFolder)
{
    if (userFolder.isEmpty() || !QDir().mkpath(userFolder))
        return false;
    if (holdsKeyMap(userFolder))
        return true;
    const QString userMap = userFolder + QLatin1Char('/') + kKeyMapName;
    if (!QFile::copy(installedFolder + QLatin1Char('/') + kKeyMapName, userMap))
        return false;
    // The copy takes the installed file's permissions, which may be read-only.
    QFile::setPermissions(userMap, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

} // namespace

QString installedDataFromExecutable()
{
    return QStringLiteral(CANTOREL_DATA_FROM_BINARY);
}

InstallLayout installLayoutOf(const QString& executableFolder)
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return installLayoutOf(executableFolder, installedDataFromExecutable(),
                           dataHome.isEmpty() ? QString() : dataHome + QStringLiteral("/cantorel"));
}

InstallLayout installLayoutOf(const QString& executableFolder, const QString& installedDataRelative,
                              const QString& userKeyMapFolder)
{
    const QString executable = QDir::cleanPath(executableFolder);
    if (holdsKeyMap(executable))
        return {executable, {}};
    const QString installed = QDir::cleanPath(executable + QLatin1Char('/') + installedDataRelative);
    if (!QFileInfo(installed).isDir())
        return {executable, {}};
    if (!holdsKeyMap(installed) || !seedUserKeyMap(installed, userKeyMapFolder))
        return {installed, {}};
    return {installed, QDir::cleanPath(userKeyMapFolder)};
}

} // namespace cantorel
