#ifndef VALIDATORERRORHANDLER_H
#define VALIDATORERRORHANDLER_H

#include "validationerror.h"
#include "xmlstring.h"

#include <QVector>

#include <xercesc/sax/ErrorHandler.hpp>

// Collects the parser's warnings, errors and fatal errors about one document as
// records. Fatal errors that the parser attributes to another entity (the schema,
// an included file) are left out here; the validator accounts for them itself.
class ValidatorErrorHandler : public xercesc::ErrorHandler
{
public:
    ValidatorErrorHandler() = default;
    ~ValidatorErrorHandler() override;

    void warning(const xercesc::SAXParseException &exception) override;
    void error(const xercesc::SAXParseException &exception) override;
    void fatalError(const xercesc::SAXParseException &exception) override;
    void resetErrors() override;

    void setCurrentFile(const XmlString &file) { m_currentFile = file; }
    // The validator adds records for problems that the rules above leave out.
    void setRecords(const QVector<ValidationError> &records) { m_errors = records; }
    const QVector<ValidationError> &errors() const { return m_errors; }

private:
    XmlString m_currentFile;
    QVector<ValidationError> m_errors;
};

#endif // VALIDATORERRORHANDLER_H
