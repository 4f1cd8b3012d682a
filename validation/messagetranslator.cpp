#include "messagetranslator.h"

#include "xmlstring.h"

MessageTranslator::MessageTranslator() = default;
MessageTranslator::~MessageTranslator() = default;

QString MessageTranslator::translate(const XMLCh *domain, unsigned int code, const XMLCh *englishText)
{
    Q_UNUSED(domain)
    Q_UNUSED(code)
    return XmlString(englishText).toQString();
}
