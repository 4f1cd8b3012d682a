/*
 * Exercises HttpsFileDownloader against a local TestHttpsServer that is started once and shared by
 * every test function. Each test calls download() with a base address, a list of names and a
 * target folder, then spins the event loop until an EventLog has seen requestComplete. The log
 * keeps the downloader's signals in arrival order, so a test can check which files and errors came
 * and that exactly one end arrives, and arrives last. The server's request log grows across tests,
 * so tests that count requests take a snapshot of its size before starting.
 */
#include "httpsfiledownloader.h"
#include "testhttpsserver.h"

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// The single error text expected when the host cannot be reached; it must appear exactly once,
// however many files were asked for.
const QString kConnectionText = QStringLiteral(
    "Не удалось установить соединение.\nПожалуйста, проверьте ваше\nподключение к интернету!");

// Deterministic content: the same size and seed always give the same bytes, so m_large and the
// stalled body repeat between runs. bounded(256) yields 0 to 255, so every byte value can occur.
QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(generator.bounded(256));
    return bytes;
}

// Returns an empty array when the file cannot be opened, so a missing file and an empty one look
// alike here; that is why the empty c.xsd is checked with QFileInfo::exists instead.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every signal of one downloader in the order it came: "file:<name>",
// "error:<text>", "end:true" / "end:false".
class EventLog : public QObject
{
public:
    // The log object is the context of each connection, so the lambdas stop being called once the
    // log is destroyed.
    explicit EventLog(HttpsFileDownloader *downloader)
    {
        connect(downloader, &HttpsFileDownloader::fileDownloaded, this,
                [this](const QString &name) { events << QStringLiteral("file:") + name; });
        connect(downloader, &HttpsFileDownloader::error, this,
                [this](const QString &msg) { events << QStringLiteral("error:") + msg; });
        connect(downloader, &HttpsFileDownloader::requestComplete, this, [this](bool ok) {
            events << (ok ? QStringLiteral("end:true") : QStringLiteral("end:false"));
        });
    }
    // Counts entries beginning with "end:", so successful and failed completions both count; a
    // started download must produce exactly 1.
    int ends() const { return events.filter(QRegularExpression(QStringLiteral("^end:"))).size(); }
    QStringList errors() const
    {
        // Drops the 6-character "error:" prefix, so "error:x" gives "x", keeping arrival order.
        QStringList out;
        for (const QString &e : events)
            if (e.startsWith(QLatin1String("error:")))
                out << e.mid(6);
        return out;
    }
    QStringList files() const
    {
        // Same as errors(), with the 5-character "file:" prefix.
        QStringList out;
        for (const QString &e : events)
            if (e.startsWith(QLatin1String("file:")))
                out << e.mid(5);
        return out;
    }
    // Public so tests can compare the whole sequence, including where the end event falls.
    QStringList events;
};

} // namespace

// QtTest runs each private slot in declaration order; a slot ending in _data feeds rows to the
// slot of the same name without the suffix.
class TestHttpsFileDownloader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void downloadsEveryFile_data();
    void downloadsEveryFile();
    void failedFileLeavesNothing_data();
    void failedFileLeavesNothing();
    void unresolvableHostGivesOneConnectionText();
    void cancelDuringStalledTransfer();
    void untrustedCertificateIsRefused();
    void unwritableTargetEndsAfterReturn();
    void writeFailureMidwayFailsTheFile();
    void emptyNameListStartsNothing();
    void destroyedWhileRunningRemovesPartialFile();

private:
    // Started once in initTestCase and shared by all test functions, so its request log
    // accumulates across them.
    TestHttpsServer m_server;
    QByteArray m_small;
    QByteArray m_large;
};

// Starts the server, makes its certificate accepted in this process and registers every route the
// tests use: an empty file, a Cyrillic name with a space, a 301 redirect to a.xsd, a 500 reply and
// a stalling transfer.
void TestHttpsFileDownloader::initTestCase()
{
    QString failure;
    QVERIFY2(m_server.start(&failure), qPrintable(failure));
    // Without this the downloader refuses the server, as untrustedCertificateIsRefused shows with
    // a second server.
    m_server.trustInThisProcess();
    m_small = QByteArrayLiteral("<?xml version=\"1.0\"?>\n<xs:schema/>\n");
    // Large enough to arrive in many pieces.
    m_large = randomBytes(700 * 1024, 7);
    m_server.addFile(QStringLiteral("/base/a.xsd"), m_small);
    m_server.addFile(QStringLiteral("/base/b.xsd"), m_large);
    m_server.addFile(QStringLiteral("/base/c.xsd"), QByteArray());
    m_server.addFile(QStringLiteral("/base/схема 1.xsd"), m_small + m_small);
    // The redirect target is a served file, so a passing failedFileLeavesNothing row shows the 301
    // is reported as a failure rather than followed.
    m_server.addStatus(QStringLiteral("/base/moved.xsd"), 301, "Moved Permanently",
                       "Location: /base/a.xsd\r\n", "<html>moved</html>");
    m_server.addStatus(QStringLiteral("/base/broken.xsd"), 500, "Internal Server Error", {},
                       "<html>oops</html>");
    // A 4096-byte random body on a transfer that the cancel and destruction tests catch while it
    // is still running.
    m_server.addStall(QStringLiteral("/base/stall.xsd"), randomBytes(4096, 3), 1000000);
}

// Both rows must give the same request paths, so base and name are joined with exactly one slash
// either way.
void TestHttpsFileDownloader::downloadsEveryFile_data()
{
    QTest::addColumn<QString>("base");
    QTest::newRow("without final slash") << QStringLiteral("/base");
    QTest::newRow("with final slash") << QStringLiteral("/base/");
}

void TestHttpsFileDownloader::downloadsEveryFile()
{
    QFETCH(QString, base);
    QTemporaryDir target;
    QVERIFY(target.isValid());
    HttpsFileDownloader downloader;
    EventLog log(&downloader);
    const QStringList names{QStringLiteral("a.xsd"), QStringLiteral("b.xsd"),
                            QStringLiteral("c.xsd"), QStringLiteral("схема 1.xsd")};
    // Snapshot so that only this run's requests are compared below.
    const int before = m_server.requestPaths().size();

    const QString address = m_server.url(base);
    // download() returning true means the run started; completion comes later and QTRY_COMPARE
    // spins the event loop until it does or the QtTest timeout expires.
    QVERIFY(downloader.download(address, names, target.path()));
    QTRY_COMPARE(log.ends(), 1);

    QVERIFY2(log.errors().isEmpty(), qPrintable(log.errors().join(QLatin1Char('|'))));
    QCOMPARE(log.events.last(), QStringLiteral("end:true"));
    // Files may finish in any order, so both lists are sorted before comparing.
    QStringList arrived = log.files();
    arrived.sort();
    QStringList expected = names;
    expected.sort();
    QCOMPARE(arrived, expected);

    // Only requests made after the snapshot; the Cyrillic name with its space reaches the server
    // percent-encoded, as the fourth expected path shows.
    QStringList paths = m_server.requestPaths().mid(before);
    paths.sort();
    QStringList expectedPaths{QStringLiteral("/base/a.xsd"), QStringLiteral("/base/b.xsd"),
                              QStringLiteral("/base/c.xsd"),
                              QStringLiteral("/base/%D1%81%D1%85%D0%B5%D0%BC%D0%B0%201.xsd")};
    expectedPaths.sort();
    QCOMPARE(paths, expectedPaths);

    QCOMPARE(readAll(target.filePath(QStringLiteral("a.xsd"))), m_small);
    QCOMPARE(readAll(target.filePath(QStringLiteral("b.xsd"))), m_large);
    QVERIFY(QFileInfo::exists(target.filePath(QStringLiteral("c.xsd"))));
    QCOMPARE(readAll(target.filePath(QStringLiteral("схема 1.xsd"))), m_small + m_small);
}

// Each row puts one failing name between two good ones; reasonPart is a piece the error must
// contain, such as the status 301 for the redirect.
void TestHttpsFileDownloader::failedFileLeavesNothing_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("reasonPart");
    QTest::newRow("missing") << QStringLiteral("missing.xsd") << QStringLiteral("Not Found");
    QTest::newRow("redirect not followed") << QStringLiteral("moved.xsd") << QStringLiteral("301");
    QTest::newRow("server error") << QStringLiteral("broken.xsd")
                                  << QStringLiteral("Internal Server Error");
}

void TestHttpsFileDownloader::failedFileLeavesNothing()
{
    QFETCH(QString, failing);
    QFETCH(QString, reasonPart);
    QTemporaryDir target;
    HttpsFileDownloader downloader;
    EventLog log(&downloader);

    QVERIFY(downloader.download(m_server.url(QStringLiteral("/base")),
                                {QStringLiteral("a.xsd"), failing, QStringLiteral("b.xsd")},
                                target.path()));
    QTRY_COMPARE(log.ends(), 1);

    // One failure makes the run end with false, yet both other files are still saved intact.
    QCOMPARE(log.events.last(), QStringLiteral("end:false"));
    QCOMPARE(log.files().size(), 2);
    QCOMPARE(log.errors().size(), 1);
    const QString text = log.errors().first();
    // The error is the per-file download prefix with the failing name, followed by the reason.
    QVERIFY2(text.startsWith(QStringLiteral("Ошибка загрузки файла %1: ").arg(failing)),
             qPrintable(text));
    QVERIFY2(text.contains(reasonPart), qPrintable(text));
    // No empty or partial file is left behind for the failed name.
    QVERIFY(!QFileInfo::exists(target.filePath(failing)));
    QCOMPARE(readAll(target.filePath(QStringLiteral("a.xsd"))), m_small);
    QCOMPARE(readAll(target.filePath(QStringLiteral("b.xsd"))), m_large);
}

// The .invalid domain never resolves, so every transfer fails at connection time; the 30000 ms
// timeout allows for a slow resolver.
void TestHttpsFileDownloader::unresolvableHostGivesOneConnectionText()
{
    QTemporaryDir target;
    HttpsFileDownloader downloader;
    EventLog log(&downloader);

    QVERIFY(downloader.download(QStringLiteral("https://nohost.invalid/files"),
                                {QStringLiteral("a.xsd"), QStringLiteral("b.xsd"),
                                 QStringLiteral("c.xsd")},
                                target.path()));
    QTRY_COMPARE_WITH_TIMEOUT(log.ends(), 1, 30000);
    QTest::qWait(200); // late transfers must stay silent

    // All three failures are merged into one connection error and one end; the 200 ms wait above
    // gives late transfers a chance to report, so an extra event would show here.
    QCOMPARE(log.events, (QStringList{QStringLiteral("error:") + kConnectionText,
                                      QStringLiteral("end:false")}));
    // Nothing is written into the target when no connection is made.
    QCOMPARE(QDir(target.path()).entryList(QDir::Files), QStringList());
}

void TestHttpsFileDownloader::cancelDuringStalledTransfer()
{
    QTemporaryDir target;
    HttpsFileDownloader downloader;
    EventLog log(&downloader);
    const QString stalled = target.filePath(QStringLiteral("stall.xsd"));

    // Nothing runs yet: a cancel is a no-op.
    downloader.cancelDownload();
    QVERIFY(log.events.isEmpty());

    QVERIFY(downloader.download(m_server.url(QStringLiteral("/base")),
                                {QStringLiteral("a.xsd"), QStringLiteral("stall.xsd")},
                                target.path()));
    // Waits until a.xsd is done and the stalled file has bytes on disk, so the cancel below hits a
    // transfer midway, while no end has come yet.
    QTRY_COMPARE(log.files(), QStringList{QStringLiteral("a.xsd")});
    QTRY_VERIFY(QFileInfo(stalled).size() > 0);
    QCOMPARE(log.ends(), 0);

    // Cancel must produce exactly one end:false and no error event; the 100 ms wait catches any
    // late signal from the aborted transfer.
    downloader.cancelDownload();
    QTRY_COMPARE(log.ends(), 1);
    QTest::qWait(100);
    QCOMPARE(log.events, (QStringList{QStringLiteral("file:a.xsd"), QStringLiteral("end:false")}));
    // The partial file is removed while the completed a.xsd stays.
    QVERIFY(!QFileInfo::exists(stalled));
    QCOMPARE(readAll(target.filePath(QStringLiteral("a.xsd"))), m_small);

    // A second cancel after the end must not emit another end.
    downloader.cancelDownload();
    QTest::qWait(50);
    QCOMPARE(log.ends(), 1);
}

void TestHttpsFileDownloader::untrustedCertificateIsRefused()
{
    // A second server whose certificate was never passed to trustInThisProcess.
    TestHttpsServer stranger; // its certificate is trusted nowhere
    QString failure;
    QVERIFY2(stranger.start(&failure), qPrintable(failure));
    stranger.addFile(QStringLiteral("/base/a.xsd"), m_small);

    QTemporaryDir target;
    HttpsFileDownloader downloader;
    EventLog log(&downloader);
    QVERIFY(downloader.download(stranger.url(QStringLiteral("/base")),
                                {QStringLiteral("a.xsd")}, target.path()));
    QTRY_COMPARE(log.ends(), 1);

    QCOMPARE(log.events.last(), QStringLiteral("end:false"));
    QVERIFY(log.files().isEmpty());
    QCOMPARE(log.errors().size(), 1);
    QVERIFY2(log.errors().first().startsWith(QStringLiteral("Ошибка загрузки файла a.xsd: ")),
             qPrintable(log.errors().first()));
    // The refusal comes before any HTTP request reaches the server, so its request log stays empty
    // and nothing is saved.
    QVERIFY(stranger.requestPaths().isEmpty());
    QVERIFY(!QFileInfo::exists(target.filePath(QStringLiteral("a.xsd"))));
}

// The folder "gone" is never created inside parent, so no output file can be opened.
void TestHttpsFileDownloader::unwritableTargetEndsAfterReturn()
{
    QTemporaryDir parent;
    const QString gone = parent.filePath(QStringLiteral("gone"));
    HttpsFileDownloader downloader;
    EventLog log(&downloader);
    const int before = m_server.requestPaths().size();

    QVERIFY(downloader.download(m_server.url(QStringLiteral("/base")),
                                {QStringLiteral("a.xsd"), QStringLiteral("b.xsd")}, gone));
    // The end must not come before the caller had a chance to announce the start.
    QCOMPARE(log.events, (QStringList{QStringLiteral("error:Ошибка записи файла a.xsd"),
                                      QStringLiteral("error:Ошибка записи файла b.xsd")}));
    // The QCOMPARE above runs before any waiting: both write errors are emitted inside download()
    // itself, while the end is delivered later from the event loop.
    QTRY_COMPARE(log.ends(), 1);
    QCOMPARE(log.events.last(), QStringLiteral("end:false"));
    QTest::qWait(50);
    QCOMPARE(log.ends(), 1);
    // No request is sent for files that cannot be written.
    QCOMPARE(m_server.requestPaths().size(), before);
}

// Needs a Unix-like system with /dev/full, where every write fails as on a full disk.
void TestHttpsFileDownloader::writeFailureMidwayFailsTheFile()
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("needs /dev/full to make writes fail");
    QTemporaryDir target;
    // Every write into b.xsd fails as on a full disk.
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), target.filePath(QStringLiteral("b.xsd"))));
    HttpsFileDownloader downloader;
    EventLog log(&downloader);

    QVERIFY(downloader.download(m_server.url(QStringLiteral("/base")),
                                {QStringLiteral("a.xsd"), QStringLiteral("b.xsd")}, target.path()));
    QTRY_COMPARE(log.ends(), 1);

    // a.xsd still arrives; b.xsd yields the write error instead of a download error, and the run
    // ends with false.
    QCOMPARE(log.events.last(), QStringLiteral("end:false"));
    QCOMPARE(log.files(), QStringList{QStringLiteral("a.xsd")});
    QCOMPARE(log.errors(), QStringList{QStringLiteral("Ошибка записи файла b.xsd")});
    // b.xsd is not left behind as the link to /dev/full.
    QVERIFY(!QFileInfo(target.filePath(QStringLiteral("b.xsd"))).isSymLink());
    QCOMPARE(readAll(target.filePath(QStringLiteral("a.xsd"))), m_small);
}

// An empty name list still returns true but starts nothing: within the 100 ms wait no signal comes
// at all, not even requestComplete.
void TestHttpsFileDownloader::emptyNameListStartsNothing()
{
    QTemporaryDir target;
    HttpsFileDownloader downloader;
    EventLog log(&downloader);
    QVERIFY(downloader.download(m_server.url(QStringLiteral("/base")), {}, target.path()));
    QTest::qWait(100);
    QVERIFY(log.events.isEmpty());
}

// Destroying the downloader at the end of the inner scope, mid-transfer, must remove the partially
// written file.
void TestHttpsFileDownloader::destroyedWhileRunningRemovesPartialFile()
{
    QTemporaryDir target;
    const QString stalled = target.filePath(QStringLiteral("stall.xsd"));
    {
        HttpsFileDownloader downloader;
        QVERIFY(downloader.download(m_server.url(QStringLiteral("/base")),
                                    {QStringLiteral("stall.xsd")}, target.path()));
        QTRY_VERIFY(QFileInfo(stalled).size() > 0);
    }
    QVERIFY(!QFileInfo::exists(stalled));
}

// Runs the tests with a QCoreApplication, whose event loop the QTRY macros and qWait spin.
QTEST_GUILESS_MAIN(TestHttpsFileDownloader)
#include "tst_httpsfiledownloader.moc"
