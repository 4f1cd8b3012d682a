#include "settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QVariant>

namespace {

const QString kLastUsedSchemaDirKey = QStringLiteral("lastUsedSchemaDir");
const QString kDefaultSchemaDirName = QStringLiteral("data_schemas");

// Made on first use rather than during static initialisation: QSettings looks at the
// standard paths (and, in tests, at their test mode) when it is constructed, which
// must happen after the application has had its chance to configure them.
QSettings &settings()
{
    static QSettings store(QSettings::NativeFormat, QSettings::UserScope,
                           QStringLiteral("Brackwater"), QStringLiteral("didUvozurEvivezuri"));
    return store;
}

} // namespace

namespace SettingsStore {

QString lastUsedSchemaDir()
{
    QSettings &store = settings();
    if (!store.contains(kLastUsedSchemaDirKey))
        return QString();
    return store.value(kLastUsedSchemaDirKey, QVariant()).toString();
}

void setLastUsedSchemaDir(const QString &dir)
{
    settings().setValue(kLastUsedSchemaDirKey, dir);
}

QString defaultSchemaDirName()
{
    return kDefaultSchemaDirName;
}

QString defaultSchemaDir()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                    + defaultSchemaDirName());
}

} // namespace SettingsStore
