#ifndef GUARDEDDOMPARSER_H
#define GUARDEDDOMPARSER_H

#include "boundedmemorymanager.h"
#include "translatingdomparser.h"

#include <QHash>
#include <QSet>

#include <xercesc/util/SecurityManager.hpp>

// The validator's parser with a bound on entity expansion, so that a small document
// cannot make the check run for minutes and take gigabytes.
//
// The text that entity references produce is bounded in proportion to the
// document's size, with a floor that no real document reaches. Every reference
// yields at most the replacement text of one entity, so the library's own limit on
// the number of references is set, once the document type has been read, to that
// bound divided by the longest replacement text; external entities count with the
// size of their files. The library expands some references while it reads the
// document type (parameter entities, entities in attribute defaults) without
// counting them: there, no entity may expand beyond the bound on its own, and the
// parser's memory refuses any single block that only such an expansion could need.
// Past the bound the parse stops, with one record of the program saying so.
class GuardedDomParser : public TranslatingDomParser
{
public:
    // The memory must outlive the parser.
    explicit GuardedDomParser(BoundedMemoryManager *memory);
    ~GuardedDomParser() override;

    // Sets the bound for a document of that many bytes; applies to the next parse.
    void limitExpansionFor(qint64 documentBytes);

    // parse(), which ends with the bound's record where the bound was passed.
    void parseWithinLimits(const XMLCh *systemId);

    // Counts a file that an external entity reference reads; stops the parse when
    // the expanded text goes beyond the bound.
    void chargeExternalEntity(qint64 bytes);

    // The record made when the bound is passed; a Russian text of its own by default.
    void setExpansionLimitMessage(const QString &message) { m_limitMessage = message; }
    bool expansionLimitReached() const { return m_limitReached; }

    // Characters of text and attribute values that the parse has delivered so far.
    quint64 textRead() const { return m_textRead; }

    // Ends the parse at the root element when no document type came before it: such a
    // file declares no entity, so nothing in it can expand, and the rest need not be
    // read to know that.
    void setStopAtRootWithoutDocumentType(bool stop) { m_stopAtPlainRoot = stop; }

    void error(const unsigned int errCode, const XMLCh *const msgDomain,
               const xercesc::XMLErrorReporter::ErrTypes errType, const XMLCh *const errorText,
               const XMLCh *const systemId, const XMLCh *const publicId, const XMLFileLoc lineNum,
               const XMLFileLoc colNum) override;

    void docCharacters(const XMLCh *const chars, const XMLSize_t length, const bool cdataSection) override;
    void ignorableWhitespace(const XMLCh *const chars, const XMLSize_t length, const bool cdataSection) override;
    void startElement(const xercesc::XMLElementDecl &elemDecl, const unsigned int urlId, const XMLCh *const elemPrefix,
                      const xercesc::RefVectorOf<xercesc::XMLAttr> &attrList, const XMLSize_t attrCount,
                      const bool isEmpty, const bool isRoot) override;
    void doctypeDecl(const xercesc::DTDElementDecl &elemDecl, const XMLCh *const publicId, const XMLCh *const systemId,
                     const bool hasIntSubset, const bool hasExtSubset) override;
    void entityDecl(const xercesc::DTDEntityDecl &entityDecl, const bool isPEDecl, const bool isIgnored) override;
    void startAttList(const xercesc::DTDElementDecl &elemDecl) override;
    void endIntSubset() override;
    void endExtSubset() override;

private:
    struct Expansion
    {
        quint64 length; // characters
        int depth;      // entities within entities, this one included
    };

    void checkDeclaredEntities();
    Expansion expansionOf(const QString &name, QHash<QString, Expansion> &known, QSet<QString> &open) const;
    void applyReferenceLimit();
    [[noreturn]] void stop(const QString &systemId, quint64 line, quint64 column);

    BoundedMemoryManager *m_memory;
    xercesc::SecurityManager m_securityManager;
    quint64 m_textBound = 0;       // characters that references may produce in all
    quint64 m_referenceLimit = 0;  // references, whatever they produce
    quint64 m_longestValue = 1;    // longest replacement text of an internal general entity
    quint64 m_externalText = 0;    // bytes read through external entity references
    quint64 m_textRead = 0;
    QHash<QString, QString> m_entityValues; // internal general entities, as declared
    bool m_entitiesChecked = true;
    bool m_limitReached = false;
    bool m_stopAtPlainRoot = false;
    bool m_sawDocumentType = false;
    bool m_stoppedAtRoot = false;
    QString m_limitMessage;
};

#endif // GUARDEDDOMPARSER_H
