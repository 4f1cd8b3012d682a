/*
 * Drives the XML validation worker through WorkerHarness and checks how schemas are chosen from a
 * folder or a single file, and what reset and cancel do. It also covers requests made while a run
 * is still going, and failing or empty input. h.reports gathers the per-document reports and
 * h.completed the message list of each finished run. waitComplete is given the number of runs
 * expected to have finished so far.
 */
#include "filevalidationreport.h"
#include "workerharness.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString dataDir = QStringLiteral(KX_TEST_DATA_DIR "/run");
const QString schemaDir = dataDir + QStringLiteral("/schemas");

// Full path of a fixture document under the run data folder.
QString doc(const QString &name)
{
    return dataDir + QStringLiteral("/docs/") + name;
}

} // namespace

class TestXmlValidationWorker : public QObject
{
    Q_OBJECT

private slots:
    // With an empty folder, the missing schema is reported by bare name. Setting the same folder
    // again does not list it anew, but after reset the schema copied in later is found by absolute
    // path.
    void folderIsListedOnlyWhenNew()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        WorkerHarness h;
        h.setXsdDir(dir.path());
        h.run({doc(QStringLiteral("invalid.xml"))});
        QVERIFY(h.waitComplete(1));
        QCOMPARE(h.reports.last().errors.first().message(), QStringLiteral("Не удалось найти схему dmodule.xsd"));
        QCOMPARE(h.reports.last().schemaPath, QStringLiteral("dmodule.xsd"));

        // A schema added later is not seen while the same folder is set again...
        QVERIFY(QFile::copy(schemaDir + QStringLiteral("/dmodule.xsd"), dir.filePath(QStringLiteral("dmodule.xsd"))));
        h.setXsdDir(dir.path());
        h.run({doc(QStringLiteral("invalid.xml"))});
        QVERIFY(h.waitComplete(2));
        QCOMPARE(h.reports.last().schemaPath, QStringLiteral("dmodule.xsd"));

        // ...but after a reset the folder is new again and listed afresh.
        h.call("reset");
        h.setXsdDir(dir.path());
        h.run({doc(QStringLiteral("invalid.xml"))});
        QVERIFY(h.waitComplete(3));
        QCOMPARE(h.reports.last().schemaPath, QFileInfo(dir.filePath(QStringLiteral("dmodule.xsd"))).absoluteFilePath());
    }

    void schemaNamesCompareExactly()
    {
        QTemporaryDir dir;
        // The schema is copied as DModule.xsd while the document asks for dmodule.xsd, and the run
        // reports no schema found, so names are compared case-sensitively.
        QVERIFY(QFile::copy(schemaDir + QStringLiteral("/dmodule.xsd"), dir.filePath(QStringLiteral("DModule.xsd"))));
        WorkerHarness h;
        h.setXsdDir(dir.path());
        h.run({doc(QStringLiteral("valid.xml"))});
        QVERIFY(h.waitComplete());
        QCOMPARE(h.completed.at(0),
                 QStringList(QStringLiteral("В заданной папке не найдено схемы для файла valid.xml (dmodule.xsd)")));
    }

    void pendingCancelStopsNextRunBeforeItsFirstDocument()
    {
        WorkerHarness h;
        h.setXsdDir(schemaDir);
        // A cancel made before a run drops that whole run: it yields neither reports nor a
        // completion.
        h.call("cancel");
        h.run({doc(QStringLiteral("valid.xml")), doc(QStringLiteral("invalid.xml"))});
        h.call("reset");
        h.setXsdDir(schemaDir);
        h.run({doc(QStringLiteral("valid.xml"))});
        QVERIFY(h.waitComplete());
        // Only the second run reported and completed.
        QCOMPARE(h.reports.size(), 1);
        QCOMPARE(h.completed.size(), 1);
        QCOMPARE(h.completed.at(0), QStringList(QStringLiteral("Файл valid.xml соответствует схеме")));
    }

    void requestsDuringRunAreDropped()
    {
        WorkerHarness h;
        h.setXsdDir(schemaDir);
        // onReport receives the number of reports so far. At the first one, a schema file, a reset
        // and a new run are requested while the run is still going.
        h.onReport = [&h](int count) {
            if (count != 1)
                return;
            h.setXsdFile(dataDir + QStringLiteral("/upper/DMODULE.XSD"));
            h.call("reset");
            h.run({doc(QStringLiteral("broken.xml"))});
        };
        // The same document twice is validated and reported twice.
        h.run({doc(QStringLiteral("valid.xml")), doc(QStringLiteral("valid.xml"))});
        QVERIFY(h.waitComplete());
        QCOMPARE(h.reports.size(), 2);
        QCOMPARE(h.completed.at(0).size(), 2);
        QCOMPARE(h.completed.at(0).at(0), h.completed.at(0).at(1));
        // Those requests are dropped with one error message; QTRY_COMPARE waits for it to arrive.
        QTRY_COMPARE(h.errors, QStringList(QStringLiteral("Ошибка запуска валидации")));

        // The folder configuration survived the dropped reset and schema file.
        h.onReport = nullptr;
        h.run({doc(QStringLiteral("invalid.xml"))});
        QVERIFY(h.waitComplete(2));
        // The later run still uses the original folder's schema, by absolute path.
        QCOMPARE(h.reports.last().schemaPath, QFileInfo(schemaDir + QStringLiteral("/dmodule.xsd")).absoluteFilePath());
    }

    void schemaFileReplacesFolder()
    {
        WorkerHarness h;
        h.setXsdDir(dataDir + QStringLiteral("/upper"));
        const QString file = schemaDir + QStringLiteral("/dmodule.xsd");
        // The schema file set after the folder takes over for every document, even one that names
        // no schema.
        h.setXsdFile(file);
        h.run({doc(QStringLiteral("noschema.xml")), doc(QStringLiteral("invalid.xml"))});
        QVERIFY(h.waitComplete());
        QCOMPARE(h.completed.at(0).at(0), QStringLiteral("Файл noschema.xml соответствует схеме"));
        QCOMPARE(h.reports.at(0).schemaPath, file);
        QCOMPARE(h.reports.at(1).schemaPath, file);
    }

    void failedCheckWithoutRecordsIsNotAPass()
    {
        // The validator refuses an empty path without a single record; the document
        // must not be shown as conforming.
        WorkerHarness h;
        h.setXsdFile(schemaDir + QStringLiteral("/dmodule.xsd"));
        h.run({QString()});
        QVERIFY(h.waitComplete());
        QCOMPARE(h.reports.size(), 1);
        QCOMPARE(h.reports.at(0).errors.size(), 1);
        QCOMPARE(h.reports.at(0).errors.at(0).message(), QStringLiteral("Не удалось проверить файл: неизвестная ошибка"));
        // The run message inserts the empty path as the file name, leaving a space before the
        // colon.
        QCOMPARE(h.completed.at(0), QStringList(QStringLiteral("Не удалось проверить файл : неизвестная ошибка")));
    }

    void emptyList()
    {
        WorkerHarness h;
        // An empty list still completes once, with no messages and no reports.
        h.run({});
        QVERIFY(h.waitComplete());
        QVERIFY(h.completed.at(0).isEmpty());
        QVERIFY(h.reports.isEmpty());
    }
};

// No GUI application is created, since the worker needs only an event loop.
QTEST_GUILESS_MAIN(TestXmlValidationWorker)
#include "tst_xmlvalidationworker.moc"
