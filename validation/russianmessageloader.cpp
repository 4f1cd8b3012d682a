/*
 * Loads the Russian text of a message of the XML library from the catalogue's tables. The domain
 * picks a table of fixed-width rows, and the message id picks a row, which is copied into the
 * caller's buffer. The overloads with replacement texts load the row first and then fill its
 * placeholders. The narrow-text overload converts its arguments to wide strings, passes them on
 * and then releases them.
 */
#include "russianmessageloader.h"

#include "xercesmessagecatalogue.h"

#include <xercesc/util/PanicHandler.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace {

struct Table
{
    // Pointer to the domain's array of fixed-width rows; rowCount is the highest valid message id.
    const char16_t (*rows)[XercesMessageCatalogue::RowWidth];
    unsigned int rowCount;
};

bool sameDomain(const XMLCh *a, const XMLCh *b)
{
    // A null domain matches nothing, so tableFor gives no rows for it.
    if (!a || !b)
        return false;
    // The constructor stores a copy of the domain, so that copy only matches by content, not by
    // pointer.
    return a == b || xercesc::XMLString::equals(a, b);
}

// The table of a domain, compared in a fixed order; no rows for an unknown domain.
Table tableFor(const XMLCh *domain)
{
    using namespace XercesMessageCatalogue;
    if (sameDomain(domain, xercesc::XMLUni::fgXMLErrDomain))
        return {xmlErrors, XmlErrorsRows};
    if (sameDomain(domain, xercesc::XMLUni::fgExceptDomain))
        return {xml4cErrors, Xml4cErrorsRows};
    if (sameDomain(domain, xercesc::XMLUni::fgValidityDomain))
        return {xmlValidity, XmlValidityRows};
    if (sameDomain(domain, xercesc::XMLUni::fgXMLDOMMsgDomain))
        return {xmlDomMsg, XmlDomMsgRows};
    return {nullptr, 0};
}

} // namespace

bool RussianMessageLoader::hasDomain(const XMLCh *msgDomain)
{
    return tableFor(msgDomain).rows != nullptr;
}

RussianMessageLoader::RussianMessageLoader(const XMLCh *msgDomain)
{
    if (!hasDomain(msgDomain))
        xercesc::XMLPlatformUtils::panic(xercesc::PanicHandler::Panic_UnknownMsgDomain);
    m_msgDomain = xercesc::XMLString::replicate(msgDomain, xercesc::XMLPlatformUtils::fgMemoryManager);
}

RussianMessageLoader::~RussianMessageLoader()
{
    xercesc::XMLString::release(&m_msgDomain, xercesc::XMLPlatformUtils::fgMemoryManager);
}

bool RussianMessageLoader::loadMsg(const XMLMsgId msgToLoad, XMLCh *const toFill, const XMLSize_t maxChars)
{
    const Table table = tableFor(m_msgDomain);
    // Ids are 1-based: with 3 rows, id 3 reads rows[2], while id 0 and id 4 return false.
    if (!table.rows || msgToLoad == 0 || msgToLoad > table.rowCount)
        return false;

    const char16_t *row = table.rows[msgToLoad - 1];
    XMLSize_t copied = 0;
    // Copying stops at maxChars, at the row width or at the row's terminator, whichever comes
    // first.
    while (copied < maxChars && copied < XMLSize_t(XercesMessageCatalogue::RowWidth) && row[copied] != 0) {
        toFill[copied] = row[copied];
        ++copied;
    }
    // copied can equal maxChars here, so the buffer must have room for maxChars + 1 characters.
    toFill[copied] = 0;
    return true;
}

bool RussianMessageLoader::loadMsg(const XMLMsgId msgToLoad, XMLCh *const toFill, const XMLSize_t maxChars,
                                   const XMLCh *const repText1, const XMLCh *const repText2,
                                   const XMLCh *const repText3, const XMLCh *const repText4,
                                   xercesc::MemoryManager *const manager)
{
    if (!loadMsg(msgToLoad, toFill, maxChars))
        return false;
    xercesc::XMLString::replaceTokens(toFill, maxChars, repText1, repText2, repText3, repText4, manager);
    return true;
}

bool RussianMessageLoader::loadMsg(const XMLMsgId msgToLoad, XMLCh *const toFill, const XMLSize_t maxChars,
                                   const char *const repText1, const char *const repText2,
                                   const char *const repText3, const char *const repText4,
                                   xercesc::MemoryManager *const manager)
{
    const char *const narrow[4] = {repText1, repText2, repText3, repText4};
    XMLCh *wide[4] = {nullptr, nullptr, nullptr, nullptr};
    auto releaseAll = [&]() {
        for (XMLCh *&text : wide) {
            if (text)
                xercesc::XMLString::release(&text, manager);
        }
    };
    try {
        for (int i = 0; i < 4; ++i) {
            // A null narrow argument stays null, so an absent replacement stays absent.
            if (narrow[i])
                wide[i] = xercesc::XMLString::transcode(narrow[i], manager);
        }
    } catch (...) {
        // If transcoding throws, the strings already made are released before the exception goes
        // on.
        releaseAll();
        throw;
    }
    const bool loaded = loadMsg(msgToLoad, toFill, maxChars, wide[0], wide[1], wide[2], wide[3], manager);
    // The wide copies are released whether or not the load succeeded.
    releaseAll();
    return loaded;
}
