#include "messagetranslator.h"

#include "russianmessageloader.h"
#include "xmlstring.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLMsgLoader.hpp>

#include <memory>

namespace {

// Same size as the buffers the library fills its own messages into.
constexpr XMLSize_t kMessageCapacity = 1023;

QString fromUnits(const XMLCh *units)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(units), -1);
}

} // namespace

MessageTranslator::MessageTranslator() = default;
MessageTranslator::~MessageTranslator() = default;

const MessageTranslator::Template *MessageTranslator::templateFor(const XMLCh *domain, unsigned int code)
{
    const auto key = qMakePair(fromUnits(domain), code);
    auto it = m_templates.constFind(key);
    if (it != m_templates.constEnd())
        return it->pattern.isValid() ? &it.value() : nullptr;

    Template entry;
    // The library's own (English) loader for the domain; the caller owns it.
    std::unique_ptr<xercesc::XMLMsgLoader> english(xercesc::XMLPlatformUtils::loadMsgSet(domain));
    XMLCh buffer[kMessageCapacity + 1];
    if (english && english->loadMsg(code, buffer, kMessageCapacity)) {
        // Literal runs are escaped; the first "{n}" becomes a capture, a repeated
        // one must repeat the same particular.
        const QString english = fromUnits(buffer);
        QString pattern = QStringLiteral("\\A");
        int groups = 0;
        int literalStart = 0;
        for (int i = 0; i < english.size(); ++i) {
            if (i + 2 < english.size() && english.at(i) == QLatin1Char('{') && english.at(i + 2) == QLatin1Char('}')
                && english.at(i + 1) >= QLatin1Char('0') && english.at(i + 1) <= QLatin1Char('3')) {
                pattern += QRegularExpression::escape(english.mid(literalStart, i - literalStart));
                const int n = english.at(i + 1).unicode() - '0';
                if (entry.groupOfPlaceholder[n] == 0) {
                    entry.groupOfPlaceholder[n] = ++groups;
                    pattern += QStringLiteral("(.*?)");
                } else {
                    pattern += QStringLiteral("\\%1").arg(entry.groupOfPlaceholder[n]);
                }
                i += 2;
                literalStart = i + 1;
            }
        }
        pattern += QRegularExpression::escape(english.mid(literalStart));
        pattern += QStringLiteral("\\z");
        entry.pattern = QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption);
    } else {
        entry.pattern = QRegularExpression(QStringLiteral("(")); // invalid: no template, keep English
    }
    it = m_templates.insert(key, entry);
    return it->pattern.isValid() ? &it.value() : nullptr;
}

QString MessageTranslator::translate(const XMLCh *domain, unsigned int code, const XMLCh *englishText)
{
    const QString english = englishText ? fromUnits(englishText) : QString();
    if (!RussianMessageLoader::hasDomain(domain))
        return english;

    const Template *entry = templateFor(domain, code);
    if (!entry)
        return english;
    const QRegularExpressionMatch match = entry->pattern.match(english);
    if (!match.hasMatch())
        return english;

    // Particulars absent from the English template stay absent ("{null}").
    XmlString particulars[4];
    const XMLCh *texts[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int n = 0; n < 4; ++n) {
        if (entry->groupOfPlaceholder[n] == 0)
            continue;
        particulars[n] = XmlString(match.captured(entry->groupOfPlaceholder[n]));
        texts[n] = particulars[n].data();
    }

    RussianMessageLoader russian(domain);
    XMLCh buffer[kMessageCapacity + 1];
    if (!russian.loadMsg(code, buffer, kMessageCapacity, texts[0], texts[1], texts[2], texts[3],
                         xercesc::XMLPlatformUtils::fgMemoryManager))
        return english;
    return fromUnits(buffer);
}
