#include "startup.h"

#include "filechoosermodel.h"
#include "filetextmodel.h"
#include "linenumbers.h"
#include "settingsstore.h"
#include "utils.h"
#include "validationerrormodel.h"
#include "xmlcomponent.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>
#include <QVariant>

const char *const kOrganizationName = "Brackwater";
const char *const kApplicationName = "Kestrix 1.0";

namespace {

const char *const kDefaultVersion = "1.0";
const char *const kDefaultReleaseDate = "15.07.2024";

const char *const kVersionSection = "version";

// The text that follows "=" on the line of key in section of an INI file, without the
// blanks around it; the last such line counts. Empty when there is none.
QString rawIniValue(const QString &filePath, const QString &section, const QString &key)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QStringList lines = QString::fromUtf8(file.readAll())
                                  .split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    QString currentSection;
    QString value;
    for (const QString &line : lines) {
        const QString text = line.trimmed();
        if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']'))) {
            currentSection = text.mid(1, text.size() - 2).trimmed();
            continue;
        }
        const int equals = text.indexOf(QLatin1Char('='));
        if (currentSection == section && equals > 0 && text.left(equals).trimmed() == key)
            value = text.mid(equals + 1).trimmed();
    }
    return value;
}

// A key of the version section (the settings' current group) as the file writes it.
// The INI reader splits an unquoted value at its commas into a list and drops the
// blanks around them; such a value is taken from the file's line instead, so that
// "a,b" is shown as "a,b".
QString versionValue(const QSettings &settings, const QString &filePath, const QString &key)
{
    const QVariant value = settings.value(key);
    if (value.userType() == QMetaType::QStringList)
        return rawIniValue(filePath, QString::fromLatin1(kVersionSection), key);
    return value.toString();
}

} // namespace

QUrl mainDocumentUrl()
{
    return QUrl(QStringLiteral("qrc:/main.qml"));
}

void prepareProcess()
{
    qmlRegisterType<LineNumbers>("razIridedeza", 1, 0, "LineNumbers");
    QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganizationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
}

void loadApplicationFonts()
{
    QDirIterator it(QStringLiteral(":/fonts"),
                    QStringList{QStringLiteral("*.ttf"), QStringLiteral("*.otf")},
                    QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // A file the database refuses is skipped: text falls back to the fonts
        // that Qt finds for the family names.
        QFontDatabase::addApplicationFont(it.next());
    }
}

QFont applicationFont()
{
    return QFont(QStringLiteral("Roboto"));
}

QString defaultSchemaDir()
{
    return SettingsStore::defaultSchemaDir();
}

QString versionFilePath()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath()
                                    + QStringLiteral("/kx.ver"));
}

void readVersionInfo(QString &version, QString &releaseDate)
{
    readVersionInfo(version, releaseDate, versionFilePath());
}

void readVersionInfo(QString &version, QString &releaseDate, const QString &filePath)
{
    version = QString::fromLatin1(kDefaultVersion);
    releaseDate = QString::fromLatin1(kDefaultReleaseDate);

    QSettings settings(filePath, QSettings::IniFormat);
    settings.setIniCodec("utf-8");
    if (settings.status() != QSettings::NoError)
        return;

    settings.beginGroup(QString::fromLatin1(kVersionSection));
    const QString dateKey = QStringLiteral("build_date");
    const QString versionKey = QStringLiteral("client_version");
    if (settings.contains(dateKey))
        releaseDate = versionValue(settings, filePath, dateKey);
    if (settings.contains(versionKey))
        version = versionValue(settings, filePath, versionKey);
}

StartupContext publishContext(QApplication &app, QQmlApplicationEngine &engine,
                              const QString &schemaDir)
{
    StartupContext context;
    context.defaultSchemaDir = schemaDir;
    QQmlContext *root = engine.rootContext();

    root->setContextProperty(QStringLiteral("appArguments"), QCoreApplication::arguments());
    root->setContextProperty(QStringLiteral("appName"), QString::fromLatin1(kApplicationName));

    context.xmlComponent = new XmlComponent(schemaDir, &app);
    context.validationErrorModel = new ValidationErrorModel(&app);
    QObject::connect(context.xmlComponent, &XmlComponent::errorsForFile,
                     context.validationErrorModel, &ValidationErrorModel::appendErrors);
    root->setContextProperty(QStringLiteral("xmlComponent"), context.xmlComponent);
    root->setContextProperty(QStringLiteral("validationErrorModel"), context.validationErrorModel);

    context.xmlFileChooserModel = new FileChooserModel(&app);
    root->setContextProperty(QStringLiteral("xmlFileChooserModel"), context.xmlFileChooserModel);

    // The first folder reaches the controller through its constructor; the connection,
    // made afterwards, carries every later change of the schema set.
    context.xsdDirFileChooserModel = new FileChooserModel(&app);
    context.xsdDirFileChooserModel->cd(schemaDir, QStringLiteral("xsd"));
    root->setContextProperty(QStringLiteral("xsdDirFileChooserModel"), context.xsdDirFileChooserModel);
    QObject::connect(context.xsdDirFileChooserModel, &FileChooserModel::curDirChanged,
                     context.xmlComponent, &XmlComponent::setSchemaDir);

    context.utils = new Utils(&app);
    root->setContextProperty(QStringLiteral("utils"), context.utils);

    readVersionInfo(context.version, context.releaseDate);
    root->setContextProperty(QStringLiteral("appReleaseDate"), context.releaseDate);
    root->setContextProperty(QStringLiteral("appVersion"), context.version);

    qmlRegisterType<FileTextModel>("Kestrix.Models", 1, 0, "FileTextModel");

    engine.addImportPath(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()
                                                  + QStringLiteral("/imports")));
    return context;
}

void loadRootDocument(QApplication &app, QQmlApplicationEngine &engine, const QUrl &url)
{
    // Queued, so the check runs from the event loop once load() has returned.
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreated, &app,
        [url](QObject *object, const QUrl &objectUrl) {
            if (!object && url == objectUrl)
                QCoreApplication::exit(-1);
        },
        Qt::QueuedConnection);
    engine.load(url);
}

void setApplicationIcon()
{
#ifndef Q_OS_WIN
    // Windows takes the icon resource IDI_ICON1 of the executable; elsewhere the
    // window gets the same drawing from the resources.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/appicon/kestrix.svg")));
#endif
}

StartupContext startUp(QApplication &app, QQmlApplicationEngine &engine, const QUrl &rootDocument)
{
    setApplicationIcon();
    loadApplicationFonts();
    QApplication::setFont(applicationFont());
    const StartupContext context = publishContext(app, engine, defaultSchemaDir());
    loadRootDocument(app, engine, rootDocument);
    return context;
}
