#include "maindocumentview.h"

#include "xmlsyntaxhighlighter.h"
#include "xmltextfile.h"

#include <QBrush>
#include <QColor>
#include <QFile>
#include <QTextCodec>
#include <QTextDocument>
#include <QTextStream>

const char *const MainDocumentView::ShadingColor = "#DDBCBC";

QTextDocument *MainDocumentView::document() const
{
    return m_document.data();
}

void MainDocumentView::setDocument(QTextDocument *document)
{
    if (m_highlighter)
        m_highlighter->deleteLater();
    m_highlighter = nullptr;
    m_document = document;
    if (m_document)
        m_highlighter = new XmlSyntaxHighlighter(m_document);
}

bool MainDocumentView::load(const QString &path, QString *errorMessage)
{
    if (!m_document)
        return false;
    QString text;
    if (!readDocumentText(path, &text)) {
        if (errorMessage)
            *errorMessage = QStringLiteral("Не удалось открыть файл %1.").arg(path);
        return false;
    }
    m_document->setPlainText(text);
    return true;
}

bool MainDocumentView::readDocumentText(const QString &path, QString *text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;

    QTextStream stream(&file);
    // Without a usable declared encoding the stream decodes with the locale's
    // code page; a byte-order mark overrides either choice.
    const QString encoding = documentEncoding(path);
    if (!encoding.isEmpty()) {
        if (QTextCodec *codec = QTextCodec::codecForName(encoding.toUtf8()))
            stream.setCodec(codec);
    }

    *text = readXmlText(stream);
    return true;
}

QString MainDocumentView::documentEncoding(const QString &path)
{
    return declaredXmlEncoding(path);
}

QTextBlock MainDocumentView::blockForLine(int line) const
{
    if (!m_document)
        return QTextBlock();
    return m_document->findBlockByLineNumber(line);
}

void MainDocumentView::clearHighlight()
{
    if (!m_highlightActive)
        return;
    m_highlightCursor.setCharFormat(m_highlightFormat);
    m_highlightActive = false;
}

int MainDocumentView::focusLine(int lineNum)
{
    clearHighlight();
    const QTextBlock target = blockForLine(lineNum - 1);
    // The shading deliberately lies on the line above the reported one, while
    // the cursor and the gutter mark stand on the reported line.
    highlightTextBlock(blockForLine(lineNum - 2), QColor(QLatin1String(ShadingColor)));
    return target.isValid() ? target.position() : 0;
}

int MainDocumentView::positionForLine(int line) const
{
    const QTextBlock block = blockForLine(line);
    return block.isValid() ? block.position() : 0;
}

void MainDocumentView::highlightTextBlock(const QTextBlock &block, const QColor &color)
{
    if (!block.isValid() || !m_document || !color.isValid())
        return;

    QTextCursor cursor(m_document);
    cursor.setPosition(block.position());
    // Covers the line and its line break; on the last line the selection stops
    // at the end of the document. Set in one step: a move of the cursor by one
    // character at a time lays its line out again for every character, which
    // takes minutes on a minified document's single line.
    const int end = qMin(block.position() + block.length(), m_document->characterCount() - 1);
    cursor.setPosition(end, QTextCursor::KeepAnchor);

    QTextCharFormat format = block.charFormat();
    m_highlightCursor = cursor;
    m_highlightFormat = format;
    m_highlightActive = true;

    format.setBackground(QBrush(color, Qt::SolidPattern));
    cursor.setCharFormat(format);
}
