#ifndef RUSSIANMESSAGELOADER_H
#define RUSSIANMESSAGELOADER_H

#include <xercesc/util/XMLMsgLoader.hpp>

// Message loader over the program's Russian catalogue, one object per message
// domain of the XML library. A text is copied into the caller's buffer, cut at the
// buffer's capacity, and its "{0}".."{3}" placeholders are filled by the library's
// XMLString::replaceTokens. Constructing it for an unknown domain is fatal (the
// library's panic "Unknown message domain").
class RussianMessageLoader : public xercesc::XMLMsgLoader
{
public:
    explicit RussianMessageLoader(const XMLCh *msgDomain);
    ~RussianMessageLoader() override;

    // True for the four domains the catalogue holds, the only ones a loader accepts.
    static bool hasDomain(const XMLCh *msgDomain);

    bool loadMsg(const XMLMsgId msgToLoad, XMLCh *const toFill, const XMLSize_t maxChars) override;

    bool loadMsg(const XMLMsgId msgToLoad, XMLCh *const toFill, const XMLSize_t maxChars,
                 const XMLCh *const repText1, const XMLCh *const repText2 = nullptr,
                 const XMLCh *const repText3 = nullptr, const XMLCh *const repText4 = nullptr,
                 xercesc::MemoryManager *const manager = xercesc::XMLPlatformUtils::fgMemoryManager) override;

    bool loadMsg(const XMLMsgId msgToLoad, XMLCh *const toFill, const XMLSize_t maxChars,
                 const char *const repText1, const char *const repText2 = nullptr,
                 const char *const repText3 = nullptr, const char *const repText4 = nullptr,
                 xercesc::MemoryManager *const manager = xercesc::XMLPlatformUtils::fgMemoryManager) override;

    RussianMessageLoader(const RussianMessageLoader &) = delete;
    RussianMessageLoader &operator=(const RussianMessageLoader &) = delete;

private:
    XMLCh *m_msgDomain = nullptr;
};

#endif // RUSSIANMESSAGELOADER_H
