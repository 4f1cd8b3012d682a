#ifndef STARTUP_H
#define STARTUP_H

#include <QFont>
#include <QString>
#include <QUrl>

class FileChooserModel;
class QApplication;
class QQmlApplicationEngine;
class Utils;
class ValidationErrorModel;
class XmlComponent;

// Start-up of the program, in the steps that `main` runs one after another. A test
// harness runs the very same steps on its own application object and engine (or all
// of them at once with startUp) and gets the objects the interface works with.
//
// Order: prepareProcess() before the QApplication exists; then setApplicationIcon(),
// loadApplicationFonts(), QApplication::setFont(applicationFont()), defaultSchemaDir();
// the engine is created; publishContext(); loadRootDocument(); the event loop. The
// engine must be destroyed before the application object (it holds bindings to the
// context objects, which are the application object's children).

// The objects published to the QML documents (all children of the application object)
// and the plain values that go with them.
struct StartupContext
{
    XmlComponent *xmlComponent = nullptr;
    ValidationErrorModel *validationErrorModel = nullptr;
    FileChooserModel *xmlFileChooserModel = nullptr;
    FileChooserModel *xsdDirFileChooserModel = nullptr;
    Utils *utils = nullptr;
    QString defaultSchemaDir;
    QString version;
    QString releaseDate;
};

// The application's names as the interface and the settings use them.
extern const char *const kOrganizationName; // "Brackwater"
extern const char *const kApplicationName;  // "Kestrix 1.0"

// The root QML document, "qrc:/main.qml".
QUrl mainDocumentUrl();

// Process-wide settings that must precede the application object: the QML type
// LineNumbers, the organisation and application names and high-DPI scaling.
void prepareProcess();

// The window icon where the executable carries none (every platform but Windows).
void setApplicationIcon();

// Adds every font file under ":/fonts" to the application font database.
void loadApplicationFonts();

// The application font: family "Roboto", default size and weight, not italic.
QFont applicationFont();

// The shipped schema folder beside the executable, with native separators.
QString defaultSchemaDir();

// The version file beside the executable, with native separators.
QString versionFilePath();

// Fills version and release date from the version file; missing file, unreadable
// file or missing key leave the defaults "1.0" and "15.07.2024".
void readVersionInfo(QString &version, QString &releaseDate);
void readVersionInfo(QString &version, QString &releaseDate, const QString &filePath);

// Creates the five context objects with app as parent, wires them together, publishes
// them and the plain values as context entries of the engine's root context, registers
// FileTextModel and adds the imports folder beside the executable to the import path.
StartupContext publishContext(QApplication &app, QQmlApplicationEngine &engine,
                              const QString &schemaDir);

// Loads the root document. When its root object cannot be created, the event loop
// ends with exit code -1 as soon as it runs.
void loadRootDocument(QApplication &app, QQmlApplicationEngine &engine, const QUrl &url);

// Everything after the application object exists up to the event loop, for callers
// that hold an engine already: window icon, fonts, application font, default schema folder,
// context entries, root document.
StartupContext startUp(QApplication &app, QQmlApplicationEngine &engine,
                       const QUrl &rootDocument = mainDocumentUrl());

#endif // STARTUP_H
