/*
 * Builds error records in two ways: from a parser exception, taking its message and position, or
 * from the program's own text, which is always fatal.
 */
#include "validationerror.h"

#include "xmlstring.h"

#include <xercesc/sax/SAXParseException.hpp>

#include <utility>

ValidationError::ValidationError(const xercesc::SAXParseException &exception, std::int32_t severity,
                                 const XmlString &file)
    : m_message(XmlString(exception.getMessage()).toQString())
    , m_line(exception.getLineNumber())
    , m_column(exception.getColumnNumber())
    , m_severity(severity)
    , m_file(file.toQString())
{
}

// Line and column keep their in-class default of 0, which marks a record without a position.
ValidationError::ValidationError(QString file, QString message)
    : m_message(std::move(message))
    , m_severity(FatalError)
    , m_file(std::move(file))
{
}

ValidationError::ValidationError(QString file, QString message, std::uint64_t line, std::uint64_t column)
    : m_message(std::move(message))
    , m_line(line)
    , m_column(column)
    , m_severity(FatalError)
    , m_file(std::move(file))
{
}
