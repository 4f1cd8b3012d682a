#include "htmllinelayout.h"

#include "xmlsyntaxhighlighter.h"

#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include <memory>

QString highlightedDocumentToHtml(QSyntaxHighlighter *highlighter)
{
    QTextDocument *source = highlighter->document();
    QTextCursor selection(source);
    selection.select(QTextCursor::Document);

    // The colours of a highlighter live in the block layouts, not in the document
    // content, so a copy of the text starts uncoloured; the format ranges are
    // copied over as real character formats.
    std::unique_ptr<QTextDocument> copy(new QTextDocument);
    // A throw-away copy needs no undo history; keeping one costs more than the
    // formatting itself on long texts.
    copy->setUndoRedoEnabled(false);
    QTextCursor copyCursor(copy.get());
    copyCursor.insertFragment(selection.selection());

    const int selectionStart = selection.selectionStart();
    const int endOfDocument = copy->characterCount() - 1;
    // One edit block: the copy is laid out and announced once, not per range.
    copyCursor.beginEditBlock();
    QTextBlock block = source->findBlock(selectionStart);
    const QTextBlock lastBlock = source->findBlock(selection.selectionEnd());
    while (block.isValid()) {
        const QVector<QTextLayout::FormatRange> ranges = block.layout()->formats();
        for (const QTextLayout::FormatRange &range : ranges) {
            const int start = block.position() + range.start - selectionStart;
            const int end = start + range.length;
            if (end <= 0 || start >= endOfDocument)
                continue;
            copyCursor.setPosition(qMax(start, 0));
            copyCursor.setPosition(qMin(end, endOfDocument), QTextCursor::KeepAnchor);
            copyCursor.setCharFormat(range.format);
        }
        if (block == lastBlock)
            break;
        block = block.next();
    }
    copyCursor.endEditBlock();

    // Non-breakable lines make the export write every block as a "pre" element
    // rather than a paragraph, which keeps spaces and gives one line per block.
    copyCursor.select(QTextCursor::Document);
    QTextBlockFormat blockFormat = copyCursor.blockFormat();
    blockFormat.setNonBreakableLines(true);
    copyCursor.setBlockFormat(blockFormat);

    QString html = copyCursor.selection().toHtml(QByteArray());
    copyCursor = QTextCursor();
    copy.reset();

    return removePreTags(html);
}

namespace {

// Copies text without the pieces that `find` reports, in one pass. `find` gets a
// position and returns the next piece at or after it as (start, length), or a
// start of -1 when there is none.
template<typename Find>
QString withoutPieces(const QString &text, Find find)
{
    QString result;
    result.reserve(text.size());
    int from = 0;
    for (;;) {
        const QPair<int, int> piece = find(from);
        if (piece.first < 0)
            break;
        result.append(text.midRef(from, piece.first - from));
        from = piece.first + piece.second;
    }
    result.append(text.midRef(from));
    return result;
}

} // namespace

QString removePreTags(const QString &html)
{
    // The same two passes as removing every match of "<pre style[^>]*>" and
    // then of "</pre>" with regular expressions, but each in linear time: the
    // removal by regular expression took time growing with the square of the
    // text's length (tens of seconds for a 100,000-line schema).
    const QLatin1String openingStart("<pre style");
    const QString withoutOpenings = withoutPieces(html, [&](int from) {
        const int start = html.indexOf(openingStart, from);
        if (start < 0)
            return qMakePair(-1, 0);
        // "[^>]*>": the tag runs to the first ">" after its start; without one
        // neither this nor any later opening tag matches.
        const int end = html.indexOf(QLatin1Char('>'), start + openingStart.size());
        if (end < 0)
            return qMakePair(-1, 0);
        return qMakePair(start, end + 1 - start);
    });

    const QLatin1String closing("</pre>");
    return withoutPieces(withoutOpenings, [&](int from) {
        return qMakePair(withoutOpenings.indexOf(closing, from), int(closing.size()));
    });
}

QString colouredXmlHtml(const QString &text)
{
    QTextDocument document;
    document.setPlainText(text);
    XmlSyntaxHighlighter highlighter(&document);
    highlighter.rehighlight();
    return highlightedDocumentToHtml(&highlighter);
}

HtmlLineLayout::HtmlLineLayout(const QString &html)
    : m_html(html)
    , m_stream(&m_html, QIODevice::ReadOnly)
{
}

bool HtmlLineLayout::atEnd() const
{
    return m_stream.atEnd();
}

QString HtmlLineLayout::nextRow()
{
    if (m_rowsTaken++ > 0)
        return m_stream.readLine();

    QString row = m_stream.readLine();
    while (!row.contains(QLatin1String("</head>")) && !m_stream.atEnd())
        row += m_stream.readLine();
    row += m_stream.readLine();
    return row;
}

void HtmlLineLayout::writeRows(const QString &html, QStringList &rows)
{
    HtmlLineLayout layout(html);
    for (int i = 0; i < rows.size() && !layout.atEnd(); ++i)
        rows[i] = layout.nextRow();
}
