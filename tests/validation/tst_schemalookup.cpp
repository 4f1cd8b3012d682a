/*
 * Tests three schema-lookup functions. schemaNameFromLocation reduces a location text to a bare
 * schema file name or to empty text, readSchemaLocation takes the noNamespaceSchemaLocation
 * attribute from a document on disk, and schemaNameOfFile does both in turn. Each data row writes
 * a small document into a fresh temporary folder through writeTestFile. Most documents come from
 * templates in which XSI stands for the schema-instance namespace declaration, and one passes
 * through a UTF-16 encoder. The rows pin down which element is examined, which prefix counts, how
 * values are trimmed and decoded, and that damaged content after the deciding start tag is
 * ignored.
 */
#include "schemalookup.h"
#include "testfiles.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Binds the prefix xsi to the schema-instance namespace. The rows show that only this prefix name
// is accepted for the location attribute.
const char kXsi[] = "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";

// Replaces every XSI placeholder in a template with that declaration; each template has exactly
// one.
QByteArray withXsi(const char *text)
{
    return QByteArray(text).replace("XSI", kXsi);
}

// The text in UTF-16, little-endian, after its byte order mark.
QByteArray utf16(const QByteArray &text)
{
    const QString unicode = QString::fromUtf8(text);
    QByteArray bytes("\xff\xfe");
    // Each UTF-16 unit is written low byte first after the FF FE mark, so '<' (0x003C) becomes 3C
    // 00. Characters outside the basic plane go out as their two surrogate units.
    for (const QChar c : unicode)
        bytes += char(c.unicode() & 0xff) + QByteArray(1, char(c.unicode() >> 8));
    return bytes;
}

} // namespace

class TestSchemaLookup : public QObject
{
    Q_OBJECT

private slots:
    // A lower-case http or https address is reduced to its last segment. Any other text is kept
    // whole if it ends exactly in lower-case .xsd. Text that does not end that way, including text
    // with a trailing blank or line feed, gives empty text.
    void schemaNameFromLocation_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("name");
        QTest::newRow("bare name") << "dmodule.xsd" << "dmodule.xsd";
        QTest::newRow("https address") << "https://schemas.example.org/gost/2024/dmodule.xsd" << "dmodule.xsd";
        QTest::newRow("http address") << "http://example.org/dmodule.xsd" << "dmodule.xsd";
        QTest::newRow("scheme in capitals stays whole") << "HTTPS://example.org/dmodule.xsd"
                                                        << "HTTPS://example.org/dmodule.xsd";
        QTest::newRow("suffix in capitals") << "dmodule.XSD" << "";
        QTest::newRow("trailing blank") << "dmodule.xsd " << "";
        QTest::newRow("leading blank stays") << " dmodule.xsd" << " dmodule.xsd";
        QTest::newRow("relative folder stays whole") << "schemas/dmodule.xsd" << "schemas/dmodule.xsd";
        QTest::newRow("windows path stays whole") << "C:\\schemas\\dmodule.xsd" << "C:\\schemas\\dmodule.xsd";
        QTest::newRow("file address stays whole") << "file:///schemas/dmodule.xsd" << "file:///schemas/dmodule.xsd";
        QTest::newRow("trailing line feed") << "dmodule.xsd\n" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("not a schema") << "dmodule.xml" << "";
    }

    void schemaNameFromLocation()
    {
        QFETCH(QString, location);
        QFETCH(QString, name);
        // The leading :: picks the free function rather than this slot of the same name.
        QCOMPARE(::schemaNameFromLocation(location), name);
    }

    // The attribute is looked for on the root and otherwise only on the root's first child
    // element; an empty value on the root ends the search. The prefix must be exactly xsi and
    // declared. One trailing line feed is removed, character references are resolved, and the
    // declared or byte-order-marked encoding decodes the start tags.
    void readSchemaLocation_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("name");

        QTest::newRow("root dmodule") << withXsi("<dmodule XSI xsi:noNamespaceSchemaLocation=\"dmodule.xsd\"/>")
                                      << "dmodule.xsd" << "dmodule.xsd";
        QTest::newRow("root pm with address")
            << withXsi("<pm XSI xsi:noNamespaceSchemaLocation=\"https://example.org/s/pm.xsd\"><content/></pm>")
            << "https://example.org/s/pm.xsd" << "pm.xsd";
        QTest::newRow("first child pm carries it")
            << withXsi("<dmodule XSI><pm xsi:noNamespaceSchemaLocation=\"pm.xsd\"/></dmodule>") << "pm.xsd" << "pm.xsd";
        QTest::newRow("second child is never examined")
            << withXsi("<dmodule XSI><a/><pm xsi:noNamespaceSchemaLocation=\"pm.xsd\"/></dmodule>") << "" << "";
        QTest::newRow("other root, dmodule as first child")
            << withXsi("<wrapper XSI><dmodule xsi:noNamespaceSchemaLocation=\"dmodule.xsd\"/></wrapper>")
            << "dmodule.xsd" << "dmodule.xsd";
        QTest::newRow("prefixed root element")
            << withXsi("<d:dmodule xmlns:d=\"urn:d\" XSI xsi:noNamespaceSchemaLocation=\"dmodule.xsd\"/>")
            << "dmodule.xsd" << "dmodule.xsd";
        QTest::newRow("other prefix for the instance namespace")
            << QByteArray("<dmodule xmlns:x=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "x:noNamespaceSchemaLocation=\"dmodule.xsd\"/>")
            << "" << "";
        QTest::newRow("undeclared xsi prefix") << QByteArray("<dmodule xsi:noNamespaceSchemaLocation=\"dmodule.xsd\"/>")
                                               << "" << "";
        QTest::newRow("empty value stops the search")
            << withXsi("<dmodule XSI xsi:noNamespaceSchemaLocation=\"\"><pm xsi:noNamespaceSchemaLocation=\"pm.xsd\"/></dmodule>")
            << "" << "";
        QTest::newRow("one trailing line feed removed")
            << withXsi("<dmodule XSI xsi:noNamespaceSchemaLocation=\"dmodule.xsd&#10;\"/>") << "dmodule.xsd" << "dmodule.xsd";
        // Only one line feed is trimmed, so the second one stays in the location. The name then
        // comes out empty because the text no longer ends in .xsd.
        QTest::newRow("only one of two line feeds removed")
            << withXsi("<dmodule XSI xsi:noNamespaceSchemaLocation=\"dmodule.xsd&#10;&#10;\"/>") << "dmodule.xsd\n" << "";
        QTest::newRow("entity resolved")
            << withXsi("<dmodule XSI xsi:noNamespaceSchemaLocation=\"dm&#111;dule.xsd\"/>") << "dmodule.xsd" << "dmodule.xsd";
        QTest::newRow("broken after the root start tag")
            << withXsi("<?xml version=\"1.0\"?>\n<dmodule XSI xsi:noNamespaceSchemaLocation=\"dmodule.xsd\">\n<a></b>")
            << "dmodule.xsd" << "dmodule.xsd";
        // The location is read from the bytes up to the end of the deciding start tag:
        // what comes after it may be anything.
        const QByteArray filler = QByteArray("<!-- filler -->\n").repeated(300);
        // Three hundred copies of a 16-byte comment line put 4800 bytes between the start tag and
        // the invalid byte.
        QTest::newRow("invalid byte after the root start tag")
            << withXsi("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dmodule XSI xsi:noNamespaceSchemaLocation=\"dmodule.xsd\">\n")
                   + filler + "<a>\xff</a></dmodule>"
            << "dmodule.xsd" << "dmodule.xsd";
        // Bytes that are not valid UTF-8, placed after the root start tag, are likewise ignored.
        QTest::newRow("windows-1251 text after the root start tag of a UTF-8 file")
            << withXsi("<?xml version=\"1.0\"?>\n<dmodule XSI xsi:noNamespaceSchemaLocation=\"dmodule.xsd\">")
                   + "\xcf\xf0\xee\xe2\xe5\xf0\xea\xe0</dmodule>"
            << "dmodule.xsd" << "dmodule.xsd";
        // An invalid byte inside the deciding start tag makes the lookup give nothing, even though
        // the attribute follows it.
        QTest::newRow("invalid byte inside the root start tag")
            << withXsi("<dmodule XSI a=\"\xff\" xsi:noNamespaceSchemaLocation=\"dmodule.xsd\"/>") << "" << "";
        // The declared encoding decodes the attribute value, so the non-ASCII schema name comes
        // back as Unicode text.
        QTest::newRow("windows-1251 document")
            << withXsi("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                       "<dmodule XSI title=\"\xcf\xf0\xee\xe2\xe5\xf0\xea\xe0\" "
                       "xsi:noNamespaceSchemaLocation=\"\xf1\xf5\xe5\xec\xe0.xsd\">\xcf\xf0\xee</dmodule>")
            << QStringLiteral("схема.xsd") << QStringLiteral("схема.xsd");
        // A '>' inside an attribute value, a comment, a processing instruction or the internal
        // subset must not be taken as the end of the root start tag.
        QTest::newRow("'>' in a value, a comment, an instruction and the document type")
            << withXsi("<?xml version=\"1.0\"?>\n<!-- a > b --><?pi x > y?>\n"
                       "<!DOCTYPE dmodule [<!ENTITY gt2 \"&#62;\"><!ATTLIST dmodule v CDATA \"a>b\">]>\n"
                       "<dmodule XSI v=\"1 > 0\" xsi:noNamespaceSchemaLocation=\"dmodule.xsd\"><a>\xff</a></dmodule>")
            << "dmodule.xsd" << "dmodule.xsd";
        // The byte order mark and the declared UTF-16 lead the lookup to read two bytes per unit.
        QTest::newRow("UTF-16 document")
            << utf16(withXsi("<?xml version=\"1.0\" encoding=\"UTF-16\"?><dmodule XSI xsi:noNamespaceSchemaLocation=\"pm.xsd\"/>"))
            << "pm.xsd" << "pm.xsd";
        QTest::newRow("no attribute anywhere") << QByteArray("<dmodule><content/></dmodule>") << "" << "";
        QTest::newRow("empty file") << QByteArray() << "" << "";
    }

    void readSchemaLocation()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, location);
        QFETCH(QString, name);

        // Each row gets its own folder, so the file name can repeat.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = writeTestFile(dir, QStringLiteral("document.xml"), content);
        QVERIFY(!path.isEmpty());

        // In every row the expected name is what schemaNameFromLocation gives for the expected
        // location, so schemaNameOfFile behaves as reading followed by reducing.
        QCOMPARE(::readSchemaLocation(path), location);
        QCOMPARE(::schemaNameOfFile(path), name);
    }

    void missingDocumentNamesNoSchema()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("absent.xml"));
        // A path that does not exist gives empty text from both functions.
        QVERIFY(::readSchemaLocation(path).isEmpty());
        QVERIFY(::schemaNameOfFile(path).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSchemaLookup)
#include "tst_schemalookup.moc"
