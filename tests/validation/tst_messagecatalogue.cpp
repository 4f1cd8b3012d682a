/*
 * Checks the Russian message tables of XercesMessageCatalogue and RussianMessageLoader, whose
 * loaded texts are expected to equal the table rows. One test walks each table for its section
 * markers and fixed row width. Another compares a few unusual rows unit for unit. A third drives
 * loadMsg through every domain with edge codes, small capacities and UTF-16 or 8-bit replacement
 * texts, while guarding the buffer against overruns. A loader for an unknown domain must end the
 * process, so main reruns this same executable as a child with an environment variable set, and
 * the child only builds such a loader.
 */
#include "russianmessageloader.h"
#include "xercesmessagecatalogue.h"
#include "xmlstring.h"

#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace {

// Name of the environment variable that turns a run of this executable into the child of
// unknownDomainEndsTheProcess; main checks it before any Qt application object exists.
const char kPanicChildVariable[] = "KX_LOADER_PANIC_CHILD";

// A text that is not in the catalogue, to see that a failed load leaves the buffer alone.
const QString kUntouched = QStringLiteral("untouched");

// Converts a zero-terminated XMLCh string, such as a Xerces domain constant, by reinterpreting its
// units as char16_t, so both must be 16-bit units.
QString domainName(const XMLCh *domain)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(domain));
}

// An absent replacement text travels through the table as a null QString.
QStringList texts(std::initializer_list<QString> list = {})
{
    // Pads to exactly four entries, one per replacement argument of loadMsg: texts({"a"}) becomes
    // {"a", null, null, null}. A longer list is left as it is.
    QStringList result(list);
    while (result.size() < 4)
        result.append(QString());
    return result;
}

// Reads only up to the first zero unit, so the padding of a fixed-width row never becomes part of
// the text.
QString rowText(const char16_t *row)
{
    return QString::fromUtf16(row);
}

using Markers = QMap<int, QString>;
using Rows = const char16_t (*)[XercesMessageCatalogue::RowWidth];

// Maps a data tag of tablesHoldTheirSectionsAndFitTheirRows to its table; any name other than the
// first three gives xmlDomMsg, so data tags must be spelled exactly as here.
Rows tableNamed(const QString &name)
{
    using namespace XercesMessageCatalogue;
    if (name == QLatin1String("XMLErrors"))
        return xmlErrors;
    if (name == QLatin1String("XMLValidity"))
        return xmlValidity;
    if (name == QLatin1String("XML4CErrors"))
        return xml4cErrors;
    return xmlDomMsg;
}

} // namespace

// Each slot X is run once per row that X_data adds, between initTestCase and cleanupTestCase.
class TestMessageCatalogue : public QObject
{
    Q_OBJECT

private slots:
    // Xerces must be initialised before the domain constants are converted or any loader is built,
    // and Terminate pairs with it after the last slot.
    void initTestCase() { xercesc::XMLPlatformUtils::Initialize(); }
    void cleanupTestCase() { xercesc::XMLPlatformUtils::Terminate(); }

    // Each row gives a table's code count and the codes where markers must sit: XMLErrors has its
    // W section at 1 to 11, E at 12 to 154 and F at 155 to 287, with no gaps.
    void tablesHoldTheirSectionsAndFitTheirRows_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<Markers>("markers");
        QTest::newRow("XMLErrors") << 287
                                   << Markers{{1, "W_Start"}, {11, "W_End"}, {12, "E_Start"},
                                                         {154, "E_End"}, {155, "F_Start"}, {287, "F_End"}};
        QTest::newRow("XMLValidity") << 79
                                     << Markers{{1, "E_Start"}, {79, "E_End"}};
        QTest::newRow("XML4CErrors") << 366
                                     << Markers{{1, "W_Start"}, {3, "W_End"}, {4, "F_Start"}, {366, "F_End"}};
        QTest::newRow("XMLDOMMsg") << 36
                                   << Markers{{1, "F_Start"}, {36, "F_End"}};
    }

    void tablesHoldTheirSectionsAndFitTheirRows()
    {
        QFETCH(int, rows);
        QFETCH(Markers, markers);
        // The data tag doubles as the table selector, so renaming a row here breaks the lookup.
        const Rows rowsOf = tableNamed(QString::fromLatin1(QTest::currentDataTag()));
        static const QStringList markerTexts = {"W_Start", "W_End", "E_Start", "E_End", "F_Start", "F_End"};
        // Codes are 1-based and rows 0-based, so code n is row n - 1; codes past the count are
        // covered by the past-the-end rows of loadMsg.
        for (int code = 1; code <= rows; ++code) {
            const char16_t *row = rowsOf[code - 1];
            // A row must not be empty, and its last unit must be zero, which shows that the text
            // plus its terminator fits in RowWidth units.
            QVERIFY2(row[0] != 0, qPrintable(QString("code %1 is empty").arg(code)));
            QCOMPARE(row[XercesMessageCatalogue::RowWidth - 1], char16_t(0));
            const QString text = rowText(row);
            // A marker text must appear exactly at its listed code and nowhere else in the table.
            if (markers.contains(code))
                QCOMPARE(text, markers.value(code));
            else
                QVERIFY2(!markerTexts.contains(text), qPrintable(QString("marker inside a section at %1").arg(code)));
            // No row may hold a double quote or a line break.
            QVERIFY(!text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')));
        }
    }

    // Rows that trimming, escaping or normalising could change are pinned to exact strings, blanks
    // and a Latin letter among Cyrillic ones included.
    void oddRowsKeepEveryCodeUnit_data()
    {
        using namespace XercesMessageCatalogue;
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("leading blank") << rowText(xml4cErrors[216 - 1])
                                       << QStringLiteral(" значение '{0}' нет входит в перечисление ");
        QTest::newRow("trailing blank") << rowText(xml4cErrors[102 - 1]) << QStringLiteral("ожидается '(?<=' или '(?<!' ");
        QTest::newRow("backslash") << rowText(xml4cErrors[124 - 1]) << QStringLiteral("'\\ x{' должен быть закрыт с помощью '}'");
        QTest::newRow("placeholders out of order")
            << rowText(xml4cErrors[89 - 1]) << QStringLiteral("недопустимый байт '{1}' в позиции {0} {2}-байтовой последовательности");
        QTest::newRow("namespace at the end")
            << rowText(xmlErrors[149 - 1])
            << QStringLiteral("целевое пространство имен атрибута '{0}' не может быть http://www.w3.org/2001/XMLSchema-instance");
        QTest::newRow("latin c in a cyrillic word") << rowText(xmlValidity[4 - 1]) << QStringLiteral("cсылка на необъявленный объект '{0}'");
        // The length is turned into text so this row fits the two QString columns; it checks that
        // the longest row keeps all 127 units.
        QTest::newRow("longest text fills 127 units") << QString::number(rowText(xmlValidity[29 - 1]).size()) << QStringLiteral("127");
        QTest::newRow("dummy row") << rowText(xmlDomMsg[23 - 1]) << QStringLiteral("dummy");
    }

    void oddRowsKeepEveryCodeUnit()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    // Each row gives the domain, code, buffer capacity in units, how replacements are passed, the
    // four texts, whether loadMsg must succeed and what the buffer must then read.
    void loadMsg_data()
    {
        using xercesc::XMLUni;
        QTest::addColumn<QString>("domain");
        QTest::addColumn<uint>("code");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("variant"); // 0 plain, 1 UTF-16 texts, 2 8-bit texts
        QTest::addColumn<QStringList>("replacements");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("expected");

        const QString errors = domainName(XMLUni::fgXMLErrDomain);
        const QString validity = domainName(XMLUni::fgValidityDomain);
        const QString except = domainName(XMLUni::fgExceptDomain);
        const QString dom = domainName(XMLUni::fgXMLDOMMsgDomain);

        // Code 0 and the first code past each table must fail, while code 1 and the last code
        // load; marker and dummy rows load like any other text.
        QTest::newRow("XMLErrors first code is a marker") << errors << 1u << 1023 << 0 << texts() << true << "W_Start";
        QTest::newRow("XMLErrors last code") << errors << 287u << 1023 << 0 << texts() << true << "F_End";
        QTest::newRow("XMLErrors past the end") << errors << 288u << 1023 << 0 << texts() << false << kUntouched;
        QTest::newRow("XMLErrors code 0") << errors << 0u << 1023 << 0 << texts() << false << kUntouched;
        QTest::newRow("XMLValidity code 0") << validity << 0u << 1023 << 0 << texts() << false << kUntouched;
        QTest::newRow("XMLValidity last code") << validity << 79u << 1023 << 0 << texts() << true << "E_End";
        QTest::newRow("XML4CErrors code 0") << except << 0u << 1023 << 0 << texts() << false << kUntouched;
        QTest::newRow("XML4CErrors past the end") << except << 367u << 1023 << 1 << texts({"x"}) << false << kUntouched;
        QTest::newRow("XMLDOMMsg last code") << dom << 36u << 1023 << 0 << texts() << true << "F_End";
        QTest::newRow("XMLDOMMsg past the end") << dom << 37u << 1023 << 0 << texts() << false << kUntouched;
        QTest::newRow("XMLDOMMsg code 0") << dom << 0u << 1023 << 0 << texts() << false << kUntouched;
        QTest::newRow("XMLDOMMsg dummy 20") << dom << 20u << 1023 << 0 << texts() << true << "dummy";
        QTest::newRow("XMLDOMMsg dummy 26") << dom << 26u << 1023 << 0 << texts() << true << "dummy";

        // Placeholders {0} to {3} take the matching argument; variant 2 passes the same texts as
        // UTF-8 bytes and must give the same result.
        QTest::newRow("placeholder filled") << validity << 2u << 1023 << 1 << texts({"a"}) << true
                                            << "не найдено объявления для элемента 'a'";
        QTest::newRow("placeholder filled from 8-bit text") << validity << 2u << 1023 << 2 << texts({"a"}) << true
                                                            << "не найдено объявления для элемента 'a'";
        QTest::newRow("placeholders by number, not position")
            << except << 89u << 1023 << 1 << texts({"one", "two", "three"}) << true
            << "недопустимый байт 'two' в позиции one three-байтовой последовательности";
        QTest::newRow("placeholders by number from 8-bit texts")
            << except << 89u << 1023 << 2 << texts({"one", "two", "three"}) << true
            << "недопустимый байт 'two' в позиции one three-байтовой последовательности";
        // A null pointer for a placeholder the row uses yields the literal {null}.
        QTest::newRow("absent text shows {null}") << validity << 2u << 1023 << 1 << texts() << true
                                                  << "не найдено объявления для элемента '{null}'";
        // A brace that is not part of a placeholder is copied unchanged.
        QTest::newRow("bare brace stays") << except << 124u << 1023 << 1 << texts({"x"}) << true
                                          << "'\\ x{' должен быть закрыт с помощью '}'";
        // Capacity limits the units written: with 5, F_Start becomes F_Sta, and with 0 only a
        // terminator is written. The 40-unit row cuts after substitution, not before.
        QTest::newRow("capacity cuts the text") << dom << 1u << 5 << 0 << texts() << true << "F_Sta";
        QTest::newRow("capacity 0 gives an empty text") << dom << 1u << 0 << 0 << texts() << true << "";
        QTest::newRow("capacity cuts the filled text")
            << validity << 2u << 40 << 1 << texts({"abcdefghij"}) << true
            << QStringLiteral("не найдено объявления для элемента 'abcdefghij'").left(40);
        QTest::newRow("unknown code keeps a filled buffer untouched")
            << validity << 80u << 1023 << 2 << texts({"a"}) << false << kUntouched;
    }

    void loadMsg()
    {
        QFETCH(QString, domain);
        QFETCH(uint, code);
        QFETCH(int, capacity);
        QFETCH(int, variant);
        QFETCH(QStringList, replacements);
        QFETCH(bool, loaded);
        QFETCH(QString, expected);

        // The domain is handed over as a copy: it is matched by content, not by address.
        const XmlString domainId(domain);
        RussianMessageLoader loader(domainId.data());

        // Room for capacity + 1 units, plus a guard behind it that must stay intact.
        QVector<XMLCh> buffer(capacity + 1 + 8, XMLCh(0x2a));
        // guard is the first index loadMsg must never write: the buffer holds capacity + 1 units
        // and then 8 guard units, all preset to the same fill value.
        const int guard = capacity + 1;
        // The buffer is preset to kUntouched cut to capacity, so a failed load can be told apart
        // from one that wrote: with capacity 5 the preset reads "untou".
        std::copy(kUntouched.utf16(), kUntouched.utf16() + qMin(kUntouched.size(), capacity), buffer.begin());
        buffer[qMin(kUntouched.size(), capacity)] = 0;

        bool result = false;
        if (variant == 0) {
            // Writes may reach index capacity, room for capacity units plus a terminator.
            result = loader.loadMsg(code, buffer.data(), XMLSize_t(capacity));
        } else if (variant == 1) {
            // Each non-null replacement is converted and kept alive in wide until the call
            // returns; null entries stay nullptr, so the loader sees an absent text.
            XmlString wide[4];
            const XMLCh *ptr[4] = {nullptr, nullptr, nullptr, nullptr};
            for (int i = 0; i < 4; ++i) {
                if (!replacements.at(i).isNull()) {
                    wide[i] = XmlString(replacements.at(i));
                    ptr[i] = wide[i].data();
                }
            }
            result = loader.loadMsg(code, buffer.data(), XMLSize_t(capacity), ptr[0], ptr[1], ptr[2], ptr[3]);
        } else {
            // As above, but the texts are passed as UTF-8 bytes kept alive in narrow.
            QByteArray narrow[4];
            const char *ptr[4] = {nullptr, nullptr, nullptr, nullptr};
            for (int i = 0; i < 4; ++i) {
                if (!replacements.at(i).isNull()) {
                    narrow[i] = replacements.at(i).toUtf8();
                    ptr[i] = narrow[i].constData();
                }
            }
            result = loader.loadMsg(code, buffer.data(), XMLSize_t(capacity), ptr[0], ptr[1], ptr[2], ptr[3]);
        }

        QCOMPARE(result, loaded);
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer.constData()));
        // On failure the comparison uses kUntouched cut to capacity, matching the preset, rather
        // than the expected column.
        QCOMPARE(text, loaded ? expected : kUntouched.left(capacity));
        // Every guard unit must still hold the fill value, so any write past index capacity fails
        // here.
        for (int i = guard; i < buffer.size(); ++i)
            QCOMPARE(buffer.at(i), XMLCh(0x2a));
    }

    // Reruns this executable with the panic variable set; the child must end with exit code 255
    // and exactly one line on standard error, before it could print "still running".
    void unknownDomainEndsTheProcess()
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kPanicChildVariable), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        // The 30-second limit keeps a child that does not end from stalling the suite.
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 255); // exit(-1)
        QCOMPARE(child.readAllStandardError(), QByteArray("Unknown message domain\n"));
        QVERIFY(!child.readAllStandardOutput().contains("still running"));
    }
};

// The child branch runs before any QCoreApplication or test object is created, so the child does
// nothing but build the loader.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(kPanicChildVariable)) {
        // Child of unknownDomainEndsTheProcess: this must not come back.
        xercesc::XMLPlatformUtils::Initialize();
        const XmlString domain(QStringLiteral("NoSuchDomain"));
        RussianMessageLoader loader(domain.data());
        // Reaching this line means the constructor returned; the parent fails the test if this
        // text shows up.
        std::fputs("still running\n", stdout);
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestMessageCatalogue test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_messagecatalogue.moc"
