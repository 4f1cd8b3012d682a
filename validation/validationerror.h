#ifndef VALIDATIONERROR_H
#define VALIDATIONERROR_H

#include <QString>

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>

XERCES_CPP_NAMESPACE_BEGIN
class SAXParseException;
XERCES_CPP_NAMESPACE_END
class XmlString;

// One message about one validated document. Records made by the program itself
// (not by the parser) carry severity FatalError, and line 0 and column 0 unless the
// parser told where in the document the problem lies.
class ValidationError
{
public:
    enum Severity : std::int32_t { Warning = 0, Error = 1, FatalError = 2 };

    ValidationError(const xercesc::SAXParseException &exception, std::int32_t severity,
                    const XmlString &file);
    ValidationError(QString file, QString message);
    ValidationError(QString file, QString message, std::uint64_t line, std::uint64_t column);

    const QString &message() const { return m_message; }
    std::uint64_t line() const { return m_line; }
    std::uint64_t column() const { return m_column; }
    std::int32_t severity() const { return m_severity; }
    const QString &file() const { return m_file; }

private:
    QString m_message;
    std::uint64_t m_line = 0;
    std::uint64_t m_column = 0;
    std::int32_t m_severity = FatalError;
    QString m_file;
};

#endif // VALIDATIONERROR_H
