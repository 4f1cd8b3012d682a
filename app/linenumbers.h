#ifndef LINENUMBERS_H
#define LINENUMBERS_H

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QString>
#include <QVector>

class QQuickTextDocument;

// The line-number gutter of the read-only XML text view. It paints the numbers
// of the visible lines and marks the line holding the cursor, the selected lines
// and the error line the user jumped to (with a warning icon).
//
// Lines are 1-based. The text area never wraps, so a text block is a line.
class LineNumbers : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(int scrollY READ scrollY WRITE setScrollY NOTIFY scrollYChanged)
    Q_PROPERTY(int cursorPosition READ cursorPosition WRITE setCursorPosition NOTIFY cursorPositionChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection WRITE setHasSelection NOTIFY hasSelectionChanged)
    Q_PROPERTY(QQuickTextDocument *textEdit MEMBER m_textEdit)
    Q_PROPERTY(int lineCount MEMBER m_lineCount)
    Q_PROPERTY(float lineHeight MEMBER m_lineHeight)
    Q_PROPERTY(int selectionStart MEMBER m_selectionStart)
    Q_PROPERTY(int selectionEnd MEMBER m_selectionEnd)
    Q_PROPERTY(QColor selectionColor MEMBER m_selectionColor)
    Q_PROPERTY(int errorLine MEMBER m_errorLine)

public:
    // How one visible row is drawn; the first matching mark wins, in this order.
    enum class RowMark { Error, Selected, Current, None };

    struct Row
    {
        int line = 0;
        QString label;
        QRectF textRect;
        QRectF rowRect;
        RowMark mark = RowMark::None;
    };

    explicit LineNumbers(QQuickItem *parent = nullptr);
    ~LineNumbers() override;

    int scrollY() const { return m_scrollY; }
    void setScrollY(int scrollY);
    int cursorPosition() const { return m_cursorPosition; }
    void setCursorPosition(int cursorPosition);
    bool hasSelection() const { return m_hasSelection; }
    void setHasSelection(bool hasSelection);
    int currentLine() const { return m_currentLine; }

    void paint(QPainter *painter) override;

    // The rows that a paint of the current state draws, top to bottom.
    QVector<Row> visibleRows() const;

    // "01" ... "09", then plain decimal.
    static QString label(int line);

signals:
    void lineCountChanged(int lineCount);
    void cursorPositionChanged(int cursorPosition);
    void hasSelectionChanged();
    void scrollYChanged();

private:
    int lineForPosition(int position) const;
    QPair<int, int> selectionLines() const;
    void updateCurrentLine();

    int m_lineCount = 0;
    int m_scrollY = 0;
    float m_lineHeight = 0;
    int m_cursorPosition = 0;
    int m_currentLine = 0;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
    QQuickTextDocument *m_textEdit = nullptr;
    bool m_hasSelection = false;
    QColor m_selectionColor;
    QFont m_measuringFont;
    QFontMetrics m_measuringMetrics;
    int m_errorLine = -1;
    QImage m_errorIcon;
};

#endif // LINENUMBERS_H
