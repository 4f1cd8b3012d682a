// The running program with the results of a check on show, rendered by the real
// scene graph under an X server: the picture of the README. The test keeps the
// picture as an artefact (and writes it to $KX_SCREENSHOT_OUT when set); it checks
// that the window really drew its parts, not the picture's pixels.

#include "e2eharness.h"
#include "startup.h"
#include "xmlcomponent.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

// Set when the test was meant for an X server that is not there.
static bool g_noDisplay = false;

class TstE2eScreenshot : public QObject
{
    Q_OBJECT

private slots:
    void resultsOnShow();
};

void TstE2eScreenshot::resultsOnShow()
{
    if (g_noDisplay)
        QSKIP("no X server to render on (run under xvfb-run)");
    E2eDocuments docs;
    E2eHarness h;
    QVERIFY(docs.isValid());
    QVERIFY(h.start());
    auto *xml = qobject_cast<XmlComponent *>(h.context("xmlComponent"));
    QVERIFY(xml);

    QVERIFY(h.useSchemaDir(docs.schemaDir()));
    const QStringList paths = docs.writeShowcase();
    QCOMPARE(paths.size(), 5);
    QVERIFY(h.dropFiles(paths));

    QTRY_VERIFY(h.visibleItemWithText(QStringLiteral("Проверить")));
    QVERIFY(h.click(h.visibleItemWithText(QStringLiteral("Проверить"))));
    QTRY_VERIFY_WITH_TIMEOUT(xml->hasResults(), 60000);

    // The document with two errors: expanded, its first error line followed.
    const QString cardName = QStringLiteral("resultCard_DMC-KX-A-21-10-00-00A-520A-A_001.xml");
    QTRY_VERIFY(h.item(cardName));
    QQuickItem *card = h.item(cardName);
    QVERIFY(h.click(h.item(QStringLiteral("expandButton"), card)));
    QTRY_VERIFY(card->property("expanded").toBool());
    QTRY_VERIFY(h.item(QStringLiteral("errorLine_0"), card));
    QVERIFY(h.click(h.item(QStringLiteral("errorLine_0"), card)));
    QTRY_COMPARE(h.item(QStringLiteral("schemasStack"))->property("currentIndex").toInt(), 2);
    QTRY_COMPARE(h.item(QStringLiteral("xmlTextEdit"))->property("errorLine").toInt(), 5);
    // Let animations end and the schema text take its colours.
    h.settle(800);

    const QImage shot = h.window()->grabWindow();
    QVERIFY(!shot.isNull());
    QCOMPARE(shot.size(), h.window()->size() * h.window()->devicePixelRatio());

    const QString artefactDir = QStringLiteral(KX_BINARY_DIR "/../e2e-artifacts");
    QVERIFY(QDir().mkpath(artefactDir));
    QVERIFY(shot.save(artefactDir + QStringLiteral("/screenshot.png")));
    const QString extra = qEnvironmentVariable("KX_SCREENSHOT_OUT");
    if (!extra.isEmpty())
        QVERIFY(shot.save(extra));

    // A drawn window: the dark frame at the top, many colours, and the red of the
    // error badges somewhere in the left half.
    QCOMPARE(shot.pixelColor(5, 5), QColor(QStringLiteral("#212121")));
    QSet<QRgb> colours;
    bool badgeRed = false;
    for (int y = 0; y < shot.height(); y += 2) {
        for (int x = 0; x < shot.width(); x += 2) {
            const QRgb pixel = shot.pixel(x, y);
            colours.insert(pixel);
            if (x < shot.width() / 2 && pixel == QColor(QStringLiteral("#d32f2f")).rgb())
                badgeRed = true;
        }
    }
    QVERIFY2(colours.size() > 100, qPrintable(QString::number(colours.size())));
    QVERIFY(badgeRed);
    const QStringList warnings = E2eHarness::paneWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

int main(int argc, char *argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        g_noDisplay = true;
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    prepareProcess();
    QApplication app(argc, argv);
    TstE2eScreenshot test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_e2e_screenshot.moc"
