// Prints one "name: value" line per figure:
//   document_first_screen_ms  a 100,000-line document loaded into the numbered
//                             view, coloured and shown (first frame after it)
//   document_load_ms          of that, reading and colouring the text into the
//                             text area's document (the rest is Qt's layout and
//                             drawing of the text area)
//   schema_colour_total_ms    a 20,000-line schema shown in the schema view until
//                             its last row is coloured
//   schema_max_stall_ms       the longest time the event loop did not turn while
//                             the schema was loaded and coloured
//   schema_colour_step_ms     of that, the one-step colouring and HTML export of
//                             the whole schema that precedes the row-by-row writing
//   gutter_paint_ms           one paint of the gutter (mean of 200) with the whole
//                             document selected, scrolled to its middle
#include "filetextmodel.h"
#include "htmllinelayout.h"
#include "linenumbers.h"
#include "maindocumentview.h"
#include "startup.h"
#include "threadedhighlighter.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

const char kHarness[] = R"(
import QtQuick 2.15
import QtQuick.Window 2.15

Window {
    width: 1410
    height: 800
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

    NumberedTextEdit {
        objectName: "document"
        x: 0
        width: parent.width / 2
        height: parent.height
    }

    FileLineListView {
        objectName: "schema"
        x: parent.width / 2
        width: parent.width / 2
        height: parent.height
    }
}
)";

void print(const char *name, double value)
{
    std::printf("%s: %.1f\n", name, value);
    std::fflush(stdout);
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
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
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

    QTemporaryDir dir;
    const QString documentPath = dir.filePath(QStringLiteral("document.xml"));
    const QString schemaPath = dir.filePath(QStringLiteral("schema.xsd"));
    const QByteArray schemaBytes = schemaText(20000);
    if (!dir.isValid() || !writeFile(documentPath, documentText(100000)) || !writeFile(schemaPath, schemaBytes)) {
        std::fprintf(stderr, "cannot write the test files\n");
        return 1;
    }

    QQmlEngine engine;
    QQmlComponent harness(&engine);
    harness.setData(kHarness, QUrl(QStringLiteral("qrc:/bench_harness.qml")));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(harness.create()));
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(harness.errorString()));
        return 1;
    }
    int frames = 0;
    QObject::connect(window.get(), &QQuickWindow::frameSwapped, [&frames] { ++frames; });
    if (!spin([&] { return window->isExposed() && frames > 0; }, 10000)) {
        std::fprintf(stderr, "the window is not shown\n");
        return 1;
    }
    auto *documentView = window->findChild<QQuickItem *>(QStringLiteral("document"));
    auto *schemaView = window->findChild<QQuickItem *>(QStringLiteral("schema"));
    auto *gutter = documentView->findChild<LineNumbers *>();
    auto *wrapper = documentView->property("textEdit").value<QQuickTextDocument *>();

    // Schema first, while the document view is still empty: a text area holding a
    // large document makes every frame of the window slow, which is not the
    // schema view's doing. A 1 ms timer watches the event loop turn meanwhile.
    {
        QElapsedTimer sinceTick;
        qint64 maxStall = 0;
        QTimer watch;
        watch.setTimerType(Qt::PreciseTimer);
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            maxStall = qMax(maxStall, sinceTick.nsecsElapsed());
            sinceTick.restart();
        });
        auto *model = schemaView->property("model").value<FileTextModel *>();

        QElapsedTimer timer;
        timer.start();
        sinceTick.start();
        watch.start();
        bool complete = false;
        QTimer::singleShot(0, [&] {
            QMetaObject::invokeMethod(schemaView, "setFile", Q_ARG(QVariant, schemaPath));
            auto *highlighter = model->findChild<ThreadedHighlighter *>();
            QObject::connect(highlighter, &ThreadedHighlighter::complete, [&] { complete = true; });
        });
        spin([&] { return complete; });
        const double total = timer.nsecsElapsed() / 1e6;
        watch.stop();
        print("schema_colour_total_ms", total);
        print("schema_max_stall_ms", maxStall / 1e6);

        QElapsedTimer step;
        step.start();
        colouredXmlHtml(QString::fromUtf8(schemaBytes));
        print("schema_colour_step_ms", step.nsecsElapsed() / 1e6);
    }

    // Document: the document view's own loading (declared encoding, colouring).
    {
        QElapsedTimer timer;
        timer.start();
        MainDocumentView view;
        view.setDocument(wrapper->textDocument());
        QString message;
        if (!view.load(documentPath, &message)) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
            return 1;
        }
        print("document_load_ms", timer.nsecsElapsed() / 1e6);
        const int before = frames;
        window->update();
        spin([&] { return frames > before; });
        print("document_first_screen_ms", timer.nsecsElapsed() / 1e6);
    }

    // Gutter: the whole document selected, scrolled to its middle.
    {
        QTextDocument *document = wrapper->textDocument();
        QQuickItem *textArea = nullptr;
        for (QQuickItem *item : documentView->findChildren<QQuickItem *>()) {
            if (item->inherits("QQuickTextArea"))
                textArea = item;
        }
        QMetaObject::invokeMethod(textArea, "select", Q_ARG(int, 0), Q_ARG(int, document->characterCount() - 1));
        gutter->setScrollY(int(gutter->property("lineHeight").toFloat() * 50000));
        QImage image(gutter->size().toSize(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        constexpr int paints = 200;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < paints; ++i)
            gutter->paint(&painter);
        print("gutter_paint_ms", timer.nsecsElapsed() / 1e6 / paints);
        const QVector<LineNumbers::Row> rows = gutter->visibleRows();
        if (!gutter->hasSelection() || rows.isEmpty() || rows.first().mark != LineNumbers::RowMark::Selected) {
            std::fprintf(stderr, "the gutter did not paint a selected screen\n");
            return 1;
        }
    }

    return 0;
}
