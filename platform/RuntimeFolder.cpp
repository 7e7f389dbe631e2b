#include "platform/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace cantorel {

QString privateRuntimeFolder()
{
    // Qt makes the runtime folder itself owner-only (or a private fallback under /tmp when the
    // session has none); ours inside it is made the same way.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    const QString folder = runtime + QStringLiteral("/cantorel");
    QDir dir;
    if (!dir.exists(folder) && !dir.mkpath(folder))
        return {};
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder + QLatin1Char('/');
}

} // namespace cantorel
