#include "schemalookup.h"

#include <QFile>
#include <QXmlStreamReader>

QString readSchemaLocation(const QString &xmlPath)
{
    QFile file(xmlPath);
    if (!file.open(QIODevice::ReadOnly))
        return QString(QLatin1String("")); // a missing or unreadable file names no schema
    QXmlStreamReader reader(&file);

    // readNextStartElement stops at the first end tag, so only the chain of first
    // children is searched; a data module decides at its root start tag.
    while (reader.readNextStartElement()) {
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
