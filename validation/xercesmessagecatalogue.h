#ifndef XERCESMESSAGECATALOGUE_H
#define XERCESMESSAGECATALOGUE_H

// The program's Russian catalogue of the XML library's messages: one table per
// message domain, row r holding the text of message code r + 1. A row is 128 UTF-16
// units, the text (at most 127 units) followed by zero units. Constant data; the
// tables are generated into xercesmessagecatalogue.cpp.
namespace XercesMessageCatalogue {

constexpr int RowWidth = 128;

constexpr int XmlErrorsRows = 287;   // XMLUni::fgXMLErrDomain
constexpr int XmlValidityRows = 79;  // XMLUni::fgValidityDomain
constexpr int Xml4cErrorsRows = 366; // XMLUni::fgExceptDomain
constexpr int XmlDomMsgRows = 36;    // XMLUni::fgXMLDOMMsgDomain

extern const char16_t xmlErrors[XmlErrorsRows][RowWidth];
extern const char16_t xmlValidity[XmlValidityRows][RowWidth];
extern const char16_t xml4cErrors[Xml4cErrorsRows][RowWidth];
extern const char16_t xmlDomMsg[XmlDomMsgRows][RowWidth];

} // namespace XercesMessageCatalogue

#endif // XERCESMESSAGECATALOGUE_H
