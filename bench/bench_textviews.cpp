// Responsiveness of the two text views. Prints one "name{case}: value" line per
// figure, times in milliseconds; the case names the text's size (lines=N), the
// real file (real=N, N its lines), the real file with its line breaks removed,
// as machine-written files often come (one-line=N, N its characters), or a file
// given by its path (file=NAME).
//
// Document view (a NumberedTextEdit in a window of its own, loaded through the
// document view's own loading):
//   document_read_ms          reading and decoding the file (no text area involved)
//   document_load_ms          the whole load: reading, putting the text into the
//                             text area's document, colouring and layout
//   document_insert_ms        of that, reading the file and putting the plain text
//                             into the document
//   document_colour_ms        of that, the highlighter colouring every line
//   document_layout_ms        of that, the text area laying the text out (Qt's
//                             document layout and the text area's size updates)
//   document_first_frame_ms   from the end of the load to the first frame shown
//   document_first_frame_sync_ms, document_first_frame_render_ms
//                             of that, the scene graph's synchronisation (the text
//                             area builds its nodes) and the rendering
//   document_first_screen_ms  load and first frame together
//   document_settle_ms        how long frames still came after the first one (the
//                             jump waits until none has come for half a second)
//   document_jump_frame_ms    the next frame after a jump to the middle (the first
//                             move of the view after the load; along the line when
//                             all lines fit on the screen)
//   document_scroll_frame_ms  median frame while scrolling on from there, 40 px a
//                             frame for 35 frames; document_scroll_frame_max_ms the
//                             longest of those frames; the *_sync_ms figures are
//                             the scene graph's synchronisation of those frames
//   document_focus_frame_ms   a click on an error line until the next frame: the
//                             line below the longest line, whose shading lies on
//                             the longest line (document_focus_frame_sync_ms its
//                             scene graph's synchronisation)
//   gutter_paint_ms           one paint of the gutter (mean of 200) with the whole
//                             document selected, scrolled to its middle
//
// Schema view (a FileLineListView in a window of its own):
//   schema_colour_total_ms    the schema shown until its last row is coloured
//   schema_coloured_frame_ms  the schema shown until the first frame after that
//   schema_max_stall_ms       the longest time the event loop did not turn meanwhile
//   schema_colour_step_ms     of that, the one-step colouring and HTML export of the
//                             whole text that precedes the row-by-row writing (a
//                             schema of fewer rows is coloured in that one step only)
//
// Arguments pick cases: document:N and schema:N (made texts of N lines),
// document:real and schema:real (the real module and the real descript.xsd),
// document:one-line and schema:one-line (the same with their line breaks
// removed), and document:PATH or schema:PATH for a file of one's own; none runs
// the built-in ones.
#include "filetextmodel.h"
#include "htmllinelayout.h"
#include "linenumbers.h"
#include "maindocumentview.h"
#include "startup.h"
#include "threadedhighlighter.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#ifndef KX_REALDATA_DIR
#define KX_REALDATA_DIR ""
#endif

namespace {

// The largest module of the published sample set (33,521 lines).
const char kRealModule[] = "/samples/S1000D_4-2/DMC-S1000DBIKE-AAA-D00-00-00-00AA-024A-D_001-00_en-US.XML";
// A schema of that set that the real modules name.
const char kRealSchema[] = "/schemas/S1000D_4-2/descript.xsd";

// The size the document part has in a maximised window on a 1920 x 1080 screen.
const char kHarness[] = R"(
import QtQuick 2.15
import QtQuick.Window 2.15

Window {
    width: 960
    height: 760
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

QString g_case;

void print(const char *name, double value)
{
    std::printf("%s{%s}: %.1f\n", name, qPrintable(g_case), value);
    std::fflush(stdout);
}

double ms(qint64 ns)
{
    return ns / 1e6;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray documentText(int lines)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                      "<dmodule xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                      "xsi:noNamespaceSchemaLocation=\"descript.xsd\">\n";
    for (int i = 3; i < lines; ++i) {
        if (i % 50 == 0)
            text += "  <!-- section " + QByteArray::number(i) + " -->\n";
        else
            text += "  <para id=\"par-" + QByteArray::number(i)
                    + "\" changeMark=\"1\">Text of paragraph &amp; its <emphasis>words</emphasis></para>\n";
    }
    return text + "</dmodule>";
}

QByteArray schemaText(int lines)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n";
    for (int i = 3; i < lines; ++i) {
        if (i % 40 == 0)
            text += "  <!-- group " + QByteArray::number(i) + "\n";
        else if (i % 40 == 1)
            text += "       ends here -->\n";
        else
            text += "  <xs:element name=\"el" + QByteArray::number(i)
                    + "\" type=\"xs:string\" minOccurs=\"0\" maxOccurs=\"unbounded\"/>\n";
    }
    return text + "</xs:schema>";
}

// Runs the event loop until `done` holds, at most `timeoutMs`.
template<typename Done>
bool spin(Done done, int timeoutMs = 600000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A window holding one view, with the time points of its frames. The scene
// graph's signals may come from the render thread, so they are taken directly
// and only stored.
class Harness
{
public:
    explicit Harness(const char *component)
    {
        QQmlComponent harness(&m_engine);
        harness.setData(QString::fromLatin1(kHarness).arg(QLatin1String(component)).toUtf8(),
                        QUrl(QStringLiteral("qrc:/bench_harness.qml")));
        m_window.reset(qobject_cast<QQuickWindow *>(harness.create()));
        if (!m_window) {
            std::fprintf(stderr, "%s\n", qPrintable(harness.errorString()));
            return;
        }
        m_clock.start();
        QQuickWindow *w = m_window.get();
        QObject::connect(w, &QQuickWindow::beforeSynchronizing, w, [this] { m_syncStart = now(); },
                         Qt::DirectConnection);
        QObject::connect(w, &QQuickWindow::afterSynchronizing, w, [this] { m_syncEnd = now(); },
                         Qt::DirectConnection);
        // The swap time is stored first: who sees a new count or synchronisation
        // start also sees its swap time.
        QObject::connect(w, &QQuickWindow::frameSwapped, w, [this] {
            m_swap = now();
            // A synchronisation that finds nothing changed is followed by no
            // frame, so the one of this frame is the last one before it.
            m_swapSyncStart = m_syncStart.load();
            ++m_frames;
        }, Qt::DirectConnection);
    }

    bool shown()
    {
        return m_window && spin([this] { return m_window->isExposed() && m_frames > 0; }, 10000);
    }

    QQuickWindow *window() const { return m_window.get(); }
    QQuickItem *view() const { return m_window->findChild<QQuickItem *>(QStringLiteral("view")); }
    qint64 now() const { return m_clock.nsecsElapsed(); }
    int frames() const { return m_frames; }

    // Waits for the frame after `before`; its swap time, or -1 when none came.
    qint64 nextFrame(int before, int timeoutMs = 300000)
    {
        if (!spin([&] { return m_frames > before; }, timeoutMs))
            return -1;
        return m_swap;
    }
    // Waits for the first frame whose synchronisation began at `t` or later, so
    // that it shows what had changed by then; its swap time, or -1.
    qint64 frameSyncedAfter(qint64 t, int timeoutMs = 300000)
    {
        if (!spin([&] { return m_swapSyncStart >= t; }, timeoutMs))
            return -1;
        return m_swap;
    }
    qint64 syncTime() const { return m_syncEnd - m_syncStart; }
    qint64 syncEnd() const { return m_syncEnd; }

private:
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QElapsedTimer m_clock;
    std::atomic<qint64> m_syncStart{0};
    std::atomic<qint64> m_syncEnd{0};
    std::atomic<qint64> m_swap{0};
    std::atomic<qint64> m_swapSyncStart{0};
    std::atomic<int> m_frames{0};
};

QQuickItem *findItem(QQuickItem *root, const char *className)
{
    if (root->inherits(className))
        return root;
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, className))
            return found;
    }
    return nullptr;
}

bool benchDocument(const QString &path)
{
    Harness h("NumberedTextEdit");
    if (!h.shown()) {
        std::fprintf(stderr, "the window is not shown\n");
        return false;
    }
    QQuickItem *view = h.view();
    auto *gutter = view->findChild<LineNumbers *>();
    auto *wrapper = view->property("textEdit").value<QQuickTextDocument *>();
    QQuickItem *flickable = findItem(view, "QQuickFlickable");
    QQuickItem *textArea = findItem(view, "QQuickTextArea");
    if (!gutter || !wrapper || !flickable || !textArea) {
        std::fprintf(stderr, "the document view lacks its parts\n");
        return false;
    }
    QTextDocument *document = wrapper->textDocument();

    {
        QString text;
        const qint64 start = h.now();
        MainDocumentView::readDocumentText(path, &text);
        print("document_read_ms", ms(h.now() - start));
    }

    // The highlighter colours inside the document's contentsChange, between a
    // slot connected before it was attached and one connected after.
    qint64 colourStart = 0;
    qint64 colourEnd = 0;
    QObject::connect(document, &QTextDocument::contentsChange, document, [&](int, int, int added) {
        if (added > 0)
            colourStart = h.now();
    });
    MainDocumentView documentView;
    documentView.setDocument(document);
    QObject::connect(document, &QTextDocument::contentsChange, document, [&](int, int, int added) {
        if (added > 0)
            colourEnd = h.now();
    });
    // The highlighter's first pass over the still empty document.
    QCoreApplication::processEvents();

    const int framesBefore = h.frames();
    const qint64 loadStart = h.now();
    QString message;
    if (!documentView.load(path, &message)) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return false;
    }
    const qint64 loadEnd = h.now();
    const qint64 firstSwap = h.nextFrame(framesBefore);
    if (firstSwap < 0) {
        std::fprintf(stderr, "no frame after the load\n");
        return false;
    }
    print("document_load_ms", ms(loadEnd - loadStart));
    print("document_insert_ms", ms(colourStart - loadStart));
    print("document_colour_ms", ms(colourEnd - colourStart));
    print("document_layout_ms", ms(loadEnd - colourEnd));
    print("document_first_frame_ms", ms(firstSwap - loadEnd));
    print("document_first_frame_sync_ms", ms(h.syncTime()));
    print("document_first_frame_render_ms", ms(firstSwap - h.syncEnd()));
    print("document_first_screen_ms", ms(firstSwap - loadStart));
    // Let the frames that the load still causes pass: the view is quiet once
    // no frame has come for half a second.
    {
        const qint64 settleStart = h.now();
        int frames = h.frames();
        qint64 lastFrame = h.now();
        while (h.now() - lastFrame < 500000000LL) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (h.frames() != frames) {
                frames = h.frames();
                lastFrame = h.now();
            }
        }
        print("document_settle_ms", ms(lastFrame - settleStart));
    }

    const qreal lineHeight = gutter->property("lineHeight").toReal();
    // Down the lines; along the line when they all fit on the screen.
    const qreal maxY = flickable->property("contentHeight").toReal() - flickable->height();
    const bool across = maxY <= 0;
    const char *const scroll = across ? "contentX" : "contentY";
    const qreal maxScroll = across ? flickable->property("contentWidth").toReal() - flickable->width() : maxY;
    {
        const int before = h.frames();
        const qint64 start = h.now();
        flickable->setProperty(scroll, std::floor(maxScroll / 2));
        const qint64 swap = h.nextFrame(before);
        print("document_jump_frame_ms", ms(swap - start));
        print("document_jump_frame_sync_ms", ms(h.syncTime()));
    }

    std::vector<double> frameTimes;
    std::vector<double> syncTimes;
    for (int i = 0; i < 35; ++i) {
        const qreal position = flickable->property(scroll).toReal();
        const int before = h.frames();
        const qint64 start = h.now();
        flickable->setProperty(scroll, qMin(maxScroll, position + 40));
        const qint64 swap = h.nextFrame(before, 60000);
        if (swap < 0) {
            std::fprintf(stderr, "no frame while scrolling\n");
            return false;
        }
        frameTimes.push_back(ms(swap - start));
        syncTimes.push_back(ms(h.syncTime()));
    }
    print("document_scroll_frame_ms", median(frameTimes));
    print("document_scroll_frame_max_ms", *std::max_element(frameTimes.begin(), frameTimes.end()));
    print("document_scroll_frame_sync_ms", median(syncTimes));

    // A click on an error line, as the results make it: the line below the
    // longest one, so that the shading lies on the longest line.
    {
        QTextBlock longest = document->begin();
        for (QTextBlock block = longest; block.isValid(); block = block.next()) {
            if (block.length() > longest.length())
                longest = block;
        }
        const int lineNum = longest.blockNumber() + 2;
        const int before = h.frames();
        const qint64 start = h.now();
        const int position = documentView.focusLine(lineNum);
        QMetaObject::invokeMethod(view, "setCursorPosition", Q_ARG(QVariant, position));
        view->setProperty("errorLine", lineNum);
        const qint64 swap = h.nextFrame(before);
        print("document_focus_frame_ms", ms(swap - start));
        print("document_focus_frame_sync_ms", ms(h.syncTime()));
    }

    // Gutter: the whole document selected, scrolled to its middle.
    QMetaObject::invokeMethod(textArea, "select", Q_ARG(int, 0), Q_ARG(int, document->characterCount() - 1));
    gutter->setScrollY(int(lineHeight * gutter->property("lineCount").toInt() / 2));
    QImage image(gutter->size().toSize(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    constexpr int paints = 200;
    const qint64 start = h.now();
    for (int i = 0; i < paints; ++i)
        gutter->paint(&painter);
    print("gutter_paint_ms", ms(h.now() - start) / paints);
    const QVector<LineNumbers::Row> rows = gutter->visibleRows();
    if (!gutter->hasSelection() || rows.isEmpty() || rows.first().mark != LineNumbers::RowMark::Selected) {
        std::fprintf(stderr, "the gutter did not paint a selected screen\n");
        return false;
    }
    return true;
}

bool benchSchema(const QString &path, const QByteArray &bytes)
{
    Harness h("FileLineListView");
    if (!h.shown()) {
        std::fprintf(stderr, "the window is not shown\n");
        return false;
    }
    QQuickItem *view = h.view();
    auto *model = view->property("model").value<FileTextModel *>();

    // A 1 ms timer watches the event loop turn.
    QElapsedTimer sinceTick;
    qint64 maxStall = 0;
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        maxStall = qMax(maxStall, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });

    const qint64 start = h.now();
    sinceTick.start();
    watch.start();
    qint64 complete = 0;
    QTimer::singleShot(0, [&] {
        QMetaObject::invokeMethod(view, "setFile", Q_ARG(QVariant, path));
        // A text of fewer rows is coloured within setFile; no run ever starts.
        if (model->rowCount() < FileTextModel::IncrementalRowThreshold) {
            complete = h.now();
            return;
        }
        auto *highlighter = model->findChild<ThreadedHighlighter *>();
        QObject::connect(highlighter, &ThreadedHighlighter::complete, [&] { complete = h.now(); });
    });
    spin([&] { return complete > 0; });
    const qint64 swap = h.frameSyncedAfter(complete);
    watch.stop();
    if (swap < 0) {
        std::fprintf(stderr, "no frame after the colouring\n");
        return false;
    }
    print("schema_colour_total_ms", ms(complete - start));
    print("schema_coloured_frame_ms", ms(swap - start));
    print("schema_max_stall_ms", ms(maxStall));

    const qint64 stepStart = h.now();
    colouredXmlHtml(QString::fromUtf8(bytes));
    print("schema_colour_step_ms", ms(h.now() - stepStart));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    qmlRegisterType<LineNumbers>("razIridedeza", 1, 0, "LineNumbers");
    QGuiApplication app(argc, argv);
    loadApplicationFonts();
    QGuiApplication::setFont(applicationFont());
    qmlRegisterType<FileTextModel>("Kestrix.Models", 1, 0, "FileTextModel");

    QStringList cases = app.arguments().mid(1);
    if (cases.isEmpty()) {
        cases = QStringList{QStringLiteral("document:1000"), QStringLiteral("document:5000"),
                            QStringLiteral("document:20000"), QStringLiteral("document:real"),
                            QStringLiteral("document:one-line"), QStringLiteral("document:100000"),
                            QStringLiteral("schema:20000"), QStringLiteral("schema:100000"),
                            QStringLiteral("schema:one-line")};
    }

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    std::printf("# platform %s, scene graph %s\n", qPrintable(QGuiApplication::platformName()),
                QQuickWindow::sceneGraphBackend().isEmpty() ? "default"
                                                            : qPrintable(QQuickWindow::sceneGraphBackend()));

    int status = 0;
    for (const QString &c : qAsConst(cases)) {
        const QString kind = c.section(QLatin1Char(':'), 0, 0);
        const QString size = c.section(QLatin1Char(':'), 1);
        const bool document = kind == QLatin1String("document");
        if (!document && kind != QLatin1String("schema")) {
            std::fprintf(stderr, "unknown case %s\n", qPrintable(c));
            status = 1;
            continue;
        }
        QString path;
        QByteArray bytes;
        bool made = false; // written by the benchmark into its temporary folder
        if (size == QLatin1String("real") || size == QLatin1String("one-line")) {
            const bool oneLine = size == QLatin1String("one-line");
            path = QStringLiteral(KX_REALDATA_DIR) + QLatin1String(document ? kRealModule : kRealSchema);
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                std::printf("# %s: the real data is not at hand\n", qPrintable(c));
                continue;
            }
            bytes = file.readAll();
            if (oneLine) {
                bytes.replace('\r', QByteArray()).replace('\n', QByteArray());
                g_case = QStringLiteral("one-line=%1").arg(QString::fromUtf8(bytes).size());
                path = dir.filePath(QFileInfo(path).fileName());
                made = true;
            } else {
                // Lines as a text editor counts them: a final line end opens no line.
                g_case = QStringLiteral("real=%1").arg(bytes.count('\n') + (bytes.endsWith('\n') ? 0 : 1));
            }
        } else if (size.toInt() > 0) {
            g_case = QStringLiteral("lines=%1").arg(size.toInt());
            bytes = document ? documentText(size.toInt()) : schemaText(size.toInt());
            path = dir.filePath(QStringLiteral("%1%2.xml").arg(kind, size));
            made = true;
        } else {
            QFile file(size);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "case %s: no such file\n", qPrintable(c));
                status = 1;
                continue;
            }
            g_case = QStringLiteral("file=%1").arg(QFileInfo(size).fileName());
            bytes = file.readAll();
            path = size;
        }
        const bool ok = (!made || writeFile(path, bytes))
                        && (document ? benchDocument(path) : benchSchema(path, bytes));
        if (!ok) {
            std::fprintf(stderr, "case %s failed\n", qPrintable(c));
            status = 1;
        }
    }
    return status;
}
