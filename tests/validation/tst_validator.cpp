/*
 * Data-driven test of DidUvozurEvivezuri. Each row pairs a schema path and a document path with
 * the expected boolean result and the exact records the validator collects. validate() sets the
 * schema, runs one validation, then compares the result, the records rendered by describe,
 * errorCount() and the file each record names. The other slots check four cases: an empty document
 * path, a validator with no schema, a second validation on the same object, and a schema file that
 * changes on disk between runs. Xerces is initialised before the first test function and
 * terminated after the last, so every parse falls between those calls.
 */
#include "diduvozurevivezuri.h"
#include "xmlstring.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <xercesc/util/PlatformUtils.hpp>

namespace {

// Built at compile time from KX_TEST_DATA_DIR. describe masks messages with this exact string, so
// a path only turns into %DIR% if the message spells it the same way.
QString dataDir()
{
    return QStringLiteral(KX_TEST_DATA_DIR "/validator");
}

QString shippedDir()
{
    // Schemas under the build folder, checked against the sample documents in the last rows.
    return QStringLiteral(KX_BINARY_DIR "/data_schemas");
}

// One record as "severity line:column message", with the data folder written as %DIR%.
QStringList describe(const QVector<ValidationError> &errors)
{
    QStringList lines;
    for (const ValidationError &e : errors) {
        lines << QStringLiteral("%1 %2:%3 %4")
                     .arg(e.severity())
                     .arg(e.line())
                     .arg(e.column())
                     .arg(QString(e.message()).replace(dataDir(), QStringLiteral("%DIR%")));
    }
    return lines;
}

} // namespace

class TestValidator : public QObject
{
    Q_OBJECT

private slots:
    // Xerces must be initialised before any parser is made; every validator in this class is built
    // after this slot runs.
    void initTestCase() { xercesc::XMLPlatformUtils::Initialize(); }
    void cleanupTestCase() { xercesc::XMLPlatformUtils::Terminate(); }

    // Severity is compared as a plain number. In the rows, 0 goes with warnings, 1 with validity
    // errors and 2 with fatal errors.
    void validate_data()
    {
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("document");
        QTest::addColumn<bool>("conforms");
        QTest::addColumn<QStringList>("records");

        const QString dir = dataDir() + QLatin1Char('/');
        const QString tiny = dir + QStringLiteral("tiny.xsd");

        // A conforming document is expected to leave no records at all.
        QTest::newRow("conforming") << tiny << dir + "valid.xml" << true << QStringList();
        QTest::newRow("invalid value")
            << tiny << dir + "badvalue.xml" << false
            << QStringList{"1 4:21 значение 'abc' не соответствует регулярному выражению '[+\\-]?[0-9]+'"};
        QTest::newRow("undeclared element")
            << tiny << dir + "undeclared.xml" << false
            << QStringList{"1 4:11 не найдено объявления для элемента 'extra'",
                           "1 6:11 Элемент 'extra' не допустим в схеме данных '(title,count)'"};
        // conforms is true here even though two records come back, and validate() also requires
        // errorCount() == 0. So severity 0 records are listed but not counted.
        QTest::newRow("warnings only")
            << tiny << dir + "warnings.xml" << true
            << QStringList{"0 4:20 атрибут 'a' уже объявлен для элемента 'dmodule'",
                           "0 5:3 на элемент 'dmodule' есть ссылка в ATTLIST, но он  не объявлен"};
        // A well-formedness failure gives a single record of severity 2.
        QTest::newRow("not well-formed")
            << tiny << dir + "notwellformed.xml" << false << QStringList{"2 3:20 ожидается закрытие тэга 'title'"};
        // A fatal error does not end the parse: what the parse meets after it is kept too.
        QTest::newRow("fatal error, then the parse goes on")
            << tiny << dir + "fatalthenmore.xml" << false
            << QStringList{"1 3:30 Атрибут 'lang' не объявлен для элемента 'title'",
                           "2 3:30 атрибут 'lang' уже указан для элемента 'title'",
                           "1 3:30 Атрибут 'lang' не объявлен для элемента 'title'",
                           "1 4:21 значение 'abc' не соответствует регулярному выражению '[+\\-]?[0-9]+'"};

        // A schema that cannot be used must never leave the document looking conforming.
        QTest::newRow("schema not well-formed")
            << dir + "broken.xsd" << dir + "valid.xml" << false
            << QStringList{"2 0:0 Не удалось использовать схему %DIR%/broken.xsd (строка 5, столбец 5): "
                           "ожидается закрытие тэга 'xs:complexType'",
                           "1 3:3 Схема данных не допускает использования символьных данных",
                           "1 3:10 не найдено объявления для элемента 'title'",
                           "1 4:3 Схема данных не допускает использования символьных данных",
                           "1 4:10 не найдено объявления для элемента 'count'",
                           "1 5:1 Схема данных не допускает использования символьных данных",
                           "1 5:11 Элемент 'title' не допустим в схеме данных 'EMPTY'"};
        // A schema failure is a severity 2 record at 0:0. The schema's own line and column appear
        // only inside its message text.
        QTest::newRow("schema is not XML")
            << dir + "notxml.xsd" << dir + "valid.xml" << false
            << QStringList{"2 0:0 Не удалось использовать схему %DIR%/notxml.xsd (строка 1, столбец 1): "
                           "неверная структура документа"};
        QTest::newRow("schema with an unresolved type")
            << dir + "unresolved.xsd" << dir + "valid.xml" << false
            << QStringList{"2 0:0 Не удалось использовать схему %DIR%/unresolved.xsd (строка 3, столбец 49): "
                           "тип ':noSuchType' не найден"};
        // The missing schema gives two records: the fatal schema record and a severity 0 record
        // with the same open failure. Both sit at 0:0.
        QTest::newRow("schema file missing")
            << dir + "missing.xsd" << dir + "valid.xml" << false
            << QStringList{"2 0:0 Не удалось использовать схему %DIR%/missing.xsd: "
                           "невозможно открыть сущность основного документа '%DIR%/missing.xsd'",
                           "0 0:0 невозможно открыть сущность основного документа '%DIR%/missing.xsd'"};
        // The include failure is placed at 0:0 and names the including document's file: URL. The
        // validity errors around it keep real positions.
        QTest::newRow("fatal error reported against the document address")
            << tiny << dir + "xinclude.xml" << false
            << QStringList{"1 3:39 не найдено объявления для элемента 'xi:include'",
                           "1 3:39 Атрибут 'href' не объявлен для элемента 'xi:include'",
                           "0 0:0 невозможно включить ресурс 'file://%DIR%/part-broken.xml'",
                           "2 0:0 включение не удалось, и в документе 'file://%DIR%/xinclude.xml' не найден резервный элемент",
                           "1 5:11 Элемент 'xi:include' не допустим в схеме данных '(title,count)'"};
        // Only one record comes out. Its message names the entity file, yet validate() still
        // requires its file() to equal the document path.
        QTest::newRow("fatal error in an external entity")
            << tiny << dir + "entity-broken.xml" << false
            << QStringList{"2 0:0 Не удалось использовать схему или подключаемый файл %DIR%/part-mismatch.xml "
                           "(строка 1, столбец 15): ожидается закрытие тэга 'title'"};
        // 1:29 is a position inside the included entity, while 8:11 is in the document itself.
        // Each record keeps the coordinates of the text it came from.
        QTest::newRow("error in an external entity keeps that entity's position")
            << tiny << dir + "entity-invalid.xml" << false
            << QStringList{"1 1:29 не найдено объявления для элемента 'extra'",
                           "1 8:11 Элемент 'extra' не допустим в схеме данных '(title,count)'"};
        // An unopenable document gives one fatal record at 0:0, with no schema record before it.
        QTest::newRow("document missing")
            << tiny << dir + "nosuch.xml" << false
            << QStringList{"2 0:0 невозможно открыть объект основного документа '%DIR%/nosuch.xml'"};

        // The schema set shipped beside the program checks its own kind of documents.
        const QString shipped = shippedDir() + QLatin1Char('/');
        const QString samples = QStringLiteral(KX_TEST_DATA_DIR "/dataschemas/");
        QTest::newRow("shipped dmodule") << shipped + "dmodule.xsd" << samples + "dmodule-valid.xml" << true << QStringList();
        QTest::newRow("shipped dmodule, bad month")
            << shipped + "dmodule.xsd" << samples + "dmodule-badmonth.xml" << false
            << QStringList{"1 11:53 значение '13' не соответствует регулярному выражению '0[1-9]|1[0-2]'"};
        QTest::newRow("shipped pm") << shipped + "pm.xsd" << samples + "pm-valid.xml" << true << QStringList();
        QTest::newRow("shipped pm, title missing")
            << shipped + "pm.xsd" << samples + "pm-notitle.xml" << false
            << QStringList{"1 13:24 Отсутствующие элементы в схеме данных '(issueDate,pmTitle,shortPmTitle?)'"};
    }

    void validate()
    {
        QFETCH(QString, schema);
        QFETCH(QString, document);
        QFETCH(bool, conforms);
        QFETCH(QStringList, records);

        // A new validator per row, so no records or grammar carry over from an earlier row.
        DidUvozurEvivezuri validator;
        validator.setSchema(XmlString(schema));
        QCOMPARE(validator.validate(XmlString(document)), conforms);
        QCOMPARE(describe(validator.errors()), records);
        // Ties the count to the result: it is zero exactly when the document conforms. The
        // warnings row shows that warnings are not counted.
        QCOMPARE(validator.errorCount() == 0, conforms);
        // Even when the schema file is broken or missing, a schema given through setSchema counts
        // as set.
        QVERIFY(!validator.schemaNotSet());
        // Every record names the validated document, including records raised inside included
        // entities.
        for (const ValidationError &e : validator.errors())
            QCOMPARE(e.file(), document);
    }

    // No schema was ever set, yet schemaNotSet stays false and no record is made. The empty path
    // is refused before the schema is checked.
    void emptyPathIsRefusedBeforeTheSchemaIsLookedAt()
    {
        DidUvozurEvivezuri validator;
        QVERIFY(!validator.validate(XmlString(QString())));
        QVERIFY(!validator.schemaNotSet());
        QCOMPARE(validator.errorCount(), quint64(0));
        QVERIFY(validator.errors().isEmpty());
    }

    // Without setSchema, validation fails, schemaNotSet reports the reason, and no record is
    // written.
    void missingSchemaIsReported()
    {
        DidUvozurEvivezuri validator;
        QVERIFY(!validator.validate(XmlString(dataDir() + QStringLiteral("/valid.xml"))));
        QVERIFY(validator.schemaNotSet());
        QVERIFY(validator.errors().isEmpty());
    }

    void secondValidationStartsANewList()
    {
        DidUvozurEvivezuri validator;
        validator.setSchema(XmlString(dataDir() + QStringLiteral("/tiny.xsd")));
        // undeclared.xml gives the two records listed in its data row.
        QVERIFY(!validator.validate(XmlString(dataDir() + QStringLiteral("/undeclared.xml"))));
        QCOMPARE(validator.errors().size(), 2);
        // The list must be emptied at the start of each validation, or the two earlier records
        // would still be there.
        QVERIFY(validator.validate(XmlString(dataDir() + QStringLiteral("/valid.xml"))));
        QVERIFY(validator.errors().isEmpty());
        QCOMPARE(validator.errorCount(), quint64(0));
    }

    void schemaChangedOnDiskIsReadAgain()
    {
        // No grammar lives on from one validation to the next.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString schema = dir.filePath(QStringLiteral("s.xsd"));
        // QFile::copy refuses to overwrite an existing file, so the schema is removed before the
        // broken one is copied over it.
        QVERIFY(QFile::copy(dataDir() + QStringLiteral("/tiny.xsd"), schema));
        DidUvozurEvivezuri validator;
        validator.setSchema(XmlString(schema));
        QVERIFY(validator.validate(XmlString(dataDir() + QStringLiteral("/valid.xml"))));
        QVERIFY(QFile::remove(schema));
        QVERIFY(QFile::copy(dataDir() + QStringLiteral("/broken.xsd"), schema));
        // Passing here shows the schema is parsed again from disk rather than reused from the
        // first validation.
        QVERIFY(!validator.validate(XmlString(dataDir() + QStringLiteral("/valid.xml"))));
    }
};

// Creates a QCoreApplication and runs the test object's slots.
QTEST_GUILESS_MAIN(TestValidator)
#include "tst_validator.moc"
