#ifndef XMLSTRING_H
#define XMLSTRING_H

#include <QString>
#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>

// Owned, NUL-terminated UTF-16 buffer in the XML library's memory, through which
// paths and texts are handed to and taken from Xerces-C. A holder may exist only
// while the library is initialised; every holder owns its buffer alone.
class XmlString
{
public:
    XmlString(const XMLCh *text = nullptr);
    explicit XmlString(const QString &text);
    XmlString(const XmlString &other);
    XmlString &operator=(const XmlString &other);
    ~XmlString();

    const XMLCh *data() const { return m_data; }
    std::uint64_t length() const { return m_length; }

    QString toQString() const;

private:
    void assign(const XMLCh *text, std::uint64_t length);
    void release();

    XMLCh *m_data = nullptr;
    std::uint64_t m_length = 0;
};

#endif // XMLSTRING_H
