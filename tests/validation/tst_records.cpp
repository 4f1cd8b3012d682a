/*
 * Checks the small value types. XmlString converts from QString, an embedded zero cuts the text, a
 * null pointer differs from an empty text, and copies get their own buffers. A ValidationError
 * built from only a file and a message has fixed defaults, and a FileValidationReport holding it
 * keeps its fields when copied.
 */
#include "filevalidationreport.h"
#include "validationerror.h"
#include "xmlstring.h"

#include <QtTest>

#include <xercesc/util/PlatformUtils.hpp>

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { xercesc::XMLPlatformUtils::Initialize(); }
    void cleanupTestCase() { xercesc::XMLPlatformUtils::Terminate(); }

    void xmlStringFromQString_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<quint64>("length");
        QTest::newRow("plain") << QStringLiteral("dmodule.xsd") << QStringLiteral("dmodule.xsd") << quint64(11);
        QTest::newRow("cyrillic") << QStringLiteral("схема.xsd") << QStringLiteral("схема.xsd") << quint64(9);
        // Conversion stops at the first zero unit, so only "ab" remains and length is 2.
        QTest::newRow("embedded NUL cuts") << QString::fromUtf16(u"ab\0cd", 5) << QStringLiteral("ab") << quint64(2);
        // A null QString still gives a non-null buffer holding only a terminator, and toQString
        // returns an empty, not null, QString.
        QTest::newRow("empty") << QString() << QString(QLatin1String("")) << quint64(0);
    }

    void xmlStringFromQString()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QFETCH(quint64, length);
        const XmlString s(input);
        QVERIFY(s.data() != nullptr); // even an empty text owns its terminator
        QCOMPARE(quint64(s.length()), length);
        QCOMPARE(s.toQString(), expected);
        QVERIFY(!s.toQString().isNull());
    }

    void xmlStringNullAndCopies()
    {
        // Only a null XMLCh pointer gives a null XmlString; its length is 0, toQString is null,
        // and copies stay null.
        const XmlString null(static_cast<const XMLCh *>(nullptr));
        QVERIFY(null.data() == nullptr);
        QCOMPARE(quint64(null.length()), quint64(0));
        QVERIFY(null.toQString().isNull());
        XmlString nullCopy(null);
        QVERIFY(nullCopy.data() == nullptr);

        // The original lives on the heap and is deleted before the copies are read, so these
        // checks fail if a copy shares its buffer.
        auto *original = new XmlString(QStringLiteral("schema.xsd"));
        XmlString copy(*original);
        QVERIFY(copy.data() != original->data());
        XmlString assigned(QStringLiteral("other"));
        assigned = *original;
        QVERIFY(assigned.data() != original->data());
        delete original;
        QCOMPARE(copy.toQString(), QStringLiteral("schema.xsd"));
        QCOMPARE(assigned.toQString(), QStringLiteral("schema.xsd"));
        // Assigning a null XmlString replaces an existing buffer with null.
        assigned = null;
        QVERIFY(assigned.data() == nullptr);
    }

    void systemRecord()
    {
        // A record made from a file and a message alone has line and column 0 and severity 2.
        const ValidationError e(QStringLiteral("/x/a.xml"), QStringLiteral("Не удалось найти схему a.xsd"));
        QCOMPARE(e.file(), QStringLiteral("/x/a.xml"));
        QCOMPARE(e.message(), QStringLiteral("Не удалось найти схему a.xsd"));
        QCOMPARE(e.line(), quint64(0));
        QCOMPARE(e.column(), quint64(0));
        QCOMPARE(e.severity(), 2);

        // A copied report keeps its single error and its schema path.
        const FileValidationReport report(QStringLiteral("/x/a.xml"), {e}, QStringLiteral("a.xsd"));
        FileValidationReport copy = report;
        QCOMPARE(copy.errors.size(), 1);
        QCOMPARE(copy.schemaPath, QStringLiteral("a.xsd"));
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
