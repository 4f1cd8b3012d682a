#include "filetextmodel.h"
#include "linenumbers.h"
#include "threadedhighlighter.h"

#include <QFile>
#include <QFontMetricsF>
#include <QQuickItemGrabResult>
#include <QSignalSpy>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The documents read `theme` and `fonts` from the window that holds them; until
// the main window is at hand these stand-ins carry the values they use.
const char kHarness[] = R"(
import QtQuick 2.15
import QtQuick.Window 2.15

Window {
    width: 800
    height: 600
    visible: true

    QtObject {
        id: theme
        readonly property color dividerLightColor: "#e6e6e6"
        readonly property color contentPaneBgColor: "#f5f5f5"
    }

    QtObject {
        id: fonts
        readonly property font xmlText: Qt.font({ family: "Roboto Mono", weight: Font.Normal, pixelSize: 16 })
    }

    %1 {
        objectName: "view"
        anchors.fill: parent
    }
}
)";

// Documents of the panes and notices that show file names, paths or messages,
// each with the name of its text item.
const char kNamesHarness[] = R"(
import QtQuick 2.15
import QtQuick.Window 2.15

Window {
    width: 800
    height: 600
    visible: true

    QtObject {
        id: fonts
        readonly property font addressRowText: Qt.font({ family: "Roboto", weight: 40, pixelSize: 14 })
        readonly property font toolTip: Qt.font({ family: "Roboto", weight: Font.Normal, pixelSize: 12 })
    }

    QtObject {
        id: theme
        readonly property color toolTipColorSuccess: "#4caf50"
        readonly property color toolTipColorInfo: "#616161"
    }

    QtObject {
        id: utils
        function copy(text) {}
    }

    %1 {
        objectName: "view"
        width: 600
        text: "%2"
    }
}
)";

// Used to wait until the highlighter has reached a given model row: the row counts as coloured
// once its text holds a `<span` tag.
bool isColoured(const QString &row)
{
    return row.contains(QLatin1String("<span"));
}

// Numbering starts at 1 and the lines are joined by '\n' with no trailing newline, so
// numberedLines(3) gives three lines from `<line n="1"/>` to `<line n="3"/>`, and a count of 0
// gives an empty string.
QString numberedLines(int count, const QString &pattern = QStringLiteral("<line n=\"%1\"/>"))
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << pattern.arg(i);
    return lines.join(QLatin1Char('\n'));
}

// Searches depth-first in child order, testing the root first, and returns the first match or
// null. inherits() matches meta-object class names, so internal Qt Quick types such as
// QQuickTextArea can be found by name.
QQuickItem *findItem(QQuickItem *root, const char *className)
{
    if (root->inherits(className))
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, className))
            return found;
    }
    return nullptr;
}

// Invisible items are not collected, but their children are still searched.
void collectNamed(QQuickItem *root, const QString &name, QList<QQuickItem *> &found)
{
    if (root->objectName() == name && root->isVisible())
        found.append(root);
    for (QQuickItem *child : root->childItems())
        collectNamed(child, name, found);
}

} // namespace

class TestTextViews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void gutterWidth_data();
    void gutterWidth();
    void gutterFollowsTheTextArea();
    void errorLineIsPainted();
    void textIsPlain();

    void numberColumnWidth_data();
    void numberColumnWidth();
    void rowsShowLabelsAndLiteralText();
    void highlightedLine();
    void longTextIsColouredInView();
    void rowsKeepSpacesAndBlankLines_data();
    void rowsKeepSpacesAndBlankLines();
    void namesShownAsPlainText_data();
    void namesShownAsPlainText();

private:
    // Creates the window of a harness document; null, with the reason logged, when it cannot.
    QQuickWindow *createWindow(const QString &qml);
    // Puts the component name into kHarness at %1 and waits until the window is exposed. Returns
    // the item named "view", or null if creation or exposure fails.
    QQuickItem *load(const char *component);
    // The delegate parts named `name`, ordered from the top.
    QList<QQuickItem *> delegateParts(const QString &name);
    // Writes the text as UTF-8 into the run's temporary directory and returns the path, or an
    // empty string when the file cannot be opened.
    QString writeFile(const QString &name, const QString &text);

    // m_view is owned by m_window, so it is only a borrowed pointer.
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_view = nullptr;
    QTemporaryDir m_dir;
};

void TestTextViews::initTestCase()
{
    // As start-up registers them.
    qmlRegisterType<LineNumbers>("razIridedeza", 1, 0, "LineNumbers");
    qmlRegisterType<FileTextModel>("Kestrix.Models", 1, 0, "FileTextModel");
    // Every file written by writeFile lives in this directory.
    QVERIFY(m_dir.isValid());
}

void TestTextViews::cleanup()
{
    // The window is destroyed before its engine, so the QML objects go while the engine that
    // created them still exists.
    m_window.reset();
    m_engine.reset();
    m_view = nullptr;
}

QQuickWindow *TestTextViews::createWindow(const QString &qml)
{
    m_engine.reset(new QQmlEngine);
    QQmlComponent harness(m_engine.get());
    harness.setData(qml.toUtf8(), QUrl(QStringLiteral("qrc:/tst_harness.qml")));
    // When create() fails or the root is not a QQuickWindow, the pointer is null and the
    // component's error string is logged.
    m_window.reset(qobject_cast<QQuickWindow *>(harness.create()));
    if (!m_window)
        qWarning() << harness.errorString();
    return m_window.get();
}

QQuickItem *TestTextViews::load(const char *component)
{
    if (!createWindow(QString::fromLatin1(kHarness).arg(QLatin1String(component)))
        || !QTest::qWaitForWindowExposed(m_window.get()))
        return nullptr;
    m_view = m_window->findChild<QQuickItem *>(QStringLiteral("view"));
    return m_view;
}

QList<QQuickItem *> TestTextViews::delegateParts(const QString &name)
{
    QList<QQuickItem *> found;
    collectNamed(m_view, name, found);
    // Sorting by scene y makes index i the i-th row from the top, because the order of delegates
    // in the item tree need not match the order on screen.
    std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    return found;
}

QString TestTextViews::writeFile(const QString &name, const QString &text)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(text.toUtf8());
    return path;
}

// Expected gutter widths in pixels: 9 and 999 lines share one width, and the gutter widens at 1000
// lines and again at 10000.
void TestTextViews::gutterWidth_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("width");
    QTest::newRow("9 lines") << 9 << 58;
    QTest::newRow("999 lines") << 999 << 58;
    QTest::newRow("1000 lines") << 1000 << 73;
    QTest::newRow("10000 lines") << 10000 << 83;
}

void TestTextViews::gutterWidth()
{
    QFETCH(int, lines);
    QFETCH(int, width);
    QVERIFY(load("NumberedTextEdit"));
    QVERIFY(QMetaObject::invokeMethod(m_view, "setText", Q_ARG(QVariant, numberedLines(lines))));
    auto *gutter = m_view->findChild<LineNumbers *>();
    QVERIFY(gutter);
    QCOMPARE(m_view->property("lineCount").toInt(), lines);
    QCOMPARE(gutter->property("lineCount").toInt(), lines);
    QCOMPARE(int(gutter->width()), width);
    QVERIFY(gutter->property("lineHeight").toFloat() > 10);
    const QVector<LineNumbers::Row> rows = gutter->visibleRows();
    QVERIFY(!rows.isEmpty());
    QCOMPARE(rows.first().label, QStringLiteral("01"));
    QCOMPARE(rows.last().line, qMin(lines, rows.size()));
}

void TestTextViews::gutterFollowsTheTextArea()
{
    QVERIFY(load("NumberedTextEdit"));
    QVERIFY(QMetaObject::invokeMethod(m_view, "setText", Q_ARG(QVariant, numberedLines(200))));
    auto *gutter = m_view->findChild<LineNumbers *>();
    QQuickItem *textArea = findItem(m_view, "QQuickTextArea");
    QQuickItem *flickable = findItem(m_view, "QQuickFlickable");
    QVERIFY(gutter && textArea && flickable);

    // The view exposes its QQuickTextDocument as textEdit, and the gutter must hold the very same
    // object to follow the cursor and the selection.
    auto *wrapper = m_view->property("textEdit").value<QQuickTextDocument *>();
    QVERIFY(wrapper);
    QCOMPARE(gutter->property("textEdit").value<QQuickTextDocument *>(), wrapper);
    QTextDocument *document = wrapper->textDocument();

    // Block 41 is the 42nd line, because block numbers start at 0 and gutter lines at 1. The
    // offset 2 puts the cursor inside that line.
    QVERIFY(QMetaObject::invokeMethod(m_view, "setCursorPosition",
                                      Q_ARG(QVariant, document->findBlockByNumber(41).position() + 2)));
    QCOMPARE(gutter->currentLine(), 42);

    QVERIFY(QMetaObject::invokeMethod(textArea, "select", Q_ARG(int, document->findBlockByNumber(2).position()),
                                      Q_ARG(int, document->findBlockByNumber(4).position() + 1)));
    QVERIFY(gutter->hasSelection());
    flickable->setProperty("contentY", 0);
    QString marks;
    for (const LineNumbers::Row &row : gutter->visibleRows().mid(0, 6))
        marks += row.mark == LineNumbers::RowMark::Selected ? 'S' : '.';
    QCOMPARE(marks, QStringLiteral("..SSS."));
    QVERIFY(QMetaObject::invokeMethod(textArea, "deselect"));
    QVERIFY(!gutter->hasSelection());

    m_view->setProperty("errorLine", 3);
    QCOMPARE(gutter->property("errorLine").toInt(), 3);

    const float lineHeight = gutter->property("lineHeight").toFloat();
    flickable->setProperty("contentY", int(lineHeight * 10));
    QCOMPARE(gutter->scrollY(), int(lineHeight * 10));
    QCOMPARE(gutter->visibleRows().first().line, 11);
}

void TestTextViews::errorLineIsPainted()
{
    QVERIFY(load("NumberedTextEdit"));
    QVERIFY(QMetaObject::invokeMethod(m_view, "setText", Q_ARG(QVariant, numberedLines(30))));
    m_view->setProperty("errorLine", 4);
    auto *gutter = m_view->findChild<LineNumbers *>();
    // Setting the error line repaints nothing by itself; a scroll or text change does.
    gutter->update();
    const float lineHeight = gutter->property("lineHeight").toFloat();

    // The grab completes asynchronously, so the ready signal is awaited for up to five seconds
    // before the image is read.
    const QSharedPointer<QQuickItemGrabResult> grab = m_view->grabToImage();
    QVERIFY(grab);
    QSignalSpy ready(grab.data(), &QQuickItemGrabResult::ready);
    QVERIFY(ready.wait(5000));
    const QImage image = grab->image();
    QVERIFY(!image.isNull());
    QCOMPARE(QColor(image.pixel(28, int(lineHeight * 3.5))), QColor(QStringLiteral("#ef5350")));
    QCOMPARE(QColor(image.pixel(28, int(lineHeight * 1.5))), QColor(QStringLiteral("#f5f5f5")));
}

void TestTextViews::textIsPlain()
{
    QVERIFY(load("NumberedTextEdit"));
    // The tags and the entity must survive as typed, so the plain text equals the input only if
    // the view does not read it as rich text.
    const QString text = QStringLiteral("<b>bold</b> &amp;");
    QVERIFY(QMetaObject::invokeMethod(m_view, "setText", Q_ARG(QVariant, text)));
    auto *wrapper = m_view->property("textEdit").value<QQuickTextDocument *>();
    QCOMPARE(wrapper->textDocument()->toPlainText(), text);
}

// Widths of the number cell in FileLineListView, which jump between 999 and 1000 rows.
void TestTextViews::numberColumnWidth_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("width");
    QTest::newRow("999 rows") << 999 << 30;
    QTest::newRow("1000 rows") << 1000 << 81;
    QTest::newRow("10000 rows") << 10000 << 91;
}

void TestTextViews::numberColumnWidth()
{
    QFETCH(int, lines);
    QFETCH(int, width);
    QVERIFY(load("FileLineListView"));
    const QString path = writeFile(QStringLiteral("w%1.xml").arg(lines), numberedLines(lines));
    QVERIFY(QMetaObject::invokeMethod(m_view, "setFile", Q_ARG(QVariant, path)));
    // QTRY_VERIFY polls until a number cell exists, because the width can only be read once
    // delegates have been created.
    QTRY_VERIFY(!delegateParts(QStringLiteral("lineNumRect")).isEmpty());
    QCOMPARE(int(delegateParts(QStringLiteral("lineNumRect")).first()->width()), width);
}

void TestTextViews::rowsShowLabelsAndLiteralText()
{
    QVERIFY(load("FileLineListView"));
    QStringList lines = numberedLines(11).split(QLatin1Char('\n'));
    // The first two lines hold markup and the characters & < >, which must come back literally.
    lines[0] = QStringLiteral("<t>a & b < c > d</t>");
    lines[1] = QStringLiteral("<b>not bold</b>");
    const QString path = writeFile(QStringLiteral("rows.xml"), lines.join(QLatin1Char('\n')));
    QVERIFY(QMetaObject::invokeMethod(m_view, "setFile", Q_ARG(QVariant, path)));

    QTRY_COMPARE(delegateParts(QStringLiteral("lineNumText")).size(), 11);
    const QList<QQuickItem *> labels = delegateParts(QStringLiteral("lineNumText"));
    // Labels are zero-padded to two digits, so rows 1, 9 and 10 read "01", "09" and "10".
    QCOMPARE(labels.at(0)->property("text").toString(), QStringLiteral("01"));
    QCOMPARE(labels.at(8)->property("text").toString(), QStringLiteral("09"));
    QCOMPARE(labels.at(9)->property("text").toString(), QStringLiteral("10"));

    const QList<QQuickItem *> contents = delegateParts(QStringLiteral("lineContent"));
    QCOMPARE(contents.size(), 11);
    for (int i = 0; i < 11; ++i) {
        QString shown;
        // getText over the whole length returns the displayed text without markup. It can
        // therefore be compared with the file line even when the text property holds formatting.
        const int length = contents.at(i)->property("length").toInt();
        QVERIFY(QMetaObject::invokeMethod(contents.at(i), "getText", Q_RETURN_ARG(QString, shown),
                                          Q_ARG(int, 0), Q_ARG(int, length)));
        QCOMPARE(shown, lines.at(i));
    }
}

void TestTextViews::highlightedLine()
{
    QVERIFY(load("FileLineListView"));
    const QString path = writeFile(QStringLiteral("hl.xml"), numberedLines(5));
    QVERIFY(QMetaObject::invokeMethod(m_view, "setFile", Q_ARG(QVariant, path)));
    QTRY_COMPARE(delegateParts(QStringLiteral("lineNumRect")).size(), 5);
    QQuickItem *list = findItem(m_view, "QQuickListView");
    QVERIFY(list);
    // A currentIndex of -1 means no row is highlighted after the file is shown.
    QCOMPARE(list->property("currentIndex").toInt(), -1);

    QVERIFY(QMetaObject::invokeMethod(m_view, "highlightLine", Q_ARG(QVariant, 3)));
    QCOMPARE(list->property("currentIndex").toInt(), 2);
    const QList<QQuickItem *> cells = delegateParts(QStringLiteral("lineNumRect"));
    QCOMPARE(cells.at(2)->property("color").value<QColor>(), QColor(QStringLiteral("#ef5350")));
    // Only the highlighted row's cell takes the error colour; its neighbours stay transparent.
    QCOMPARE(cells.at(1)->property("color").value<QColor>(), QColor(Qt::transparent));
    QCOMPARE(delegateParts(QStringLiteral("lineNumText")).at(2)->property("color").value<QColor>(),
             QColor(QStringLiteral("#fff")));

    // Showing a file drops the highlight.
    QVERIFY(QMetaObject::invokeMethod(m_view, "setFile", Q_ARG(QVariant, path)));
    QCOMPARE(list->property("currentIndex").toInt(), -1);
}

void TestTextViews::longTextIsColouredInView()
{
    QVERIFY(load("FileLineListView"));
    const QString path = writeFile(QStringLiteral("long.xml"), numberedLines(350));
    QVERIFY(QMetaObject::invokeMethod(m_view, "setFile", Q_ARG(QVariant, path)));
    // The row count is already 350 right after setFile, before any row has been coloured.
    auto *model = m_view->property("model").value<FileTextModel *>();
    QVERIFY(model);
    QCOMPARE(model->rowCount(), 350);

    // The rows on screen turn from escaped plain lines into coloured ones once
    // the model announces them; what they show stays the same text.
    auto firstContent = [this] {
        const QList<QQuickItem *> contents = delegateParts(QStringLiteral("lineContent"));
        return contents.isEmpty() ? nullptr : contents.first();
    };
    QTRY_VERIFY(firstContent());
    // Waits up to 30 seconds for the first row to carry colour markup.
    QTRY_VERIFY_WITH_TIMEOUT(firstContent()->property("text").toString().contains(QLatin1String("color:#")),
                             30000);
    QString shown;
    QVERIFY(QMetaObject::invokeMethod(firstContent(), "getText", Q_RETURN_ARG(QString, shown), Q_ARG(int, 0),
                                      Q_ARG(int, firstContent()->property("length").toInt())));
    // The displayed text is still the raw line, tags and all.
    QCOMPARE(shown, QStringLiteral("<line n=\"1\"/>"));
}

void TestTextViews::rowsKeepSpacesAndBlankLines_data()
{
    QTest::addColumn<int>("extraLines");
    QTest::addColumn<QString>("lineEnd");
    QTest::addColumn<bool>("coloured");
    // With 0 extra lines the test never touches the highlighter. With 400 extra lines it either
    // waits for the highlighter to finish or stops it before it runs. Each case runs with both
    // "\n" and "\r\n" endings.
    QTest::newRow("coloured at once") << 0 << QStringLiteral("\n") << true;
    QTest::newRow("coloured row by row") << 400 << QStringLiteral("\n") << true;
    QTest::newRow("plain rows before colouring") << 400 << QStringLiteral("\n") << false;
    QTest::newRow("carriage returns, coloured at once") << 0 << QStringLiteral("\r\n") << true;
    QTest::newRow("carriage returns, row by row") << 400 << QStringLiteral("\r\n") << true;
    QTest::newRow("carriage returns, plain rows") << 400 << QStringLiteral("\r\n") << false;
}

void TestTextViews::rowsKeepSpacesAndBlankLines()
{
    QFETCH(int, extraLines);
    QFETCH(QString, lineEnd);
    QFETCH(bool, coloured);
    // Leading spaces, a tab, blank lines, doubled inner spaces and a comment over two lines, each
    // of which must be shown exactly.
    QStringList lines{QStringLiteral("<?xml version=\"1.0\"?>"),
                      QStringLiteral("<root>"),
                      QStringLiteral("    <item a=\"1\">  two  spaces</item>"),
                      QStringLiteral("\t<tabbed/>"),
                      QString(),
                      QStringLiteral("  <!-- a comment"),
                      QStringLiteral("       over two lines -->"),
                      QString(),
                      QStringLiteral("        <deep/>")};
    // Extra lines go before the closing tag, so the first nine lines are the same in every
    // variant.
    for (int i = 0; i < extraLines; ++i)
        lines << QStringLiteral("      <more n=\"%1\"/>").arg(i);
    lines << QStringLiteral("</root>");
    const int shownLines = 9;

    QVERIFY(load("FileLineListView"));
    auto *model = m_view->property("model").value<FileTextModel *>();
    // The extra count and the line-end length (1 or 2) name the file, for example spaces4002.xml
    // for 400 extra lines with "\r\n".
    const QString path = writeFile(QStringLiteral("spaces%1%2.xml").arg(extraLines).arg(lineEnd.size()),
                                   lines.join(lineEnd));
    QVERIFY(QMetaObject::invokeMethod(m_view, "setFile", Q_ARG(QVariant, path)));
    if (extraLines > 0) {
        auto *highlighter = model->findChild<ThreadedHighlighter *>();
        QVERIFY(highlighter);
        if (coloured) {
            // Row 9 is the first extra line. Once it is coloured, the test also waits for the
            // highlighter to stop, so no colouring is still under way when the rows are read.
            QTRY_VERIFY_WITH_TIMEOUT(isColoured(model->rowText(shownLines)), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(!highlighter->isRunning(), 30000);
        } else {
            // The queued start never arrives: the rows keep their plain text.
            QCoreApplication::removePostedEvents(highlighter, QEvent::MetaCall);
        }
    }
    QTRY_VERIFY(delegateParts(QStringLiteral("lineContent")).size() >= shownLines);

    const QList<QQuickItem *> contents = delegateParts(QStringLiteral("lineContent"));
    const QList<QQuickItem *> rows = delegateParts(QStringLiteral("lineContentRect"));
    const qreal rowHeight = rows.at(0)->height();
    for (int i = 0; i < shownLines; ++i) {
        QString shown;
        QVERIFY(QMetaObject::invokeMethod(contents.at(i), "getText", Q_RETURN_ARG(QString, shown), Q_ARG(int, 0),
                                          Q_ARG(int, contents.at(i)->property("length").toInt())));
        // With "\r\n" endings the shown text must still equal the line without its carriage
        // return.
        QCOMPARE(shown, lines.at(i));
        // An empty line is as high as any other: one text line, no wrapping.
        QCOMPARE(rows.at(i)->height(), rowHeight);
        QCOMPARE(contents.at(i)->property("lineCount").toInt(), 1);
    }
    // Row 3 holds an element with an attribute, and it must carry colour markup exactly when the
    // variant is coloured.
    QCOMPARE(contents.at(2)->property("text").toString().contains(QLatin1String("color:#")), coloured);
}

void TestTextViews::namesShownAsPlainText_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("textItem");
    QTest::newRow("address line") << "AddressIndicator" << "addressText";
    QTest::newRow("tool tip") << "ArrowToolTip" << "toolTipText";
}

void TestTextViews::namesShownAsPlainText()
{
    QFETCH(QString, component);
    QFETCH(QString, textItem);

    // A legal file name on Linux that reads as markup.
    const QString name = QStringLiteral("/tmp/<b>схема</b>.xml");
    // arg fills %1 with the component and %2 with the file name, which lands inside a QML string
    // literal.
    QVERIFY(createWindow(QString::fromLatin1(kNamesHarness).arg(component, name)));
    QObject *view = m_window->findChild<QObject *>(QStringLiteral("view"));
    QVERIFY(view);
    // When the view is not a QQuickItem, the search starts from its contentItem property instead.
    QQuickItem *root = qobject_cast<QQuickItem *>(view);
    if (!root)
        root = view->property("contentItem").value<QQuickItem *>();
    QVERIFY(root);
    QList<QQuickItem *> found;
    // Unlike collectNamed, this also visits invisible items. std::function lets the lambda call
    // itself.
    std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (item->objectName() == textItem)
            found.append(item);
        for (QQuickItem *child : item->childItems())
            collect(child);
    };
    collect(root);
    QCOMPARE(found.size(), 1);
    QQuickItem *text = found.first();

    // Shown as written: as wide as the whole name, tags included.
    const QFontMetricsF metrics(text->property("font").value<QFont>());
    // The 0.9 factor leaves room for rounding. A name rendered as markup would lose the width of
    // its tags and fall short.
    QVERIFY(text->property("contentWidth").toReal() > 0.9 * metrics.horizontalAdvance(name));
    // 0 is Text.PlainText.
    QCOMPARE(text->property("textFormat").toInt(), 0);
}

QTEST_MAIN(TestTextViews)
#include "tst_textviews.moc"
