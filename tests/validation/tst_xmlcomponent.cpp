/*
 * Tests XmlComponent, which checks a list of documents on a worker thread and reports through
 * errorsForFile, progress, start, per-file and completion signals. A FakeDialogs object is
 * installed as the FileDialogs instance for the whole case, so dialog slots get scripted answers
 * and their arguments are recorded. init gives it a fresh state and clears the settings store
 * before each test. Runs are started with reset() then runValidation() and awaited on
 * validationComplete, with ReportLog holding each file's report. main doubles as a child-process
 * entry for two switches, so the quit and shutdown cases run in a process of their own.
 */
#include "filedialogs.h"
#include "filevalidationreport.h"
#include "validationerrormodel.h"
#include "xmlcomponent.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <xercesc/util/PlatformUtils.hpp>

#include <memory>

namespace {

// Fixture documents live under docs/ and their schemas under schemas/.
const QString dataDir = QStringLiteral(KX_TEST_DATA_DIR "/run");
const QString schemaDir = dataDir + QStringLiteral("/schemas");
// Real data that may be absent. The two slots that need bigSample skip when it does not exist.
const QString realSchemas = QStringLiteral(KX_REALDATA_DIR "/schemas/S1000D_4-2");
const QString bigSample =
    QStringLiteral(KX_REALDATA_DIR "/samples/S1000D_4-2/DMC-S1000DBIKE-AAA-D00-00-00-00AA-024A-D_001-00_en-US.XML");

QString doc(const QString &name)
{
    return dataDir + QStringLiteral("/docs/") + name;
}

// The report type is not registered with the meta-type system, so QSignalSpy
// cannot record it: the reports are taken by a lambda on the GUI thread.
struct ReportLog
{
    // With component as the context object, the lambda runs in the component's thread however the
    // signal is emitted. The connection ends only when component goes.
    explicit ReportLog(XmlComponent *component)
    {
        QObject::connect(component, &XmlComponent::errorsForFile, component,
                         [this](const FileValidationReport &report) {
                             reports.append(report);
                             // Called after the append, so a count of 2 means the second report is
                             // already stored.
                             if (onReport)
                                 onReport(reports.size());
                         });
    }
    QVector<FileValidationReport> reports;
    // Optional hook that lets a test act at a given report count, such as cancelling, starting a
    // second run or deleting the component.
    std::function<void(int)> onReport;
};

class FakeDialogs : public FileDialogs
{
public:
    // Returns the scripted answer and records caption, start folder and filter as one entry. The
    // selected-filter pointer and options are ignored.
    QString getOpenFileName(const QString &caption, const QString &dir, const QString &filter, QString *,
                            QFileDialog::Options) override
    {
        calls.append({caption, dir, filter});
        return fileAnswer;
    }
    // The entry for a folder call has two items: caption and start folder. The options are kept so
    // tests can check them.
    QString getExistingDirectory(const QString &caption, const QString &dir, QFileDialog::Options options) override
    {
        calls.append({caption, dir});
        lastOptions = options;
        return folderAnswer;
    }
    // An empty answer stands for a cancelled dialog.
    QString fileAnswer;
    QString folderAnswer;
    QList<QStringList> calls;
    QFileDialog::Options lastOptions;
};

// The order matters: tests match reports, summary lines and progress steps against these five by
// index.
QStringList fixtureList()
{
    return {doc(QStringLiteral("valid.xml")), doc(QStringLiteral("invalid.xml")), doc(QStringLiteral("noschema.xml")),
            doc(QStringLiteral("absent.xml")), doc(QStringLiteral("broken.xml"))};
}

} // namespace

class TestXmlComponent : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Keeps QStandardPaths locations apart from the user's own during the run.
        QStandardPaths::setTestModeEnabled(true);
        // Hands the component the address of m_dialogs. cleanupTestCase clears it again before the
        // member is destroyed.
        FileDialogs::setInstance(&m_dialogs);
    }
    void cleanupTestCase() { FileDialogs::setInstance(nullptr); }
    void init()
    {
        // Assigning keeps the same object and so the same address, which leaves the installed
        // instance pointer valid.
        m_dialogs = FakeDialogs();
        // Clears settings saved under this name, so a folder remembered by one test cannot change
        // the dialog start folder in the next.
        QSettings(QStringLiteral("Brackwater"), QStringLiteral("didUvozurEvivezuri")).clear();
    }

    void folderRunOverFixtures()
    {
        XmlComponent component(schemaDir);
        ReportLog log(&component);
        QSignalSpy progress(&component, &XmlComponent::validationProgressChanged);
        QSignalSpy started(&component, &XmlComponent::validationStarted);
        QSignalSpy validating(&component, &XmlComponent::validatingFile);
        QSignalSpy complete(&component, &XmlComponent::validationComplete);
        QSignalSpy hasResults(&component, &XmlComponent::hasResultsChanged);

        // reset() comes before each run. It is the first of the two hasResultsChanged emissions
        // counted below.
        component.reset();
        component.runValidation(fixtureList());
        QVERIFY(complete.wait(20000));

        QCOMPARE(started.count(), 1);
        // The start signal carries the document count, here 5.
        QCOMPARE(started.at(0).at(0).toInt(), 5);
        QCOMPARE(validating.count(), 5);
        // Index 3 is absent.xml: a document with no usable schema is still announced like the
        // others.
        QCOMPARE(validating.at(3).at(0).toString(), doc(QStringLiteral("absent.xml")));

        // One summary line per document, in input order.
        const QStringList lines = complete.at(0).at(0).toStringList();
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(0), QStringLiteral("Файл valid.xml соответствует схеме"));
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("Несоответствий схеме в файле invalid.xml: ")), qPrintable(lines.at(1)));
        QCOMPARE(lines.at(2), QStringLiteral("В файле noschema.xml не указана схема"));
        QCOMPARE(lines.at(3), QStringLiteral("В заданной папке не найдено схемы для файла absent.xml (missing.xsd)"));
        QVERIFY2(lines.at(4).startsWith(QStringLiteral("Несоответствий схеме в файле broken.xml: ")), qPrintable(lines.at(4)));

        // Reports carry the schema as an absolute path.
        const QString schemaFile = QFileInfo(schemaDir + QStringLiteral("/dmodule.xsd")).absoluteFilePath();
        QCOMPARE(log.reports.size(), 5);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(log.reports.at(i).xmlPath, fixtureList().at(i));

        QVERIFY(log.reports.at(0).errors.isEmpty());
        QCOMPARE(log.reports.at(0).schemaPath, schemaFile);

        const FileValidationReport &invalid = log.reports.at(1);
        QVERIFY(!invalid.errors.isEmpty());
        QCOMPARE(invalid.schemaPath, schemaFile);
        QCOMPARE(invalid.errors.first().line(), quint64(5));
        QCOMPARE(invalid.errors.first().file(), doc(QStringLiteral("invalid.xml")));
        QCOMPARE(lines.at(1), QStringLiteral("Несоответствий схеме в файле invalid.xml: %1").arg(invalid.errors.size()));

        // A document with no schema reference gets one program-made record and an empty
        // schemaPath.
        checkProgramRecord(log.reports.at(2), QStringLiteral("В файле не найдено указания схемы"), QString());
        // Here schemaPath is just the name taken from the document, missing.xsd, because no such
        // file was found in the folder.
        checkProgramRecord(log.reports.at(3), QStringLiteral("Не удалось найти схему missing.xsd"),
                           QStringLiteral("missing.xsd"));

        const FileValidationReport &broken = log.reports.at(4);
        QVERIFY(!broken.errors.isEmpty());
        QCOMPARE(broken.errors.first().severity(), 2);
        QCOMPARE(broken.errors.first().line(), quint64(4));

        // 0, one share per document, then exactly 1.0.
        QCOMPARE(progress.count(), 7);
        QCOMPARE(progress.at(0).at(0).toDouble(), 0.0);
        // The five steps are 0.2, 0.4, 0.6, 0.8 and 1.0. They are compared fuzzily because i * 0.2
        // is not exact in binary.
        for (int i = 1; i <= 5; ++i)
            QVERIFY(qFuzzyCompare(progress.at(i).at(0).toDouble(), i * 0.2));
        // The last emission is exactly 1.0, whatever rounding the per-document steps picked up.
        QCOMPARE(progress.at(6).at(0).toDouble(), 1.0);
        QCOMPARE(component.validationProgress(), 1.0);

        QCOMPARE(hasResults.count(), 2); // reset, then completion
        QCOMPARE(hasResults.at(1).at(0).toBool(), true);
        QVERIFY(component.hasResults());
        // A completed run leaves reportSaved false.
        QVERIFY(!component.reportSaved());
    }

    void resultsModelFollowsTheRun()
    {
        XmlComponent component(schemaDir);
        ValidationErrorModel model;
        // Reports a QtTest failure whenever an insert or data call breaks the model's contract.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The model fills only from errorsForFile, one top-level row per report.
        connect(&component, &XmlComponent::errorsForFile, &model, &ValidationErrorModel::appendErrors);
        QSignalSpy complete(&component, &XmlComponent::validationComplete);

        component.reset();
        model.reset();
        component.runValidation(fixtureList());
        QVERIFY(complete.wait(20000));

        QCOMPARE(model.rowCount(), 5);
        // Every file except valid.xml counts as invalid, including noschema.xml and absent.xml,
        // whose only records are made by the program.
        QCOMPARE(model.invalidFileCount(), 4);
        const QModelIndex valid = model.index(0, 0);
        QCOMPARE(valid.data(ValidationErrorModel::ValidationSuccessRole).toBool(), true);
        // A conforming file still gets a child row, which holds a success text.
        QCOMPARE(model.index(0, 0, valid).data().toString(),
                 QStringLiteral("Модуль данных соответствует требованиям ГОСТ Р 2.621-2024"));
        const QModelIndex invalid = model.index(1, 0);
        QCOMPARE(model.getXmlLine(model.index(0, 0, invalid)), 4);
        const QModelIndex absent = model.index(3, 0);
        QCOMPARE(absent.data(ValidationErrorModel::SchemaFilenameRole).toString(), QStringLiteral("missing.xsd"));
        QCOMPARE(model.getXmlLine(model.index(0, 0, absent)), -1);
    }

    void singleFileAndNoSchemaModes()
    {
        // No folder: the one schema file serves every document, named or not.
        XmlComponent component;
        // No folder is given, so this schema is used for every document.
        component.setSchema(schemaDir + QStringLiteral("/dmodule.xsd"));
        ReportLog log(&component);
        QSignalSpy complete(&component, &XmlComponent::validationComplete);
        component.runValidation({doc(QStringLiteral("noschema.xml")), doc(QStringLiteral("absent.xml"))});
        QVERIFY(complete.wait(20000));
        // Both documents conform: noschema.xml names no schema and absent.xml names missing.xsd,
        // yet neither matters in this mode.
        QCOMPARE(complete.at(0).at(0).toStringList(),
                 QStringList({QStringLiteral("Файл noschema.xml соответствует схеме"),
                              QStringLiteral("Файл absent.xml соответствует схеме")}));
        QCOMPARE(log.reports.at(1).schemaPath, schemaDir + QStringLiteral("/dmodule.xsd"));

        // reset forgets a schema file that was not chosen in the dialog: no schema at all.
        component.reset();
        QVERIFY(!component.schemaSet());
        log.reports.clear();
        component.runValidation({doc(QStringLiteral("valid.xml"))});
        // The spy already holds one emission; wait() returns on the next one.
        QVERIFY(complete.wait(20000));
        // With no schema at all, the document gets a single program record and an empty
        // schemaPath.
        checkProgramRecord(log.reports.at(0), QStringLiteral("Ошибка разбора схемы"), QString());
        QCOMPARE(complete.at(1).at(0).toStringList(),
                 QStringList(QStringLiteral("Не удалось проверить файл valid.xml: ошибка разбора схемы")));
    }

    void emptyList()
    {
        XmlComponent component(schemaDir);
        QSignalSpy started(&component, &XmlComponent::validationStarted);
        QSignalSpy complete(&component, &XmlComponent::validationComplete);
        component.reset();
        // An empty list still takes the full path: start with 0, completion with no lines,
        // progress at 1.0 and hasResults true.
        component.runValidation({});
        QVERIFY(complete.wait(10000));
        QCOMPARE(started.at(0).at(0).toInt(), 0);
        QVERIFY(complete.at(0).at(0).toStringList().isEmpty());
        QVERIFY(component.hasResults());
        QCOMPARE(component.validationProgress(), 1.0);
    }

    void cancelDuringRun()
    {
        XmlComponent component(schemaDir);
        ReportLog log(&component);
        QSignalSpy complete(&component, &XmlComponent::validationComplete);
        QSignalSpy validating(&component, &XmlComponent::validatingFile);
        // The worker waits while a report is taken, so a cancel sent here reaches it
        // before the next document: exactly two reports.
        log.onReport = [&component](int count) {
            if (count == 2)
                component.cancelValidation();
        };
        component.reset();
        // Five documents: valid, invalid, valid, invalid, valid. After the second report, progress
        // is 2 / 5 = 0.4.
        component.runValidation(QStringList() << fixtureList().mid(0, 2) << fixtureList().mid(0, 2)
                                              << doc(QStringLiteral("valid.xml")));
        QTRY_COMPARE(log.reports.size(), 2);
        // Gives any stray report or completion time to arrive before the counts are checked.
        QTest::qWait(300);
        QCOMPARE(log.reports.size(), 2);
        QCOMPARE(validating.count(), 2);
        QCOMPARE(complete.count(), 0);
        QVERIFY(!component.hasResults());
        // A cancelled run leaves no results and sets reportSaved.
        QVERIFY(component.reportSaved());
        QVERIFY(qFuzzyCompare(component.validationProgress(), 0.4));

        // The worker takes a new run at once; nothing of the cancelled one follows.
        log.onReport = nullptr;
        component.reset();
        component.runValidation({doc(QStringLiteral("valid.xml"))});
        QVERIFY(complete.wait(20000));
        QCOMPARE(complete.count(), 1);
        QCOMPARE(complete.at(0).at(0).toStringList().size(), 1);
        // Three reports: two from the cancelled run and one from this run.
        QCOMPARE(log.reports.size(), 3);
        QVERIFY(component.hasResults());
        QVERIFY(!component.reportSaved());
    }

    void secondRunDuringRunIsRefused()
    {
        XmlComponent component(schemaDir);
        ReportLog log(&component);
        QSignalSpy complete(&component, &XmlComponent::validationComplete);
        QSignalSpy errors(&component, &XmlComponent::error);
        // The second runValidation comes from inside the first report, while the worker is still
        // busy.
        log.onReport = [&component](int count) {
            if (count == 1)
                component.runValidation({doc(QStringLiteral("noschema.xml"))});
        };
        component.reset();
        component.runValidation(fixtureList());
        QVERIFY(complete.wait(20000));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Ошибка запуска валидации"));
        // The first run goes on unchanged.
        QCOMPARE(log.reports.size(), 5);
        QCOMPARE(complete.at(0).at(0).toStringList().size(), 5);
        // The last report is the fifth fixture, so the refused request added nothing to the first
        // run.
        QCOMPARE(log.reports.last().xmlPath, doc(QStringLiteral("broken.xml")));
        QCOMPARE(component.validationProgress(), 1.0);
    }

    void destroyDuringRunDoesNotHang()
    {
        // Needs the real sample, which takes long enough to check that deletion interrupts it.
        if (!QFileInfo::exists(bigSample))
            QSKIP("real sample data not available");
        // Made on the heap so it can be deleted in the middle of the run.
        auto *component = new XmlComponent(realSchemas);
        bool destroyed = false;
        ReportLog log(component);
        log.onReport = [component, &destroyed](int count) {
            if (count == 1)
                QTimer::singleShot(0, [component, &destroyed] {
                    QElapsedTimer timer;
                    timer.start();
                    delete component;
                    destroyed = true;
                    // Deletion must return within 5 s even though most of the 200 documents are
                    // still queued.
                    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
                });
        };
        component->reset();
        component->runValidation(QStringList(QVector<QString>(200, bigSample).toList()));
        QTRY_VERIFY_WITH_TIMEOUT(destroyed, 20000);
        // Fewer than 10 of the 200 reports arrive, so the worker stops soon after the component
        // goes.
        QVERIFY(log.reports.size() < 10);
    }

    void worksAgainAfterTheEventLoopEnded()
    {
        // The end of the application's loop winds the thread down; a controller that
        // is used after that starts a new worker and delivers its results as before.
        XmlComponent component(schemaDir);
        ReportLog log(&component);
        QSignalSpy complete(&component, &XmlComponent::validationComplete);
        // quit is queued first, so exec() returns after a single pass of the event loop.
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();
        component.reset();
        component.runValidation({doc(QStringLiteral("valid.xml"))});
        QVERIFY(complete.wait(20000));
        QCOMPARE(log.reports.size(), 1);
        QCOMPARE(component.validationProgress(), 1.0);
    }

    void workerGoesWithTheApplicationObject()
    {
        QProcess child;
        // Merged channels put all child output in one stream, which becomes the failure message.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Runs this same binary; main sends the switch to destroyWithApplication.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--destroy-with-application")});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, child.readAll().constData());
    }

    void quitDuringRunExitsPromptly()
    {
        if (!QFileInfo::exists(bigSample))
            QSKIP("real sample data not available");
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer timer;
        timer.start();
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--quit-during-run")});
        QVERIFY(child.waitForStarted());
        const bool finished = child.waitForFinished(30000);
        // A hung child is killed, so the test never leaves a process behind.
        if (!finished) {
            child.kill();
            child.waitForFinished();
        }
        const QByteArray output = child.readAll();
        QVERIFY2(finished, output.constData());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // The marker shows the quit came from the first report, not from an earlier exit.
        QVERIFY2(output.contains("quitting during run"), output.constData());
        // One big document takes well under a second; 200 of them would take far longer.
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    }

    // The rows follow base name up to the first dot, then a dot, then the last suffix. For
    // example, "DMC-A.old.xml" gives "DMC-A" + "." + "xml", and an empty path gives just ".".
    void fileBaseName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("/docs/DMC-A.xml") << QStringLiteral("DMC-A.xml");
        QTest::newRow("two dots") << QStringLiteral("C:/docs/DMC-A.old.xml") << QStringLiteral("DMC-A.xml");
        QTest::newRow("a.b.xml") << QStringLiteral("/d/a.b.xml") << QStringLiteral("a.xml");
        QTest::newRow("no dot") << QStringLiteral("/d/readme") << QStringLiteral("readme.");
        QTest::newRow("none") << QString() << QStringLiteral(".");
    }

    void fileBaseName()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        XmlComponent component;
        component.setXml(path);
        QCOMPARE(component.fileBaseName(), expected);
        QCOMPARE(component.hasFile(), !path.isEmpty());
        // fileName returns the path with native separators.
        QCOMPARE(component.fileName(), QDir::toNativeSeparators(path));
    }

    void resetAndClear()
    {
        XmlComponent component(schemaDir);
        component.setXml(doc(QStringLiteral("valid.xml")));
        QSignalSpy fileName(&component, &XmlComponent::fileNameChanged);
        QSignalSpy hasResults(&component, &XmlComponent::hasResultsChanged);
        QSignalSpy resetWorker(&component, &XmlComponent::resetValidationWorker);
        // reset() forgets the document without emitting fileNameChanged. It emits
        // hasResultsChanged and resetValidationWorker once each and keeps the schema folder.
        component.reset();
        QVERIFY(!component.hasFile());
        QCOMPARE(fileName.count(), 0);
        QCOMPARE(hasResults.count(), 1);
        QCOMPARE(resetWorker.count(), 1);
        QCOMPARE(component.getSchemaDirPath(), schemaDir);

        // clearResults announces before it changes the rest.
        bool savedSeen = false;
        // Records reportSaved as it stands at the moment hasResultsChanged is emitted.
        connect(&component, &XmlComponent::hasResultsChanged, this,
                [&] { savedSeen = component.reportSaved(); });
        component.cancelValidation(); // reportSaved = true
        QVERIFY(component.reportSaved());
        component.clearResults();
        // reportSaved was still true at the emission, so clearResults emits before resetting that
        // flag.
        QVERIFY(savedSeen);
        // Unlike reset(), clearResults does not ask the worker to reset.
        QCOMPARE(resetWorker.count(), 1);

        QSignalSpy dirChanged(&component, &XmlComponent::xsdDirChanged);
        component.setSchemaDir(schemaDir);
        QCOMPARE(dirChanged.count(), 1); // also for an unchanged folder
        QCOMPARE(component.property("schemaDir").toString(), schemaDir);
    }

    void schemaFileDialog()
    {
        XmlComponent component(schemaDir);
        QSignalSpy errors(&component, &XmlComponent::error);
        // The fake returns an empty file name, which gives this error and leaves the schema not
        // set explicitly.
        component.selectSchemaDialog(QStringLiteral("/start"));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Не задан файл схемы"));
        QCOMPARE(m_dialogs.calls.at(0),
                 QStringList({QStringLiteral("Выбор файла xml схемы"), QStringLiteral("/start"),
                              QStringLiteral("Файлы xsd (*.xsd)")}));
        // A cancelled dialog does not count as an explicit choice.
        QVERIFY(!component.schemaSetExplicitly());

        m_dialogs.fileAnswer = schemaDir + QStringLiteral("/dmodule.xsd");
        component.selectSchemaDialog(QString());
        QVERIFY(component.schemaSetExplicitly());
        QCOMPARE(component.getSchema(), m_dialogs.fileAnswer);
        QCOMPARE(component.getSchemaName(), QStringLiteral("dmodule.xsd"));
        component.reset();
        QVERIFY(component.schemaSet()); // a chosen file survives reset
    }

    // The suffix is matched in any case, but only files directly in the folder count. A folder
    // with .xsd files only in sub-folders is refused.
    void schemaFolderDialog_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("lower-case suffix") << schemaDir << true;
        QTest::newRow("upper-case suffix") << dataDir + QStringLiteral("/upper") << true;
        QTest::newRow("only in sub-folders") << dataDir + QStringLiteral("/nested") << false;
    }

    void schemaFolderDialog()
    {
        QFETCH(QString, folder);
        QFETCH(bool, accepted);
        XmlComponent component;
        QSignalSpy errors(&component, &XmlComponent::error);
        QSignalSpy dirChanged(&component, &XmlComponent::xsdDirChanged);

        m_dialogs.folderAnswer = folder;
        component.selectSchemaDirDialog(QStringLiteral("/start"));
        QCOMPARE(m_dialogs.calls.at(0), QStringList({QStringLiteral("Выбор папки для поиска схем"), QStringLiteral("/start")}));
        // The folder dialog is always asked for a non-native dialog.
        QCOMPARE(m_dialogs.lastOptions, QFileDialog::Options(QFileDialog::DontUseNativeDialog));
        if (accepted) {
            QCOMPARE(errors.count(), 0);
            QCOMPARE(dirChanged.count(), 1);
            QCOMPARE(component.getSchemaDirPath(), folder);
            // The next dialog starts where the last accepted one ended.
            m_dialogs.folderAnswer.clear();
            component.selectSchemaDirDialog(QStringLiteral("/elsewhere"));
            // The second call starts from the accepted folder, not the "/elsewhere" it was given.
            // init cleared the settings, so this value comes from this test.
            QCOMPARE(m_dialogs.calls.at(1).at(1), folder);
        } else {
            QCOMPARE(errors.count(), 1);
            QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("В заданной папке не найдено xsd файлов"));
            // A refused folder leaves the schema folder unset.
            QVERIFY(!component.schemaDirSet());
        }
    }

    void schemaLocationFromXsi()
    {
        XmlComponent component;
        // Gives the schema location as written in the document.
        QCOMPARE(component.getSchemaLocationFromXsi(doc(QStringLiteral("valid.xml"))),
                 QStringLiteral("http://www.example.org/schemas/dmodule.xsd"));
        // A document without it gives a null QString.
        QCOMPARE(component.getSchemaLocationFromXsi(doc(QStringLiteral("noschema.xml"))), QString());
    }

private:
    // The common shape of records made by the program: exactly one, at 0:0, severity 2, naming the
    // report's document, with the expected schemaPath.
    static void checkProgramRecord(const FileValidationReport &report, const QString &message, const QString &schemaPath)
    {
        QCOMPARE(report.errors.size(), 1);
        const ValidationError &record = report.errors.first();
        QCOMPARE(record.message(), message);
        QCOMPARE(record.line(), quint64(0));
        QCOMPARE(record.column(), quint64(0));
        QCOMPARE(record.severity(), 2);
        QCOMPARE(record.file(), report.xmlPath);
        QCOMPARE(report.schemaPath, schemaPath);
    }

    // Copied over in init, so its address stays fixed for FileDialogs::setInstance.
    FakeDialogs m_dialogs;
};

// Child process: quits the application while a long check runs, the way closing
// the window does, and must then end instead of hanging in the hand-over.
static int quitDuringRun(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // The component is a child of app, so it is destroyed together with app when quitDuringRun
    // returns.
    auto *component = new XmlComponent(realSchemas, &app);
    QObject::connect(component, &XmlComponent::errorsForFile, &app, [](const FileValidationReport &) {
        // Only the first report quits. Reports that arrive before the loop ends return at once.
        static bool once = false;
        if (once)
            return;
        once = true;
        // Flushed at once so the parent finds the marker even if the process ends abruptly.
        std::fputs("quitting during run\n", stdout);
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    component->reset();
    component->runValidation(QStringList(QVector<QString>(200, bigSample).toList()));
    return app.exec();
}

// Child process: the controller goes with the application object, as the context
// objects do when a program ends without its event loop having run (a failed
// start-up, a test). The worker must go with it: the last worker to go shuts the
// XML library down, which leaves the library without a memory manager.
static int destroyWithApplication(int argc, char **argv)
{
    // Made on the heap so it can be deleted explicitly before the library state is checked.
    auto *app = new QGuiApplication(argc, argv);
    auto *component = new XmlComponent(app);
    QSignalSpy complete(component, &XmlComponent::validationComplete);
    // An empty list is enough to start a worker; exit code 2 means it never completed.
    component->runValidation({});
    if (!complete.wait(20000))
        return 2;
    // Deleting app also deletes its child component, and with it the worker.
    delete app;
    // A null memory manager shows the library was shut down during that deletion.
    return xercesc::XMLPlatformUtils::fgMemoryManager == nullptr ? 0 : 1;
}

int main(int argc, char **argv)
{
    // The switches are checked before any application object exists, since each child builds its
    // own.
    if (argc > 1 && qstrcmp(argv[1], "--quit-during-run") == 0)
        return quitDuringRun(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--destroy-with-application") == 0)
        return destroyWithApplication(argc, argv);
    // Without a switch the binary runs the test slots under a QGuiApplication.
    QGuiApplication app(argc, argv);
    TestXmlComponent test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_xmlcomponent.moc"
