#ifndef SETTINGSSTORE_H
#define SETTINGSSTORE_H

#include <QString>

// The program's one persistent settings object (organisation "Brackwater",
// application "didUvozurEvivezuri", native format, user scope) and the names
// that go with it. Used on the GUI thread only.
namespace SettingsStore {

// The folder last chosen in the schema-folder dialog; a null text when none was stored.
QString lastUsedSchemaDir();
void setLastUsedSchemaDir(const QString &dir);

// Name of the schema folder shipped beside the executable: "data_schemas".
QString defaultSchemaDirName();

// The shipped schema folder: the executable's folder and defaultSchemaDirName(),
// written with native separators.
QString defaultSchemaDir();

} // namespace SettingsStore

#endif // SETTINGSSTORE_H
