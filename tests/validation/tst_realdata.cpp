// Third-party S1000D Issue 4.2 schemas and sample data modules, read in place from
// the shared real-data folder (never copied into the repository).
#include "diduvozurevivezuri.h"
#include "schemalookup.h"
#include "testfiles.h"
#include "xmlstring.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QtTest>

#include <xercesc/util/PlatformUtils.hpp>

namespace {

QString schemaDir()
{
    // KX_REALDATA_DIR comes from the build as a string literal and is joined to the suffix at
    // compile time.
    return QStringLiteral(KX_REALDATA_DIR "/schemas/S1000D_4-2");
}

QString sampleDir()
{
    return QStringLiteral(KX_REALDATA_DIR "/samples/S1000D_4-2");
}

// File name to absolute path of every schema of the folder, as the worker indexes it.
QHash<QString, QString> schemaIndex()
{
    QHash<QString, QString> index;
    // Only readable files ending in .xsd directly inside the folder are taken, keyed by bare file
    // name, which is the form schemaNameOfFile yields for lookups.
    const QDir dir(schemaDir(), QStringLiteral("*.xsd"), QDir::NoSort, QDir::Files | QDir::Readable);
    for (const QFileInfo &info : dir.entryInfoList())
        index.insert(info.fileName(), info.absoluteFilePath());
    return index;
}

QString describe(const QVector<ValidationError> &errors)
{
    QStringList lines;
    for (const ValidationError &e : errors)
        lines << QStringLiteral("%1 %2:%3 %4").arg(e.severity()).arg(e.line()).arg(e.column()).arg(e.message());
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TestRealData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Without the folders the whole class is skipped before Xerces is initialised, and m_index
        // stays empty; cleanupTestCase relies on that to decide whether Terminate is due.
        if (!QDir(schemaDir()).exists() || !QDir(sampleDir()).exists())
            QSKIP("the real-data folder is not available on this machine");
        xercesc::XMLPlatformUtils::Initialize();
        m_index = schemaIndex();
        // A folder with fewer than 30 schemas is treated as incomplete.
        QVERIFY(m_index.size() >= 30);
    }

    void cleanupTestCase()
    {
        if (!m_index.isEmpty())
            xercesc::XMLPlatformUtils::Terminate();
    }

    void everySampleConforms_data()
    {
        QTest::addColumn<QString>("document");
        // Sorted by name so the rows keep a stable order; at least 38 samples must be present.
        const QStringList samples = QDir(sampleDir()).entryList({QStringLiteral("*.XML")}, QDir::Files, QDir::Name);
        QVERIFY(samples.size() >= 38);
        for (const QString &name : samples)
            QTest::newRow(qPrintable(name)) << QDir(sampleDir()).filePath(name);
    }

    // Each sample is validated against the schema its own file names, found through the index; it
    // must report success and leave no record at all, so a warning fails it too.
    void everySampleConforms()
    {
        QFETCH(QString, document);
        const QString name = schemaNameOfFile(document);
        QVERIFY2(m_index.contains(name), qPrintable(name));
        DidUvozurEvivezuri validator;
        validator.setSchema(XmlString(m_index.value(name)));
        const bool conforms = validator.validate(XmlString(document));
        QVERIFY2(conforms, qPrintable(describe(validator.errors())));
        QVERIFY2(validator.errors().isEmpty(), qPrintable(describe(validator.errors())));
    }

    // The set and the documents in folders whose names a file address would have to
    // escape: the schemas still read their parts, and the documents their own
    // declarations.
    void samplesConformUnderUnusualFolderNames_data()
    {
        // Folder names with blanks, Cyrillic letters, number and percent signs, and brackets, all
        // of which a file URL would have to escape.
        QTest::addColumn<QString>("folder");
        QTest::newRow("spaces and Cyrillic letters") << QStringLiteral("Мои схемы и модули");
        QTest::newRow("number sign") << QStringLiteral("set #1");
        QTest::newRow("percent sign and brackets") << QStringLiteral("50% [копия] (2) {a%20b}");
    }

    void samplesConformUnderUnusualFolderNames()
    {
        QFETCH(QString, folder);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QDir base(root.filePath(folder));
        // The subfolders add a number sign and a percent sequence of their own, so every path also
        // holds characters that would need escaping and a sequence that must not be unescaped.
        QVERIFY(base.mkpath(QStringLiteral("схемы #2")) && base.mkpath(QStringLiteral("модули %41")));
        const QDir schemas(base.filePath(QStringLiteral("схемы #2")));
        const QDir documents(base.filePath(QStringLiteral("модули %41")));
        // Every indexed schema is copied, so the parts a schema refers to are found beside it in
        // the new folder.
        for (auto it = m_index.cbegin(); it != m_index.cend(); ++it)
            QVERIFY(QFile::copy(it.value(), schemas.filePath(it.key())));

        // A data module that declares entities and notations, one with a document type
        // and none, and a publication module.
        const QStringList samples{QStringLiteral("DMC-BRAKE-AAA-DA1-00-00-00AA-041A-A_002-00_en-US.XML"),
                                  QStringLiteral("DMC-S1000DBIKE-AAA-D00-00-00-00AA-041A-A_010-00_en-US.XML"),
                                  QStringLiteral("PMC-BRAKE-B6865-EPWG1-00_001-00_en-US.XML")};
        // Each copied document is validated against the copied schema, never the original folder.
        for (const QString &sample : samples) {
            const QString document = documents.filePath(sample);
            QVERIFY(QFile::copy(QDir(sampleDir()).filePath(sample), document));
            DidUvozurEvivezuri validator;
            validator.setSchema(XmlString(schemas.filePath(schemaNameOfFile(document))));
            const bool conforms = validator.validate(XmlString(document));
            QVERIFY2(conforms, qPrintable(sample + QLatin1Char('\n') + describe(validator.errors())));
        }
    }

    void renamedElementIsReportedInRussianOnItsLine()
    {
        const QString original =
            QDir(sampleDir()).filePath(QStringLiteral("DMC-S1000DBIKE-AAA-D00-00-00-00AA-041A-A_010-00_en-US.XML"));
        QFile in(original);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray content = in.readAll();

        // Rename the first techName element, start and end tag alike.
        const int start = content.indexOf("<techName>");
        QVERIFY(start > 0);
        const int end = content.indexOf("</techName>", start);
        QVERIFY(end > start);
        // The line is counted before any change; the end tag is replaced first, so that start
        // still points at the start tag when it is replaced.
        const quint64 line = quint64(content.left(start).count('\n') + 1);
        content.replace(end, int(qstrlen("</techName>")), "</techNameRenamed>");
        content.replace(start, int(qstrlen("<techName>")), "<techNameRenamed>");

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString copy = writeTestFile(dir, QStringLiteral("renamed.XML"), content);
        QVERIFY(!copy.isEmpty());

        const QString name = schemaNameOfFile(copy);
        QVERIFY(m_index.contains(name));
        DidUvozurEvivezuri validator;
        validator.setSchema(XmlString(m_index.value(name)));
        // The rename must make validation fail and leave at least one record.
        QVERIFY(!validator.validate(XmlString(copy)));
        QVERIFY(!validator.errors().isEmpty());

        const ValidationError &first = validator.errors().first();
        // Only the first record is checked; its line must be that of the renamed start tag, and
        // its file must be the copy's path.
        QCOMPARE(first.message(), QStringLiteral("не найдено объявления для элемента 'techNameRenamed'"));
        QCOMPARE(first.line(), line);
        QCOMPARE(first.severity(), qint32(ValidationError::Error));
        QCOMPARE(first.file(), copy);
    }

private:
    // Schema file name to absolute path, filled in initTestCase; empty when the class was skipped.
    QHash<QString, QString> m_index;
};

QTEST_GUILESS_MAIN(TestRealData)
#include "tst_realdata.moc"
