#include "guardeddomparser.h"

#include "xmlstring.h"

#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/framework/XMLErrorCodes.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>

#include <algorithm>

namespace {

// Expanded text allowed for a document of any size, in characters, and per byte of
// the document beyond that: far above what entities do in real data modules.
constexpr quint64 kTextFloor = 8 * 1024 * 1024;
constexpr quint64 kTextPerByte = 8;
// References allowed whatever they produce (entities may be empty), and per byte.
constexpr quint64 kReferenceFloor = 100000;
constexpr quint64 kBytesPerReference = 2;
// Entities within entities, deeper than this, count as beyond the bound.
constexpr int kDeepestNesting = 256;

} // namespace

GuardedDomParser::GuardedDomParser(BoundedMemoryManager *memory)
    : TranslatingDomParser(memory)
    , m_memory(memory)
    , m_limitMessage(QStringLiteral("Документ раскрывает сущности сверх допустимого предела; "
                                    "проверка документа прервана"))
{
}

GuardedDomParser::~GuardedDomParser() = default;

void GuardedDomParser::limitExpansionFor(qint64 documentBytes)
{
    const quint64 bytes = quint64(std::max<qint64>(documentBytes, 0));
    m_textBound = std::max(kTextFloor, kTextPerByte * bytes);
    m_referenceLimit = std::max(kReferenceFloor, bytes / kBytesPerReference);
    m_longestValue = 1;
    m_externalText = 0;
    m_textRead = 0;
    m_entityValues.clear();
    m_entitiesChecked = true;
    m_limitReached = false;
    m_sawDocumentType = false;
    m_stoppedAtRoot = false;
    m_securityManager.setEntityExpansionLimit(m_referenceLimit);
    setSecurityManager(&m_securityManager);
    // No block of a parse holds more text than the document's own and all that its
    // references may add; a buffer that grows by doubling may be twice that, and the
    // limit leaves as much again.
    m_memory->setBlockLimit(std::size_t(8 * sizeof(XMLCh) * (m_textBound + bytes)));
}

void GuardedDomParser::parseWithinLimits(const XMLCh *systemId)
{
    try {
        parse(systemId);
    } catch (const xercesc::XMLErrs::Codes &) {
        // A stop where no scanner was there to take it.
        if (!m_limitReached && !m_stoppedAtRoot)
            throw;
    } catch (const xercesc::OutOfMemoryException &) {
        if (!m_memory->refusedBlock())
            throw;
        if (!m_limitReached) {
            m_limitReached = true;
            addOwnProblem(m_limitMessage, 0, 0);
        }
    }
}

void GuardedDomParser::chargeExternalEntity(qint64 bytes)
{
    if (m_textBound == 0)
        return;
    m_externalText += quint64(std::max<qint64>(bytes, 0));
    if (m_externalText > m_textBound)
        stop(QString(), 0, 0);
}

void GuardedDomParser::error(const unsigned int errCode, const XMLCh *const msgDomain,
                             const xercesc::XMLErrorReporter::ErrTypes errType, const XMLCh *const errorText,
                             const XMLCh *const systemId, const XMLCh *const publicId, const XMLFileLoc lineNum,
                             const XMLFileLoc colNum)
{
    if (errCode == xercesc::XMLErrs::EntityExpansionLimitExceeded
        && xercesc::XMLString::equals(msgDomain, xercesc::XMLUni::fgXMLErrDomain)) {
        stop(XmlString(systemId).toQString(), quint64(lineNum), quint64(colNum));
    }
    TranslatingDomParser::error(errCode, msgDomain, errType, errorText, systemId, publicId, lineNum, colNum);
}

void GuardedDomParser::docCharacters(const XMLCh *const chars, const XMLSize_t length, const bool cdataSection)
{
    m_textRead += length;
    TranslatingDomParser::docCharacters(chars, length, cdataSection);
}

void GuardedDomParser::ignorableWhitespace(const XMLCh *const chars, const XMLSize_t length,
                                           const bool cdataSection)
{
    m_textRead += length;
    TranslatingDomParser::ignorableWhitespace(chars, length, cdataSection);
}

void GuardedDomParser::startElement(const xercesc::XMLElementDecl &elemDecl, const unsigned int urlId,
                                    const XMLCh *const elemPrefix,
                                    const xercesc::RefVectorOf<xercesc::XMLAttr> &attrList,
                                    const XMLSize_t attrCount, const bool isEmpty, const bool isRoot)
{
    if (isRoot && m_stopAtPlainRoot && !m_sawDocumentType) {
        m_stoppedAtRoot = true;
        throw xercesc::XMLErrs::NoError; // the scanner ends the parse, as at a first fatal error
    }
    for (XMLSize_t i = 0; i < attrCount; ++i)
        m_textRead += xercesc::XMLString::stringLen(attrList.elementAt(i)->getValue());
    TranslatingDomParser::startElement(elemDecl, urlId, elemPrefix, attrList, attrCount, isEmpty, isRoot);
}

void GuardedDomParser::doctypeDecl(const xercesc::DTDElementDecl &elemDecl, const XMLCh *const publicId,
                                   const XMLCh *const systemId, const bool hasIntSubset, const bool hasExtSubset)
{
    m_sawDocumentType = true;
    TranslatingDomParser::doctypeDecl(elemDecl, publicId, systemId, hasIntSubset, hasExtSubset);
}

void GuardedDomParser::entityDecl(const xercesc::DTDEntityDecl &entityDecl, const bool isPEDecl,
                                  const bool isIgnored)
{
    TranslatingDomParser::entityDecl(entityDecl, isPEDecl, isIgnored);
    if (m_textBound == 0 || entityDecl.isExternal())
        return;
    // Parameter entities are expanded where they are declared.
    if (entityDecl.getValueLen() > m_textBound)
        stop(QString(), 0, 0);
    if (isPEDecl)
        return;
    m_longestValue = std::max<quint64>(m_longestValue, entityDecl.getValueLen());
    // The first declaration of a name is the one that counts.
    const QString name = XmlString(entityDecl.getName()).toQString();
    if (!m_entityValues.contains(name)) {
        m_entityValues.insert(name, XmlString(entityDecl.getValue()).toQString());
        m_entitiesChecked = false;
    }
}

void GuardedDomParser::startAttList(const xercesc::DTDElementDecl &elemDecl)
{
    // Default values are expanded as soon as they are read, from the entities
    // declared so far.
    checkDeclaredEntities();
    TranslatingDomParser::startAttList(elemDecl);
}

void GuardedDomParser::endIntSubset()
{
    TranslatingDomParser::endIntSubset();
    checkDeclaredEntities();
    applyReferenceLimit();
}

void GuardedDomParser::endExtSubset()
{
    TranslatingDomParser::endExtSubset();
    checkDeclaredEntities();
    applyReferenceLimit();
}

void GuardedDomParser::checkDeclaredEntities()
{
    if (m_textBound == 0 || m_entitiesChecked)
        return;
    m_entitiesChecked = true;
    QHash<QString, Expansion> known;
    QSet<QString> open;
    for (auto it = m_entityValues.cbegin(); it != m_entityValues.cend(); ++it) {
        if (expansionOf(it.key(), known, open).length > m_textBound)
            stop(QString(), 0, 0);
    }
}

// The length of an entity's text with every reference in it expanded, counted up to
// just past the bound, and how deep its references nest. A reference to itself
// counts as nothing: the library reports it and does not expand it. Nesting deeper
// than any real document goes counts as past the bound, which also keeps the count
// off the end of the stack.
GuardedDomParser::Expansion GuardedDomParser::expansionOf(const QString &name, QHash<QString, Expansion> &known,
                                                          QSet<QString> &open) const
{
    const auto found = known.constFind(name);
    if (found != known.constEnd())
        return found.value();
    const auto entity = m_entityValues.constFind(name);
    if (entity == m_entityValues.constEnd() || open.contains(name))
        return Expansion{0, 0};
    if (open.size() >= kDeepestNesting)
        return Expansion{m_textBound + 1, kDeepestNesting + 1};
    open.insert(name);
    const QString &value = entity.value();
    Expansion expansion{0, 1};
    for (int i = 0; i < value.size() && expansion.length <= m_textBound; ++i) {
        if (value.at(i) != QLatin1Char('&')) {
            ++expansion.length;
            continue;
        }
        // A reference is "&name;"; an ampersand without one stands for itself.
        int end = i + 1;
        while (end < value.size() && !QStringLiteral(";&<>%\"' \t\r\n").contains(value.at(end)))
            ++end;
        if (end == i + 1 || end == value.size() || value.at(end) != QLatin1Char(';')) {
            ++expansion.length;
            continue;
        }
        if (value.at(i + 1) == QLatin1Char('#')) {
            expansion.length += 2; // a character, or a surrogate pair
        } else {
            const Expansion inner = expansionOf(value.mid(i + 1, end - i - 1), known, open);
            expansion.length += inner.length;
            expansion.depth = std::max(expansion.depth, inner.depth + 1);
        }
        i = end;
    }
    open.remove(name);
    if (expansion.depth > kDeepestNesting)
        expansion.length = m_textBound + 1;
    expansion.length = std::min(expansion.length, m_textBound + 1);
    known.insert(name, expansion);
    return expansion;
}

void GuardedDomParser::applyReferenceLimit()
{
    if (m_textBound == 0)
        return;
    // The document's content comes after its document type: every reference from
    // here on is counted afresh against the tighter limit.
    const quint64 limit = std::max<quint64>(1, std::min(m_referenceLimit, m_textBound / m_longestValue));
    m_securityManager.setEntityExpansionLimit(limit);
    getScanner()->setSecurityManager(&m_securityManager);
}

void GuardedDomParser::stop(const QString &systemId, quint64 line, quint64 column)
{
    if (!m_limitReached) {
        m_limitReached = true;
        addOwnProblem(m_limitMessage, line, column, systemId);
    }
    // The scanner takes this as the end of the parse, as it does for the first fatal
    // error when it is told to stop there.
    throw xercesc::XMLErrs::EntityExpansionLimitExceeded;
}
