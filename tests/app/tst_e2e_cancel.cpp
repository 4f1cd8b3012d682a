// A check cancelled from its progress box, and the window closed while a check
// runs: the real interface through the program's start-up, with a worker that
// is in the middle of its documents.

#include "e2eharness.h"
#include "startup.h"
#include "xmlcomponent.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace {

const int kDocumentCount = 40;
const QString kCheckMessage = QStringLiteral("Идет проверка на соответствие\nстандартизированным схемам");
const char *const kCloseMidCheck = "--close-mid-check";

// The child process: starts a check of many documents and closes the window through
// its close button as soon as the first result is in. Returns the event loop's code.
int closeMidCheck(int argc, char *argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    prepareProcess();
    QApplication app(argc, argv);
    int exitCode = 100;
    {
        E2eDocuments docs;
        E2eHarness h;
        if (!docs.isValid() || !h.start())
            return 101;
        const QStringList paths = docs.writeManyDocuments(kDocumentCount);
        if (paths.isEmpty() || !h.useSchemaDir(docs.schemaDir()) || !h.dropFiles(paths))
            return 102;
        for (int i = 0; i < 100 && !h.visibleItemWithText(QStringLiteral("Проверить")); ++i)
            h.settle(50);
        auto *xml = qobject_cast<XmlComponent *>(h.context("xmlComponent"));
        bool closed = false;
        QObject::connect(xml, &XmlComponent::errorsForFile, &app, [&h, &closed]() {
            if (closed)
                return;
            closed = true;
            QQuickItem *closeButton = h.item(QStringLiteral("closeButton"));
            if (closeButton)
                QMetaObject::invokeMethod(closeButton, "clicked");
            else
                QMetaObject::invokeMethod(h.rootObject(), "showCloseConfirmation");
        });
        QQuickItem *check = h.visibleItemWithText(QStringLiteral("Проверить"));
        if (!check)
            return 103;
        // The click comes from the running event loop, which the close button then ends.
        QTimer::singleShot(0, &app, [&h, check]() { h.click(check); });
        exitCode = app.exec();
        if (!closed)
            return 104;
    }
    return exitCode;
}

} // namespace

class TstE2eCancel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cancelMidCheck();
    void noCheckConfirmationOpens();
    void checkAgainAfterCancel();
    void closeMidCheck();

private:
    int leftPage() const { return m_h.item(QStringLiteral("leftStack"))->property("currentIndex").toInt(); }

    E2eHarness m_h;
    E2eDocuments m_docs;
    QStringList m_paths;
    XmlComponent *m_xml = nullptr;
    QObject *m_results = nullptr;
};

void TstE2eCancel::cleanupTestCase()
{
    const QStringList warnings = E2eHarness::paneWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

void TstE2eCancel::initTestCase()
{
    QVERIFY(m_docs.isValid());
    QVERIFY(m_h.start());
    m_xml = qobject_cast<XmlComponent *>(m_h.context("xmlComponent"));
    m_results = m_h.context("validationErrorModel");
    QVERIFY(m_xml && m_results);
    m_paths = m_docs.writeManyDocuments(kDocumentCount);
    QCOMPARE(m_paths.size(), kDocumentCount);
    QVERIFY(m_h.useSchemaDir(m_docs.schemaDir()));
    QVERIFY(m_h.dropFiles(m_paths));
    QTRY_COMPARE(leftPage(), 1);
}

void TstE2eCancel::cancelMidCheck()
{
    QObject *progress = m_h.popupWithText(kCheckMessage);
    QVERIFY(progress);

    // "Отменить" is pressed while the first report is being taken over, so the
    // worker is certainly in the middle of its documents.
    bool progressWasOpen = false;
    bool cancelled = false;
    const QMetaObject::Connection cancelAtFirst = connect(m_xml, &XmlComponent::errorsForFile, this,
        [this, progress, &progressWasOpen, &cancelled]() {
            if (cancelled)
                return;
            cancelled = true;
            progressWasOpen = progress->property("visible").toBool();
            QQuickItem *cancel = m_h.visibleItemWithText(QStringLiteral("Отменить"));
            if (cancel)
                QMetaObject::invokeMethod(cancel, "clicked");
        });
    QSignalSpy complete(m_xml, &XmlComponent::validationComplete);

    QVERIFY(m_h.click(m_h.visibleItemWithText(QStringLiteral("Проверить"))));
    QTRY_VERIFY(progressWasOpen);
    QTRY_VERIFY(!progress->property("opened").toBool());
    disconnect(cancelAtFirst);

    // Nothing more arrives once the cancel has been seen.
    QTest::qWait(500);
    const int received = m_results->property("rowCount").toInt();
    QTest::qWait(300);
    QCOMPARE(m_results->property("rowCount").toInt(), received);
    QVERIFY(received >= 1);
    QVERIFY(received < kDocumentCount);
    QCOMPARE(complete.count(), 0);

    // The left column stays on the document list; no report is offered.
    QVERIFY(!m_xml->hasResults());
    QCOMPARE(leftPage(), 1);
    QVERIFY(m_h.visibleItemsWithText(QStringLiteral("Сохранить отчёт")).isEmpty());
    QVERIFY(m_xml->reportSaved());
}

void TstE2eCancel::noCheckConfirmationOpens()
{
    // A cancelled check left no results: new documents need the no-check question.
    QVERIFY(!m_xml->hasResults());
    m_h.dialogs.openFilesAnswer = m_paths;
    QQuickItem *choose = m_h.item(QStringLiteral("chooseDocumentsButton"), m_h.object(QStringLiteral("leftSplitTitle")));
    QVERIFY(m_h.click(choose));
    QObject *question = m_h.object(QStringLiteral("noCheckConfirmation"));
    QTRY_VERIFY(question->property("opened").toBool());
    QVERIFY(m_h.click(m_h.item(QStringLiteral("noCheckConfirmationOpen"))));
    QTRY_VERIFY(!question->property("opened").toBool());
    QCOMPARE(m_h.dialogs.openFilesCalls, 1);
    QCOMPARE(leftPage(), 1);
    QCOMPARE(m_h.context("xmlFileChooserModel")->property("fileCount").toInt(), kDocumentCount);
}

void TstE2eCancel::checkAgainAfterCancel()
{
    QSignalSpy complete(m_xml, &XmlComponent::validationComplete);
    QVERIFY(m_h.click(m_h.visibleItemWithText(QStringLiteral("Проверить"))));
    QTRY_VERIFY_WITH_TIMEOUT(m_xml->hasResults(), 60000);
    QCOMPARE(complete.count(), 1);
    QCOMPARE(m_results->property("rowCount").toInt(), kDocumentCount);
    QCOMPARE(m_results->property("invalidFileCount").toInt(), kDocumentCount);
    QTRY_COMPARE(leftPage(), 2);
    QVERIFY(m_h.visibleItemWithText(QStringLiteral("Сохранить отчёт")));
}

void TstE2eCancel::closeMidCheck()
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kCloseMidCheck)});
    QVERIFY(child.waitForStarted());
    QVERIFY2(child.waitForFinished(60000), "the program did not end after its window was closed");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    qInfo("window closed mid-check; the program ended after %lld ms", clock.elapsed());
}

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], kCloseMidCheck) == 0)
        return closeMidCheck(1, argv);
    return runE2eTests<TstE2eCancel>(argc, argv);
}

#include "tst_e2e_cancel.moc"
