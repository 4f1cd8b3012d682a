/*
 * Checks a list model that turns a file's lines into HTML rows, one row per line. Texts of under
 * 300 lines are coloured while they load; longer ones are shown escaped at once and coloured later
 * by a child ThreadedHighlighter, whose progress notices and final completion refresh rows through
 * dataChanged. The tests drive setFile and the model's startHighlighting and abortHighlighting
 * signals, and spy on the model's and the highlighter's signals. Several break into a running
 * colouring to load another file, restart, abort or delete the model, and then check that only the
 * newest text ends up coloured. Free functions that split coloured HTML into rows and strip pre
 * tags are checked against golden output and against two regular expressions.
 */
#include "filetextmodel.h"
#include "htmllinelayout.h"
#include "threadedhighlighter.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include <functional>

using Ranges = QList<QPair<int, int>>;

namespace {

// The text a row shows once rendered as rich text.
QString rendered(const QString &row)
{
    // Parsing the row as HTML lets tests compare the visible text whatever the markup; entities
    // such as &amp; come back as the plain character.
    QTextDocument document;
    document.setHtml(row);
    return document.toPlainText();
}

// Rows coloured by the highlighter carry span elements; plain rows, which are only escaped, carry
// none.
bool isColoured(const QString &row)
{
    return row.contains(QLatin1String("<span"));
}

// An XML text of exactly `lines` lines (no line end after the last one) whose
// lines carry `tag`, so that rows of two texts can be told apart.
QByteArray xmlLines(int lines, const QByteArray &tag)
{
    // For 5 lines this gives "<root>", three lines with n="1" to n="3", then "</root>"; for 1 line
    // only "<root>"; for 2 lines the open and close tags.
    QByteArray text = "<root>";
    for (int i = 1; i < lines - 1; ++i)
        text += "\n<" + tag + " n=\"" + QByteArray::number(i) + "\">" + tag + "</" + tag + ">";
    // With a single line the closing tag is left out so that the line count stays exact.
    if (lines > 1)
        text += "\n</root>";
    return text;
}

// Each dataChanged emission becomes a pair made of its top-left row and its bottom-right row.
Ranges ranges(const QSignalSpy &spy)
{
    Ranges result;
    for (const QList<QVariant> &args : spy)
        result.append({args.at(0).toModelIndex().row(), args.at(1).toModelIndex().row()});
    return result;
}

} // namespace

class TestFileTextModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void colouringPath_data();
    void colouringPath();
    void sameFileIsNotReloaded();
    void failedLoadEmptiesAndAllowsReload_data();
    void failedLoadEmptiesAndAllowsReload();
    void lineEnds_data();
    void lineEnds();
    void extraHtmlLinesAreDropped();
    void carriageReturnRowsStayPlainUntilColoured();
    void encodings_data();
    void encodings();
    void roles();
    void markupInTextShownLiterally();
    void htmlLineLayout();
    void preTagsRemovedAsByRegularExpressions_data();
    void preTagsRemovedAsByRegularExpressions();

    void newTextWhileColouring_data();
    void newTextWhileColouring();
    void staleNoticesAreDropped_data();
    void staleNoticesAreDropped();
    void parkedTextRunsOnceAfterCompletion();
    void abortWhileIdleIsForgotten();
    void modelDestroyedDuringRun();

private:
    QString writeFile(const QString &name, const QByteArray &bytes);
    // Runs `action` once, when the highlighter has passed its first hundred rows:
    // from the event loop during the next yield, or, with `atNotice`, right when
    // that notice is posted (so the notice is still queued when `action` runs).
    void duringRun(FileTextModel *model, std::function<void()> action, bool atNotice = false);
    // The highlighter is found as a child of the model, so it shares the model's lifetime, which
    // modelDestroyedDuringRun relies on.
    ThreadedHighlighter *highlighter(FileTextModel *model) const
    {
        return model->findChild<ThreadedHighlighter *>();
    }

    QTemporaryDir *m_dir = nullptr;
    FileTextModel *m_model = nullptr;
    QAbstractItemModelTester *m_tester = nullptr;
};

void TestFileTextModel::init()
{
    // Runs before every test function, so each test starts with an empty directory, a new model
    // and a new tester.
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_model = new FileTextModel;
    // The tester watches every signal of the model for the whole test and fails the running test
    // on any inconsistency.
    m_tester = new QAbstractItemModelTester(m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void TestFileTextModel::cleanup()
{
    // The tester is deleted before the model it watches.
    delete m_tester;
    m_tester = nullptr;
    delete m_model;
    m_model = nullptr;
    delete m_dir;
    m_dir = nullptr;
}

QString TestFileTextModel::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    // On failure the path is empty, and setFile on an empty path has the behaviour tested in
    // failedLoadEmptiesAndAllowsReload.
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(bytes);
    return path;
}

void TestFileTextModel::duringRun(FileTextModel *model, std::function<void()> action, bool atNotice)
{
    ThreadedHighlighter *h = highlighter(model);
    QVERIFY(h);
    // The flag is shared because the lambda is copied into the connection and outlives this call;
    // the connection is never removed, so the flag is what turns later notices into no-ops.
    auto fired = std::make_shared<bool>(false);
    // A direct connection runs the slot at emission time, before any queued delivery of the same
    // notice; with atNotice the action therefore runs while that notice is still pending.
    connect(h, &ThreadedHighlighter::progress, model, [fired, action, atNotice] {
        if (*fired)
            return;
        *fired = true;
        if (atNotice)
            action();
        else
            QTimer::singleShot(0, action);
    }, Qt::DirectConnection);
}

void TestFileTextModel::colouringPath_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("incremental");
    QTest::addColumn<Ranges>("refreshed");

    // Worked numbers: 300 lines give progress ranges 0..100 and 100..200, then a final refresh of
    // 0..299. 301 lines also pass a third hundred with row 300 left over, which adds 200..300.
    // Consecutive ranges share their boundary row.
    QTest::newRow("1 line") << 1 << false << Ranges{{0, 0}};
    QTest::newRow("299 lines") << 299 << false << Ranges{{0, 298}};
    QTest::newRow("300 lines") << 300 << true
                               << Ranges{{0, 100}, {100, 200}, {0, 299}};
    QTest::newRow("301 lines") << 301 << true
                               << Ranges{{0, 100}, {100, 200}, {200, 300}, {0, 300}};
}

void TestFileTextModel::colouringPath()
{
    QFETCH(int, lines);
    QFETCH(bool, incremental);
    QFETCH(Ranges, refreshed);

    const QString path = writeFile(QStringLiteral("a.xml"), xmlLines(lines, "a"));
    QSignalSpy started(m_model, &FileTextModel::startHighlighting);
    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
    QSignalSpy counted(m_model, &FileTextModel::rowCountChanged);

    // Loading emits rowCountChanged once, and emits startHighlighting only for texts of 300 lines
    // or more.
    QVERIFY(m_model->setFile(path));
    QCOMPARE(m_model->rowCount(), lines);
    QCOMPARE(m_model->property("rowCount").toInt(), lines);
    QCOMPARE(counted.count(), 1);
    QCOMPARE(started.count(), incremental ? 1 : 0);
    // Long texts are shown plain at once and coloured later from the event loop.
    QCOMPARE(isColoured(m_model->rowText(lines - 1)), !incremental);

    if (incremental) {
        // The highlighter is handed the whole decoded text, not the rows.
        QCOMPARE(started.at(0).at(0).toString(), QString::fromUtf8(xmlLines(lines, "a")));
        QSignalSpy completed(highlighter(m_model), &ThreadedHighlighter::complete);
        QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, 30000);
        // Refresh notices reach the model through the event loop and may arrive after complete, so
        // their count is awaited separately.
        QTRY_COMPARE(changed.count(), refreshed.size());
    }
    QCOMPARE(ranges(changed), refreshed);
    // Only the display role is refreshed; line numbers do not change with colouring.
    for (const QList<QVariant> &args : changed)
        QCOMPARE(args.at(2).value<QVector<int>>(), QVector<int>{Qt::DisplayRole});

    const QStringList source = QString::fromUtf8(xmlLines(lines, "a")).split(QLatin1Char('\n'));
    // Row 0 carries the HTML document header; no later row may keep a pre tag.
    QVERIFY(m_model->rowText(0).contains(QLatin1String("</head>")));
    for (int i = 0; i < lines; ++i) {
        QVERIFY2(isColoured(m_model->rowText(i)), qPrintable(QString::number(i)));
        QCOMPARE(rendered(m_model->rowText(i)), source.at(i));
        if (i > 0)
            QVERIFY(!m_model->rowText(i).contains(QLatin1String("pre")));
    }
}

void TestFileTextModel::sameFileIsNotReloaded()
{
    const QString path = writeFile(QStringLiteral("a.xml"), xmlLines(400, "a"));
    QVERIFY(m_model->setFile(path));
    QSignalSpy reset(m_model, &QAbstractItemModel::modelReset);
    QSignalSpy started(m_model, &FileTextModel::startHighlighting);
    QVERIFY(m_model->setFile(path));
    // Setting the path already shown neither resets the model nor starts a run, and keeps its
    // rows.
    QCOMPARE(reset.count(), 0);
    QCOMPARE(started.count(), 0);
    QCOMPARE(m_model->rowCount(), 400);
}

void TestFileTextModel::failedLoadEmptiesAndAllowsReload_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::newRow("missing file") << false;
    QTest::newRow("empty file") << true;
}

void TestFileTextModel::failedLoadEmptiesAndAllowsReload()
{
    QFETCH(bool, fileExists);
    const QString good = writeFile(QStringLiteral("good.xml"), xmlLines(5, "a"));
    const QString bad = fileExists ? writeFile(QStringLiteral("empty.xml"), QByteArray())
                                   : m_dir->filePath(QStringLiteral("missing.xml"));

    // A missing file and an empty file both fail to load and leave no rows.
    QVERIFY(!m_model->setFile(bad));
    QCOMPARE(m_model->rowCount(), 0);

    QVERIFY(m_model->setFile(good));
    QCOMPARE(m_model->rowCount(), 5);
    // A failed load after a good one empties the rows that were shown.
    QVERIFY(!m_model->setFile(bad));
    QCOMPARE(m_model->rowCount(), 0);
    // Failing twice in a row tries again each time.
    QVERIFY(!m_model->setFile(bad));

    QVERIFY(m_model->setFile(good));
    QCOMPARE(m_model->rowCount(), 5);

    // An empty path with a file shown empties the view and fails; with nothing
    // shown it is already "shown".
    QVERIFY(!m_model->setFile(QString()));
    QCOMPARE(m_model->rowCount(), 0);
    QVERIFY(m_model->setFile(QString()));
}

void TestFileTextModel::lineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    // A trailing line feed gives an empty last row. Lone carriage returns end lines, and a CRLF
    // pair counts as a single line end.
    QTest::newRow("one line without end") << QByteArray("<a/>") << QStringList{"<a/>"};
    QTest::newRow("line feeds") << QByteArray("<a>\n<b/>\n</a>") << QStringList{"<a>", "<b/>", "</a>"};
    QTest::newRow("trailing line feed") << QByteArray("<a>\n</a>\n") << QStringList{"<a>", "</a>", ""};
    QTest::newRow("carriage returns only") << QByteArray("<a>\r<b/>\r</a>") << QStringList{"<a>", "<b/>", "</a>"};
    QTest::newRow("carriage return and line feed") << QByteArray("<a>\r\n<b/>\r\n</a>")
                                                   << QStringList{"<a>", "<b/>", "</a>"};
    QTest::newRow("empty line inside") << QByteArray("<a>\n\n</a>") << QStringList{"<a>", "", "</a>"};
}

void TestFileTextModel::extraHtmlLinesAreDropped()
{
    // A lone carriage return inside a text with line feeds is one row but two
    // lines of the coloured document: the surplus HTML line must not add a row.
    QVERIFY(m_model->setFile(writeFile(QStringLiteral("mixed.xml"), "<a>\r<b/>\n</a>")));
    QCOMPARE(m_model->rowCount(), 2);

    QStringList rows{QStringLiteral("x"), QStringLiteral("y")};
    // writeRows fills only the rows already in the list: four HTML lines written into two rows
    // drop the last two.
    HtmlLineLayout::writeRows(colouredXmlHtml(QStringLiteral("<a>\n<b/>\n<c/>\n</a>")), rows);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rendered(rows.at(0)), QStringLiteral("<a>"));
    QCOMPARE(rendered(rows.at(1)), QStringLiteral("<b/>"));
}

void TestFileTextModel::lineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);

    QVERIFY(m_model->setFile(writeFile(QStringLiteral("a.xml"), bytes)));
    QCOMPARE(m_model->rowCount(), lines.size());
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(rendered(m_model->rowText(i)).trimmed(), lines.at(i));
}

void TestFileTextModel::carriageReturnRowsStayPlainUntilColoured()
{
    QByteArray bytes;
    for (int i = 0; i < 300; ++i)
        bytes += "<l>" + QByteArray::number(i) + "</l>\r\n";
    QVERIFY(m_model->setFile(writeFile(QStringLiteral("crlf.xml"), bytes)));
    // 300 lines that each end in CRLF give 301 rows; the last row is empty, coming from the final
    // line end.
    QCOMPARE(m_model->rowCount(), 301);
    // Before colouring, a plain row is the escaped line with its carriage return kept.
    QCOMPARE(m_model->rowText(0), QStringLiteral("&lt;l&gt;0&lt;/l&gt;\r"));
    QCOMPARE(m_model->rowText(300), QString());

    QSignalSpy completed(highlighter(m_model), &ThreadedHighlighter::complete);
    QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, 30000);
    for (int i = 0; i < 300; ++i) {
        // Coloured rows lose the carriage return.
        QVERIFY(!m_model->rowText(i).contains(QLatin1Char('\r')));
        QCOMPARE(rendered(m_model->rowText(i)), QStringLiteral("<l>%1</l>").arg(i));
    }
}

void TestFileTextModel::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("declared");

    const QString word = QStringLiteral("Привет, схема");
    // Builds the declaration, then the element whose text is the word encoded in the named codec.
    auto encoded = [&](const char *codec, const QByteArray &declaration) {
        QByteArray bytes = declaration + "\n<t>";
        bytes += QTextCodec::codecForName(codec)->fromUnicode(word);
        return bytes + "</t>";
    };

    QTest::newRow("windows-1251") << encoded("windows-1251", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>")
                                  << QStringLiteral("windows-1251");
    QTest::newRow("KOI8-R") << encoded("KOI8-R", "<?xml version=\"1.0\" encoding=\"KOI8-R\"?>")
                            << QStringLiteral("KOI8-R");
    QTest::newRow("utf-8 lower case") << encoded("UTF-8", "<?xml version=\"1.0\" encoding=\"utf-8\"?>")
                                      << QStringLiteral("utf-8");
    // Left to the default codec, which is UTF-8 under the tests' C.UTF-8 locale.
    QTest::newRow("UTF-8 capitals") << encoded("UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
                                    << QStringLiteral("UTF-8");
    // The XML reader stops at a name it does not know, so none is reported.
    QTest::newRow("unknown name keeps default")
        << encoded("UTF-8", "<?xml version=\"1.0\" encoding=\"x-no-such-codec\"?>")
        << QString();
    QTest::newRow("no encoding named") << encoded("UTF-8", "<?xml version=\"1.0\"?>") << QString();
    QByteArray utf16 = QTextCodec::codecForName("UTF-16LE")->fromUnicode(
        QStringLiteral("<?xml version=\"1.0\"?>\n<t>") + word + QStringLiteral("</t>"));
    // Bytes FF FE are the UTF-16LE byte-order mark: the text is decoded without any declaration,
    // and fileEncoding reports nothing.
    QTest::newRow("byte-order mark detected") << QByteArray("\xff\xfe", 2) + utf16 << QString();
}

void TestFileTextModel::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, declared);

    const QString path = writeFile(QStringLiteral("enc.xml"), bytes);
    // fileEncoding returns the name exactly as it is written in the declaration, letter case
    // included.
    QCOMPARE(FileTextModel::fileEncoding(path), declared);
    QVERIFY(m_model->setFile(path));
    // Every variant has two rows: the declaration line and the element line.
    QCOMPARE(m_model->rowCount(), 2);
    QCOMPARE(rendered(m_model->rowText(1)), QStringLiteral("<t>Привет, схема</t>"));
}

void TestFileTextModel::roles()
{
    QVERIFY(m_model->setFile(writeFile(QStringLiteral("a.xml"), xmlLines(12, "a"))));
    // LineNumRole is also reachable as 257. Numbers are zero-based and padded, "00" to "10" for
    // twelve rows.
    QCOMPARE(m_model->data(0, FileTextModel::LineNumRole).toString(), QStringLiteral("00"));
    QCOMPARE(m_model->data(9, 257).toString(), QStringLiteral("09"));
    QCOMPARE(m_model->data(10, 257).toString(), QStringLiteral("10"));
    QCOMPARE(m_model->data(3, Qt::DisplayRole).toString(), m_model->rowText(3));
    QCOMPARE(m_model->data(m_model->index(3), Qt::DisplayRole).toString(), m_model->rowText(3));
    // Rows out of range, the edit role and an invalid index all give an invalid QVariant; rowText
    // past the end gives an empty string.
    QVERIFY(!m_model->data(-1, Qt::DisplayRole).isValid());
    QVERIFY(!m_model->data(12, Qt::DisplayRole).isValid());
    QVERIFY(!m_model->data(0, Qt::EditRole).isValid());
    QVERIFY(!m_model->data(QModelIndex(), Qt::DisplayRole).isValid());
    QCOMPARE(m_model->rowText(12), QString());
    QCOMPARE(m_model->columnCount(), 1);
    // Rows of a list have no children.
    QCOMPARE(m_model->rowCount(m_model->index(0)), 0);
    QCOMPARE(m_model->roleNames().value(Qt::DisplayRole), QByteArray("display"));
}

void TestFileTextModel::markupInTextShownLiterally()
{
    QByteArray bytes = xmlLines(300, "a");
    // The first line now holds raw &, < and >. With 300 lines the text is coloured later, so its
    // plain row can be seen first.
    bytes.replace("<root>", "<t>a & b < c > d</t>");
    QVERIFY(m_model->setFile(writeFile(QStringLiteral("amp.xml"), bytes)));
    // Plain rows escape &, < and > as HTML entities.
    QCOMPARE(m_model->rowText(0), QStringLiteral("&lt;t&gt;a &amp; b &lt; c &gt; d&lt;/t&gt;"));
    QCOMPARE(rendered(m_model->rowText(0)), QStringLiteral("<t>a & b < c > d</t>"));

    QSignalSpy completed(highlighter(m_model), &ThreadedHighlighter::complete);
    QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, 30000);
    QVERIFY(isColoured(m_model->rowText(0)));
    QCOMPARE(rendered(m_model->rowText(0)), QStringLiteral("<t>a & b < c > d</t>"));
}

void TestFileTextModel::htmlLineLayout()
{
    const QByteArray text = "<?xml version=\"1.0\"?>\n"
                            "<a x='1'>\n"
                            "<b>&amp; text</b>\n"
                            "\n"
                            "<!-- c\n"
                            " d -->\n"
                            "</a>";
    QVERIFY(m_model->setFile(writeFile(QStringLiteral("golden.xml"), text)));

    const QString tag = QStringLiteral("<span style=\" color:#0d47a1;\">");
    const QString name = QStringLiteral("<span style=\" color:#1b5e20;\">");
    const QString value = QStringLiteral("<span style=\" color:#bf360c;\">");
    const QString comment = QStringLiteral("<span style=\" font-style:italic; color:#000000;\">");
    const QString end = QStringLiteral("</span>");
    // The first row carries the document head and StartFragment, and the last row carries
    // EndFragment. The empty line becomes "<br />", and the source's &amp; is escaped again to
    // &amp;amp;.
    const QStringList expected{
        QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" "
                       "\"http://www.w3.org/TR/REC-html40/strict.dtd\">"
                       "<html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">"
                       "p, li { white-space: pre-wrap; }</style></head><body><!--StartFragment-->")
            + tag + "&lt;?xml" + end + " " + name + "version=" + end + value + "&quot;1.0&quot;" + end
            + tag + "?&gt;" + end,
        tag + "&lt;a" + end + " " + name + "x=" + end + value + "'1'" + end + tag + "&gt;" + end,
        tag + "&lt;b&gt;" + end + "&amp;amp; text" + tag + "&lt;/b&gt;" + end,
        QStringLiteral("<br />"),
        comment + "&lt;!-- c" + end,
        comment + " d --&gt;" + end,
        tag + "&lt;/a&gt;" + end + "<!--EndFragment--></body></html>",
    };
    QCOMPARE(m_model->rowCount(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(m_model->rowText(i), expected.at(i));
}

void TestFileTextModel::preTagsRemovedAsByRegularExpressions_data()
{
    QTest::addColumn<QString>("html");
    QTest::newRow("export lines") << QStringLiteral("<body>\n<pre style=\" margin:0px;\"><span>a</span></pre>\n"
                                                    "<pre style=\"-qt-paragraph-type:empty;\"><br /></pre></body>");
    QTest::newRow("no tags") << QStringLiteral("plain <b>text</b>");
    QTest::newRow("empty") << QString();
    QTest::newRow("opening without its end") << QStringLiteral("a<pre style=\"x\" b</pre>c");
    QTest::newRow("opening tags in a row") << QStringLiteral("<pre style=1><pre style=2>>x</pre></pre>");
    // Worked case: the first pass turns "</<pre style=x>pre>!" into "</pre>!", and the second pass
    // leaves "!". removePreTags must therefore strip openings and closings in two passes, in that
    // order.
    QTest::newRow("closing tag formed by the first pass") << QStringLiteral("</<pre style=x>pre>!");
    QTest::newRow("a pre without style stays") << QStringLiteral("<pre>x</pre><pre  style=y>z");
    QTest::newRow("unfinished closing tag") << QStringLiteral("x</pre</pre");
}

void TestFileTextModel::preTagsRemovedAsByRegularExpressions()
{
    QFETCH(QString, html);
    QString expected = html;
    // Reference result: the style-bearing opening tags are removed first, then every closing tag.
    expected.remove(QRegExp(QStringLiteral("<pre style[^>]*>"), Qt::CaseSensitive, QRegExp::RegExp));
    expected.remove(QRegExp(QStringLiteral("<\\/pre>"), Qt::CaseSensitive, QRegExp::RegExp));
    QCOMPARE(removePreTags(html), expected);
}

void TestFileTextModel::newTextWhileColouring_data()
{
    QTest::addColumn<int>("secondLines");
    QTest::addColumn<bool>("thirdLoad");
    QTest::addColumn<bool>("sameYield");

    // A second text under 300 lines is coloured during setFile without the highlighter; the others
    // start a new run that replaces the first.
    QTest::newRow("long text follows") << 600 << false << false;
    QTest::newRow("short text follows") << 20 << false << false;
    QTest::newRow("two texts in one pass, the last wins") << 500 << true << false;
    QTest::newRow("abort and new text arrive in the same yield") << 600 << false << true;
}

void TestFileTextModel::newTextWhileColouring()
{
    QFETCH(int, secondLines);
    QFETCH(bool, thirdLoad);
    QFETCH(bool, sameYield);

    const QString first = writeFile(QStringLiteral("first.xml"), xmlLines(1000, "first"));
    const QString second = writeFile(QStringLiteral("second.xml"), xmlLines(secondLines, "second"));
    const QString third = writeFile(QStringLiteral("third.xml"), xmlLines(450, "third"));
    QVERIFY(m_model->setFile(first));
    ThreadedHighlighter *h = highlighter(m_model);
    QSignalSpy completed(h, &ThreadedHighlighter::complete);
    QSignalSpy started(m_model, &FileTextModel::startHighlighting);

    bool loaded = false;
    duringRun(m_model, [&] {
        QVERIFY(m_model->setFile(second));
        if (sameYield) {
            // Deliver the queued abort and start together, as one yield may.
            QCoreApplication::removePostedEvents(h, QEvent::MetaCall);
            h->abort();
            // Runs the text last passed to startHighlighting, which is the second file's text.
            h->run(started.last().at(0).toString());
        }
        if (thirdLoad)
            QVERIFY(m_model->setFile(third));
        loaded = true;
    });
    // The first text must never be completed: its run is stopped and the newly
    // loaded text is coloured in its place.
    QTRY_VERIFY_WITH_TIMEOUT(loaded && !h->isRunning(), 30000);
    // The short wait would show a run that restarts late.
    QTest::qWait(50);
    QVERIFY(!h->isRunning());

    const QString tag = thirdLoad ? QStringLiteral("third") : QStringLiteral("second");
    const QStringList source = QString::fromUtf8(
        xmlLines(thirdLoad ? 450 : secondLines, tag.toUtf8())).split(QLatin1Char('\n'));
    QCOMPARE(m_model->rowCount(), source.size());
    for (int i = 0; i < source.size(); ++i) {
        QVERIFY2(isColoured(m_model->rowText(i)), qPrintable(QString::number(i)));
        QCOMPARE(rendered(m_model->rowText(i)), source.at(i));
    }
    // complete counts only runs that reach the end. The first never does; the second counts when
    // it is long, and with three loads only the 450-line third one finishes.
    QCOMPARE(completed.count(), secondLines >= 300 || thirdLoad ? 1 : 0);
}

void TestFileTextModel::staleNoticesAreDropped_data()
{
    QTest::addColumn<bool>("loadShortText");
    QTest::newRow("failed load") << false;
    QTest::newRow("short text loaded") << true;
}

void TestFileTextModel::staleNoticesAreDropped()
{
    QFETCH(bool, loadShortText);
    const QString first = writeFile(QStringLiteral("first.xml"), xmlLines(1000, "first"));
    const QString next = loadShortText ? writeFile(QStringLiteral("short.xml"), xmlLines(150, "short"))
                                       : m_dir->filePath(QStringLiteral("missing.xml"));
    QVERIFY(m_model->setFile(first));
    ThreadedHighlighter *h = highlighter(m_model);
    QSignalSpy completed(h, &ThreadedHighlighter::complete);
    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);

    bool reset = false;
    duringRun(m_model, [&] {
        QCOMPARE(m_model->setFile(next), loadShortText);
        // Clearing drops any dataChanged emitted by the load itself, so only notices that arrive
        // later are counted.
        changed.clear();
        reset = true;
    }, true);
    QTRY_VERIFY_WITH_TIMEOUT(reset && !h->isRunning(), 30000);
    QTest::qWait(50);
    // The notice of the first hundred rows was posted before the reset and is
    // dropped on arrival; the stopped run writes and posts nothing more.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(completed.count(), 0);
    // A failed load leaves no rows; the 150-line text is coloured at once without a run.
    QCOMPARE(m_model->rowCount(), loadShortText ? 150 : 0);
    if (loadShortText)
        QCOMPARE(rendered(m_model->rowText(149)), QStringLiteral("</root>"));
}

void TestFileTextModel::parkedTextRunsOnceAfterCompletion()
{
    QSignalSpy started(m_model, &FileTextModel::startHighlighting);
    QVERIFY(m_model->setFile(writeFile(QStringLiteral("a.xml"), xmlLines(400, "a"))));
    ThreadedHighlighter *h = highlighter(m_model);
    QSignalSpy completed(h, &ThreadedHighlighter::complete);
    // The text that the first run was started with.
    const QString text = started.at(0).at(0).toString();

    duringRun(m_model, [&] {
        QVERIFY(h->isRunning());
        // Both arrive while the run is active: the second replaces the first in
        // the parking place, so exactly one more run follows.
        emit m_model->startHighlighting(text);
        emit m_model->startHighlighting(text);
    });
    // The first run plus exactly one run taken from the parking place.
    QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 2, 30000);
    // Waits longer to show that no third run follows.
    QTest::qWait(100);
    QCOMPARE(completed.count(), 2);
    QVERIFY(!h->isRunning());
    QVERIFY(isColoured(m_model->rowText(399)));
}

void TestFileTextModel::abortWhileIdleIsForgotten()
{
    QVERIFY(m_model->setFile(writeFile(QStringLiteral("a.xml"), xmlLines(300, "a"))));
    ThreadedHighlighter *h = highlighter(m_model);
    QSignalSpy completed(h, &ThreadedHighlighter::complete);
    QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, 30000);

    // An abort sent with no run active must not stop the next run.
    emit m_model->abortHighlighting();
    QTest::qWait(20);
    QVERIFY(m_model->setFile(writeFile(QStringLiteral("b.xml"), xmlLines(350, "b"))));
    QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 2, 30000);
    QVERIFY(isColoured(m_model->rowText(349)));
    // The same highlighter object serves every file the model loads.
    QCOMPARE(h, highlighter(m_model));
}

void TestFileTextModel::modelDestroyedDuringRun()
{
    // A model of its own, so that cleanup does not delete it a second time.
    auto *model = new FileTextModel;
    QVERIFY(model->setFile(writeFile(QStringLiteral("a.xml"), xmlLines(1000, "a"))));
    QPointer<ThreadedHighlighter> h = highlighter(model);
    QPointer<FileTextModel> guard = model;
    // With atNotice false, the deletion runs from the event loop while the run is still active.
    duringRun(model, [model] { delete model; });
    QTRY_VERIFY_WITH_TIMEOUT(!guard, 30000);
    // The highlighter is destroyed together with its parent model.
    QVERIFY(!h);
}

QTEST_MAIN(TestFileTextModel)
#include "tst_filetextmodel.moc"
