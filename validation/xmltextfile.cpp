/*
 * Reads the encoding named in a file's XML declaration with Qt's stream reader, and reads a file's
 * whole text with lone carriage returns turned into line feeds.
 */
#include "xmltextfile.h"

#include <QFile>
#include <QTextStream>
#include <QXmlStreamReader>

QString declaredXmlEncoding(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartDocument)
            return reader.documentEncoding().toString();
    }
    return QString();
}

QString readXmlText(QTextStream &stream)
{
    QString text = stream.readLine();
    if (stream.atEnd() && text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return text;
    }
    // Rewinds because readLine has already consumed the first line.
    stream.seek(0);
    return stream.readAll();
}
