/*
 * Maps the platform id reported by the system services to a family number, 1, 2 or 3, and tells
 * whether a file can be opened for reading.
 */
#include "app/System.h"

#include <QFileInfo>
#include <cstdio>

namespace cantorel {

int16_t windowsFamily(PlayerState& state, const SystemServices& system)
{
    // The record's size is fixed at 148 and stored together with the id on every call.
    state.osVersionInfo.osVersionInfoSize = 148;
    state.osVersionInfo.platformId = system.platformId();
    switch (state.osVersionInfo.platformId) {
    case 1:
        return 1;
    case 2:
        return 2;
    default:
        return 3;
    }
}

Flag fileExists(const std::string& path)
{
    // Folders are rejected first, since opening one for reading can succeed on some systems.
    if (path.empty() || QFileInfo(QString::fromLocal8Bit(path)).isDir())
        return kFalse;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return kFalse;
    std::fclose(file);
    return kTrue;
}

} // namespace cantorel
