/*
 * Checks MessageTranslator, which maps an English Xerces message back to its Russian text. Each
 * test first asks the library's own loader for the English message of a domain and code, filled
 * with known particulars. It then translates that text and compares the result with the expected
 * Russian one. Each translation is done twice on the same translator, so a repeated code must give
 * the same answer. A text that does not match, a code without a row or an unknown domain must come
 * back as the English text unchanged.
 */
#include "messagetranslator.h"
#include "xmlstring.h"

#include <QtTest>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLMsgLoader.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <memory>

namespace {

QString domainName(const XMLCh *domain)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(domain));
}

// The library's own English message for a code, filled like the library fills it.
QString englishMessage(const QString &domain, unsigned int code, const QStringList &particulars)
{
    const XmlString domainId(domain);
    // loadMsgSet hands the caller a loader it must delete, so unique_ptr frees it on every return
    // path.
    std::unique_ptr<xercesc::XMLMsgLoader> loader(xercesc::XMLPlatformUtils::loadMsgSet(domainId.data()));
    XmlString texts[4];
    const XMLCh *ptr[4] = {nullptr, nullptr, nullptr, nullptr};
    // Only the first four particulars are used, one per replacement argument; the rest of ptr
    // stays null.
    for (int i = 0; i < particulars.size() && i < 4; ++i) {
        texts[i] = XmlString(particulars.at(i));
        ptr[i] = texts[i].data();
    }
    // 1023 units plus a terminator is the limit the cut rows of translate_data depend on: long
    // particulars are cut here, as the library would cut them.
    XMLCh buffer[1024];
    if (!loader->loadMsg(code, buffer, 1023, ptr[0], ptr[1], ptr[2], ptr[3]))
        return QString();
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer));
}

} // namespace

class TestMessageTranslator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { xercesc::XMLPlatformUtils::Initialize(); }
    void cleanupTestCase() { xercesc::XMLPlatformUtils::Terminate(); }

    // Each row gives a domain, a code, the particulars to fill into the English message and the
    // Russian text the translator must return.
    void translate_data()
    {
        using xercesc::XMLUni;
        QTest::addColumn<QString>("domain");
        QTest::addColumn<uint>("code");
        QTest::addColumn<QStringList>("particulars");
        QTest::addColumn<QString>("expected");

        const QString errors = domainName(XMLUni::fgXMLErrDomain);
        const QString validity = domainName(XMLUni::fgValidityDomain);
        const QString except = domainName(XMLUni::fgExceptDomain);

        QTest::newRow("one particular") << validity << 2u << QStringList{"extra"}
                                        << "не найдено объявления для элемента 'extra'";
        QTest::newRow("particular with quotes and blanks") << validity << 2u << QStringList{"a 'b' c"}
                                                           << "не найдено объявления для элемента 'a 'b' c'";
        QTest::newRow("placeholders in another order")
            << except << 89u << QStringList{"3", "0xFF", "4"}
            << "недопустимый байт '0xFF' в позиции 3 4-байтовой последовательности";
        // Codes overlap between domains: the same code means something else elsewhere.
        QTest::newRow("same code, other domain") << errors << 2u << QStringList{"n"} << "нотация 'n' уже объявлена";
        QTest::newRow("two particulars") << errors << 3u << QStringList{"id", "item"}
                                         << "атрибут 'id' уже объявлен для элемента 'item'";
        // The library cuts a message at its buffer: what is left is still translated,
        // and what the cut took away shows as an ellipsis.
        const QString ellipsis = QStringLiteral("…");
        // A 2000-unit first particular overflows the 1023-unit English buffer, so the second
        // particular never appears; the translation keeps 200 units of the first plus an ellipsis,
        // and an ellipsis stands for the second.
        QTest::newRow("cut inside the first particular")
            << except << 210u << QStringList{QString(2000, 'x'), "[0-9]+"}
            << "значение '" + QString(200, 'x') + ellipsis + "' не соответствует регулярному выражению '" + ellipsis + "'";
        // With 1010 units the cut is meant to land in the fixed text after the first particular;
        // the expected result is the same as in the row above.
        QTest::newRow("cut inside the text after a particular")
            << except << 210u << QStringList{QString(1010, 'x'), "[0-9]+"}
            << "значение '" + QString(200, 'x') + ellipsis + "' не соответствует регулярному выражению '" + ellipsis + "'";
        // Even without a cut, a particular longer than 200 units is shortened to 200 units plus an
        // ellipsis.
        QTest::newRow("long particular shortened")
            << validity << 2u << QStringList{QString(500, 'e')}
            << "не найдено объявления для элемента '" + QString(200, 'e') + ellipsis + "'";
    }

    void translate()
    {
        QFETCH(QString, domain);
        QFETCH(uint, code);
        QFETCH(QStringList, particulars);
        QFETCH(QString, expected);

        const QString english = englishMessage(domain, code, particulars);
        // An empty English text means the library had no message for the code, which would make
        // the comparison meaningless.
        QVERIFY(!english.isEmpty());
        MessageTranslator translator;
        const XmlString domainId(domain);
        const XmlString text(english);
        QCOMPARE(translator.translate(domainId.data(), code, text.data()), expected);
        // A second message of the same code comes from the cached pattern.
        QCOMPARE(translator.translate(domainId.data(), code, text.data()), expected);
    }

    // Each row gives a domain and code the translator cannot use together with the English text it
    // is handed.
    void keepsEnglishWhenItCannotTranslate_data()
    {
        using xercesc::XMLUni;
        QTest::addColumn<QString>("domain");
        QTest::addColumn<uint>("code");
        QTest::addColumn<QString>("english");

        QTest::newRow("text does not match the template")
            << domainName(XMLUni::fgValidityDomain) << 2u << "something else entirely";
        // Code 500 has no Russian row in the validity domain.
        QTest::newRow("code without a row") << domainName(XMLUni::fgValidityDomain) << 500u << "no such message";
        QTest::newRow("unknown domain") << QStringLiteral("SomeOtherDomain") << 2u << "a message";
    }

    void keepsEnglishWhenItCannotTranslate()
    {
        QFETCH(QString, domain);
        QFETCH(uint, code);
        QFETCH(QString, english);
        MessageTranslator translator;
        const XmlString domainId(domain);
        const XmlString text(english);
        // On any failure to translate, the result must equal the input text.
        QCOMPARE(translator.translate(domainId.data(), code, text.data()), english);
    }
};

QTEST_GUILESS_MAIN(TestMessageTranslator)
#include "tst_messagetranslator.moc"
