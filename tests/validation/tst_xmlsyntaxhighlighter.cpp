/*
 * Tests XmlSyntaxHighlighter by reducing each block's layout format ranges to a map with one
 * character per text character, and by comparing each block's userState. In every case shown, 1
 * marks a line that ends inside an open comment and 0 any other line. The data-driven cases cover
 * tags, attribute names, quoted values, comments across lines and the MaxColouredLineLength
 * cutoff. Other tests check that formats carry only colour and italics, that edits re-colour the
 * lines after them, and that deleting the highlighter leaves no formats behind.
 */
#include "xmlsyntaxhighlighter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

// Each line's colouring is written as one character per text character:
// '.' none, 't' tag, 'n' attribute name, 'v' quoted value, 'c' comment,
// '?' anything unexpected.
namespace {

// Italic text counts as a comment only when its foreground is black, and italic in any other
// colour is '?'. The three rule colours are compared exactly.
QChar classify(const QTextCharFormat &format)
{
    const QColor color = format.foreground().color();
    if (format.fontItalic())
        return color == QColor(Qt::black) ? QLatin1Char('c') : QLatin1Char('?');
    if (color == QColor(QStringLiteral("#0D47A1")))
        return QLatin1Char('t');
    if (color == QColor(QStringLiteral("#1B5E20")))
        return QLatin1Char('n');
    if (color == QColor(QStringLiteral("#BF360C")))
        return QLatin1Char('v');
    return QLatin1Char('?');
}

QString colourMap(const QTextBlock &block)
{
    // block.length() counts the block separator, so one less gives the visible characters; an
    // empty line yields an empty map.
    QString map(block.length() - 1, QLatin1Char('.'));
    const auto ranges = block.layout()->formats();
    // A later range overwrites an earlier one where they overlap.
    for (const QTextLayout::FormatRange &range : ranges) {
        const QChar kind = classify(range.format);
        // Indices are clipped to the map so that a range reaching the separator cannot write past
        // its end.
        for (int i = range.start; i < range.start + range.length && i < map.size(); ++i)
            map[i] = kind;
    }
    return map;
}

QStringList colourMaps(const QTextDocument &document)
{
    QStringList maps;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        maps << colourMap(block);
    return maps;
}

// A line of `length` characters: head, filler that no rule colours, tail.
QString lineOf(int length, const QString &head, const QString &tail = QString())
{
    // Filler length is length minus head and tail, e.g. length 10 with "<a>" and "</a>" gives
    // "<a>xxx</a>". Callers keep head and tail within length.
    return head + QString(length - head.size() - tail.size(), QLatin1Char('x')) + tail;
}

QList<int> blockStates(const QTextDocument &document)
{
    QList<int> states;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        states << block.userState();
    return states;
}

} // namespace

class TestXmlSyntaxHighlighter : public QObject
{
    Q_OBJECT

private slots:
    void colouring_data();
    void colouring();
    void formatsSetOnlyColourAndItalics();
    void editingReopensAndClosesComments();
    void parentIsTheDocument();
};

void TestXmlSyntaxHighlighter::colouring_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("maps");
    QTest::addColumn<QList<int>>("states");

    // Both quote kinds colour a value. "version=" keeps its '=' in the name (8 n's), and "?>" is
    // coloured as tag.
    QTest::newRow("declaration")
        << QStringLiteral("<?xml version=\"1.0\" encoding='UTF-8'?>")
        << QStringList{QStringLiteral("ttttt.nnnnnnnnvvvvv.nnnnnnnnnvvvvvvvtt")} << QList<int>{0};
    QTest::newRow("prefixed names")
        << QStringLiteral("<xs:element name=\"a:b\">text</xs:element>")
        << QStringList{QStringLiteral("ttttttttttt.nnnnnvvvvvt....ttttttttttttt")} << QList<int>{0};
    QTest::newRow("greater-than inside a value")
        << QStringLiteral("<a b=\"x>y\"/>") << QStringList{QStringLiteral("tt.nnvvvvvtt")}
        << QList<int>{0};
    QTest::newRow("name inside a value")
        << QStringLiteral("<a b=\"c=d\">") << QStringList{QStringLiteral("tt.nnvvvvvt")}
        << QList<int>{0};
    // A tag name followed by a digit or underscore gets no name colour at all, and only the
    // closing '>' is coloured.
    QTest::newRow("digit after the letters")
        << QStringLiteral("<h1>x</h1>") << QStringList{QStringLiteral("...t.....t")} << QList<int>{0};
    QTest::newRow("underscore after the letters")
        << QStringLiteral("<a_b>") << QStringList{QStringLiteral("....t")} << QList<int>{0};
    // A hyphen ends the coloured name: "<my" is tag, "-tag" is plain, '>' is tag again.
    QTest::newRow("hyphen ends the name")
        << QStringLiteral("<my-tag>") << QStringList{QStringLiteral("ttt....t")} << QList<int>{0};
    // Quoted text is coloured as a value even outside any tag.
    QTest::newRow("quotes in content")
        << QStringLiteral("say \"hi\" and 'yo'") << QStringList{QStringLiteral("....vvvv.....vvvv")}
        << QList<int>{0};
    // A quote with no closing partner is left plain, and the '>' after it still closes the tag.
    QTest::newRow("unclosed quote")
        << QStringLiteral("<a b=\"x>") << QStringList{QStringLiteral("tt.nn..t")} << QList<int>{0};
    // "<!-->" both opens and closes a comment on its own, so the next line starts outside it with
    // state 0.
    QTest::newRow("comment closed by its own start")
        << QStringLiteral("<!-->x\n<a>") << QStringList{QStringLiteral("ccccc."), QStringLiteral("ttt")}
        << QList<int>{0, 0};
    // A closing marker with no opening one is plain text, and its '>' is coloured as tag.
    QTest::newRow("closing without opening")
        << QStringLiteral("a-->b") << QStringList{QStringLiteral("...t.")} << QList<int>{0};
    QTest::newRow("comment replaces rule colours")
        << QStringLiteral("<a><!-- <b c=\"d\"> --></a>")
        << QStringList{QStringLiteral("ttt") + QString(18, QLatin1Char('c')) + QStringLiteral("tttt")}
        << QList<int>{0};
    QTest::newRow("two comments on a line")
        << QStringLiteral("<!--a--> b <!--c-->")
        << QStringList{QStringLiteral("cccccccc...cccccccc")} << QList<int>{0};
    QTest::newRow("comment over several lines")
        << QStringLiteral("<a>\n<!-- one\n<b x=\"1\"/>\n\ntwo -->\n<c/>")
        << QStringList{QStringLiteral("ttt"), QStringLiteral("cccccccc"), QStringLiteral("cccccccccc"),
                       QString(), QStringLiteral("ccccccc"), QStringLiteral("tttt")}
        << QList<int>{0, 1, 1, 1, 0, 0};
    // A line that closes one comment and opens another ends with state 1, so the following line is
    // a comment.
    QTest::newRow("closing line opens another comment")
        << QStringLiteral("<!-- a\nb --> x <!-- c\nd")
        << QStringList{QStringLiteral("cccccc"), QStringLiteral("ccccc...cccccc"), QStringLiteral("c")}
        << QList<int>{1, 1, 1};
    QTest::newRow("unclosed comment runs to the end")
        << QStringLiteral("<!--\n<a>\nb=\"c\"")
        << QStringList{QStringLiteral("cccc"), QStringLiteral("ccc"), QStringLiteral("ccccc")}
        << QList<int>{1, 1, 1};
    QTest::newRow("empty lines") << QStringLiteral("\n") << QStringList{QString(), QString()}
                                 << QList<int>{0, 0};

    // Over-long lines stay plain; the comment state still passes through them.
    const int limit = XmlSyntaxHighlighter::MaxColouredLineLength;
    const QString plainLong(limit + 1, QLatin1Char('.'));
    // A line of exactly the limit is still coloured: 3 tag characters, limit-7 plain ones, then 4.
    QTest::newRow("line at the limit is coloured")
        << lineOf(limit, QStringLiteral("<a>"), QStringLiteral("</a>"))
        << QStringList{QStringLiteral("ttt") + QString(limit - 7, QLatin1Char('.')) + QStringLiteral("tttt")}
        << QList<int>{0};
    // The over-long line gets no colours, not even for its own closed comment, and leaves state 0.
    QTest::newRow("over-long line among coloured ones")
        << QStringLiteral("<a>\n%1\n<c/>").arg(lineOf(limit + 1, QStringLiteral("<b c=\"d\">"),
                                                        QStringLiteral("<!--e--></b>")))
        << QStringList{QStringLiteral("ttt"), plainLong, QStringLiteral("tttt")} << QList<int>{0, 0, 0};
    // The over-long line stays plain but ends with state 1, so the next line is a comment up to
    // and including "-->" (9 characters).
    QTest::newRow("over-long line opens a comment")
        << QStringLiteral("<a>\n%1\nstill --> <c/>").arg(lineOf(limit + 1, QStringLiteral("<b/>"),
                                                                  QStringLiteral("<!-- open")))
        << QStringList{QStringLiteral("ttt"), plainLong, QStringLiteral("ccccccccc.tttt")}
        << QList<int>{0, 1, 0};
    // Closing the comment on an over-long line resets the state to 0, so the next line is coloured
    // normally.
    QTest::newRow("over-long line closes a comment")
        << QStringLiteral("<!-- a\n%1\n<c/>").arg(lineOf(limit + 1, QString(), QStringLiteral("--> <b/>")))
        << QStringList{QStringLiteral("cccccc"), plainLong, QStringLiteral("tttt")} << QList<int>{1, 0, 0};
    // A line inside a comment keeps state 1 even when over-long, and the following line is still
    // comment up to its "-->".
    QTest::newRow("over-long line inside a comment")
        << QStringLiteral("<!-- a\n%1\n<c/> -->").arg(lineOf(limit + 1, QStringLiteral("<b/>")))
        << QStringList{QStringLiteral("cccccc"), plainLong, QStringLiteral("cccccccc")} << QList<int>{1, 1, 0};
}

void TestXmlSyntaxHighlighter::colouring()
{
    QFETCH(QString, text);
    QFETCH(QStringList, maps);
    QFETCH(QList<int>, states);

    QTextDocument document;
    document.setPlainText(text);
    // The highlighter is attached after setPlainText, so rehighlight is what colours the text.
    XmlSyntaxHighlighter highlighter(&document);
    highlighter.rehighlight();

    QCOMPARE(colourMaps(document), maps);
    QCOMPARE(blockStates(document), states);
}

void TestXmlSyntaxHighlighter::formatsSetOnlyColourAndItalics()
{
    QTextDocument document;
    document.documentLayout(); // change notifications need a layout, as in a text area
    XmlSyntaxHighlighter highlighter(&document);
    // Text is set after attaching, so colouring comes from the document's change notifications.
    document.setPlainText(QStringLiteral("<a b=\"c\"><!--d-->"));

    const auto ranges = document.begin().layout()->formats();
    QVERIFY(!ranges.isEmpty());
    for (const QTextLayout::FormatRange &range : ranges) {
        // Every range must set a solid foreground and leave weight, background, size and family
        // alone.
        QCOMPARE(range.format.foreground().style(), Qt::SolidPattern);
        QVERIFY(!range.format.hasProperty(QTextFormat::FontWeight));
        QVERIFY(!range.format.hasProperty(QTextFormat::BackgroundBrush));
        QVERIFY(!range.format.hasProperty(QTextFormat::FontPointSize));
        QVERIFY(!range.format.hasProperty(QTextFormat::FontFamily));
        const bool comment = range.format.fontItalic();
        // `<a b="c">` takes 9 characters, so the comment starts at index 9 and only ranges from
        // there on are italic.
        QCOMPARE(comment, range.start >= 9);
    }
}

void TestXmlSyntaxHighlighter::editingReopensAndClosesComments()
{
    QTextDocument document;
    document.documentLayout(); // change notifications need a layout, as in a text area
    // Attached first: the document's own change notifications drive the colouring.
    XmlSyntaxHighlighter highlighter(&document);
    document.setPlainText(QStringLiteral("<a>\n<b/>\n<c/>"));
    QCOMPARE(colourMaps(document), (QStringList{"ttt", "tttt", "tttt"}));

    // Opening a comment on the first line re-colours every line after it.
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(QStringLiteral("<!--"));
    QCOMPARE(colourMaps(document), (QStringList{"tttcccc", "cccc", "cccc"}));
    // All three blocks now end inside the open comment.
    QCOMPARE(blockStates(document), (QList<int>{1, 1, 1}));

    // Closing it on the second line gives the third its colours back.
    cursor.movePosition(QTextCursor::NextBlock);
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(QStringLiteral("-->"));
    // The whole second line, with "-->" appended, is comment; its state drops to 0, and so does
    // the third's.
    QCOMPARE(colourMaps(document), (QStringList{"tttcccc", "ccccccc", "tttt"}));
    QCOMPARE(blockStates(document), (QList<int>{1, 0, 0}));
}

void TestXmlSyntaxHighlighter::parentIsTheDocument()
{
    QTextDocument document;
    document.documentLayout();
    // QPointer lets the test delete the highlighter explicitly while the document, its parent,
    // stays alive.
    QPointer<XmlSyntaxHighlighter> highlighter = new XmlSyntaxHighlighter(&document);
    QCOMPARE(highlighter->parent(), &document);
    QCOMPARE(highlighter->document(), &document);
    delete highlighter.data();
    // Detached: no formats left behind, document still usable.
    document.setPlainText(QStringLiteral("<a/>"));
    // After deletion, new text gets no formats, so the highlighter is detached from the document.
    QVERIFY(document.begin().layout()->formats().isEmpty());
}

QTEST_MAIN(TestXmlSyntaxHighlighter)
#include "tst_xmlsyntaxhighlighter.moc"
