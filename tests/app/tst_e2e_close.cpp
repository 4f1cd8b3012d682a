// The title bar's close button while a modal progress box is open (a check of many
// documents, a schema download waiting for its server): a user's click on the
// button's place ends the program at once with exit code 0. Each case runs the real
// start-up in a child process, so a click that does nothing shows as a clear failure
// instead of a hung test.

#include "e2eharness.h"
#include "filechoosermodel.h"
#include "silentproxy.h"
#include "startup.h"
#include "xmlcomponent.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

const int kDocumentCount = 400;
const char *const kClickDuringCheck = "--click-close-during-check";
const char *const kClickDuringDownload = "--click-close-during-download";
const QByteArray kClickedLine = "clicked the close button";

// Exit codes of the child besides the event loop's own.
enum ChildFailure {
    NoStart = 101,
    NoSetUp = 102,
    BoxNotOpen = 103,
    EndedBeforeTheClick = 104,
    ClickDidNothing = 105,
};

// A left click on the middle of the close button, delivered to the window as the
// window system delivers a user's click; the line on the standard output tells the
// parent when it happened. If the program is still running five seconds later the
// click did nothing.
void clickCloseButton(E2eHarness &h, QObject *box)
{
    QQuickItem *button = h.item(QStringLiteral("closeButton"));
    if (!button || !box->property("opened").toBool()) {
        QCoreApplication::exit(BoxNotOpen);
        return;
    }
    const QPoint centre =
        button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    std::printf("%s\n", kClickedLine.constData());
    std::fflush(stdout);
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(ClickDidNothing); });
    QTest::mouseClick(h.window(), Qt::LeftButton, Qt::NoModifier, centre);
}

// A check of many documents, started with the header's "Проверить"; the click comes
// as soon as the first document's result is in, so the check is surely running.
int clickDuringCheck(int argc, char *argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    prepareProcess();
    QApplication app(argc, argv);
    int exitCode = NoStart;
    {
        E2eDocuments docs;
        E2eHarness h;
        if (!docs.isValid() || !h.start())
            return NoStart;
        const QStringList paths = docs.writeManyDocuments(kDocumentCount);
        if (paths.size() != kDocumentCount || !h.useSchemaDir(docs.schemaDir()) || !h.dropFiles(paths))
            return NoSetUp;
        for (int i = 0; i < 100 && !h.visibleItemWithText(QStringLiteral("Проверить")); ++i)
            h.settle(50);
        QQuickItem *check = h.visibleItemWithText(QStringLiteral("Проверить"));
        QObject *box = h.object(QStringLiteral("progressPopup"));
        auto *xml = qobject_cast<XmlComponent *>(h.context("xmlComponent"));
        if (!check || !box || !xml)
            return NoSetUp;

        bool clicked = false;
        bool completed = false;
        QObject::connect(xml, &XmlComponent::validationComplete, &app, [&completed] { completed = true; });
        QObject::connect(xml, &XmlComponent::errorsForFile, &app, [&] {
            if (clicked)
                return;
            clicked = true;
            // Out of the report hand-over, from the event loop, as a real click comes.
            QTimer::singleShot(0, &app, [&h, box] { clickCloseButton(h, box); });
        });
        QTimer::singleShot(0, &app, [&h, check] { h.click(check); });
        exitCode = QApplication::exec();
        if (completed && exitCode == 0)
            return EndedBeforeTheClick;
    }
    return exitCode;
}

// A schema download whose requests go to a proxy on 127.0.0.1 that takes the
// connections and never answers: the download's progress box stays open. Nothing
// leaves the machine.
int clickDuringDownload(int argc, char *argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    prepareProcess();
    QApplication app(argc, argv);

    SilentProxy silentProxy;
    if (!silentProxy.start())
        return NoSetUp;

    int exitCode = NoStart;
    {
        E2eHarness h;
        if (!h.start())
            return NoStart;
        auto *schemas = qobject_cast<FileChooserModel *>(h.context("xsdDirFileChooserModel"));
        QObject *box = h.object(QStringLiteral("networkDownloadProgressPopup"));
        if (!schemas || !box || schemas->rowCount() == 0)
            return NoSetUp;

        bool ended = false;
        QObject::connect(schemas, &FileChooserModel::downloadComplete, &app, [&ended] { ended = true; });
        bool clicked = false;
        QObject::connect(&silentProxy, &QTcpServer::newConnection, &app, [&] {
            if (clicked)
                return;
            clicked = true;
            // The transfers have reached the network and the box has had time to open.
            QTimer::singleShot(200, &app, [&h, box] { clickCloseButton(h, box); });
        });
        QTimer::singleShot(0, &app, [schemas] { QMetaObject::invokeMethod(schemas, "downloadSchemas"); });
        exitCode = QApplication::exec();
        if (ended && exitCode == 0)
            return EndedBeforeTheClick;
    }
    return exitCode;
}

} // namespace

class TstE2eClose : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void titleBarFreeWhileTheRestIsModal_data();
    void titleBarFreeWhileTheRestIsModal();
    void closeButtonEndsTheProgram_data();
    void closeButtonEndsTheProgram();

private:
    E2eHarness m_h;
};

void TstE2eClose::initTestCase()
{
    QVERIFY(m_h.start());
}

void TstE2eClose::cleanupTestCase()
{
    const QStringList warnings = E2eHarness::paneWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

void TstE2eClose::titleBarFreeWhileTheRestIsModal_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("progress box of a check") << QStringLiteral("progressPopup");
    QTest::newRow("message box") << QStringLiteral("infoPopup");
    QTest::newRow("download progress box") << QStringLiteral("networkDownloadProgressPopup");
}

// With a box open, a click on the window's content does not reach it, while the title
// bar's buttons work (the maximize button stands for all three: the close button
// would end this process).
void TstE2eClose::titleBarFreeWhileTheRestIsModal()
{
    QFETCH(QString, box);
    QObject *popup = m_h.object(box);
    QVERIFY(popup);
    // The drop zone's "Выбрать документы", away from every box.
    QQuickItem *chooseDocuments = m_h.visibleItemWithText(QStringLiteral("Выбрать документы"));
    QQuickItem *maximize = m_h.item(QStringLiteral("maximizeButton"));
    QVERIFY(chooseDocuments && maximize);
    const int dialogsBefore = m_h.dialogs.openFilesCalls;

    QVERIFY(QMetaObject::invokeMethod(popup, "open"));
    QTRY_VERIFY(popup->property("opened").toBool());
    QVERIFY(m_h.click(chooseDocuments));
    QCOMPARE(m_h.dialogs.openFilesCalls, dialogsBefore);

    // The box stays open while the title bar's buttons work.
    QVERIFY(m_h.click(maximize));
    QTRY_COMPARE(m_h.window()->visibility(), QWindow::Maximized);
    QVERIFY(popup->property("opened").toBool());
    QVERIFY(m_h.click(maximize));
    QTRY_VERIFY(m_h.window()->visibility() != QWindow::Maximized);

    QVERIFY(QMetaObject::invokeMethod(popup, "close"));
    QTRY_VERIFY(!popup->property("visible").toBool());
}

void TstE2eClose::closeButtonEndsTheProgram_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("check of 400 documents") << QString::fromLatin1(kClickDuringCheck);
    QTest::newRow("schema download") << QString::fromLatin1(kClickDuringDownload);
}

void TstE2eClose::closeButtonEndsTheProgram()
{
    QFETCH(QString, mode);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {mode});
    QVERIFY(child.waitForStarted());

    // Wait for the click, then time the way to the end of the program.
    QByteArray output;
    QElapsedTimer setUp;
    setUp.start();
    while (!output.contains(kClickedLine) && child.state() == QProcess::Running
           && setUp.elapsed() < 120000) {
        child.waitForReadyRead(500);
        output += child.readAllStandardOutput();
    }
    QElapsedTimer sinceClick;
    sinceClick.start();
    const bool finished = child.waitForFinished(20000);
    const qint64 elapsed = sinceClick.elapsed();
    if (!finished) {
        child.kill();
        child.waitForFinished();
    }
    QVERIFY2(output.contains(kClickedLine), "the child never reached the click");
    QVERIFY2(finished, "the program did not end after the close button was clicked");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QVERIFY2(elapsed < 1000, qPrintable(QStringLiteral("ended %1 ms after the click").arg(elapsed)));
    qInfo("ended %lld ms after the click", elapsed);
}

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], kClickDuringCheck) == 0)
        return clickDuringCheck(1, argv);
    if (argc > 1 && qstrcmp(argv[1], kClickDuringDownload) == 0)
        return clickDuringDownload(1, argv);
    return runE2eTests<TstE2eClose>(argc, argv);
}

#include "tst_e2e_close.moc"
