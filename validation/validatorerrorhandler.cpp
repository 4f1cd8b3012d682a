/*
 * Turns each parser callback into a record tagged with its severity and the current file. Fatal
 * errors are kept only when their system id equals that file. resetErrors empties the list.
 */
#include "validatorerrorhandler.h"

#include <xercesc/sax/SAXParseException.hpp>

ValidatorErrorHandler::~ValidatorErrorHandler() = default;

void ValidatorErrorHandler::warning(const xercesc::SAXParseException &exception)
{
    m_errors.append(ValidationError(exception, ValidationError::Warning, m_currentFile));
}

void ValidatorErrorHandler::error(const xercesc::SAXParseException &exception)
{
    m_errors.append(ValidationError(exception, ValidationError::Error, m_currentFile));
}

void ValidatorErrorHandler::fatalError(const xercesc::SAXParseException &exception)
{
    const QString entity = XmlString(exception.getSystemId()).toQString();
    // The system id must match the set file exactly, or the fatal error is dropped.
    if (entity != m_currentFile.toQString())
        return;
    m_errors.append(ValidationError(exception, ValidationError::FatalError, m_currentFile));
}

void ValidatorErrorHandler::resetErrors()
{
    m_errors.clear();
}
