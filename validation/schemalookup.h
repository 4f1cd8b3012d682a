#ifndef SCHEMALOOKUP_H
#define SCHEMALOOKUP_H

#include <QString>

// How a document names the schema it is validated against.
//
// A data module names its schema in the attribute xsi:noNamespaceSchemaLocation of
// its root element (dmodule or pm). The value is either a bare file name or an
// http(s) address whose last segment is the file name; both must end in ".xsd".

// The raw xsi:noNamespaceSchemaLocation of the first dmodule/pm element on the chain
// of first children that carries it, less one trailing line feed; empty when the
// document gives none, cannot be read or is not well-formed before that element.
QString readSchemaLocation(const QString &xmlPath);

// The schema file name a location stands for: empty unless it ends in ".xsd"; the
// part after the last "/" for an http:// or https:// address; otherwise unchanged.
QString schemaNameFromLocation(const QString &location);

// schemaNameFromLocation(readSchemaLocation(xmlPath)).
QString schemaNameOfFile(const QString &xmlPath);

#endif // SCHEMALOOKUP_H
