#ifndef DIDUVOZUREVIVEZURI_H
#define DIDUVOZUREVIVEZURI_H

#include "validationerror.h"
#include "validatorerrorhandler.h"
#include "xmlstring.h"

#include <QObject>
#include <QVector>

// Validates one XML document against one XSD file with the Xerces-C DOM parser and
// keeps the parser's messages, in Russian, as records. The check fetches nothing
// from the network, lets the document read no file outside its own folder, and
// bounds the expansion of its entities; each refusal is a record of its own. One
// validator serves one document; it lives on the worker thread while the XML
// library is initialised (the caller initialises and terminates the library).
class DidUvozurEvivezuri : public QObject
{
    Q_OBJECT

public:
    DidUvozurEvivezuri();
    ~DidUvozurEvivezuri() override;

    void setSchema(const XmlString &schema);

    // True when the parse of the document reported no error (warnings allowed).
    bool validate(const XmlString &xmlPath);

    bool schemaNotSet() const { return m_schemaNotSet; }
    quint64 errorCount() const { return m_errorCount; }
    const QVector<ValidationError> &errors() const { return m_handler.errors(); }

private:
    XmlString m_schema;
    bool m_schemaNotSet = false;
    quint64 m_errorCount = 0;
    ValidatorErrorHandler m_handler;
};

#endif // DIDUVOZUREVIVEZURI_H
