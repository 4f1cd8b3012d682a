// The main window as start-up loads it: the routing of the context objects' messages
// into the one message box, the header buttons and a check started from them, the
// about box, maximizing, the frame's cursors and resize edges, moving and resizing by
// hand where the window system does not take the operation over, and the close button.

#include "filechoosermodel.h"
#include "startup.h"
#include "utils.h"
#include "validationerrormodel.h"
#include "xmlcomponent.h"

#include <QApplication>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStyleHints>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

QString realSchemaDir()
{
    return QStringLiteral(KX_REALDATA_DIR "/schemas/S1000D_4-2");
}

QString realSample(const char *name)
{
    return QStringLiteral(KX_REALDATA_DIR "/samples/S1000D_4-2/") + QLatin1String(name);
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void messagesGoToOneBox_data();
    void messagesGoToOneBox();
    void laterMessageReplacesShownOne();
    void completionWithoutResultLines();
    void headerButtonsAndCheck();
    void progressBoxCancel();
    void aboutBox();
    void maximizeToggles();
    void doubleClickOnTitleBarMaximizes();
    void edgeCursor_data();
    void edgeCursor();
    void resizeEdges_data();
    void resizeEdges();
    void dragInTitleBarMovesWindow();
    void dragNearLeftEdgeResizes();
    void closeButtonEndsWithZero();

private:
    // Searches the whole object tree under the window by objectName, so popups and buttons are
    // found however deeply QML nests them; returns null when no object carries the name.
    QObject *child(const char *objectName) const;
    QVariant call(const char *function, const QVariant &a = QVariant(), const QVariant &b = QVariant());
    void click(QQuickItem *target);
    void drag(const QPoint &from, const QPoint &by);

    // Owned here and reset in cleanupTestCase, so the QML scene is gone before the QApplication in
    // main is destroyed.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Holds the objects returned by startUp; tests emit these objects' signals directly to drive
    // the QML handlers without going through real files.
    StartupContext m_context;
    // Not owned: the engine owns the window. Every test function shares this one window, so a test
    // that moves, resizes or maximizes it must put it back.
    QQuickWindow *m_window = nullptr;
};

void TestMainWindow::initTestCase()
{
    // Test mode moves the standard locations to test-specific folders, so anything the window
    // stores during the run stays out of the user's real locations.
    QStandardPaths::setTestModeEnabled(true);
    m_engine = std::make_unique<QQmlApplicationEngine>();
    // startUp builds the scene in the engine; the test then requires exactly one root object, and
    // that object must be the window.
    m_context = startUp(*qApp, *m_engine);
    QCOMPARE(m_engine->rootObjects().size(), 1);
    m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
    QVERIFY(m_window);
    // The window must be exposed and active before any synthetic mouse or key event. Otherwise
    // clicks and the Escape key could go to a window that is not mapped or not focused.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestMainWindow::cleanupTestCase()
{
    m_engine.reset();
}

void TestMainWindow::cleanup()
{
    // Closes either box a test may have left open, using the QML close() function, so each test
    // function starts with both boxes hidden.
    QObject *box = child("infoPopup");
    if (box && box->property("visible").toBool())
        QMetaObject::invokeMethod(box, "close");
    QObject *progress = child("progressPopup");
    if (progress && progress->property("visible").toBool())
        QMetaObject::invokeMethod(progress, "close");
    // Waits on visible rather than opened, because a closing popup can stay visible until its exit
    // transition ends.
    QTRY_VERIFY(!box->property("visible").toBool());
}

QObject *TestMainWindow::child(const char *objectName) const
{
    return m_window->findChild<QObject *>(QLatin1String(objectName));
}

QVariant TestMainWindow::call(const char *function, const QVariant &a, const QVariant &b)
{
    // The QML functions take and return QVariant, so each argument is passed as QVariant. An
    // invalid default means the argument was not given, and it selects the overload with fewer
    // arguments: none, one or two.
    QVariant result;
    bool ok = false;
    if (!a.isValid())
        ok = QMetaObject::invokeMethod(m_window, function, Q_RETURN_ARG(QVariant, result));
    else if (!b.isValid())
        ok = QMetaObject::invokeMethod(m_window, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a));
    else
        ok = QMetaObject::invokeMethod(m_window, function, Q_RETURN_ARG(QVariant, result),
                                       Q_ARG(QVariant, a), Q_ARG(QVariant, b));
    // When the function is missing or the argument count does not match, this only warns. The
    // result then stays an invalid QVariant.
    if (!ok)
        qWarning("cannot call %s", function);
    return result;
}

void TestMainWindow::click(QQuickItem *target)
{
    QVERIFY(target);
    QVERIFY(target->isVisible());
    // The centre is mapped to scene coordinates, which are the window's coordinates. For example,
    // a 35 × 35 item at scene (1000, 10) has its centre at (1017.5, 27.5), and toPoint rounds that
    // to (1018, 28).
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

// A left-button drag in small steps, as a hand would make it. The pointer follows a
// path on the screen; the window may move under it, so every event is given in the
// window's coordinates of that moment.
void TestMainWindow::drag(const QPoint &from, const QPoint &by)
{
    // The screen point under the press is fixed once. Every later position is derived from it, not
    // from the previous step.
    const QPoint screenStart = m_window->position() + from;
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, from);
    // The step count is half the longer axis, with a minimum of 1. For example, (60, 40) gives 30
    // steps of 2 px in x and about 1.3 px in y, and (-50, 0) gives 25 steps.
    const int steps = qMax(1, qMax(qAbs(by.x()), qAbs(by.y())) / 2);
    for (int i = 1; i <= steps; ++i) {
        // Each step is computed from the start, so rounding does not build up. Subtracting the
        // window's current position keeps the pointer on its screen path even while a move or
        // resize shifts the window under it.
        QTest::mouseMove(m_window, screenStart + by * i / steps - m_window->position(), 2);
    }
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier,
                        screenStart + by - m_window->position(), 10);
}

void TestMainWindow::messagesGoToOneBox_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("isError");
    // Each row names which context object, and which of its signals, sends the message. Only the
    // info row expects the non-error type.
    QTest::newRow("xmlComponent error") << "xmlComponent" << true;
    QTest::newRow("xmlComponent info") << "xmlComponentInfo" << false;
    QTest::newRow("xsdDirFileChooserModel") << "xsdDirFileChooserModel" << true;
    QTest::newRow("xmlFileChooserModel") << "xmlFileChooserModel" << true;
    QTest::newRow("utils") << "utils" << true;
}

void TestMainWindow::messagesGoToOneBox()
{
    QFETCH(QString, source);
    QFETCH(bool, isError);
    // The source name is part of the text, so each row checks that its own message reached the
    // box.
    const QString message = QStringLiteral("Сообщение от ") + source;

    if (source == QLatin1String("xmlComponent"))
        emit m_context.xmlComponent->error(message);
    else if (source == QLatin1String("xmlComponentInfo"))
        emit m_context.xmlComponent->info(message);
    else if (source == QLatin1String("xsdDirFileChooserModel"))
        emit m_context.xsdDirFileChooserModel->error(message);
    else if (source == QLatin1String("xmlFileChooserModel"))
        emit m_context.xmlFileChooserModel->error(message);
    else
        emit m_context.utils->error(message);

    QObject *box = child("infoPopup");
    QVERIFY(box);
    QTRY_VERIFY(box->property("opened").toBool());
    QCOMPARE(box->property("text").toString(), message);
    // Errors show type 1 and the error icon, and info shows type 0 and the info icon. Both kinds
    // use a single "OK" button.
    QCOMPARE(box->property("type").toInt(), isError ? 1 : 0);
    QCOMPARE(box->property("buttonText").toString(), QStringLiteral("OK"));
    QObject *icon = box->findChild<QObject *>(QStringLiteral("dialogIcon"));
    QVERIFY(icon->property("source").toUrl().toString().endsWith(
        isError ? QLatin1String("icons/file_error.svg") : QLatin1String("icons/file_info.svg")));

    // "OK" closes it.
    click(box->findChild<QQuickItem *>(QStringLiteral("singleActionButton")));
    // Waits for the box to be fully hidden, so the closing transition has ended before cleanup
    // runs.
    QTRY_VERIFY(!box->property("visible").toBool());
}

void TestMainWindow::laterMessageReplacesShownOne()
{
    // Both signals are emitted before the event loop runs. The box ends up showing only the second
    // text, so a later message overwrites the shown one and is not queued behind it.
    emit m_context.xmlComponent->error(QStringLiteral("первая"));
    emit m_context.utils->error(QStringLiteral("вторая"));
    QObject *box = child("infoPopup");
    QTRY_VERIFY(box->property("opened").toBool());
    QCOMPARE(box->property("text").toString(), QStringLiteral("вторая"));
}

void TestMainWindow::completionWithoutResultLines()
{
    QObject *progress = child("progressPopup");
    // The progress box is opened by hand, as a check would open it, so completion can be tested
    // without a real validation.
    QMetaObject::invokeMethod(progress, "open");
    QTRY_VERIFY(progress->property("opened").toBool());

    // A non-empty result list closes the progress box and shows nothing else.
    emit m_context.xmlComponent->validationComplete(QStringList{QStringLiteral("doc.xml: ok")});
    QTRY_VERIFY(!progress->property("visible").toBool());
    QVERIFY(!child("infoPopup")->property("visible").toBool());

    QMetaObject::invokeMethod(progress, "open");
    QTRY_VERIFY(progress->property("opened").toBool());
    // An empty result list also closes the progress box, but it then reports an unknown validation
    // error with type 1.
    emit m_context.xmlComponent->validationComplete(QStringList());
    QTRY_VERIFY(!progress->property("visible").toBool());
    QObject *box = child("infoPopup");
    QTRY_VERIFY(box->property("opened").toBool());
    QCOMPARE(box->property("text").toString(), QStringLiteral("Неизвестная ошибка валидации"));
    QCOMPARE(box->property("type").toInt(), 1);
}

void TestMainWindow::headerButtonsAndCheck()
{
    if (!QFile::exists(realSchemaDir()))
        QSKIP("real schema data not available");

    auto *validateButton = qobject_cast<QQuickItem *>(child("validateButton"));
    auto *saveButton = qobject_cast<QQuickItem *>(child("saveReportButton"));
    QVERIFY(validateButton && saveButton);
    QCOMPARE(validateButton->property("text").toString(), QStringLiteral("Проверить"));
    QCOMPARE(saveButton->property("text").toString(), QStringLiteral("Сохранить отчёт"));
    // Before any folder is chosen, neither header button is shown.
    QVERIFY(!validateButton->isVisible());
    QVERIFY(!saveButton->isVisible());

    // Two documents and the schema set they need.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Both samples must exist, or the test is skipped. They are then copied under short names into
    // a temporary directory, which is deleted when the test returns.
    for (const char *name : {"DMC-S1000DBIKE-AAA-D00-00-00-00AA-041A-A_010-00_en-US.XML",
                             "PMC-S1000DBIKE-B6865-EPWG1-00_001-00_en-US.XML"}) {
        if (!QFile::exists(realSample(name)))
            QSKIP("real sample data not available");
    }
    QVERIFY(QFile::copy(realSample("DMC-S1000DBIKE-AAA-D00-00-00-00AA-041A-A_010-00_en-US.XML"),
                        dir.filePath(QStringLiteral("a.xml"))));
    QVERIFY(QFile::copy(realSample("PMC-S1000DBIKE-B6865-EPWG1-00_001-00_en-US.XML"),
                        dir.filePath(QStringLiteral("b.xml"))));
    // Choosing both folders, each filtered by its suffix, shows the check button. The save button
    // stays hidden until a check has finished.
    QVERIFY(m_context.xsdDirFileChooserModel->cd(realSchemaDir(), QStringLiteral("xsd")));
    QVERIFY(m_context.xmlFileChooserModel->cd(dir.path(), QStringLiteral("xml")));
    QTRY_VERIFY(validateButton->isVisible());
    QVERIFY(!saveButton->isVisible());

    // The spy is attached before the click, so a completion that arrives quickly is still counted.
    QSignalSpy completed(m_context.xmlComponent, &XmlComponent::validationComplete);
    click(validateButton);
    QObject *progress = child("progressPopup");
    // Accepts either the progress box being seen or the check having already finished, since a
    // fast check can close the box before the test looks.
    QTRY_VERIFY(progress->property("visible").toBool() || completed.count() == 1);
    // The 60 s limit leaves time for validating against the full schema set.
    QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, 60000);
    QTRY_VERIFY(!progress->property("visible").toBool());
    // The model has 2 rows and no message box opens, so a result with lines is not reported as a
    // failure. The progress bar is left at its full value, 1.0.
    QCOMPARE(m_context.validationErrorModel->rowCount(), 2);
    QTRY_VERIFY(saveButton->isVisible());
    QVERIFY(!child("infoPopup")->property("visible").toBool());
    QCOMPARE(progress->property("value").toDouble(), 1.0);

    // A second check starts from a clean slate: the save button hides until it ends.
    click(validateButton);
    // The row count is still 2 after the second check, so results replace the earlier ones rather
    // than add to them.
    QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 2, 60000);
    QCOMPARE(m_context.validationErrorModel->rowCount(), 2);
    QTRY_VERIFY(saveButton->isVisible());
}

void TestMainWindow::progressBoxCancel()
{
    QObject *progress = child("progressPopup");
    // The text contains a newline, which the box shows as two lines.
    QCOMPARE(progress->property("text").toString(),
             QStringLiteral("Идет проверка на соответствие\nстандартизированным схемам"));
    QMetaObject::invokeMethod(progress, "open");
    QTRY_VERIFY(progress->property("opened").toBool());
    click(progress->findChild<QQuickItem *>(QStringLiteral("progressCancelButton")));
    QTRY_VERIFY(!progress->property("visible").toBool());
}

void TestMainWindow::aboutBox()
{
    auto *aboutButton = qobject_cast<QQuickItem *>(child("aboutButton"));
    QObject *about = child("appInfoPopup");
    QVERIFY(aboutButton && about);
    // The about button has a fixed size of 35 × 35.
    QCOMPARE(aboutButton->width(), 35.0);
    QCOMPARE(aboutButton->height(), 35.0);
    click(aboutButton);
    QTRY_VERIFY(about->property("opened").toBool());
    // The popup is right-aligned with the button and sits 40 px below its bottom. For example, a
    // button at x 1300 with a 300-wide popup gives x = 1300 + 35 − 300 = 1035.
    QCOMPARE(about->property("x").toReal(),
             aboutButton->x() + aboutButton->width() - about->property("width").toReal());
    QCOMPARE(about->property("y").toReal(), aboutButton->y() + aboutButton->height() + 40);
    // Escape closes the about box, as the "OK" button does for the message box.
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!about->property("visible").toBool());
}

void TestMainWindow::maximizeToggles()
{
    QObject *maximize = child("maximizeButton");
    QVERIFY(maximize->property("iconSource").toString().endsWith(QLatin1String("icons/maximize.svg")));
    // The toggle is called as the window's QML function. The maximize button's icon follows the
    // window's visibility each way.
    call("toggleMaximized");
    QTRY_COMPARE(m_window->visibility(), QWindow::Maximized);
    QVERIFY(maximize->property("iconSource").toString().endsWith(QLatin1String("icons/unmaximize.svg")));
    call("toggleMaximized");
    QTRY_COMPARE(m_window->visibility(), QWindow::Windowed);
    QVERIFY(maximize->property("iconSource").toString().endsWith(QLatin1String("icons/maximize.svg")));
    // Leaving the maximized state restores the 1410 × 800 size that later tests depend on.
    QTRY_COMPARE(m_window->size(), QSize(1410, 800));
}

void TestMainWindow::doubleClickOnTitleBarMaximizes()
{
    // (600, 17) lies in the title bar, which is the same point the move-drag test presses.
    QTest::mouseDClick(m_window, Qt::LeftButton, Qt::NoModifier, QPoint(600, 17));
    QTRY_COMPARE(m_window->visibility(), QWindow::Maximized);
    // Waiting past the system double-click interval keeps the second double click from being read
    // as a continuation of the first.
    QTest::qWait(qApp->styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseDClick(m_window, Qt::LeftButton, Qt::NoModifier, QPoint(600, 17));
    QTRY_COMPARE(m_window->visibility(), QWindow::Windowed);
    QTRY_COMPARE(m_window->size(), QSize(1410, 800));
}

void TestMainWindow::edgeCursor_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("cursor");
    // Window 1410 x 800, frame band 2 px.
    QTest::newRow("top left") << 0 << 1 << int(Qt::SizeFDiagCursor);
    QTest::newRow("bottom right") << 1409 << 799 << int(Qt::SizeFDiagCursor);
    QTest::newRow("top right") << 1408 << 0 << int(Qt::SizeBDiagCursor);
    QTest::newRow("bottom left") << 1 << 798 << int(Qt::SizeBDiagCursor);
    QTest::newRow("left") << 0 << 400 << int(Qt::SizeHorCursor);
    QTest::newRow("right") << 1408 << 400 << int(Qt::SizeHorCursor);
    QTest::newRow("top") << 700 << 1 << int(Qt::SizeVerCursor);
    QTest::newRow("bottom") << 700 << 798 << int(Qt::SizeVerCursor);
    QTest::newRow("inside the band's edge") << 2 << 400 << int(Qt::ArrowCursor);
    QTest::newRow("middle") << 700 << 400 << int(Qt::ArrowCursor);
}

void TestMainWindow::edgeCursor()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, cursor);
    // Waits for the size in case an earlier test's restore has not yet been applied, since every
    // expected cursor depends on a 1410 × 800 window.
    QTRY_COMPARE(m_window->size(), QSize(1410, 800));
    QCOMPARE(call("edgeCursor", x, y).toInt(), cursor);
}

void TestMainWindow::resizeEdges_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("edges");
    // Resize edges use a wider margin than the cursor band: 16 px in still counts, 17 px does not.
    // So x 1400, which is 10 px from the right edge, is the right edge, and y 790 is the bottom
    // edge.
    QTest::newRow("left, 16 px in") << 16 << 400 << int(Qt::LeftEdge);
    QTest::newRow("17 px in: none") << 17 << 400 << 0;
    QTest::newRow("right") << 1400 << 400 << int(Qt::RightEdge);
    QTest::newRow("top left") << 5 << 5 << int(Qt::LeftEdge | Qt::TopEdge);
    QTest::newRow("bottom right") << 1400 << 790 << int(Qt::RightEdge | Qt::BottomEdge);
    QTest::newRow("bottom") << 700 << 790 << int(Qt::BottomEdge);
    QTest::newRow("middle") << 700 << 400 << 0;
}

void TestMainWindow::resizeEdges()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, edges);
    // Same size guard as the cursor test, since the margins are measured from the window's edges.
    QTRY_COMPARE(m_window->size(), QSize(1410, 800));
    QCOMPARE(call("resizeEdges", x, y).toInt(), edges);
}

// The offscreen platform has no window manager to take the move over, so the window
// moves by hand.
void TestMainWindow::dragInTitleBarMovesWindow()
{
    const QPoint start = m_window->position();
    // The press lands in the title bar. The whole window must follow by (60, 40) while its size
    // stays the same.
    drag(QPoint(600, 17), QPoint(60, 40));
    QTRY_COMPARE(m_window->position(), start + QPoint(60, 40));
    QCOMPARE(m_window->size(), QSize(1410, 800));
    // Puts the window back so later tests see the same position.
    m_window->setPosition(start);
}

void TestMainWindow::dragNearLeftEdgeResizes()
{
    const QRect start = m_window->geometry();
    // 10 px from the left edge, below the header: a pane that takes no press.
    drag(QPoint(10, 500), QPoint(-50, 0));
    // Resizing from the left keeps the right edge fixed: the width grows by 50 and x moves left by
    // 50.
    QTRY_COMPARE(m_window->width(), start.width() + 50);
    QCOMPARE(m_window->x(), start.x() - 50);
    QCOMPARE(m_window->height(), start.height());

    // Never below the minimum size.
    drag(QPoint(m_window->width() - 2, 500), QPoint(-600, 0));
    QTRY_COMPARE(m_window->width(), 1160);
    // Restores the starting geometry and waits until the window system has applied it.
    m_window->setGeometry(start);
    QTRY_COMPARE(m_window->geometry(), start);
}

void TestMainWindow::closeButtonEndsWithZero()
{
    // The close button ends the event loop at once with 0, also while a check runs.
    QObject *close = child("closeButton");
    QVERIFY(close);
    // The queued call runs only once exec has started the loop. It starts a check on a path that
    // does not exist and clicks close straight away, so closing happens while the check runs.
    QTimer::singleShot(0, this, [this] {
        m_context.xmlComponent->runValidation(QStringList{QStringLiteral("/nonexistent/a.xml")});
        click(qobject_cast<QQuickItem *>(child("closeButton")));
    });
    QTimer guard;
    guard.setSingleShot(true);
    // If the close does not end the loop, the guard ends it after 10 s with 42. The comparison
    // then fails instead of the test hanging.
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(42); });
    guard.start(10000);
    // exec returns the code passed to exit, so 0 shows that the close button itself ended the
    // loop.
    QCOMPARE(QApplication::exec(), 0);
}

int main(int argc, char *argv[])
{
    // prepareProcess is called before the QApplication is built.
    prepareProcess();
    QApplication app(argc, argv);
    TestMainWindow test;
    // qExec runs initTestCase, then each test function once per data row with cleanup after each,
    // then cleanupTestCase.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
