/*
 * Tests the Utils helpers for copying to the clipboard, reading a file as text, taking the name
 * part of a path and opening the user manual, checking each result and how many error signals it
 * emitted. The manual test runs in a child process. main runs either the QtTest cases or, when
 * given the probe argument, probeUserManual, which prints one line per opened URL or error. The
 * openUserManual case copies this executable into a temporary folder and may put a manual file
 * beside it. It then runs the copy and compares the printed lines with the expected ones.
 */
#include "utils.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <cstdio>

namespace {

// First argument that makes main run probeUserManual instead of the tests; a second argument of
// "handler" installs the file handler, anything else leaves it out.
const char kProbeArgument[] = "--probe-user-manual";

// Stands in for the desktop's default handler of local files.
class FileOpener : public QObject
{
    Q_OBJECT

public slots:
    // Called through QDesktopServices for each file: URL once installed as the handler; its line
    // matches the "opened %1" row of openUserManual_data.
    void open(const QUrl &url)
    {
        std::printf("opened %s\n", url.toLocalFile().toUtf8().constData());
    }
};

// Where the manual lies is fixed: beside the executable. The test therefore runs
// a copy of itself from a folder of its own and asks it to open the manual; the
// copy prints what happened, one line per event.
int probeUserManual(int argc, char **argv, bool withHandler)
{
    QGuiApplication app(argc, argv);
    FileOpener opener;
    // Without the handler, opening goes to the platform's own handling of file URLs.
    if (withHandler)
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    Utils utils;
    // Each error signal becomes an "error <message>" line, so the parent sees errors and opens in
    // the order they happened.
    QObject::connect(&utils, &Utils::error, [](const QString &msg) {
        std::printf("error %s\n", msg.toUtf8().constData());
    });
    utils.openUserManual();
    // Output goes to a pipe, where stdout is buffered; flushing puts every line in the pipe before
    // the process ends.
    std::fflush(stdout);
    return 0;
}

} // namespace

class TestUtils : public QObject
{
    Q_OBJECT

private slots:
    void copy_data();
    void copy();
    void readFile_data();
    void readFile();
    void readMissingFile();
    void fileName_data();
    void fileName();
    void openUserManual_data();
    void openUserManual();
};

void TestUtils::copy_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("path") << QStringLiteral("/home/user/Схемы/<b>.xsd");
    QTest::newRow("empty") << QString();
}

void TestUtils::copy()
{
    QFETCH(QString, text);
    // The clipboard starts with other text, so the empty row shows that copy replaces it.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    Utils utils;
    QSignalSpy errors(&utils, &Utils::error);
    utils.copy(text);
    QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Clipboard), text);
    QCOMPARE(errors.count(), 0);
}

void TestUtils::readFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("utf-8 text") << QByteArray("<a>Схема</a>\r\n") << QStringLiteral("<a>Схема</a>\r\n");
    QTest::newRow("empty file") << QByteArray() << QString();
    // Twelve bytes with a zero in the middle: readFile is expected to return only the text before
    // the zero byte.
    QTest::newRow("cut at a zero byte") << QByteArray("first\0second", 12) << QStringLiteral("first");
}

void TestUtils::readFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("f.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    Utils utils;
    QSignalSpy errors(&utils, &Utils::error);
    QCOMPARE(utils.readFile(file.fileName()), text);
    QCOMPARE(errors.count(), 0);
}

void TestUtils::readMissingFile()
{
    QTemporaryDir dir;
    // The path holds spaces, Cyrillic letters and a literal %1, and no such file exists; the
    // expected message ends with the path exactly as given.
    const QString path = dir.path() + QStringLiteral("/нет такого %1.xml");
    Utils utils;
    QSignalSpy errors(&utils, &Utils::error);
    QCOMPARE(utils.readFile(path), QString());
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Ошибка чтения файла ") + path);
}

void TestUtils::fileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("file") << QStringLiteral("/a/b/схема.xsd") << QStringLiteral("схема.xsd");
    QTest::newRow("no folder") << QStringLiteral("c.xml") << QStringLiteral("c.xml");
    QTest::newRow("ends in a separator") << QStringLiteral("/a/b/") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestUtils::fileName()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    Utils utils;
    QCOMPARE(utils.fileName(path), name);
}

void TestUtils::openUserManual_data()
{
    QTest::addColumn<bool>("manualPresent");
    QTest::addColumn<bool>("desktopOpens");
    QTest::addColumn<QStringList>("events");

    QTest::newRow("present") << true << true << QStringList{QStringLiteral("opened %1")};
    QTest::newRow("present, desktop refuses") << true << false
                                              << QStringList{"error Не удалось открыть файл руководства"};
    // With no manual file, both errors are expected in this order, and no opened line, although
    // the handler is installed.
    QTest::newRow("missing") << false << true
                             << QStringList{"error Не найден файл руководства",
                                            "error Не удалось открыть файл руководства"};
}

void TestUtils::openUserManual()
{
    QFETCH(bool, manualPresent);
    QFETCH(bool, desktopOpens);
    QFETCH(QStringList, events);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString probe = dir.filePath(QStringLiteral("probe"));
    // The copy sits alone in the temporary folder, so the manual it looks for beside itself is the
    // one made below, or none.
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), probe));
    const QString manual = dir.filePath(QStringLiteral("Инструкция по эксплуатации_v1_0.pdf"));
    if (manualPresent) {
        QFile file(manual);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
    }

    QProcess process;
    process.start(probe, {QString::fromLatin1(kProbeArgument),
                          desktopOpens ? QStringLiteral("handler") : QStringLiteral("none")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    QStringList shown = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // %1 in an expected line stands for the manual's full path; the lists are then compared in
    // order and by count.
    for (QString &event : events) {
        if (event.contains(QLatin1String("%1")))
            event = event.arg(manual);
    }
    QCOMPARE(shown, events);
}

int main(int argc, char **argv)
{
    // A run with the probe argument and a second argument is the child started by openUserManual;
    // any other run executes the test cases.
    if (argc >= 3 && qstrcmp(argv[1], kProbeArgument) == 0)
        return probeUserManual(argc, argv, qstrcmp(argv[2], "handler") == 0);

    QGuiApplication app(argc, argv);
    TestUtils test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_utils.moc"
