/*
 * Intercepts every report from the parser. The message is translated through the catalogue, then
 * logged with its type, entity and position. It is then passed to the base parser under the
 * translated text, so the installed handler sees that text too. Records from addOwnProblem go into
 * the same log in call order, marked as own and fatal.
 */
#include "translatingdomparser.h"

#include "messagetranslator.h"
#include "xmlstring.h"

TranslatingDomParser::TranslatingDomParser(xercesc::MemoryManager *manager)
    : xercesc::XercesDOMParser(nullptr, manager, nullptr)
    , m_translator(new MessageTranslator)
{
}

TranslatingDomParser::~TranslatingDomParser() = default;

void TranslatingDomParser::error(const unsigned int errCode, const XMLCh *const msgDomain,
                                 const xercesc::XMLErrorReporter::ErrTypes errType,
                                 const XMLCh *const errorText, const XMLCh *const systemId,
                                 const XMLCh *const publicId, const XMLFileLoc lineNum,
                                 const XMLFileLoc colNum)
{
    // Translated first, so the log and the handler get the same text.
    const XmlString text(m_translator->translate(msgDomain, errCode, errorText));
    m_problems.append(Problem{errType, text.toQString(), XmlString(systemId).toQString(),
                              quint64(lineNum), quint64(colNum), false});
    // The base class builds the parse exception and calls the installed handler;
    // the error count has already been raised by the scanner.
    xercesc::XercesDOMParser::error(errCode, msgDomain, errType, text.data(), systemId, publicId,
                                    lineNum, colNum);
}

void TranslatingDomParser::addOwnProblem(const QString &message, quint64 line, quint64 column,
                                         const QString &systemId)
{
    m_problems.append(Problem{xercesc::XMLErrorReporter::ErrType_Fatal, message, systemId, line, column, true});
}
