/*
 * Qt Test suite for MainDocumentView: turning file bytes into text and a declared encoding,
 * loading that text into a QTextDocument, moving to a line and shading a block, restoring the
 * block's formats, and following the document it is attached to along with its
 * XmlSyntaxHighlighter. The helpers in the anonymous namespace build input bytes and text, and
 * find shading by scanning character formats for a solid background in
 * MainDocumentView::ShadingColor. Most tests build their own document and view and call
 * setDocument before loading or focusing. Test files are written into the temporary directory that
 * initTestCase checks.
 */
#include "maindocumentview.h"
#include "testfiles.h"
#include "xmlsyntaxhighlighter.h"

#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCodec>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

namespace {

const QString Cyrillic = QStringLiteral("Привет, мир");

// Encodes text as windows-1251 bytes, so rows can feed the reader bytes that are not UTF-8.
QByteArray windows1251(const QString &text)
{
    return QTextCodec::codecForName("windows-1251")->fromUnicode(text);
}

// Counts a block as shaded if any one of its fragments has a solid background in exactly the
// view's shading colour; a fragment's other formatting does not matter.
bool isShaded(const QTextBlock &block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (format.background().style() == Qt::SolidPattern
            && format.background().color() == QColor(QLatin1String(MainDocumentView::ShadingColor)))
            return true;
    }
    return false;
}

// 0-based numbers of the shaded lines.
QList<int> shadedLines(const QTextDocument &document)
{
    QList<int> lines;
    // Walks every block from the first, so the list comes out in ascending order and can be
    // compared with a QList literal.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (isShaded(block))
            lines << block.blockNumber();
    }
    return lines;
}

// Twenty lines "line 1" .. "line 20", the last one without a line end.
QString twentyLines()
{
    // Joins twenty elements without a trailing separator, so setPlainText yields exactly 20
    // blocks; a final newline would add an empty 21st block.
    QStringList lines;
    for (int i = 1; i <= 20; ++i)
        lines << QStringLiteral("<line n=\"%1\"/>").arg(i);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TestMainDocumentView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void localeFallbackIsUtf8();
    void decoding_data();
    void decoding();
    void loadFillsTheDocument();
    void missingFileKeepsText();
    void focusLine_data();
    void focusLine();
    void focusLineTwiceRestoresTheFirstShading();
    void shadingCoversTheLineAlone();
    void clearHighlightRestores();
    void shadingKeepsColours();
    void reloadAfterShading();
    void positionForLine();
    void withoutDocument();
    void newDocumentReplacesHighlighter();

private:
    QTemporaryDir m_dir;
};

void TestMainDocumentView::initTestCase()
{
    // Every test that writes files puts them into this directory, so it must have been created.
    QVERIFY(m_dir.isValid());
}

void TestMainDocumentView::localeFallbackIsUtf8()
{
    // Documents without a usable declared encoding are decoded with the
    // locale's code page; on Linux that is UTF-8 (the tests run with C.UTF-8),
    // on Windows it would be the ANSI code page.
#ifndef Q_OS_WIN
    QCOMPARE(QTextCodec::codecForLocale()->name(), QByteArray("UTF-8"));
#endif
}

// Each row gives raw file bytes, the encoding name documentEncoding should report (empty when none
// is reported), and the text readDocumentText should produce.
void TestMainDocumentView::decoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("text");

    const QByteArray bom("\xEF\xBB\xBF");
    const QString declared1251 =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<a>%1</a>\n").arg(Cyrillic);
    QTest::newRow("declared windows-1251")
        << windows1251(declared1251) << QStringLiteral("windows-1251") << declared1251;
    // The reported encoding is the name as written in the declaration, "CP1251" here, not a
    // canonical codec name.
    const QString alias = QStringLiteral("<?xml version='1.0' encoding='CP1251'?><a>%1</a>").arg(Cyrillic);
    QTest::newRow("declared by an alias") << windows1251(alias) << QStringLiteral("CP1251") << alias;

    const QString plain = QStringLiteral("<a>%1</a>\n<b/>").arg(Cyrillic);
    QTest::newRow("utf-8 without declaration or mark") << plain.toUtf8() << QString() << plain;
    QTest::newRow("utf-8 with byte-order mark") << bom + plain.toUtf8() << QString() << plain;
    const QString declaredUtf8 =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a>%1</a>\r\n").arg(Cyrillic);
    QTest::newRow("declared utf-8 with mark and CRLF")
        << bom + declaredUtf8.toUtf8() << QStringLiteral("UTF-8") << declaredUtf8;
    // The mark decides over a declaration that names something else.
    QTest::newRow("mark wins over the declaration")
        << bom + declared1251.toUtf8() << QStringLiteral("windows-1251") << declared1251;
    const QString unknown =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"x-no-such-codec\"?>\n<a>%1</a>").arg(Cyrillic);
    // The reader stops at an encoding it has no codec for, before it reports
    // the declaration, so the locale's code page applies.
    QTest::newRow("unknown encoding falls back to the locale")
        << unknown.toUtf8() << QString() << unknown;
    // The stream drops a final carriage return as the end of its only line.
    QTest::newRow("carriage returns alone")
        << QByteArray("<a>\r<b/>\r</a>\r") << QString() << QStringLiteral("<a>\n<b/>\n</a>");
    QTest::newRow("carriage returns alone, no final one")
        << QByteArray("<a>\r\r</a>") << QString() << QStringLiteral("<a>\n\n</a>");
    // Unlike lone carriage returns, CRLF pairs survive readDocumentText unchanged;
    // loadFillsTheDocument shows they are gone once the text is in the document.
    QTest::newRow("one line with CRLF is kept")
        << QByteArray("<a/>\r\n") << QString() << QStringLiteral("<a/>\r\n");
    QTest::newRow("line feeds are kept")
        << QByteArray("<a>\n\n</a>") << QString() << QStringLiteral("<a>\n\n</a>");
    // An empty file reads successfully into an empty string and reports no encoding.
    QTest::newRow("empty file") << QByteArray() << QString() << QString();
    // Decoding does not check well-formedness; mismatched tags come back as they are.
    QTest::newRow("not well-formed") << QByteArray("<a><b></a>") << QString()
                                     << QStringLiteral("<a><b></a>");
}

void TestMainDocumentView::decoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QString, text);

    const QString path = writeTestFile(m_dir, QStringLiteral("decoding.xml"), bytes);
    QVERIFY(!path.isEmpty());
    QCOMPARE(MainDocumentView::documentEncoding(path), encoding);
    QString read;
    QVERIFY(MainDocumentView::readDocumentText(path, &read));
    QCOMPARE(read, text);
}

void TestMainDocumentView::loadFillsTheDocument()
{
    QTextDocument document;
    MainDocumentView view;
    view.setDocument(&document);

    // Three lines separated only by CR must give three blocks, with "<b/>" as the second.
    const QString crOnly = writeTestFile(m_dir, QStringLiteral("cr.xml"), "<a>\r<b/>\r</a>");
    QString message;
    QVERIFY(view.load(crOnly, &message));
    QCOMPARE(document.blockCount(), 3);
    QCOMPARE(document.findBlockByLineNumber(1).text(), QStringLiteral("<b/>"));

    const QString crlf = writeTestFile(m_dir, QStringLiteral("crlf.xml"), "<a>\r\n<b/>\r\n</a>");
    QVERIFY(view.load(crlf, &message));
    QCOMPARE(document.blockCount(), 3);
    QCOMPARE(document.toPlainText(), QStringLiteral("<a>\n<b/>\n</a>"));

    const QString cp1251 = writeTestFile(m_dir, QStringLiteral("cp1251.xml"),
        windows1251(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<a>%1</a>").arg(Cyrillic)));
    QVERIFY(view.load(cp1251, &message));
    QCOMPARE(document.findBlockByLineNumber(1).text(), QStringLiteral("<a>%1</a>").arg(Cyrillic));
    // The message is still empty after three successful loads, so a successful load does not fill
    // it.
    QVERIFY(message.isEmpty());

    const QString empty = writeTestFile(m_dir, QStringLiteral("empty.xml"), QByteArray());
    // An empty file is a successful load that leaves the document empty.
    QVERIFY(view.load(empty, &message));
    QVERIFY(document.isEmpty());
}

void TestMainDocumentView::missingFileKeepsText()
{
    QTextDocument document;
    MainDocumentView view;
    view.setDocument(&document);
    QString message;
    QVERIFY(view.load(writeTestFile(m_dir, QStringLiteral("shown.xml"), "<shown/>"), &message));

    const QString missing = m_dir.filePath(QStringLiteral("missing.xml"));
    // A failed load returns false, puts the path into the message and leaves the previously shown
    // text untouched.
    QVERIFY(!view.load(missing, &message));
    QCOMPARE(message, QStringLiteral("Не удалось открыть файл %1.").arg(missing));
    QCOMPARE(document.toPlainText(), QStringLiteral("<shown/>"));
}

// lineNum is 1-based. The row expects focusLine to return the start of block lineNum - 1 and to
// shade block lineNum - 2, the line before the target. For example, 10 returns the position of
// block 9 and shades block 8, while 21 finds no block 20 and returns 0 but still shades block 19,
// the last one.
void TestMainDocumentView::focusLine_data()
{
    QTest::addColumn<int>("lineNum");
    QTest::addColumn<int>("targetLine"); // 0-based; -1: position 0
    QTest::addColumn<QList<int>>("shaded");

    QTest::newRow("program-made error, line 0") << 0 << -1 << QList<int>{};
    QTest::newRow("first line") << 1 << 0 << QList<int>{};
    QTest::newRow("second line") << 2 << 1 << QList<int>{0};
    QTest::newRow("middle line") << 10 << 9 << QList<int>{8};
    QTest::newRow("last line") << 20 << 19 << QList<int>{18};
    QTest::newRow("one past the last line") << 21 << -1 << QList<int>{19};
    QTest::newRow("far past the last line") << 25 << -1 << QList<int>{};
    QTest::newRow("negative") << -3 << -1 << QList<int>{};
}

void TestMainDocumentView::focusLine()
{
    QFETCH(int, lineNum);
    QFETCH(int, targetLine);
    QFETCH(QList<int>, shaded);

    QTextDocument document;
    MainDocumentView view;
    view.setDocument(&document);
    document.setPlainText(twentyLines());
    QCOMPARE(document.blockCount(), 20);

    // Builds the expected position from the document itself; out-of-range rows expect 0.
    const int expected = targetLine < 0 ? 0 : document.findBlockByLineNumber(targetLine).position();
    QCOMPARE(view.focusLine(lineNum), expected);
    QCOMPARE(shadedLines(document), shaded);
}

void TestMainDocumentView::focusLineTwiceRestoresTheFirstShading()
{
    QTextDocument document;
    MainDocumentView view;
    view.setDocument(&document);
    document.setPlainText(twentyLines());

    view.focusLine(10);
    QCOMPARE(shadedLines(document), QList<int>{8});
    view.focusLine(4);
    QCOMPARE(shadedLines(document), QList<int>{2});
    view.focusLine(21);
    QCOMPARE(shadedLines(document), QList<int>{19});
    view.focusLine(1);
    QCOMPARE(shadedLines(document), QList<int>{});
}

void TestMainDocumentView::shadingCoversTheLineAlone()
{
    QTextDocument document;
    MainDocumentView view;
    view.setDocument(&document);
    // A character outside the Basic Multilingual Plane: two UTF-16 units, one
    // step of a cursor.
    document.setPlainText(QStringLiteral("<a>\n<b>\U0001D11E</b>\n<c/>\n<d/>"));

    view.focusLine(3);
    QCOMPARE(shadedLines(document), QList<int>{1});
    QTextCursor line(document.findBlockByLineNumber(1));
    line.movePosition(QTextCursor::EndOfBlock);
    QVERIFY(line.charFormat().background().style() == Qt::SolidPattern);
}

void TestMainDocumentView::clearHighlightRestores()
{
    QTextDocument document;
    MainDocumentView view;
    view.setDocument(&document);
    document.setPlainText(twentyLines());
    // The HTML export catches every format change, so the later comparisons demand that clearing
    // puts back the exact formats, not merely removes a background.
    const QString before = document.toHtml();

    view.focusLine(5);
    QVERIFY(document.toHtml() != before);
    view.clearHighlight();
    QCOMPARE(shadedLines(document), QList<int>{});
    QCOMPARE(document.toHtml(), before);
    view.clearHighlight(); // nothing left to restore
    QCOMPARE(document.toHtml(), before);
}

void TestMainDocumentView::shadingKeepsColours()
{
    QTextDocument document;
    // Asks for the layout before the view attaches its highlighter, so the blocks have layouts
    // whose formats can be inspected.
    document.documentLayout();
    MainDocumentView view;
    view.setDocument(&document);
    document.setPlainText(twentyLines());

    view.focusLine(3);
    const QTextBlock shaded = document.findBlockByLineNumber(1);
    QVERIFY(isShaded(shaded));
    // The highlighter's colours live in the layout, apart from the shading.
    QVERIFY(!shaded.layout()->formats().isEmpty());
}

void TestMainDocumentView::reloadAfterShading()
{
    QTextDocument document;
    MainDocumentView view;
    view.setDocument(&document);
    const QString path = writeTestFile(m_dir, QStringLiteral("reload.xml"), twentyLines().toUtf8());
    QString message;
    QVERIFY(view.load(path, &message));
    view.focusLine(6);
    // Loading again replaces the text, so no shading survives, and a later clearHighlight must not
    // write the old formats onto the new text.
    QVERIFY(view.load(path, &message));
    QCOMPARE(shadedLines(document), QList<int>{});
    // Restoring the shading of the replaced text changes nothing.
    view.clearHighlight();
    QCOMPARE(document.toPlainText(), twentyLines());
    view.focusLine(6);
    // focusLine(6) shades block 4, following the lineNum - 2 rule.
    QCOMPARE(shadedLines(document), QList<int>{4});
}

void TestMainDocumentView::positionForLine()
{
    QTextDocument document;
    MainDocumentView view;
    view.setDocument(&document);
    // Blocks start at 0, 3 (after "ab" and its newline) and 7 (3 plus "cde" and its newline);
    // indices outside 0..2 give 0.
    document.setPlainText(QStringLiteral("ab\ncde\nf"));
    QCOMPARE(view.positionForLine(0), 0);
    QCOMPARE(view.positionForLine(1), 3);
    QCOMPARE(view.positionForLine(2), 7);
    QCOMPARE(view.positionForLine(3), 0);
    QCOMPARE(view.positionForLine(-1), 0);
}

void TestMainDocumentView::withoutDocument()
{
    MainDocumentView view;
    QString message;
    // With no document attached, loading fails and every position query returns 0.
    QVERIFY(!view.load(writeTestFile(m_dir, QStringLiteral("nodoc.xml"), "<a/>"), &message));
    QCOMPARE(view.focusLine(3), 0);
    QCOMPARE(view.positionForLine(1), 0);
    view.clearHighlight();

    // A document that goes away before the view does is simply forgotten.
    auto *document = new QTextDocument;
    view.setDocument(document);
    document->setPlainText(twentyLines());
    view.focusLine(5);
    delete document;
    // Once the document is deleted the view reports no document, and later calls behave as if none
    // had ever been attached.
    QCOMPARE(view.document(), nullptr);
    QCOMPARE(view.focusLine(5), 0);
    view.clearHighlight();
}

void TestMainDocumentView::newDocumentReplacesHighlighter()
{
    QTextDocument first;
    QTextDocument second;
    MainDocumentView view;
    view.setDocument(&first);
    // The highlighter is a child of the document; the QPointer tracks when it is destroyed.
    QPointer<XmlSyntaxHighlighter> firstHighlighter = first.findChild<XmlSyntaxHighlighter *>();
    QVERIFY(firstHighlighter);

    view.setDocument(&second);
    QCOMPARE(view.document(), &second);
    QVERIFY(second.findChild<XmlSyntaxHighlighter *>());
    // Deferred deletions are flushed before the check, so a highlighter released through
    // deleteLater is already gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(firstHighlighter.isNull());

    // Detaching with nullptr also removes the highlighter from the document that was attached
    // last.
    view.setDocument(nullptr);
    QCOMPARE(view.document(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!second.findChild<XmlSyntaxHighlighter *>());
}

QTEST_MAIN(TestMainDocumentView)
#include "tst_maindocumentview.moc"
