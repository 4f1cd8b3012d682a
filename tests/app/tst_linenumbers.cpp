/*
 * Exercises the LineNumbers gutter against a real QML TextEdit: init builds a fresh engine, a
 * plain-text, non-wrapping TextEdit and a 58-pixel-wide gutter for every slot, and attach fills
 * the text and binds its document with 20-pixel lines. Each slot then writes scroll, cursor,
 * selection, error or line-height values. It reads the result back through visibleRows(), whose
 * rows carry a line number, a label, row and text rectangles and a mark, or through the pixels
 * that paint() leaves in a transparent image. writersAndSignals covers which writes emit signals
 * and the defaults.
 */
#include "linenumbers.h"

#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

// Registers RowMark with Qt's meta-type system so the enum can be carried in a QVariant.
Q_DECLARE_METATYPE(LineNumbers::RowMark)

namespace {

// Builds count lines, each with different text, joined by newlines with none after the last, so a
// plain-text document holds exactly count blocks. Each line is at least 13 characters long, so the
// columns up to 3 used below stay inside it.
QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("<line n=\"%1\"/>").arg(i);
    return lines.join(QLatin1Char('\n'));
}

int positionOf(QTextDocument *document, int line, int column = 0)
{
    return document->findBlockByNumber(line - 1).position() + column;
}

} // namespace

class TestLineNumbers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void labels_data();
    void labels();
    void scrolledGeometry();
    void nothingDrawnWithoutLineHeight_data();
    void nothingDrawnWithoutLineHeight();
    void marks_data();
    void marks();
    void currentLineNeedsDocument();
    void positionOutsideTextIsFirstLine();
    void paintedMarks();
    void writersAndSignals();

private:
    // A gutter bound to a text document with `lines` lines, showing `visible`
    // lines of 20 pixels.
    void attach(int lines, int visible = 30);

    QQmlEngine *m_engine = nullptr;
    QQuickItem *m_textEdit = nullptr;
    QTextDocument *m_document = nullptr;
    LineNumbers *m_gutter = nullptr;
};

void TestLineNumbers::init()
{
    m_engine = new QQmlEngine;
    QQmlComponent component(m_engine);
    // Plain text keeps the markup-like lines as literal characters, so block positions follow
    // numberedLines exactly, and no wrapping keeps one visual row per block.
    component.setData("import QtQuick 2.15\nTextEdit { textFormat: TextEdit.PlainText; wrapMode: TextEdit.NoWrap }",
                      QUrl());
    m_textEdit = qobject_cast<QQuickItem *>(component.create());
    QVERIFY2(m_textEdit, qPrintable(component.errorString()));
    // The textDocument property yields the QQuickTextDocument wrapper; the QTextDocument inside it
    // is what positionOf measures, and the wrapper is what attach binds to the gutter.
    auto *wrapper = m_textEdit->property("textDocument").value<QQuickTextDocument *>();
    QVERIFY(wrapper);
    m_document = wrapper->textDocument();
    m_gutter = new LineNumbers;
    // 58 pixels wide, matching the images the paint tests draw into; attach sets the height again.
    m_gutter->setSize(QSizeF(58, 600));
}

// The gutter goes first, so it never outlives the text edit whose document it was given, and the
// engine goes last, after the object it created.
void TestLineNumbers::cleanup()
{
    delete m_gutter;
    m_gutter = nullptr;
    delete m_textEdit;
    m_textEdit = nullptr;
    delete m_engine;
    m_engine = nullptr;
}

// The text is set before the gutter is bound, so the bound document already holds every line.
// lineCount is passed separately, and the height is visible times the 20-pixel line height:
// visible 10 gives 200 pixels.
void TestLineNumbers::attach(int lines, int visible)
{
    m_textEdit->setProperty("text", numberedLines(lines));
    m_gutter->setProperty("textEdit", m_textEdit->property("textDocument"));
    m_gutter->setProperty("lineCount", lines);
    m_gutter->setProperty("lineHeight", 20.0f);
    m_gutter->setHeight(visible * 20);
}

void TestLineNumbers::labels_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("scrollY");
    QTest::addColumn<QStringList>("labels");

    // Labels below 10 get a leading zero whatever the line count; from three digits on they are
    // printed as they are.
    QTest::newRow("9 lines") << 9 << 0
                             << QStringList{"01", "02", "03", "04", "05", "06", "07", "08", "09"};
    QTest::newRow("10 lines") << 10 << 0
                              << QStringList{"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"};
    QTest::newRow("999 lines, end") << 999 << (999 - 4) * 20 << QStringList{"996", "997", "998", "999"};
    QTest::newRow("1000 lines, end") << 1000 << (1000 - 4) * 20 << QStringList{"997", "998", "999", "1000"};
}

void TestLineNumbers::labels()
{
    QFETCH(int, lines);
    QFETCH(int, scrollY);
    QFETCH(QStringList, labels);

    attach(lines, 10);
    m_gutter->setScrollY(scrollY);
    QStringList shown;
    for (const LineNumbers::Row &row : m_gutter->visibleRows())
        shown << row.label;
    QCOMPARE(shown, labels);
    // label() is static and needs no document; six digits show that the width is not capped.
    QCOMPARE(LineNumbers::label(7), QStringLiteral("07"));
    QCOMPARE(LineNumbers::label(100000), QStringLiteral("100000"));
}

void TestLineNumbers::scrolledGeometry()
{
    attach(100, 10);
    m_gutter->setScrollY(25);
    const QVector<LineNumbers::Row> rows = m_gutter->visibleRows();
    QVERIFY(!rows.isEmpty());
    // Line 2 at the top, 5 of its pixels scrolled out of view.
    QCOMPARE(rows.first().line, 2);
    QCOMPARE(rows.first().rowRect, QRectF(0, -5, 58, 20));
    QCOMPARE(rows.at(1).rowRect.top(), 15.0);
    // Lines 2 to 12: first + visible height / line height + 1.
    QCOMPARE(rows.last().line, 12);
    const QRectF text = rows.first().textRect;
    // The label's text rectangle ends 2 pixels before the gutter's right edge and takes the row's
    // full height.
    QCOMPARE(text.right(), 58.0 - 2);
    QCOMPARE(text.height(), 20.0);
    QVERIFY(text.width() > 0);

    m_gutter->setScrollY(0);
    QCOMPARE(m_gutter->visibleRows().first().rowRect.top(), 0.0);
    QCOMPARE(m_gutter->visibleRows().first().line, 1);
}

// Each row is a line height the gutter must treat as no line height at all: zero, under half a
// pixel, not a number, infinite and negative.
void TestLineNumbers::nothingDrawnWithoutLineHeight_data()
{
    QTest::addColumn<float>("lineHeight");
    QTest::newRow("zero") << 0.0f;
    QTest::newRow("below half a pixel") << 0.3f;
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("infinite") << std::numeric_limits<float>::infinity();
    QTest::newRow("negative") << -4.0f;
}

void TestLineNumbers::nothingDrawnWithoutLineHeight()
{
    QFETCH(float, lineHeight);
    attach(50);
    m_gutter->setProperty("lineHeight", lineHeight);
    // A non-zero scroll is set as well, so the empty result must hold with an offset, not only at
    // the top.
    m_gutter->setScrollY(130);
    QVERIFY(m_gutter->visibleRows().isEmpty());

    // Painting into a transparent image must leave it untouched; one pixel where the first row
    // would lie is sampled.
    QImage image(58, 600, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    m_gutter->paint(&painter);
    painter.end();
    QCOMPARE(image.pixel(30, 10), QColor(Qt::transparent).rgba());
}

void TestLineNumbers::marks_data()
{
    // Precedence the rows encode: an error wins over a selection and over the current line, and a
    // selection wins over the current line, so C shows only outside any selection.
    QTest::addColumn<int>("cursorLine");
    QTest::addColumn<int>("selectionFirst"); // 0: no selection
    QTest::addColumn<int>("selectionEndLine");
    QTest::addColumn<int>("selectionEndColumn");
    QTest::addColumn<int>("errorLine");
    QTest::addColumn<QString>("expected"); // one letter per line 1..10: E S C .

    QTest::newRow("current line") << 5 << 0 << 0 << 0 << -1 << "....C.....";
    QTest::newRow("error line") << 5 << 0 << 0 << 0 << 8 << "....C..E..";
    QTest::newRow("current line inside the selection") << 5 << 3 << 6 << 2 << -1 << "..SSSS....";
    QTest::newRow("error line inside the selection") << 5 << 3 << 6 << 2 << 4 << "..SESS....";
    QTest::newRow("selection ending at a line's first character") << 1 << 2 << 4 << 0 << -1 << "CSSS......";
    QTest::newRow("error on the current line") << 9 << 0 << 0 << 0 << 9 << "........E.";
}

void TestLineNumbers::marks()
{
    QFETCH(int, cursorLine);
    QFETCH(int, selectionFirst);
    QFETCH(int, selectionEndLine);
    QFETCH(int, selectionEndColumn);
    QFETCH(int, errorLine);
    QFETCH(QString, expected);

    attach(10);
    // Column 3 puts the cursor inside the line rather than at its start.
    m_gutter->setCursorPosition(positionOf(m_document, cursorLine, 3));
    QCOMPARE(m_gutter->currentLine(), cursorLine);
    if (selectionFirst > 0) {
        // Both ends are set before hasSelection turns true, and every selection starts at column 1
        // of its first line.
        m_gutter->setProperty("selectionStart", positionOf(m_document, selectionFirst, 1));
        m_gutter->setProperty("selectionEnd", positionOf(m_document, selectionEndLine, selectionEndColumn));
        m_gutter->setHasSelection(true);
    }
    // -1 means no error line, the default that writersAndSignals checks.
    m_gutter->setProperty("errorLine", errorLine);

    QString shown;
    // attach(10) leaves room for 30 rows, so all ten lines give one letter each.
    for (const LineNumbers::Row &row : m_gutter->visibleRows()) {
        switch (row.mark) {
        case LineNumbers::RowMark::Error: shown += 'E'; break;
        case LineNumbers::RowMark::Selected: shown += 'S'; break;
        case LineNumbers::RowMark::Current: shown += 'C'; break;
        case LineNumbers::RowMark::None: shown += '.'; break;
        }
    }
    QCOMPARE(shown, expected);
}

void TestLineNumbers::currentLineNeedsDocument()
{
    m_gutter->setCursorPosition(40);
    QCOMPARE(m_gutter->currentLine(), 0);
    attach(10);
    // Binding the document alone does not move the mark: the cursor must move.
    QCOMPARE(m_gutter->currentLine(), 0);
    for (const LineNumbers::Row &row : m_gutter->visibleRows())
        QCOMPARE(row.mark, LineNumbers::RowMark::None);
    m_gutter->setCursorPosition(positionOf(m_document, 3));
    QCOMPARE(m_gutter->currentLine(), 3);
    m_gutter->setCursorPosition(m_document->characterCount() - 1);
    QCOMPARE(m_gutter->currentLine(), 10);
}

void TestLineNumbers::positionOutsideTextIsFirstLine()
{
    attach(10);
    m_gutter->setCursorPosition(positionOf(m_document, 6));
    QCOMPARE(m_gutter->currentLine(), 6);
    m_gutter->setCursorPosition(m_document->characterCount() + 50);
    QCOMPARE(m_gutter->currentLine(), 1);
}

void TestLineNumbers::paintedMarks()
{
    attach(10);
    m_gutter->setCursorPosition(positionOf(m_document, 2));
    m_gutter->setProperty("selectionStart", positionOf(m_document, 4));
    m_gutter->setProperty("selectionEnd", positionOf(m_document, 5, 2));
    m_gutter->setHasSelection(true);
    m_gutter->setProperty("errorLine", 7);

    QImage image(58, 600, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    m_gutter->paint(&painter);
    painter.end();

    // Sampled left of the labels and right of the icon column.
    auto colourAtLine = [&](int line) { return QColor::fromRgba(image.pixel(28, (line - 1) * 20 + 10)); };
    QCOMPARE(colourAtLine(1), QColor(Qt::transparent));
    QCOMPARE(colourAtLine(2), QColor(Qt::lightGray));
    // The selection colour is the selectionColor default that writersAndSignals reads.
    QCOMPARE(colourAtLine(4), QColor(QStringLiteral("#b2d7ff")));
    QCOMPARE(colourAtLine(5), QColor(QStringLiteral("#b2d7ff")));
    QCOMPARE(colourAtLine(7), QColor(QStringLiteral("#ef5350")));
    // Rows without a mark, before and after the marked ones, get no background.
    QCOMPARE(colourAtLine(8), QColor(Qt::transparent));

    // Some label pixels are drawn in white on the error row only.
    auto hasPixel = [&](int line, QColor colour) {
        for (int x = 30; x < 58; ++x)
            for (int y = (line - 1) * 20 + 2; y < line * 20 - 2; ++y)
                if (QColor::fromRgba(image.pixel(x, y)) == colour)
                    return true;
        return false;
    };
    QVERIFY(hasPixel(7, Qt::white));
    QVERIFY(!hasPixel(8, Qt::white));
}

void TestLineNumbers::writersAndSignals()
{
    // The spies exist before attach, so they also count anything attach itself emits.
    QSignalSpy lineCount(m_gutter, &LineNumbers::lineCountChanged);
    QSignalSpy cursor(m_gutter, &LineNumbers::cursorPositionChanged);
    QSignalSpy selection(m_gutter, &LineNumbers::hasSelectionChanged);
    QSignalSpy scroll(m_gutter, &LineNumbers::scrollYChanged);

    attach(20);
    // lineCount takes the value as written, far beyond the 20 lines of text, and neither this
    // write nor attach's causes a lineCountChanged.
    m_gutter->setProperty("lineCount", 5000);
    QCOMPARE(m_gutter->property("lineCount").toInt(), 5000);
    QCOMPARE(lineCount.count(), 0);

    // Writing the same value twice emits only once, with the new position as the argument;
    // hasSelection and scrollY follow the same rule.
    m_gutter->setCursorPosition(12);
    m_gutter->setCursorPosition(12);
    QCOMPARE(cursor.count(), 1);
    QCOMPARE(cursor.at(0).at(0).toInt(), 12);
    m_gutter->setHasSelection(true);
    m_gutter->setHasSelection(true);
    QCOMPARE(selection.count(), 1);
    m_gutter->setScrollY(40);
    m_gutter->setScrollY(40);
    QCOMPARE(scroll.count(), 1);

    QCOMPARE(m_gutter->property("errorLine").toInt(), -1);
    QCOMPARE(m_gutter->property("selectionColor").value<QColor>(), QColor(QStringLiteral("#b2d7ff")));
}

// QTEST_MAIN supplies main() and the application object that the QML engine and painting need.
QTEST_MAIN(TestLineNumbers)
#include "tst_linenumbers.moc"
