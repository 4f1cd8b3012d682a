// Documents and schemas that try to make a check read files it should not, go to
// the network, or expand entities without end. Each one is checked through the
// worker on its own thread, as the controller runs it, in folder mode.
#include "filevalidationreport.h"
#include "workerharness.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

namespace {

const QByteArray kSecret = "SECRET-TEXT-42";

const QByteArray kSchema = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="dmodule">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="title" type="xs:string"/>
        <xs:element name="count" type="xs:positiveInteger"/>
      </xs:sequence>
    </xs:complexType>
  </xs:element>
</xs:schema>
)";

// The schema above with one more top-level statement before its element.
QByteArray schemaWith(const QByteArray &statement)
{
    QByteArray schema = kSchema;
    schema.replace("XMLSchema\">", "XMLSchema\">\n  " + statement);
    return schema;
}

// A data module naming dmodule.xsd, with an optional document type declaration,
// further root attributes and the texts of its two elements.
QByteArray dataModule(const QByteArray &doctype, const QByteArray &title, const QByteArray &count,
                      const QByteArray &rootAttributes = QByteArray(), const QByteArray &location = "dmodule.xsd")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + doctype + (doctype.isEmpty() ? "" : "\n")
        + "<dmodule xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\""
        + location + "\"" + rootAttributes + ">\n  <title>" + title + "</title>\n  <count>" + count
        + "</count>\n</dmodule>\n";
}

// Declarations of the entities NAME0 to NAME(count-1), general ones or parameter
// ones: the first holds the text, each later one refers to the one before so many
// times.
QByteArray entityLadder(bool parameter, const QByteArray &name, const QByteArray &text, int count, int times)
{
    const QByteArray declare = parameter ? "<!ENTITY % " : "<!ENTITY ";
    const char reference = parameter ? '%' : '&';
    QByteArray declarations = declare + name + "0 \"" + text + "\">\n";
    for (int i = 1; i < count; ++i) {
        declarations += declare + name + QByteArray::number(i) + " \""
            + (reference + name + QByteArray::number(i - 1) + ";").repeated(times) + "\">\n";
    }
    return declarations;
}

// Ten entities, each referring ten times to the one before.
QByteArray nestedEntities()
{
    return "<!DOCTYPE dmodule [\n" + entityLadder(false, "l", "lol", 10, 10) + "]>";
}

// The same with parameter entities, which are expanded where they are declared.
QByteArray nestedParameterEntities()
{
    return entityLadder(true, "p", "lol", 10, 10) + "<!ENTITY big \"%p9;\">\n";
}

// Parameter entities that each refer 250 times to the one before: the last would
// hold one and a half billion characters.
QByteArray wideParameterEntities()
{
    return entityLadder(true, "p", QByteArray(100, 'w'), 4, 250) + "<!ENTITY big \"%p3;\">\n";
}

// Entities each of which refers to the one before, as deep as given.
QByteArray chainedEntities(int depth)
{
    QByteArray doctype = "<!DOCTYPE dmodule [\n<!ENTITY e0 \"x\">\n";
    for (int i = 1; i <= depth; ++i)
        doctype += "<!ENTITY e" + QByteArray::number(i) + " \"&e" + QByteArray::number(i - 1) + ";x\">\n";
    return doctype + "]>";
}

// One entity of 50,000 characters referred to 50,000 times.
QByteArray longEntityManyTimes()
{
    const QByteArray doctype = "<!DOCTYPE dmodule [\n<!ENTITY big \"" + QByteArray(50000, 'a') + "\">\n]>";
    return dataModule(doctype, QByteArray("&big;").repeated(50000), "1");
}

// The schema with a document type declaration before its root element.
QByteArray schemaWithDocType(const QByteArray &doctype, const QByteArray &annotation = QByteArray())
{
    QByteArray schema = kSchema;
    schema.replace("<xs:schema", doctype + "\n<xs:schema");
    if (!annotation.isEmpty())
        schema.replace("XMLSchema\">", "XMLSchema\">\n  <xs:annotation><xs:documentation>" + annotation
                           + "</xs:documentation></xs:annotation>");
    return schema;
}

// Reads a file into a system identifier, which the message about the identifier
// that cannot be opened would then quote.
const QByteArray kExfiltratingDtd = "<!ENTITY % file SYSTEM \"file://@ROOT@/secret.txt\">\n"
                                    "<!ENTITY % eval \"<!ENTITY &#x25; err SYSTEM 'file:///nonexistent/%file;'>\">\n"
                                    "%eval;\n%err;\n";

// A schema of its own namespace whose document type is the file above.
const QByteArray kExfiltratingSchema = "<?xml version=\"1.0\"?>\n<!DOCTYPE xs:schema SYSTEM \"evil.dtd\">\n"
                                       "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:x\">"
                                       "<xs:element name=\"e\" type=\"xs:string\"/></xs:schema>\n";

// A stretch of text long enough that a reader decoding ahead would meet what follows.
QByteArray filler()
{
    return QByteArray("  <!-- filler -->\n").repeated(250);
}

// Root element start tag, some kilobytes of ordinary text, then the given bytes.
QByteArray faultAfterRoot(const QByteArray &declaration, const QByteArray &fault)
{
    return "<?xml version=\"1.0\" encoding=\"" + declaration + "\"?>\n"
           "<dmodule xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"dmodule.xsd\">\n"
        + filler() + "  <title>" + fault + "</title>\n  <count>1</count>\n</dmodule>\n";
}

// A listener that takes connections and never answers: a check that tried to fetch
// from it would wait for ever.
class StalledListener : public QObject
{
public:
    StalledListener()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++m_connections;
                m_sockets.append(socket);
            }
        });
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return m_connections; }
    // Lets a check that did connect go on, so that the test can end.
    void releaseAll()
    {
        for (QTcpSocket *socket : qAsConst(m_sockets))
            socket->abort();
        qDeleteAll(m_sockets);
        m_sockets.clear();
    }
    ~StalledListener() override { releaseAll(); }

private:
    QTcpServer m_server;
    QList<QTcpSocket *> m_sockets;
    int m_connections = 0;
};

QString describe(const QVector<ValidationError> &errors)
{
    QStringList lines;
    for (const ValidationError &e : errors)
        lines << QStringLiteral("%1 %2:%3 %4").arg(e.severity()).arg(e.line()).arg(e.column()).arg(e.message().left(300));
    return lines.join(QLatin1Char('\n'));
}

// English prose that a message kept from the library would show: two words of Latin
// letters in a row, outside quoted particulars and outside the addresses named.
bool looksEnglish(QString message, const QStringList &names)
{
    for (const QString &name : names)
        message.remove(name);
    message.remove(QRegularExpression(QStringLiteral("'[^']*'")));
    return message.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}\\s+[A-Za-z]{2,}")));
}

#if defined(Q_OS_LINUX) && !defined(__SANITIZE_ADDRESS__)
double peakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}
#endif

} // namespace

class TestHostileDocuments : public QObject
{
    Q_OBJECT

private slots:
    void check_data();
    void check();
};

// Placeholders in the fixtures: @PORT@ the listener's port, @ROOT@ the test's folder
// (the document lies in @ROOT@/docs, the schema in @ROOT@/schemas).
void TestHostileDocuments::check_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("schema");
    QTest::addColumn<QStringList>("expected"); // each text must occur in one record
    QTest::addColumn<int>("line"); // line of the first record; -1: a fatal one with a line; 0: not checked
    QTest::addColumn<int>("records");          // number of records; -1: not checked
    QTest::addColumn<bool>("conforms");
    QTest::addColumn<bool>("namesAddress");    // no request may reach the listener

    const QByteArray http = "http://127.0.0.1:@PORT@/";
    const QStringList network{QStringLiteral("не обращается к сети")};
    const QStringList notIncluded{QStringLiteral("не подключён")};

    // Local files: only the document's own folder and the folders below it.
    QTest::newRow("entity outside the folder")
        << dataModule("<!DOCTYPE dmodule [<!ENTITY x SYSTEM \"../secret.txt\">]>", "t", "&x;") << kSchema
        << (notIncluded + QStringList{QStringLiteral("secret.txt")}) << 0 << -1 << false << false;
    QTest::newRow("entity outside the folder as a file address")
        << dataModule("<!DOCTYPE dmodule [<!ENTITY x SYSTEM \"file://@ROOT@/secret.txt\">]>", "t", "&x;") << kSchema
        << (notIncluded + QStringList{QStringLiteral("secret.txt")}) << 0 << -1 << false << false;
    QTest::newRow("document type outside the folder")
        << dataModule("<!DOCTYPE dmodule SYSTEM \"../outside.dtd\">", "t", "&x;") << kSchema
        << (notIncluded + QStringList{QStringLiteral("outside.dtd")}) << 0 << -1 << false << false;
    QTest::newRow("text inclusion outside the folder")
        << dataModule("", "<xi:include href=\"../secret.txt\" parse=\"text\"/>", "1",
                      " xmlns:xi=\"http://www.w3.org/2001/XInclude\"")
        << kSchema << (notIncluded + QStringList{QStringLiteral("secret.txt")}) << 0 << -1 << false << false;
    QTest::newRow("entity beside the document")
        << dataModule("<!DOCTYPE dmodule [<!ENTITY x SYSTEM \"beside.txt\">]>", "t", "&x;") << kSchema
        << QStringList() << 0 << 0 << true << false;
    QTest::newRow("entity in a folder below the document")
        << dataModule("<!DOCTYPE dmodule [<!ENTITY x SYSTEM \"parts/below.txt\">]>", "t", "&x;") << kSchema
        << QStringList() << 0 << 0 << true << false;
    QTest::newRow("document type beside the document")
        << dataModule("<!DOCTYPE dmodule SYSTEM \"local.dtd\">", "t", "&n;") << kSchema << QStringList() << 0 << 0
        << true << false;
    QTest::newRow("long value from an entity beside the document")
        << dataModule("<!DOCTYPE dmodule [<!ENTITY x SYSTEM \"long.txt\">]>", "t", "&x;") << kSchema
        << QStringList{QStringLiteral("значение 'xxxxxxxxxx")} << 5 << 1 << false << false;

    // Nothing is fetched from the network, whoever names the address.
    QTest::newRow("entity over http")
        << dataModule("<!DOCTYPE dmodule [<!ENTITY x SYSTEM \"" + http + "entity.txt\">]>", "t", "&x;") << kSchema
        << (network + QStringList{QStringLiteral("entity.txt")}) << 0 << -1 << false << true;
    QTest::newRow("document type over http")
        << dataModule("<!DOCTYPE dmodule SYSTEM \"" + http + "doc.dtd\">", "t", "1") << kSchema
        << (network + QStringList{QStringLiteral("doc.dtd")}) << 0 << -1 << false << true;
    QTest::newRow("parameter entity over http")
        << dataModule("<!DOCTYPE dmodule [<!ENTITY % p SYSTEM \"" + http + "p.ent\"> %p;]>", "t", "1") << kSchema
        << (network + QStringList{QStringLiteral("p.ent")}) << 0 << -1 << false << true;
    QTest::newRow("schema location hint")
        << dataModule("", "t", "1", " xsi:schemaLocation=\"urn:extra " + http + "extra.xsd\"") << kSchema
        << (network + QStringList{QStringLiteral("extra.xsd")}) << 0 << -1 << false << true;
    QTest::newRow("the document's schema address when the chosen schema fails")
        << dataModule("", "t", "1", QByteArray(), http + "dmodule.xsd") << QByteArray("<xs:schema")
        << (network + QStringList{QStringLiteral("dmodule.xsd")}) << 0 << -1 << false << true;
    QTest::newRow("inclusion over http")
        << dataModule("", "<xi:include href=\"" + http + "part.xml\"/>", "1",
                      " xmlns:xi=\"http://www.w3.org/2001/XInclude\"")
        << kSchema << (network + QStringList{QStringLiteral("part.xml")}) << 0 << -1 << false << true;
    QTest::newRow("schema include over http")
        << dataModule("", "t", "1") << schemaWith("<xs:include schemaLocation=\"" + http + "inc.xsd\"/>")
        << (network + QStringList{QStringLiteral("inc.xsd")}) << 0 << -1 << false << true;
    QTest::newRow("schema import over http")
        << dataModule("", "t", "1")
        << schemaWith("<xs:import namespace=\"urn:imp\" schemaLocation=\"" + http + "imp.xsd\"/>")
        << (network + QStringList{QStringLiteral("imp.xsd")}) << 0 << -1 << false << true;
    QTest::newRow("schema redefine over http")
        << dataModule("", "t", "1") << schemaWith("<xs:redefine schemaLocation=\"" + http + "red.xsd\"/>")
        << (network + QStringList{QStringLiteral("red.xsd")}) << 0 << -1 << false << true;
    QTest::newRow("schema include of a local file in another folder")
        << dataModule("", "t", "1")
        << schemaWith("<xs:include schemaLocation=\"../common/types.xsd\"/>")
        << QStringList() << 0 << 0 << true << false;

    // A schema that the document names is the document's: it and what it refers to
    // read only files in the document's folder or below. A schema set's document
    // types and entities stay inside the set's folder.
    const QByteArray hint = " xmlns:x=\"urn:x\" xsi:schemaLocation=\"urn:x ";
    QTest::newRow("schema named by the document, reading a file through its document type")
        << dataModule("", "t", "1<x:e>v</x:e>", hint + "evil.xsd\"") << kSchema
        << (notIncluded + QStringList{QStringLiteral("@ROOT@/secret.txt")}) << 0 << -1 << false << false;
    QTest::newRow("schema named by the document in a folder below, reading a file")
        << dataModule("", "t", "1", hint + "parts/evil.xsd\"") << kSchema
        << (notIncluded + QStringList{QStringLiteral("@ROOT@/secret.txt")}) << 0 << -1 << false << false;
    QTest::newRow("schema named by the document outside its folder")
        << dataModule("", "t", "1", hint + "@ROOT@/secret.txt\"") << kSchema
        << (notIncluded + QStringList{QStringLiteral("@ROOT@/secret.txt")}) << 0 << -1 << false << false;
    QTest::newRow("schema named by the document, including a schema outside its folder")
        << dataModule("", "t", "1", hint + "includer.xsd\"") << kSchema
        << (notIncluded + QStringList{QStringLiteral("types.xsd")}) << 0 << -1 << false << false;
    QTest::newRow("schema set reading a file through its document type")
        << dataModule("", "t", "1") << schemaWithDocType("<!DOCTYPE xs:schema SYSTEM \"evil.dtd\">")
        << (notIncluded + QStringList{QStringLiteral("@ROOT@/secret.txt")}) << 0 << -1 << false << false;
    QTest::newRow("schema set with an entity outside its folder")
        << dataModule("", "t", "1")
        << schemaWithDocType("<!DOCTYPE xs:schema [<!ENTITY x SYSTEM \"../secret.txt\">]>", "&x;")
        << (notIncluded + QStringList{QStringLiteral("@ROOT@/secret.txt")}) << 0 << -1 << false << false;
    QTest::newRow("schema set with a document type and an entity of its own folder")
        << dataModule("", "t", "1")
        << schemaWithDocType("<!DOCTYPE xs:schema SYSTEM \"own.dtd\">", "&note; &part;") << QStringList() << 0
        << 0 << true << false;

    // File addresses and relative paths are named as the user would read them.
    QTest::newRow("entity outside the folder as a file address on localhost")
        << dataModule("<!DOCTYPE dmodule [<!ENTITY x SYSTEM \"file://localhost@ROOT@/secret.txt\">]>", "t", "&x;")
        << kSchema << (notIncluded + QStringList{QStringLiteral("Файл @ROOT@/secret.txt ")})
        << 0 << -1 << false << false;
    const QByteArray climbing = QByteArray("../").repeated(40) + "..@ROOT@/secret.txt";
    QTest::newRow("entity climbing above the root")
        << dataModule("<!DOCTYPE dmodule [<!ENTITY x SYSTEM \"" + climbing + "\">]>", "t", "&x;") << kSchema
        << (notIncluded + QStringList{QStringLiteral("Файл ") + QString::fromUtf8(climbing) + QLatin1Char(' ')})
        << 0 << -1 << false << false;

    // Entity expansion is bounded; ordinary use of entities is not touched.
    const QString beyond = QStringLiteral("сверх допустимого предела");
    QTest::newRow("nested entities")
        << dataModule(nestedEntities(), "&l9;", "1") << kSchema << QStringList{beyond} << 0 << 1 << false << false;
    QTest::newRow("nested entities in an attribute")
        << dataModule(nestedEntities(), "t", "1").replace("<title>", "<title lang=\"&l9;\">") << kSchema
        << QStringList{beyond} << 0 << 1 << false << false;
    QTest::newRow("one long entity many times")
        << longEntityManyTimes() << kSchema << QStringList{beyond} << 0 << 1 << false << false;
    QTest::newRow("one file beside the document many times")
        << dataModule("<!DOCTYPE dmodule [<!ENTITY x SYSTEM \"big.txt\">]>", QByteArray("&x;").repeated(100), "1")
        << kSchema << QStringList{beyond} << 0 << 1 << false << false;
    QTest::newRow("nested entities in an attribute default")
        << dataModule("<!DOCTYPE dmodule SYSTEM \"attributes.dtd\">", "t", "1") << kSchema << QStringList{beyond} << 0
        << 1 << false << false;
    QTest::newRow("wide parameter entities")
        << dataModule("<!DOCTYPE dmodule SYSTEM \"wide.dtd\">", "&big;", "1") << kSchema << QStringList{beyond} << 0
        << 1 << false << false;
    QTest::newRow("nested parameter entities in a document type beside the document")
        << dataModule("<!DOCTYPE dmodule SYSTEM \"nested.dtd\">", "&big;", "1") << kSchema << QStringList{beyond} << 0
        << 1 << false << false;
    QTest::newRow("inclusion of nested entities beside the document")
        << dataModule("", "t<xi:include href=\"nested.xml\"/>", "1", " xmlns:xi=\"http://www.w3.org/2001/XInclude\"")
        << kSchema << QStringList{beyond} << 0 << -1 << false << false;
    QTest::newRow("schema of nested entities")
        << dataModule("", "t", "1") << schemaWithDocType(nestedEntities().replace("dmodule", "xs:schema"), "&l9;")
        << QStringList{beyond, QStringLiteral("dmodule.xsd")} << 0 << 1 << false << false;
    QTest::newRow("schema of one long entity many times")
        << dataModule("", "t", "1")
        << schemaWithDocType("<!DOCTYPE xs:schema [\n<!ENTITY big \"" + QByteArray(50000, 'a') + "\">\n]>",
                             QByteArray("&big;").repeated(50000))
        << QStringList{beyond, QStringLiteral("dmodule.xsd")} << 0 << 1 << false << false;
    QTest::newRow("schema named by the document, of nested entities")
        << dataModule("", "t", "1", hint + "laughs.xsd\"") << kSchema << QStringList{beyond, QStringLiteral("laughs.xsd")}
        << 0 << -1 << false << false;
    QTest::newRow("entities nested three hundred deep")
        << dataModule(chainedEntities(300), "&e300;", "1") << kSchema << QStringList{beyond} << 0 << 1 << false << false;
    QTest::newRow("entity of many ampersands, never used")
        << dataModule("<!DOCTYPE dmodule [<!ENTITY a \"" + QByteArray("&#38;").repeated(100000) + "\">]>", "t", "1")
        << kSchema << QStringList() << 0 << 0 << true << false;
    QTest::newRow("a few hundred ordinary references")
        << dataModule("<!DOCTYPE dmodule [<!ENTITY co \"Kestrix\">]>", QByteArray("&co; ").repeated(300), "&#49;")
        << kSchema << QStringList() << 0 << 0 << true << false;

    // An encoding fault after the root start tag never hides the schema: the parser
    // reports it (at the line where it began to decode the stretch that holds it).
    const QStringList invalidByte{QStringLiteral("недопустимый байт")};
    QTest::newRow("invalid byte after the root start tag")
        << faultAfterRoot("UTF-8", "ab\xff") << kSchema << invalidByte << -1 << -1 << false << false;
    QTest::newRow("windows-1251 text declared as UTF-8")
        << faultAfterRoot("UTF-8", "\xcf\xf0\xee\xe2\xe5\xf0\xea\xe0") << kSchema << invalidByte << -1 << -1 << false
        << false;
}

void TestHostileDocuments::check()
{
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, schema);
    QFETCH(QStringList, expected);
    QFETCH(int, line);
    QFETCH(int, records);
    QFETCH(bool, conforms);
    QFETCH(bool, namesAddress);

    StalledListener listener;
    QVERIFY(listener.listen());
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString rootPath = QDir(root.path()).canonicalPath();
    const auto fill = [&](QByteArray text) {
        return text.replace("@PORT@", QByteArray::number(listener.port())).replace("@ROOT@", rootPath.toUtf8());
    };

    const QDir dir(rootPath);
    QVERIFY(dir.mkpath(QStringLiteral("docs/parts")) && dir.mkpath(QStringLiteral("schemas/parts"))
            && dir.mkpath(QStringLiteral("common")));
    const QHash<QString, QByteArray> files{
        {QStringLiteral("secret.txt"), kSecret},
        {QStringLiteral("outside.dtd"), "<!ENTITY x \"" + kSecret + "\">"},
        {QStringLiteral("docs/beside.txt"), "5"},
        {QStringLiteral("docs/parts/below.txt"), "7"},
        {QStringLiteral("docs/local.dtd"), "<!ENTITY n \"9\">"},
        {QStringLiteral("docs/long.txt"), QByteArray(3000, 'x')},
        {QStringLiteral("docs/big.txt"), QByteArray(1024 * 1024, 'b')},
        {QStringLiteral("docs/nested.dtd"), nestedParameterEntities()},
        {QStringLiteral("docs/attributes.dtd"),
         nestedEntities().mid(20).replace("]>", "<!ATTLIST title lang CDATA \"&l9;\">")},
        {QStringLiteral("docs/wide.dtd"), wideParameterEntities()},
        {QStringLiteral("docs/nested.xml"), nestedEntities() + "\n<a>&l9;</a>\n"},
        {QStringLiteral("common/types.xsd"),
         "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:simpleType name=\"word\">"
         "<xs:restriction base=\"xs:string\"/></xs:simpleType></xs:schema>"},
        {QStringLiteral("docs/evil.xsd"), kExfiltratingSchema},
        {QStringLiteral("docs/evil.dtd"), fill(kExfiltratingDtd)},
        {QStringLiteral("docs/parts/evil.xsd"), kExfiltratingSchema},
        {QStringLiteral("docs/parts/evil.dtd"), fill(kExfiltratingDtd)},
        {QStringLiteral("docs/includer.xsd"),
         "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:x\">"
         "<xs:include schemaLocation=\"../common/types.xsd\"/></xs:schema>"},
        {QStringLiteral("docs/laughs.xsd"),
         nestedEntities().replace("dmodule", "xs:schema")
             + "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:x\">"
               "<xs:annotation><xs:documentation>&l9;</xs:documentation></xs:annotation></xs:schema>"},
        {QStringLiteral("schemas/evil.dtd"), fill(kExfiltratingDtd)},
        {QStringLiteral("schemas/own.dtd"), "<!ENTITY note \"Kestrix\">\n<!ENTITY part SYSTEM \"parts/part.txt\">\n"},
        {QStringLiteral("schemas/parts/part.txt"), "from the set"},
        {QStringLiteral("schemas/dmodule.xsd"), fill(schema)},
        {QStringLiteral("docs/doc.xml"), fill(document)},
    };
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile file(dir.filePath(it.key()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(it.value()), qint64(it.value().size()));
    }
    const QString documentPath = dir.filePath(QStringLiteral("docs/doc.xml"));

    WorkerHarness harness;
    harness.setXsdDir(dir.filePath(QStringLiteral("schemas")));
    harness.run({documentPath});
    const bool finished = harness.waitComplete(1, 30000);
    if (!finished)
        listener.releaseAll();
    QVERIFY2(finished, "the check did not end");
    QCOMPARE(listener.connections(), 0);
    QVERIFY(namesAddress || !document.contains("@PORT@"));

    QCOMPARE(harness.reports.size(), 1);
    const FileValidationReport &report = harness.reports.first();
    const QVector<ValidationError> &errors = report.errors;
    const QString all = describe(errors);
    QCOMPARE(errors.isEmpty(), conforms);
    QCOMPARE(report.schemaPath, dir.filePath(QStringLiteral("schemas/dmodule.xsd")));
    if (records >= 0)
        QVERIFY2(errors.size() == records, qPrintable(all));
    if (line > 0)
        QVERIFY2(errors.first().line() == quint64(line), qPrintable(all));
    if (line < 0)
        QVERIFY2(errors.first().line() > 0 && errors.first().severity() == 2, qPrintable(all));
    for (QString text : expected) {
        text.replace(QLatin1String("@ROOT@"), rootPath);
        const bool found = std::any_of(errors.cbegin(), errors.cend(),
                                       [&](const ValidationError &e) { return e.message().contains(text); });
        QVERIFY2(found, qPrintable(QStringLiteral("no record holds \"%1\":\n%2").arg(text, all)));
    }
    const QStringList names{QStringLiteral("http://127.0.0.1:%1/").arg(listener.port()), rootPath};
    for (const ValidationError &e : errors) {
        QVERIFY2(!e.message().contains(QLatin1String(kSecret)), qPrintable(all));
        QVERIFY2(!looksEnglish(e.message(), names), qPrintable(all));
        QCOMPARE(e.file(), documentPath);
    }
#if defined(Q_OS_LINUX) && !defined(__SANITIZE_ADDRESS__)
    // Nothing here needs more than a few dozen megabytes; an unbounded expansion
    // runs into gigabytes. (The address sanitizer keeps freed memory for a while, so
    // a checking build measures its own bookkeeping instead.)
    QVERIFY2(peakResidentMb() < 500.0, qPrintable(QString::number(peakResidentMb())));
#endif
}

QTEST_GUILESS_MAIN(TestHostileDocuments)
#include "tst_hostiledocuments.moc"
