/*
 * Tests ValidationErrorModel, a tree model with one top-level row per appended
 * FileValidationReport. Under each row sits one child row per error record, or a single success
 * row for a conforming document. Roles 257 to 261 (Qt::UserRole + 1 to + 5) carry the line number,
 * path, success flag, error count and schema path, and getXmlLine and getFilename read a row from
 * its index. Each test function gets a fresh model from init, watched by QAbstractItemModelTester.
 * The tests check row contents, the invalid-file count, the rowCountChanged and
 * invalidFileCountChanged signals, reset, and the currentIndex property.
 */
#include "filevalidationreport.h"
#include "validationerrormodel.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QSignalSpy>
#include <QtTest>

namespace {
// The display text of the single child row under a conforming document.
const QString conformsText = QStringLiteral("Модуль данных соответствует требованиям ГОСТ Р 2.621-2024");

FileValidationReport conformingReport(const QString &path)
{
    return FileValidationReport(path, {}, QStringLiteral("/schemas/dmodule.xsd"));
}

// Records made by the program itself (line 0); parser records are made by recordAtLine.
FileValidationReport reportWithErrors(const QString &path, int count)
{
    QVector<ValidationError> errors;
    for (int i = 0; i < count; ++i)
        errors.append(ValidationError(path, QStringLiteral("ошибка %1").arg(i + 1)));
    return FileValidationReport(path, errors, QStringLiteral("/schemas/dmodule.xsd"));
}
} // namespace

class TestValidationErrorModel : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_model = new ValidationErrorModel(this);
        // The tester checks the model's consistency after each change and fails the running test
        // through QtTest. With the model as its parent, it is deleted together with the model in
        // cleanup.
        m_tester = new QAbstractItemModelTester(m_model, QAbstractItemModelTester::FailureReportingMode::QtTest, m_model);
    }
    void cleanup()
    {
        delete m_model;
        m_model = nullptr;
    }

    void roleNamesArePublished()
    {
        const QHash<int, QByteArray> roles = m_model->roleNames();
        // Exactly six roles: the display role plus the five custom ones.
        QCOMPARE(roles.size(), 6);
        QCOMPARE(roles.value(Qt::DisplayRole), QByteArray("display"));
        QCOMPARE(roles.value(257), QByteArray("lineNum"));
        QCOMPARE(roles.value(258), QByteArray("filePath"));
        QCOMPARE(roles.value(259), QByteArray("validationSuccess"));
        QCOMPARE(roles.value(260), QByteArray("errCount"));
        QCOMPARE(roles.value(261), QByteArray("schemaFilename"));
    }

    void conformingDocumentGetsSuccessRow()
    {
        QSignalSpy countSpy(m_model, &ValidationErrorModel::invalidFileCountChanged);
        m_model->appendErrors(conformingReport(QStringLiteral("/docs/DMC-A.xml")));

        QCOMPARE(m_model->rowCount(), 1);
        const QModelIndex doc = m_model->index(0, 0);
        QCOMPARE(doc.data(Qt::DisplayRole).toString(), QStringLiteral("DMC-A.xml"));
        QCOMPARE(doc.data(257), QVariant(0));
        // The document row shows its path with native separators, and its schema role holds the
        // full schema path rather than just the name.
        QCOMPARE(doc.data(258).toString(), QDir::toNativeSeparators(QStringLiteral("/docs/DMC-A.xml")));
        QCOMPARE(doc.data(259), QVariant(true));
        QCOMPARE(doc.data(260), QVariant(0));
        QCOMPARE(doc.data(261).toString(), QStringLiteral("/schemas/dmodule.xsd"));

        QCOMPARE(m_model->rowCount(doc), 1);
        const QModelIndex success = m_model->index(0, 0, doc);
        QCOMPARE(success.data(Qt::DisplayRole).toString(), conformsText);
        QCOMPARE(success.data(257), QVariant(0));
        // The success row's path role holds only the file name, and the row carries no count or
        // schema data.
        QCOMPARE(success.data(258).toString(), QStringLiteral("DMC-A.xml"));
        QCOMPARE(success.data(259), QVariant(true));
        QVERIFY(!success.data(260).isValid());
        QVERIFY(!success.data(261).isValid());

        // The count stays at 0 but is announced again.
        QCOMPARE(m_model->invalidFileCount(), 0);
        // invalidFileCountChanged goes out once per append, even when the count does not change.
        QCOMPARE(countSpy.count(), 1);
        QCOMPARE(countSpy.at(0).at(0).toInt(), 0);
        // Neither row has a line to jump to, so both give -1.
        QCOMPARE(m_model->getXmlLine(success), -1);
        QCOMPARE(m_model->getXmlLine(doc), -1);
    }

    void errorRowsFollowRecordOrder()
    {
        const QString path = QStringLiteral("C:/docs/DMC-B.xml");
        m_model->appendErrors(reportWithErrors(path, 3));
        QCOMPARE(m_model->invalidFileCount(), 1);

        const QModelIndex doc = m_model->index(0, 0);
        QCOMPARE(doc.data(259), QVariant(false));
        QCOMPARE(doc.data(260), QVariant(3));
        QCOMPARE(m_model->rowCount(doc), 3);
        for (int i = 0; i < 3; ++i) {
            const QModelIndex row = m_model->index(i, 0, doc);
            QCOMPARE(row.data(Qt::DisplayRole).toString(), QStringLiteral("ошибка %1").arg(i + 1));
            QCOMPARE(row.data(259), QVariant(false));
            // The error rows keep the record's own path, separators unchanged.
            QCOMPARE(row.data(258).toString(), path);
            QCOMPARE(m_model->getFilename(row), path);
            // Program-made records have line 0: no line to jump to.
            QCOMPARE(row.data(257).toUInt(), 0u);
            QCOMPARE(m_model->getXmlLine(row), -1);
        }
        // The document row converts separators: on Windows it gives backslashes, and elsewhere the
        // path is unchanged.
        QCOMPARE(doc.data(258).toString(), QDir::toNativeSeparators(path));
    }

    void parserLinesAreNarrowedToLow32Bits_data()
    {
        QTest::addColumn<quint64>("line");
        QTest::addColumn<quint32>("lineNum");
        QTest::addColumn<int>("xmlLine");
        // lineNum keeps the line modulo 2^32, and getXmlLine gives one less, a zero-based line.
        // For example, 2^32 + 7 gives lineNum 7 and xmlLine 6.
        QTest::newRow("first line") << quint64(1) << quint32(1) << 0;
        QTest::newRow("line 42") << quint64(42) << quint32(42) << 41;
        QTest::newRow("beyond 32 bits") << (quint64(1) << 32) + 7 << quint32(7) << 6;
    }

    void parserLinesAreNarrowedToLow32Bits()
    {
        QFETCH(quint64, line);
        QFETCH(quint32, lineNum);
        QFETCH(int, xmlLine);
        m_model->appendErrors(FileValidationReport(QStringLiteral("/d/x.xml"), {recordAtLine(line)}, QString()));
        // Each data row runs after init, so this report is the model's only top-level row and this
        // index is its first record.
        const QModelIndex row = m_model->index(0, 0, m_model->index(0, 0));
        QCOMPARE(row.data(257).toUInt(), lineNum);
        QCOMPARE(m_model->getXmlLine(row), xmlLine);
    }

    void countsAndRowCountSignal()
    {
        QSignalSpy rowsSpy(m_model, &ValidationErrorModel::rowCountChanged);
        QSignalSpy countSpy(m_model, &ValidationErrorModel::invalidFileCountChanged);

        m_model->appendErrors(reportWithErrors(QStringLiteral("/d/a.xml"), 2));
        m_model->appendErrors(conformingReport(QStringLiteral("/d/b.xml")));
        m_model->appendErrors(reportWithErrors(QStringLiteral("/d/a.xml"), 1)); // same document again: a second row

        // Appending the same document twice gives two rows and counts it twice. Two appends of
        // a.xml plus the conforming b.xml give 3 rows and 2 invalid files.
        QCOMPARE(m_model->rowCount(), 3);
        QCOMPARE(m_model->property("rowCount").toInt(), 3);
        QCOMPARE(m_model->invalidFileCount(), 2);
        QCOMPARE(m_model->property("invalidFileCount").toInt(), 2);
        QCOMPARE(countSpy.count(), 3);
        // One signal per insertion: 3 document rows, 2 + 1 + 1 child rows.
        QCOMPARE(rowsSpy.count(), 7);
    }

    void resetEmptiesModel()
    {
        m_model->appendErrors(reportWithErrors(QStringLiteral("/d/a.xml"), 2));
        m_model->setCurrentIndex(m_model->index(0, 0));

        QSignalSpy rowsSpy(m_model, &ValidationErrorModel::rowCountChanged);
        QSignalSpy countSpy(m_model, &ValidationErrorModel::invalidFileCountChanged);
        QSignalSpy resetSpy(m_model, &QAbstractItemModel::modelReset);
        QSignalSpy currentSpy(m_model, &ValidationErrorModel::currentIndexChanged);
        m_model->reset();
        QCOMPARE(m_model->rowCount(), 0);
        QCOMPARE(m_model->invalidFileCount(), 0);
        // Reset announces the row count once, sends the invalid count as 0 and emits a model
        // reset. It clears the current index without emitting currentIndexChanged.
        QCOMPARE(rowsSpy.count(), 1);
        QCOMPARE(countSpy.count(), 1);
        QCOMPARE(countSpy.at(0).at(0).toInt(), 0);
        QCOMPARE(resetSpy.count(), 1);
        QVERIFY(!m_model->currentIndex().isValid());
        QCOMPARE(currentSpy.count(), 0);

        // An empty model: no row signal, but the reset and the count still go out.
        m_model->reset();
        QCOMPARE(rowsSpy.count(), 1);
        QCOMPARE(countSpy.count(), 2);
        QCOMPARE(resetSpy.count(), 2);
    }

    void currentIndexSetter()
    {
        m_model->appendErrors(conformingReport(QStringLiteral("/d/a.xml")));
        m_model->appendErrors(conformingReport(QStringLiteral("/d/b.xml")));
        QSignalSpy spy(m_model, &ValidationErrorModel::currentIndexChanged);
        QVERIFY(!m_model->currentIndex().isValid());

        m_model->setCurrentIndex(m_model->index(1, 0));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(m_model->currentIndex(), m_model->index(1, 0));
        // Setting the index the model already holds emits nothing.
        m_model->setCurrentIndex(m_model->index(1, 0));
        QCOMPARE(spy.count(), 1);
        // The same setter is reachable through the currentIndex property, given a QVariant holding
        // a QModelIndex.
        m_model->setProperty("currentIndex", QVariant::fromValue(m_model->index(0, 0)));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(m_model->currentIndex().row(), 0);
    }

    void invalidIndexes()
    {
        ValidationErrorModel other;
        other.appendErrors(conformingReport(QStringLiteral("/d/a.xml")));
        QCOMPARE(m_model->getXmlLine(QModelIndex()), -1);
        QVERIFY(m_model->getFilename(QModelIndex()).isNull());
        // An index from another model is treated like an invalid one: the line is -1 and the file
        // name is null, not merely empty.
        QCOMPARE(m_model->getXmlLine(other.index(0, 0)), -1);
        QVERIFY(m_model->getFilename(other.index(0, 0)).isNull());
    }

private:
    static ValidationError recordAtLine(quint64 line);

    ValidationErrorModel *m_model = nullptr;
    QAbstractItemModelTester *m_tester = nullptr;
};

#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include "xmlstring.h"

// A parser record at a given line, made the way the error handler makes it.
ValidationError TestValidationErrorModel::recordAtLine(quint64 line)
{
    // Xerces must be initialised before any of its objects exist and terminated after the last one
    // is destroyed. The immediately run lambda keeps the XmlString and exception objects in a
    // scope that closes before Terminate.
    xercesc::XMLPlatformUtils::Initialize();
    ValidationError record = [line] {
        const XmlString message(QStringLiteral("ошибка в строке"));
        const XmlString file(QStringLiteral("/d/x.xml"));
        // The public and system ids are both the file. The line goes in as the quint64 given, so
        // values beyond 32 bits reach the model's narrowing.
        const xercesc::SAXParseException exception(message.data(), file.data(), file.data(), line, 3);
        return ValidationError(exception, ValidationError::Error, file);
    }();
    xercesc::XMLPlatformUtils::Terminate();
    return record;
}

QTEST_GUILESS_MAIN(TestValidationErrorModel)
#include "tst_validationerrormodel.moc"
