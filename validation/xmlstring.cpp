/*
 * Owns a zero-terminated UTF-16 copy of a text, allocated through the XML library's memory
 * manager. It is built from a library string or a QString, copied deeply on copy and assignment,
 * and turned back into a QString.
 */
#include "xmlstring.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <cstring>

namespace {
std::uint64_t lengthOf(const XMLCh *text)
{
    std::uint64_t n = 0;
    // Counts up to the terminator; the caller has already excluded null.
    while (text[n] != 0)
        ++n;
    return n;
}
} // namespace

XmlString::XmlString(const XMLCh *text)
{
    if (text)
        assign(text, lengthOf(text));
}

XmlString::XmlString(const QString &text)
{
    const auto *units = reinterpret_cast<const XMLCh *>(text.utf16());
    std::uint64_t n = 0;
    const auto size = static_cast<std::uint64_t>(text.size());
    // Cut at the first zero unit, matching how toQString reads the text back.
    while (n < size && units[n] != 0)
        ++n;
    assign(units, n);
}

XmlString::XmlString(const XmlString &other)
{
    if (other.m_data)
        assign(other.m_data, other.m_length);
}

XmlString &XmlString::operator=(const XmlString &other)
{
    if (this == &other)
        return *this;
    release();
    if (other.m_data)
        assign(other.m_data, other.m_length);
    return *this;
}

XmlString::~XmlString()
{
    release();
}

QString XmlString::toQString() const
{
    if (!m_data)
        return QString();
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(m_data), -1);
}

void XmlString::assign(const XMLCh *text, std::uint64_t length)
{
    auto *manager = xercesc::XMLPlatformUtils::fgMemoryManager;
    m_data = static_cast<XMLCh *>(manager->allocate((length + 1) * sizeof(XMLCh)));
    if (length)
        std::memcpy(m_data, text, length * sizeof(XMLCh));
    // Terminated even for length 0, so an empty source gives a non-null, empty text rather than a
    // null one.
    m_data[length] = 0;
    m_length = length;
}

void XmlString::release()
{
    if (m_data)
        xercesc::XMLString::release(&m_data, xercesc::XMLPlatformUtils::fgMemoryManager);
    m_data = nullptr;
    m_length = 0;
}
