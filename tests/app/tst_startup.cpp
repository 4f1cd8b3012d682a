// Start-up through the program's own start-up function: the application's names,
// the fonts of the resources, the context entries and their wiring, the registered
// QML types, the version file, the resources, the exit code of a broken root
// document, and closing the window while a check runs.

#include "filechoosermodel.h"
#include "silentproxy.h"
#include "startup.h"
#include "utils.h"
#include "validationerrormodel.h"
#include "xmlcomponent.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <memory>

namespace {

// Switches that turn this test program into one of its child modes; main compares argv[1] with
// them before anything else is created.
const char *const kCloseDuringCheck = "--close-during-check";
const char *const kCloseDuringDownload = "--close-during-download";

// KX_REALDATA_DIR is pasted in front of a string literal, so it must expand to a string literal
// itself.
QString realSchemaDir()
{
    return QStringLiteral(KX_REALDATA_DIR "/schemas/S1000D_4-2");
}

// One large sample document; the check child validates it 40 times, and
// closingDuringCheckExitsPromptly skips when the file is absent.
QString largeSample()
{
    return QStringLiteral(KX_REALDATA_DIR
                          "/samples/S1000D_4-2/DMC-S1000DBIKE-AAA-D00-00-00-00AA-024A-D_001-00_en-US.XML");
}

// True only when the file opens for writing and every byte is written, so a short write counts as
// failure. Opening write-only truncates an existing file.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// One start-up for the whole run is made in initTestCase and shared by the slots; slots that need
// a different set-up build their own engine beside it.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void namesAndAttributes();
    void applicationFonts();
    void resourceFiles_data();
    void resourceFiles();
    void contextEntries();
    void contextObjectsAreWired();
    void qmlTypesAndImportPath();
    void rootWindow();
    void missingSchemaFolder();
    void userManualBesideExecutable();
    void versionFile_data();
    void versionFile();
    void brokenRootDocumentEndsWithMinusOne();
    void closingDuringCheckExitsPromptly();
    void closingDuringDownloadExitsPromptly();

private:
    // Held by pointer so cleanupTestCase can destroy the engine and its window while the
    // application object, created in main, still exists.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // The objects start-up returned, compared against the engine's context entries.
    StartupContext m_context;
};

void TestStartup::initTestCase()
{
    // Test mode is turned on before start-up, so whatever start-up reads or writes through
    // standard paths goes to test locations, not the user's own.
    QStandardPaths::setTestModeEnabled(true);
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_context = startUp(*qApp, *m_engine);
    // Exactly one root object: the main window that rootWindow inspects.
    QCOMPARE(m_engine->rootObjects().size(), 1);
}

void TestStartup::cleanupTestCase()
{
    m_engine.reset();
}

// Checks what start-up sets on the application: its names, high-DPI scaling, an upright default
// font of normal weight and a window icon.
void TestStartup::namesAndAttributes()
{
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Brackwater"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Kestrix 1.0"));
    QVERIFY(QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling));
    QCOMPARE(QApplication::font().family(), QStringLiteral("Roboto"));
    QVERIFY(!QApplication::font().italic());
    QCOMPARE(QApplication::font().weight(), int(QFont::Normal));
    QVERIFY(!QGuiApplication::windowIcon().isNull());
}

// Every font file of the resources holds exactly the family "Roboto" or "Roboto Mono",
// and both families are complete.
void TestStartup::applicationFonts()
{
    // The XML text's family is only in the resources, so it resolves because start-up
    // loaded it. All its files name one foundry, so the database knows one family
    // (not "Roboto Mono [GOOG]" beside "Roboto Mono [pyrs]").
    QFont mono(QStringLiteral("Roboto Mono"));
    mono.setPixelSize(16);
    const QFontInfo monoInfo(mono);
    QCOMPARE(monoInfo.family(), QStringLiteral("Roboto Mono"));
    QVERIFY(monoInfo.fixedPitch());
    QCOMPARE(monoInfo.styleName(), QStringLiteral("Regular"));
    QVERIFY(QFontDatabase().hasFamily(QStringLiteral("Roboto Mono")));
    // 14 styles, one for each mono file counted below.
    QCOMPARE(QFontDatabase().styles(QStringLiteral("Roboto Mono")).size(), 14);
    QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Roboto"));

    QSet<QString> families;
    int robotoFiles = 0;
    int monoFiles = 0;
    // Every file under :/fonts is added again; each must load with an id of at least 0 and name
    // exactly one family.
    QDirIterator it(QStringLiteral(":/fonts"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const int id = QFontDatabase::addApplicationFont(path);
        QVERIFY2(id >= 0, qPrintable(path));
        const QStringList fileFamilies = QFontDatabase::applicationFontFamilies(id);
        QCOMPARE(fileFamilies.size(), 1);
        families.insert(fileFamilies.first());
        if (fileFamilies.first() == QLatin1String("Roboto"))
            ++robotoFiles;
        else if (fileFamilies.first() == QLatin1String("Roboto Mono"))
            ++monoFiles;
    }
    QCOMPARE(families, (QSet<QString>{QStringLiteral("Roboto"), QStringLiteral("Roboto Mono")}));
    // 12 and 14 files, the same counts as the style lists in resourceFiles_data.
    QCOMPARE(robotoFiles, 12);
    QCOMPARE(monoFiles, 14);

}

// One row per resource the program needs, named after the file: icons under :/icons/, font files
// under :/fonts/ and QML documents at the resource root.
void TestStartup::resourceFiles_data()
{
    QTest::addColumn<QString>("path");
    const QStringList icons{
        "arrow.svg", "check_mark.svg", "close.svg", "close_info.svg", "dragndrop.svg",
        "error_colored.svg", "file.svg", "file_error.svg", "file_gear.svg", "file_globe.svg",
        "file_info.svg", "file_user.svg", "floppy.svg", "folder-dark.svg", "folder.svg",
        "globe.svg", "info.svg", "info_colored.svg", "logo_KX.svg", "logo_KX_dark.svg",
        "maximize.svg", "minimize.svg", "network_error.svg", "question.svg", "sort.svg",
        "sort_alphabetical.svg", "sort_error.svg", "success_colored.svg", "unmaximize.svg",
        "up_double.svg", "validation_err.svg", "validation_ok.svg", "triangle_exclamation.png"};
    for (const QString &icon : icons)
        QTest::newRow(qPrintable(icon)) << QStringLiteral(":/icons/") + icon;

    // Twelve Roboto and fourteen Roboto Mono styles, matching the counts applicationFonts expects.
    const QStringList roboto{"Black", "BlackItalic", "Bold", "BoldItalic", "Italic", "Light",
                             "LightItalic", "Medium", "MediumItalic", "Regular", "Thin", "ThinItalic"};
    for (const QString &style : roboto)
        QTest::newRow(qPrintable("Roboto-" + style)) << QStringLiteral(":/fonts/Roboto-%1.ttf").arg(style);
    const QStringList mono{"Bold", "BoldItalic", "ExtraLight", "ExtraLightItalic", "Italic", "Light",
                           "LightItalic", "Medium", "MediumItalic", "Regular", "SemiBold",
                           "SemiBoldItalic", "Thin", "ThinItalic"};
    for (const QString &style : mono)
        QTest::newRow(qPrintable("RobotoMono-" + style)) << QStringLiteral(":/fonts/RobotoMono-%1.ttf").arg(style);

    const QStringList documents{
        "main.qml", "MainView.qml", "DocumentSelectPane.qml", "FileListPane.qml",
        "SchemaSelectPane.qml", "AddressIndicator.qml", "ValidationErrorPane.qml",
        "ErrorSortControl.qml", "NumberedTextEdit.qml", "FileLineListView.qml",
        "DialogPopup.qml", "SingleActionPopup.qml", "ProgressPopup.qml", "AppInfoPopup.qml",
        "Snackbar.qml", "ArrowToolTip.qml", "IconButton.qml", "FilledButton.qml",
        "OutlinedButton.qml", "PopupActionButton.qml", "WindowControlButton.qml",
        "DoubleLineButton.qml", "PaneTitleBar.qml"};
    for (const QString &document : documents)
        QTest::newRow(qPrintable(document)) << QStringLiteral(":/") + document;
}

// Each resource must open and be non-empty; an SVG must hold an <svg element, and the single PNG
// must decode as a 32 by 32 image.
void TestStartup::resourceFiles()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray bytes = file.readAll();
    QVERIFY(!bytes.isEmpty());
    if (path.endsWith(QLatin1String(".svg")))
        QVERIFY(bytes.contains("<svg"));
    if (path.endsWith(QLatin1String(".png"))) {
        QImage image;
        QVERIFY(image.loadFromData(bytes, "PNG"));
        QCOMPARE(image.size(), QSize(32, 32));
    }
}

void TestStartup::contextEntries()
{
    QQmlContext *root = m_engine->rootContext();
    // appArguments carries the whole argument list, the program path included.
    QCOMPARE(root->contextProperty(QStringLiteral("appArguments")).toStringList(),
             QCoreApplication::arguments());
    QCOMPARE(root->contextProperty(QStringLiteral("appName")).toString(), QStringLiteral("Kestrix 1.0"));

    // Pairs each context entry's name with the pointer that start-up returned for it.
    const struct {
        const char *name;
        QObject *object;
    } objects[] = {
        {"xmlComponent", m_context.xmlComponent},
        {"validationErrorModel", m_context.validationErrorModel},
        {"xmlFileChooserModel", m_context.xmlFileChooserModel},
        {"xsdDirFileChooserModel", m_context.xsdDirFileChooserModel},
        {"utils", m_context.utils},
    };
    QSet<QObject *> distinct;
    // Each entry must be non-null, be the very object published under that name and have the
    // application as its parent.
    for (const auto &entry : objects) {
        QVERIFY2(entry.object, entry.name);
        QCOMPARE(root->contextProperty(QLatin1String(entry.name)).value<QObject *>(), entry.object);
        QCOMPARE(entry.object->parent(), qApp);
        distinct.insert(entry.object);
    }
    // Five distinct pointers, so no two names share one object.
    QCOMPARE(distinct.size(), 5);

    // No kx.ver lies beside the test programs: the defaults.
    QCOMPARE(root->contextProperty(QStringLiteral("appReleaseDate")).toString(), QStringLiteral("15.07.2024"));
    QCOMPARE(root->contextProperty(QStringLiteral("appVersion")).toString(), QStringLiteral("1.0"));

    // The default schema folder is data_schemas beside the executable in native separators; the
    // returned context, defaultSchemaDir() and the controller must all agree on it.
    const QString schemaDir = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()
                                                       + QStringLiteral("/data_schemas"));
    QCOMPARE(m_context.defaultSchemaDir, schemaDir);
    QCOMPARE(defaultSchemaDir(), schemaDir);
    QCOMPARE(m_context.xmlComponent->getSchemaDirPath(), schemaDir);
    // Both models start empty.
    QCOMPARE(m_context.xmlFileChooserModel->rowCount(), 0);
    QCOMPARE(m_context.validationErrorModel->rowCount(), 0);
}

void TestStartup::contextObjectsAreWired()
{
    // A report that the controller passes on lands in the results model.
    const FileValidationReport report(QStringLiteral("/tmp/doc.xml"), {}, QString());
    // The test emits the controller's signal itself; the report passed on must add exactly one row
    // to the results model.
    emit m_context.xmlComponent->errorsForFile(report);
    QCOMPARE(m_context.validationErrorModel->rowCount(), 1);
    // Emptied again, since the model is shared with the later slots.
    m_context.validationErrorModel->reset();

    // A new schema set becomes the validation's schema folder.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath(QStringLiteral("a.xsd")),
                      "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>"));
    QVERIFY(m_context.xsdDirFileChooserModel->cd(dir.path(), QStringLiteral("xsd")));
    // The chooser's new folder becomes the controller's schema folder.
    QCOMPARE(m_context.xmlComponent->getSchemaDirPath(), dir.path());
    // Restored, because the temporary folder is removed when this slot ends and the controller is
    // shared.
    m_context.xmlComponent->setSchemaDir(m_context.defaultSchemaDir);
}

void TestStartup::qmlTypesAndImportPath()
{
    // Each source imports one module and instantiates one type, which must be created and inherit
    // the named class.
    const struct {
        const char *source;
        const char *className;
    } types[] = {
        {"import QtQuick 2.15\nimport razIridedeza 1.0\nLineNumbers {}\n", "LineNumbers"},
        {"import QtQml 2.15\nimport Kestrix.Models 1.0\nFileTextModel {}\n", "FileTextModel"},
    };
    for (const auto &type : types) {
        QQmlComponent component(m_engine.get());
        // A qrc: base URL places the snippet among the resource documents.
        component.setData(type.source, QUrl(QStringLiteral("qrc:/typecheck.qml")));
        // Owns each created object, so it is deleted at the end of every pass.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QVERIFY(object->inherits(type.className));
    }

    // The imports folder beside the executable must be on the engine's import path and exist on
    // disk.
    const QString imports = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()
                                                     + QStringLiteral("/imports"));
    QVERIFY(m_engine->importPathList().contains(imports));
    QVERIFY(QFileInfo(imports).isDir());
}

void TestStartup::rootWindow()
{
    // The root object must itself be the window, and its rootWindow property must point back at
    // it.
    auto *window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
    QVERIFY(window);
    QCOMPARE(m_engine->rootObjects().first()->property("rootWindow").value<QObject *>(),
             static_cast<QObject *>(window));
    QCOMPARE(window->title(), QStringLiteral("Kestrix 1.0"));
    // A frameless top-level window, visible after start-up with its default and minimum sizes.
    QVERIFY(window->flags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(window->flags().testFlag(Qt::Window));
    QVERIFY(window->isVisible());
    QCOMPARE(window->size(), QSize(1410, 800));
    QCOMPARE(window->minimumSize(), QSize(1160, 700));
}

// Without the shipped schema folder the program still starts, silently, with an empty
// schema list; the controller keeps the folder's path.
void TestStartup::missingSchemaFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // data_schemas is named inside a fresh temporary folder and never created, so the path is sure
    // to be missing.
    const QString missing = QDir::toNativeSeparators(dir.filePath(QStringLiteral("data_schemas")));

    QQmlApplicationEngine engine;
    // Only publishContext runs, on a separate engine, so no root document is loaded and the shared
    // start-up is left alone.
    const StartupContext context = publishContext(*qApp, engine, missing);
    QCOMPARE(context.xsdDirFileChooserModel->rowCount(), 0);
    QCOMPARE(context.xmlComponent->getSchemaDirPath(), missing);
    QVERIFY(context.xsdDirFileChooserModel->displayPath().isEmpty());
    // Deletes the five objects this call returned, so this second set does not stay alive beside
    // the shared one in later slots.
    for (QObject *object : std::initializer_list<QObject *>{context.xmlComponent, context.validationErrorModel,
                                                            context.xmlFileChooserModel,
                                                            context.xsdDirFileChooserModel, context.utils})
        delete object;
}

void TestStartup::userManualBesideExecutable()
{
    QFile manual(QCoreApplication::applicationDirPath()
                 + QStringLiteral("/Инструкция по эксплуатации_v1_0.pdf"));
    // The manual's path is built here independently and must equal Utils::userManualPath().
    QCOMPARE(manual.fileName(), Utils::userManualPath());
    QVERIFY2(manual.open(QIODevice::ReadOnly), qPrintable(manual.fileName()));
    const QByteArray pdf = manual.readAll();
    // A PDF header and at least one page object.
    QVERIFY(pdf.startsWith("%PDF-"));
    QVERIFY(pdf.contains("/Type /Page"));
    // Set in the program's own typeface, embedded.
    QVERIFY(pdf.contains("Roboto-Regular"));
}

void TestStartup::versionFile_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("releaseDate");

    // Each row gives whether kx.ver exists, its bytes, and the version and date expected back.
    // Without the file or a key the defaults hold, while a key that is present but empty still
    // replaces its default.
    QTest::newRow("missing") << false << QByteArray() << "1.0" << "15.07.2024";
    QTest::newRow("both keys")
        << true << QByteArray("[version]\nbuild_date=01.02.2025\nclient_version=1.3\n")
        << "1.3" << "01.02.2025";
    QTest::newRow("version only") << true << QByteArray("[version]\nclient_version=2.1\n")
                                  << "2.1" << "15.07.2024";
    QTest::newRow("empty date") << true << QByteArray("[version]\nbuild_date=\nclient_version=1.0\n")
                                << "1.0" << "";
    QTest::newRow("utf-8 text")
        << true << QByteArray("[version]\nbuild_date=\xd0\xb8\xd1\x8e\xd0\xbb\xd1\x8c 2025\n")
        << "1.0" << QStringLiteral("июль 2025");
    // Only the [version] section is read; the same key in another section is ignored.
    QTest::newRow("other section") << true << QByteArray("[build]\nclient_version=9\n")
                                   << "1.0" << "15.07.2024";
    QTest::newRow("values unchecked") << true << QByteArray("[version]\nclient_version=beta 7\n")
                                      << "beta 7" << "15.07.2024";
    // An unquoted comma makes the INI reader split the value; it is still shown as
    // written, blanks around the comma included.
    QTest::newRow("comma in values")
        << true
        << QByteArray("[version]\nbuild_date=15 \xd0\xb8\xd1\x8e\xd0\xbb\xd1\x8f, 2024\nclient_version=2.0, beta\n")
        << "2.0, beta" << QStringLiteral("15 июля, 2024");
    QTest::newRow("comma without blank") << true << QByteArray("[version]\nclient_version=a,b\n")
                                         << "a,b" << "15.07.2024";
    // CRLF line ends; the blanks around '=' are dropped, while the blanks inside the value and a
    // trailing comma are kept.
    QTest::newRow("blanks around commas")
        << true << QByteArray("[version]\r\nbuild_date = 1 ,  2,3\r\nclient_version=a,b,\r\n")
        << "a,b," << "1 ,  2,3";
    // A ';' line is a comment, and the same key in the sections before and after [version] is
    // ignored; the date keeps its default.
    QTest::newRow("comma, other sections and a later key")
        << true
        << QByteArray("[build]\nclient_version=x,y\n\n[version]\n; note\nclient_version=a,b\n"
                      "[other]\nclient_version=p,q\n")
        << "a,b" << "15.07.2024";
    // A section header without its closing bracket gives the defaults for both values.
    QTest::newRow("broken section") << true << QByteArray("[version\nclient_version=2.1\n")
                                    << "1.0" << "15.07.2024";
}

void TestStartup::versionFile()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, content);
    QFETCH(QString, version);
    QFETCH(QString, releaseDate);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("kx.ver"));
    if (present)
        QVERIFY(writeFile(path, content));

    // Both outputs start as stale, so each row shows that readVersionInfo writes them: a missing
    // file yields 1.0, not stale.
    QString readVersion = QStringLiteral("stale");
    QString readDate = QStringLiteral("stale");
    readVersionInfo(readVersion, readDate, path);
    QCOMPARE(readVersion, version);
    QCOMPARE(readDate, releaseDate);
}

void TestStartup::brokenRootDocumentEndsWithMinusOne()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("broken.qml"));
    // The window's body is not valid QML, so loading fails with the two warnings expected below.
    QVERIFY(writeFile(path, "import QtQuick 2.15\nimport QtQuick.Window 2.15\nWindow { visible: true; this is not qml }\n"));

    QQmlApplicationEngine engine;
    // The context entries are published before the document is loaded.
    publishContext(*qApp, engine, m_context.defaultSchemaDir);
    // Both warnings must appear; an unexpected warning or a missing one fails the test.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("broken\\.qml")));
    QTest::ignoreMessage(QtWarningMsg, "QQmlApplicationEngine failed to load component");
    loadRootDocument(*qApp, engine, QUrl::fromLocalFile(path));
    QVERIFY(engine.rootObjects().isEmpty());

    // The check runs from the event loop and ends it at once.
    QTimer guard;
    // If nothing ends the event loop within 10 seconds, this guard exits it with 42, so the
    // comparison fails instead of hanging.
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(42); });
    guard.start(10000);
    QCOMPARE(QApplication::exec(), -1);
}

namespace {

// Runs this test program again in one of its child modes and waits for it; a child that
// does not end within a minute has hung.
void runChildExpectingPromptExit(const char *mode, const QByteArray &expectedLine)
{
    QProcess child;
    // The child's standard error goes straight to this process's, while its standard output is
    // kept so the marker line can be searched.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), {QLatin1String(mode)});
    QVERIFY(child.waitForStarted());
    // A minute at most; a child still running then is killed and waited for before the assertions,
    // so none is left behind.
    const bool finished = child.waitForFinished(60000);
    if (!finished) {
        child.kill();
        child.waitForFinished();
    }
    // Read before the first assertion, so output is taken even from a child that had to be killed.
    const QByteArray output = child.readAllStandardOutput();
    QVERIFY2(finished, "the program hung after its window was closed");
    // The child prints its marker line only after its event loop has ended with the window closed.
    // Its set-up codes 2, 3 and 4 fail the exit-code check below.
    QVERIFY2(output.contains(expectedLine), output.constData());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    qInfo("%s: ended %lld ms after the start", mode, clock.elapsed());
}

} // namespace

// Closing the window through its close button while a check is in the middle of its
// documents ends the program promptly with exit code 0. Run in a child process, so a
// hang shows as a time-out instead of blocking the test.
void TestStartup::closingDuringCheckExitsPromptly()
{
    // Without the sample the child has no long check to interrupt.
    if (!QFile::exists(largeSample()))
        QSKIP("real sample data not available");
    runChildExpectingPromptExit(kCloseDuringCheck, "closed during the check");
}

// The same while a schema download waits for its server's answer.
void TestStartup::closingDuringDownloadExitsPromptly()
{
    runChildExpectingPromptExit(kCloseDuringDownload, "closed during the download");
}

// The child side of closingDuringCheckExitsPromptly: the real start-up, a long check,
// and the window's close button as soon as the first document's report has arrived.
static int closeDuringCheck(int argc, char *argv[])
{
    // prepareProcess runs before the application object in every mode of this program.
    prepareProcess();
    QApplication app(argc, argv);
    QTextStream out(stdout);

    // result keeps the event loop's exit code; completed turns true only if the whole check
    // finished first.
    int result = 0;
    bool completed = false;
    {
        QQmlApplicationEngine engine;
        const StartupContext context = startUp(app, engine);
        if (engine.rootObjects().isEmpty())
            return 2;
        QObject *window = engine.rootObjects().first();

        // Points the schema chooser at the real schemas, which the wiring makes the controller's
        // schema folder.
        context.xsdDirFileChooserModel->cd(realSchemaDir(), QStringLiteral("xsd"));
        QObject::connect(context.xmlComponent, &XmlComponent::validationComplete, &app,
                         [&completed] { completed = true; });
        // closing lets only the first report ask the window to close; later reports do nothing.
        bool closing = false;
        QObject::connect(context.xmlComponent, &XmlComponent::errorsForFile, &app, [&closing, window] {
            if (closing)
                return;
            closing = true;
            // Queued, so the close request runs from the event loop after this handler returns.
            QMetaObject::invokeMethod(window, "showCloseConfirmation", Qt::QueuedConnection);
        });

        QStringList files;
        // Forty copies of the large sample leave documents still to check when the first report
        // arrives.
        for (int i = 0; i < 40; ++i)
            files << largeSample();
        context.xmlComponent->runValidation(files);

        result = app.exec();
        if (completed)
            return 3; // the check ended before the window closed: nothing was tested
        // The marker line the parent looks for.
        out << "closed during the check, event loop ended with " << result << Qt::endl;
    }
    // The engine is gone; the application object and with it the controller, whose
    // worker may be waiting in a hand-over, go at the end of this function.
    return result;
}


// The child side of closingDuringDownloadExitsPromptly. The download's requests go
// through a proxy on 127.0.0.1 that takes the connections and never answers, so the
// transfers are still running when the close button is pressed. Nothing leaves the
// machine.
static int closeDuringDownload(int argc, char *argv[])
{
    prepareProcess();
    QApplication app(argc, argv);
    QTextStream out(stdout);

    // The proxy must be listening before start-up; if it cannot start, the child gives up with 2.
    SilentProxy silentProxy;
    if (!silentProxy.start())
        return 2;

    int result = 0;
    bool ended = false;
    {
        QQmlApplicationEngine engine;
        const StartupContext context = startUp(app, engine);
        if (engine.rootObjects().isEmpty())
            return 2;
        QObject *window = engine.rootObjects().first();
        FileChooserModel *schemas = context.xsdDirFileChooserModel;
        if (schemas->rowCount() == 0)
            return 4; // no shipped schema names to download

        // ended turns true only if the download finished before the window closed.
        QObject::connect(schemas, &FileChooserModel::downloadComplete, &app, [&ended] { ended = true; });
        QObject::connect(&silentProxy, &QTcpServer::newConnection, &app, [window] {
            // The transfers have reached the network: close as the user would.
            QTimer::singleShot(200, window, [window] {
                QMetaObject::invokeMethod(window, "showCloseConfirmation");
            });
        });
        // Started by name through the meta-object system, in the same way as the close request.
        QMetaObject::invokeMethod(schemas, "downloadSchemas");

        // Returns once the window is closed, and its code becomes the child's exit code.
        result = QApplication::exec();
        if (ended)
            return 3; // the download ended before the window closed: nothing was tested
        out << "closed during the download, event loop ended with " << result << Qt::endl;
    }
    return result;
}

// Child modes are chosen before any application object exists, since each child function creates
// its own.
int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], kCloseDuringCheck) == 0)
        return closeDuringCheck(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], kCloseDuringDownload) == 0)
        return closeDuringDownload(argc, argv);

    // The test run proper: one QApplication for all slots, which the shared start-up in
    // initTestCase uses.
    prepareProcess();
    QApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
