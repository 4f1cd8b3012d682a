// Renders the main window on a real X server with OpenGL (Mesa) and keeps the picture
// in the build tree as a test artefact. It checks that the window comes up with its
// title and shows more than a blank surface; the picture itself is for people to look
// at, not for a pixel comparison.

#include "startup.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

class TestScreenshot : public QObject
{
    Q_OBJECT

private slots:
    void mainWindowRenders();
};

void TestScreenshot::mainWindowRenders()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (run under xvfb-run)");

    QQmlApplicationEngine engine;
    startUp(*qApp, engine);
    QCOMPARE(engine.rootObjects().size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    QVERIFY(window);
    QCOMPARE(window->title(), QStringLiteral("Kestrix 1.0"));
    QVERIFY(window->flags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // Let the scene graph render a few frames (images load asynchronously).
    QTest::qWait(500);
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    window->update();
    QTRY_VERIFY_WITH_TIMEOUT(swapped.count() > 0, 10000);

    const QImage picture = window->grabWindow();
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), window->size() * window->devicePixelRatio());

    const QString dir = QStringLiteral(KX_ARTIFACT_DIR);
    QVERIFY(QDir().mkpath(dir));
    const QString path = dir + QStringLiteral("/main-window.png");
    QVERIFY2(picture.save(path), qPrintable(path));
    qInfo("picture saved: %s", qPrintable(path));

    // A rendered window: the dark frame, the white header, the light panes and the
    // text make many distinct colours; a blank or black surface makes one or two.
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 3) {
        for (int x = 0; x < picture.width(); x += 3)
            colours.insert(picture.pixel(x, y));
    }
    QVERIFY2(colours.size() > 20, qPrintable(QString::number(colours.size())));

    // The title bar is dark, the header below it white.
    const qreal dpr = window->devicePixelRatio();
    QCOMPARE(QColor(picture.pixel(int(600 * dpr), int(5 * dpr))).name(), QStringLiteral("#212121"));
    QCOMPARE(QColor(picture.pixel(int(800 * dpr), int(40 * dpr))).name(), QStringLiteral("#ffffff"));

    // Pictures of the about box and of the message box, for people to look at.
    const struct {
        const char *function;
        const char *file;
    } popups[] = {{"showInfoPopup", "/about-box.png"}, {"showError", "/message-box.png"}};
    for (const auto &popup : popups) {
        if (qstrcmp(popup.function, "showError") == 0) {
            QMetaObject::invokeMethod(window, popup.function,
                                      Q_ARG(QVariant, QStringLiteral("Не найден файл руководства")));
        } else {
            QMetaObject::invokeMethod(window, popup.function);
        }
        QTest::qWait(300);
        const QImage shot = window->grabWindow();
        QVERIFY(!shot.isNull());
        QVERIFY(shot != picture);
        QVERIFY(shot.save(dir + QLatin1String(popup.file)));
    }
}

int main(int argc, char *argv[])
{
    // Without an X server the test is skipped instead of aborting in the platform plugin.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    prepareProcess();
    QApplication app(argc, argv);
    TestScreenshot test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenshot.moc"
