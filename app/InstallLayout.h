#pragma once

#include <QString>

namespace cantorel {

/// Where a copy of the program finds the files it reads and keeps the key map it writes.
struct InstallLayout {
    /// The folder of Intro, default, ReadMe.txt, songs/ and pictures/ (and of KeyMap.ini when
    /// keyMapFolder is "").
    QString programFolder;
    /// The folder of KeyMap.ini; "" for the program folder.
    QString keyMapFolder;
};

/// The installed data folder as seen from the installed executable's folder ("../share/cantorel"
/// for the usual layout), fixed when the program is built.
QString installedDataFromExecutable();

/// The layout of the copy whose executable lies in executableFolder. In the build tree the data
/// lie beside the executable, KeyMap.ini included, and the map is kept there. An installed copy
/// reads its data from installedDataFromExecutable() and keeps the map in the user's data folder
/// ($XDG_DATA_HOME/cantorel), seeded there from the installed map when the user has none yet.
InstallLayout installLayoutOf(const QString& executableFolder);

/// The same with the installed data folder relative to executableFolder and the user's folder
/// for the key map given. When the user's folder cannot be made or the map cannot be copied into
/// it, the installed map is played and edits to it are not kept.
InstallLayout installLayoutOf(const QString& executableFolder, const QString& installedDataRelative,
                              const QString& userKeyMapFolder);

} // namespace cantorel
