#include "schemalookup.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

// Hands the reader the file's bytes up to and including the next '>', reading more
// from the file as needed; false at the end of the file. A start tag ends at a '>',
// so the reader sees each start tag whole before anything that follows it: what
// lies after the deciding element, even bytes that are no text in the document's
// encoding, is never decoded. A '>' elsewhere (in a value, a comment, the document
// type) only makes the reader wait for the next piece.
bool feedToNextTagEnd(QFile &file, QByteArray &pending, QXmlStreamReader &reader)
{
    constexpr qint64 kBlock = 4096;
    int end = pending.indexOf('>');
    while (end < 0) {
        const QByteArray more = file.read(kBlock);
        if (more.isEmpty())
            break;
        end = more.indexOf('>');
        if (end >= 0)
            end += pending.size();
        pending += more;
    }
    if (pending.isEmpty())
        return false;
    const int length = end < 0 ? pending.size() : end + 1;
    reader.addData(pending.left(length));
    pending.remove(0, length);
    return true;
}

} // namespace

QString readSchemaLocation(const QString &xmlPath)
{
    QFile file(xmlPath);
    if (!file.open(QIODevice::ReadOnly))
        return QString(QLatin1String("")); // a missing or unreadable file names no schema
    QXmlStreamReader reader;
    QByteArray pending;

    // Only the chain of first children is searched: the first end tag ends it. A data
    // module decides at its root start tag.
    for (;;) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Invalid) {
            if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError
                && feedToNextTagEnd(file, pending, reader))
                continue;
            break;
        }
        if (token == QXmlStreamReader::EndElement || token == QXmlStreamReader::EndDocument)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = reader.name();
        if (name != QLatin1String("dmodule") && name != QLatin1String("pm"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (!attributes.hasAttribute(QLatin1String("xsi:noNamespaceSchemaLocation")))
            continue;
        QString location = attributes.value(QLatin1String("xsi:noNamespaceSchemaLocation")).toString();
        if (location.endsWith(QLatin1Char('\n')))
            location.chop(1);
        return location;
    }
    return QString(QLatin1String(""));
}

QString schemaNameFromLocation(const QString &location)
{
    if (!location.endsWith(QLatin1String(".xsd"), Qt::CaseSensitive))
        return QString(QLatin1String(""));
    if (location.startsWith(QLatin1String("http://"), Qt::CaseSensitive)
        || location.startsWith(QLatin1String("https://"), Qt::CaseSensitive))
        return location.mid(location.lastIndexOf(QLatin1Char('/')) + 1);
    return location;
}

QString schemaNameOfFile(const QString &xmlPath)
{
    return schemaNameFromLocation(readSchemaLocation(xmlPath));
}
