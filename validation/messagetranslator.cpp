/*
 * Turns an English error message from the library into Russian by recovering its particulars from
 * the text. For each domain and code, it builds a regular expression and a list of pieces from the
 * library's English template. It matches the English text against them, or against the pieces when
 * the text was cut short. The captured particulars then go to the Russian loader. Templates are
 * cached in m_templates, including failed ones, so each pair is built only once. The English text
 * is kept whenever the domain has no Russian messages, no template loads, or nothing matches.
 */
#include "messagetranslator.h"

#include "russianmessageloader.h"
#include "xmlstring.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLMsgLoader.hpp>

#include <memory>

namespace {

// Same size as the buffers the library fills its own messages into.
constexpr XMLSize_t kMessageCapacity = 1023;

// Longest particular shown whole: a value of a thousand characters tells the reader
// no more than its beginning does.
constexpr int kParticularLength = 200;
const QString kEllipsis = QStringLiteral("…");

QString fromUnits(const XMLCh *units)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(units), -1);
}

} // namespace

MessageTranslator::MessageTranslator() = default;
MessageTranslator::~MessageTranslator() = default;

// Returns the cached entry for the pair. A cached invalid pattern marks a template that could not
// be built, and yields nullptr without loading it again.
const MessageTranslator::Template *MessageTranslator::templateFor(const XMLCh *domain, unsigned int code)
{
    const auto key = qMakePair(fromUnits(domain), code);
    auto it = m_templates.constFind(key);
    if (it != m_templates.constEnd())
        return it->pattern.isValid() ? &it.value() : nullptr;

    Template entry;
    // The library's own (English) loader for the domain; the caller owns it.
    std::unique_ptr<xercesc::XMLMsgLoader> english(xercesc::XMLPlatformUtils::loadMsgSet(domain));
    // One more unit than the capacity, for the terminator.
    XMLCh buffer[kMessageCapacity + 1];
    if (english && english->loadMsg(code, buffer, kMessageCapacity)) {
        // Literal runs are escaped; the first "{n}" becomes a capture, a repeated
        // one must repeat the same particular.
        const QString english = fromUnits(buffer);
        QString pattern = QStringLiteral("\\A");
        int groups = 0;
        int literalStart = 0;
        for (int i = 0; i < english.size(); ++i) {
            // Only a single digit from 0 to 3 in braces counts as a placeholder; "{4}" or "{12}"
            // stays literal text. For example, "Element '{0}' not {1}" gives \AElement '(.*?)' not
            // (.*?)\z and the pieces "Element '", {0}, "' not ", {1}.
            if (i + 2 < english.size() && english.at(i) == QLatin1Char('{') && english.at(i + 2) == QLatin1Char('}')
                && english.at(i + 1) >= QLatin1Char('0') && english.at(i + 1) <= QLatin1Char('3')) {
                const QString literal = english.mid(literalStart, i - literalStart);
                pattern += QRegularExpression::escape(literal);
                if (!literal.isEmpty())
                    entry.pieces.append(Piece{literal, -1});
                const int n = english.at(i + 1).unicode() - '0';
                entry.pieces.append(Piece{QString(), n});
                if (entry.groupOfPlaceholder[n] == 0) {
                    entry.groupOfPlaceholder[n] = ++groups;
                    pattern += QStringLiteral("(.*?)");
                } else {
                    // A placeholder seen before becomes a back-reference to its first group, so
                    // both places must hold the same text.
                    pattern += QStringLiteral("\\%1").arg(entry.groupOfPlaceholder[n]);
                }
                i += 2;
                literalStart = i + 1;
            }
        }
        const QString literal = english.mid(literalStart);
        pattern += QRegularExpression::escape(literal);
        if (!literal.isEmpty())
            entry.pieces.append(Piece{literal, -1});
        pattern += QStringLiteral("\\z");
        // Dot must match line breaks, because particulars may span lines. \A and \z force the
        // whole message to match.
        entry.pattern = QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption);
    } else {
        // An unbalanced parenthesis never compiles, so isValid() marks this entry as a failure.
        entry.pattern = QRegularExpression(QStringLiteral("(")); // invalid: no template, keep English
    }
    it = m_templates.insert(key, entry);
    return it->pattern.isValid() ? &it.value() : nullptr;
}

// Matches text that ends early against the pieces in order. Each literal must appear whole, or the
// remaining text must be a prefix of it. Particulars that the cut left unseen get an ellipsis.
bool MessageTranslator::matchCutText(const Template &entry, const QString &text, QString particulars[4])
{
    bool seen[4] = {false, false, false, false};
    int pos = 0;
    for (int p = 0; p < entry.pieces.size(); ++p) {
        if (pos == text.size()) {
            // Cut here: what follows is missing.
            for (int n = 0; n < 4; ++n) {
                if (entry.groupOfPlaceholder[n] != 0 && !seen[n])
                    particulars[n] = kEllipsis;
            }
            // Text cut before the first piece matches nothing, so an empty message is refused.
            return p > 0;
        }
        const Piece &piece = entry.pieces.at(p);
        if (piece.placeholder < 0) {
            const QStringRef rest = text.midRef(pos);
            if (rest.startsWith(piece.literal)) {
                pos += piece.literal.size();
                continue;
            }
            if (!piece.literal.startsWith(rest))
                return false;
            pos = text.size(); // cut inside the literal
            continue;
        }
        const int n = piece.placeholder;
        if (seen[n]) {
            const QStringRef rest = text.midRef(pos);
            if (rest.startsWith(particulars[n])) {
                pos += particulars[n].size();
                continue;
            }
            if (!particulars[n].startsWith(rest))
                return false;
            pos = text.size();
            continue;
        }
        seen[n] = true;
        // The particular runs to the next literal, or, where the text was cut
        // before that literal, to the cut.
        const int next = p + 1 < entry.pieces.size() && entry.pieces.at(p + 1).placeholder < 0
            ? text.indexOf(entry.pieces.at(p + 1).literal, pos)
            : -1;
        if (next >= 0) {
            particulars[n] = text.mid(pos, next - pos);
            pos = next;
        } else {
            // With no literal after it, the particular takes all that is left and is marked as
            // cut.
            particulars[n] = text.mid(pos) + kEllipsis;
            pos = text.size();
        }
    }
    // True only when every character of the text was consumed.
    return pos == text.size();
}

QString MessageTranslator::translate(const XMLCh *domain, unsigned int code, const XMLCh *englishText)
{
    const QString english = englishText ? fromUnits(englishText) : QString();
    // Domains without Russian messages are returned in English unchanged.
    if (!RussianMessageLoader::hasDomain(domain))
        return english;

    const Template *entry = templateFor(domain, code);
    if (!entry)
        return english;
    QString captured[4];
    // The full pattern is tried first; the piece walk is used only when that fails.
    const QRegularExpressionMatch match = entry->pattern.match(english);
    if (match.hasMatch()) {
        for (int n = 0; n < 4; ++n) {
            if (entry->groupOfPlaceholder[n] != 0)
                captured[n] = match.captured(entry->groupOfPlaceholder[n]);
        }
    } else if (!matchCutText(*entry, english, captured)) {
        return english;
    }

    // Particulars absent from the English template stay absent ("{null}").
    XmlString particulars[4];
    // Placeholders that the English template lacks stay null, for the loader to fill as it does
    // for absent particulars.
    const XMLCh *texts[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int n = 0; n < 4; ++n) {
        if (entry->groupOfPlaceholder[n] == 0)
            continue;
        // A 250-character particular becomes its first 200 characters plus "…".
        if (captured[n].size() > kParticularLength)
            captured[n] = captured[n].left(kParticularLength) + kEllipsis;
        particulars[n] = XmlString(captured[n]);
        texts[n] = particulars[n].data();
    }

    RussianMessageLoader russian(domain);
    XMLCh buffer[kMessageCapacity + 1];
    // If the Russian loader has no text for the code, the English message is returned.
    if (!russian.loadMsg(code, buffer, kMessageCapacity, texts[0], texts[1], texts[2], texts[3],
                         xercesc::XMLPlatformUtils::fgMemoryManager))
        return english;
    return fromUnits(buffer);
}
