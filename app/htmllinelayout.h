#ifndef HTMLLINELAYOUT_H
#define HTMLLINELAYOUT_H

#include <QString>
#include <QStringList>
#include <QTextStream>

class QSyntaxHighlighter;

// Colours an XML text in one pass (a temporary document with an
// XmlSyntaxHighlighter) and returns it as HTML lines, see below.
QString colouredXmlHtml(const QString &text);

// Turns the document of a highlighter that has coloured it into one HTML string
// with one line per text line: a head of several lines whose last line holds
// "</head>" and the opening body tag, then each text block's inline HTML (the
// closing body and html tags follow on the last block's line).
QString highlightedDocumentToHtml(QSyntaxHighlighter *highlighter);

// The export writes each block as a "pre" element; this removes the opening
// tags with their style ("<pre style...>", up to the first ">") and then every
// closing tag, so that each block's line keeps only its inline content.
QString removePreTags(const QString &html);

// Cuts such an HTML string into row texts, one per text line. Row 0 carries the
// whole head, the opening body tag and the first text line, joined without
// separators, so that it renders as the first line with the head's styles; each
// later row is one HTML line, unchanged.
class HtmlLineLayout
{
public:
    explicit HtmlLineLayout(const QString &html);
    Q_DISABLE_COPY(HtmlLineLayout)

    bool atEnd() const;
    // The next row's text; the first call gives row 0.
    QString nextRow();

    // Writes the rows of html into rows, only where rows has an entry of that
    // number; HTML lines beyond the last row are dropped.
    static void writeRows(const QString &html, QStringList &rows);

private:
    QString m_html;
    QTextStream m_stream;
    int m_rowsTaken = 0;
};

#endif // HTMLLINELAYOUT_H
