#ifndef XMLTEXTFILE_H
#define XMLTEXTFILE_H

#include <QString>

class QTextStream;

// Reading an XML file as text, shared by the document view and the schema view.

// The encoding that the file's XML declaration names; empty when it names none,
// the file cannot be read, or the reader stops before the declaration.
QString declaredXmlEncoding(const QString &path);

// The whole text of a stream positioned at its start. QTextStream ends lines only
// at "\n" (or "\r\n"), so a file whose lines end with a lone "\r" would come back
// as one line: such a text gets "\n" line ends instead.
QString readXmlText(QTextStream &stream);

#endif // XMLTEXTFILE_H
