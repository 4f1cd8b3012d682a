/*
 * Paints the line-number gutter of a QML text view. QML supplies the scroll offset, line height,
 * line count, cursor and selection positions, error line and text document, mostly as plain member
 * properties. visibleRows turns that state into one Row per visible line with label, rectangles
 * and mark, and paint only draws those rows. Positions map to 1-based lines through the document's
 * blocks: the current line is recomputed when the cursor moves, the selected lines at each paint.
 */
#include "linenumbers.h"

#include <QPainter>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>

#include <cmath>

namespace {

QFont makeMeasuringFont()
{
    // Label widths for right alignment are measured with this font (16 points, weight 40), while
    // drawing uses a 16-pixel font of weight 50.
    QFont font(QStringLiteral("Roboto"));
    font.setPointSize(16);
    font.setWeight(40);
    font.setItalic(false);
    return font;
}

QFont makeDrawingFont()
{
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(16);
    font.setWeight(50);
    return font;
}

// Below this the rows are not laid out yet (a text area without content reports
// a height of 0); there is nothing sensible to draw and the scroll arithmetic
// would divide by zero.
constexpr float kMinLineHeight = 0.5f;

} // namespace

// m_measuringMetrics is built from m_measuringFont, which works because the font member is
// declared before the metrics.
LineNumbers::LineNumbers(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_selectionColor(QStringLiteral("#b2d7ff"))
    , m_measuringFont(makeMeasuringFont())
    , m_measuringMetrics(m_measuringFont)
    , m_errorIcon(QStringLiteral(":/icons/triangle_exclamation.png"))
{
}

LineNumbers::~LineNumbers() = default;

void LineNumbers::setScrollY(int scrollY)
{
    if (m_scrollY == scrollY)
        return;
    m_scrollY = scrollY;
    emit scrollYChanged();
}

void LineNumbers::setCursorPosition(int cursorPosition)
{
    if (m_cursorPosition == cursorPosition)
        return;
    m_cursorPosition = cursorPosition;
    emit cursorPositionChanged(cursorPosition);
    // Repaints only when the cursor reaches another line.
    updateCurrentLine();
}

void LineNumbers::setHasSelection(bool hasSelection)
{
    if (m_hasSelection == hasSelection)
        return;
    m_hasSelection = hasSelection;
    emit hasSelectionChanged();
    update();
}

QString LineNumbers::label(int line)
{
    // Takes a 1-based line: 1 gives "01", 9 "09", 10 "10".
    return line <= 9 ? QStringLiteral("0%1").arg(line) : QString::number(line);
}

int LineNumbers::lineForPosition(int position) const
{
    if (!m_textEdit)
        return 0;
    const QTextDocument *document = m_textEdit->textDocument();
    if (!document)
        return 0;
    // Without wrapping every block is one visual line, so the block lookup (a
    // binary search) gives the line that walking down line by line would reach.
    // A position outside the text leaves a cursor at the start: line 1.
    if (position < 0 || position >= document->characterCount())
        return 1;
    const QTextBlock block = document->findBlock(position);
    return block.isValid() ? block.blockNumber() + 1 : 1;
}

QPair<int, int> LineNumbers::selectionLines() const
{
    return qMakePair(lineForPosition(m_selectionStart), lineForPosition(m_selectionEnd));
}

void LineNumbers::updateCurrentLine()
{
    if (!m_textEdit || !m_textEdit->textDocument())
        return;
    const int line = lineForPosition(m_cursorPosition);
    if (line == m_currentLine)
        return;
    m_currentLine = line;
    update();
}

QVector<LineNumbers::Row> LineNumbers::visibleRows() const
{
    QVector<Row> rows;
    // A negated comparison, so a NaN height also yields no rows.
    if (!(m_lineHeight >= kMinLineHeight) || !std::isfinite(m_lineHeight))
        return rows;

    const double itemWidth = width();
    const double itemHeight = height();
    const int first = int(float(m_scrollY) / m_lineHeight);
    // The rounded height keeps the modulo in integers; 20.4 uses 20.
    const int offset = m_scrollY <= 0 ? 0 : m_scrollY % int(std::roundf(m_lineHeight));
    const int last = qMin(m_lineCount, first + int(itemHeight / double(m_lineHeight)) + 1);
    if (last <= first)
        return rows;

    // 0 to -1 is an empty range, so without a selection no row is marked selected.
    int selFirst = 0;
    int selLast = -1;
    if (m_hasSelection) {
        const QPair<int, int> lines = selectionLines();
        selFirst = lines.first;
        selLast = lines.second;
    }

    rows.reserve(last - first);
    for (int n = first + 1; n <= last; ++n) {
        Row row;
        row.line = n;
        row.label = label(n);
        const int advance = m_measuringMetrics.horizontalAdvance(row.label);
        const float y = float(n - first - 1) * m_lineHeight - float(offset);
        // Right-aligns the label with a 2-pixel margin: width 40 and advance 18 give left 20.
        const float left = float(itemWidth - advance - 2);
        row.textRect = QRectF(left, y, advance, m_lineHeight);
        row.rowRect = QRectF(0, y, itemWidth, m_lineHeight);
        // Error wins over selection, and both over the current line.
        if (n == m_errorLine)
            row.mark = RowMark::Error;
        else if (m_hasSelection && selFirst <= n && n <= selLast)
            row.mark = RowMark::Selected;
        else if (n == m_currentLine)
            row.mark = RowMark::Current;
        rows.append(row);
    }
    return rows;
}

void LineNumbers::paint(QPainter *painter)
{
    const QVector<Row> rows = visibleRows();
    if (rows.isEmpty())
        return;

    const QFont drawingFont = makeDrawingFont();
    const QColor errorColor(QStringLiteral("#ef5350"));
    const QColor selectedFill(QStringLiteral("#b2d7ff"));
    const QColor errorText(QStringLiteral("#fff"));
    const QColor plainText(QStringLiteral("#666666"));

    for (const Row &row : rows) {
        switch (row.mark) {
        case RowMark::Error: {
            painter->fillRect(row.rowRect, errorColor);
            // Centres the 16-pixel icon vertically at x 8: a 20-pixel row puts it 2 pixels below
            // the row's top.
            const QRectF iconRect(8, row.rowRect.top() + (m_lineHeight - 16) * 0.5, 16, 16);
            painter->drawImage(iconRect, m_errorIcon, QRectF(m_errorIcon.rect()));
            painter->setPen(errorText);
            break;
        }
        case RowMark::Selected:
            // Outline, then fill; the pen is reset afterwards so the label is drawn in the plain
            // grey.
            painter->setPen(m_selectionColor);
            painter->drawRects(&row.rowRect, 1);
            painter->fillRect(row.rowRect, selectedFill);
            painter->setPen(plainText);
            break;
        case RowMark::Current:
            painter->setPen(QColor(Qt::lightGray));
            painter->drawRects(&row.rowRect, 1);
            painter->fillRect(row.rowRect, QColor(Qt::lightGray));
            painter->setPen(plainText);
            break;
        case RowMark::None:
            painter->setPen(plainText);
            break;
        }
        painter->setFont(drawingFont);
        painter->drawText(row.textRect, row.label, QTextOption());
    }
}
