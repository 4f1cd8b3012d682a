/*
 * Checks that saving a report onto a full disk fails and leaves an earlier file as it was. Before
 * each test a 64 KB tmpfs is mounted, and fillDisk fills it with a ballast file. The failure is
 * checked first on ReportWorkbookWriter directly, then through XmlComponent, whose save dialog
 * SaveDialogs replaces so the target path comes from a field. Both checks expect the Russian
 * failure message naming the path. init and cleanup mount and unmount around every test function,
 * and initTestCase installs the dialog replacement that cleanupTestCase removes.
 */
#include "filedialogs.h"
#include "reportworkbookwriter.h"
#include "xmlcomponent.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

// A report saved onto a disk that is full must fail loudly and must leave an
// earlier file of the same name as it was. The disk is a small tmpfs that the
// test mounts, which needs root; elsewhere the test is skipped.

namespace {

// KX_TEST_DATA_DIR is set by the build; controllerReportsTheFailure reads its schemas and
// documents from here.
const QString DataDir = QStringLiteral(KX_TEST_DATA_DIR "/documentview");
const QString SchemaDir = DataDir + QStringLiteral("/schemas");

// Answers every save dialog with answer and shows nothing; it is installed through
// FileDialogs::setInstance for the whole run.
class SaveDialogs : public FileDialogs
{
public:
    QString getSaveFileName(const QString &, const QString &, const QString &, QString *,
                            QFileDialog::Options) override
    {
        return answer;
    }
    QString answer;
};

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, so comparisons with a saved report then
    // fail.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString failureMessage(const QString &path)
{
    // The path is shown with native separators, the form in which both the writer and the
    // component must report it.
    return QStringLiteral("Не удалось сохранить отчёт в файл %1. Проверьте, что папка доступна для "
                          "записи и на диске достаточно места.")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace

class TestReportFullDisk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void writerKeepsTheEarlierFile_data();
    void writerKeepsTheEarlierFile();
    void controllerReportsTheFailure();

private:
    // Fills the mounted disk up with a ballast file; false when it never filled.
    bool fillDisk();

    QTemporaryDir m_base;
    QString m_mountPoint;
    // True only between a successful mount in init and its unmount in cleanup, so a skipped init
    // leaves nothing to unmount.
    bool m_mounted = false;
    SaveDialogs m_dialogs;
};

void TestReportFullDisk::initTestCase()
{
    QVERIFY(m_base.isValid());
    m_mountPoint = m_base.filePath(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(m_mountPoint));
    // The pointer is cleared again in cleanupTestCase, before m_dialogs is destroyed with the test
    // object.
    FileDialogs::setInstance(&m_dialogs);
}

void TestReportFullDisk::cleanupTestCase()
{
    FileDialogs::setInstance(nullptr);
}

// Runs before each test function and each data row, so every test starts on a new empty disk.
void TestReportFullDisk::init()
{
    // 64 KB: room for a few reports, quickly filled.
    if (::mount("tmpfs", QFile::encodeName(m_mountPoint).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=64k")
        != 0) {
        QSKIP(qPrintable(QStringLiteral("cannot mount a small tmpfs to fill (%1); this test needs root")
                             .arg(QString::fromLocal8Bit(std::strerror(errno)))));
    }
    m_mounted = true;
}

void TestReportFullDisk::cleanup()
{
    if (m_mounted) {
        // MNT_DETACH detaches the mount at once even if it is still busy.
        QVERIFY2(::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH) == 0,
                 std::strerror(errno));
        m_mounted = false;
    }
}

// Writes up to 1024 blocks of 1 KB, unbuffered so each write reaches the disk at once; the first
// short write means the 64 KB disk is full and gives true, while writing the whole 1 MB with no
// short write gives false.
bool TestReportFullDisk::fillDisk()
{
    QFile ballast(QDir(m_mountPoint).filePath(QStringLiteral("ballast")));
    if (!ballast.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(1024, 'b');
    for (int i = 0; i < 1024; ++i) {
        if (ballast.write(block) != block.size())
            return true;
    }
    return false;
}

void TestReportFullDisk::writerKeepsTheEarlierFile_data()
{
    QTest::addColumn<bool>("sameName");
    QTest::newRow("over an earlier report") << true;
    QTest::newRow("new name") << false;
}

void TestReportFullDisk::writerKeepsTheEarlierFile()
{
    QFETCH(bool, sameName);
    const QVector<FileValidationReport> reports{
        FileValidationReport(QStringLiteral("/d/DMC-A.xml"), {}, QStringLiteral("/s/dmodule.xsd"))};
    const QString previous = QDir(m_mountPoint).filePath(QStringLiteral("prev.xlsx"));
    ReportWorkbookWriter writer(reports);
    // The earlier report is saved while there is still room and must exceed 1000 bytes, so the
    // later comparison covers real content.
    QVERIFY2(writer.save(previous), qPrintable(writer.errorString()));
    const QByteArray before = fileBytes(previous);
    QVERIFY(before.size() > 1000);

    QVERIFY(fillDisk());
    const QString target =
        sameName ? previous : QDir(m_mountPoint).filePath(QStringLiteral("new.xlsx"));
    QVERIFY(!writer.save(target));
    QCOMPARE(writer.errorString(), failureMessage(target));

    // The earlier bytes must be unchanged, and the target must exist only when it is that same
    // earlier file.
    QCOMPARE(fileBytes(previous), before);
    QCOMPARE(QFileInfo::exists(target), sameName);
    // No half-written temporary file is left beside the report.
    QCOMPARE(QDir(m_mountPoint).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("ballast"), QStringLiteral("prev.xlsx")}));
}

// Validates two documents, saves their report through the dialog replacement, and then validates
// again and tries to save with the disk full.
void TestReportFullDisk::controllerReportsTheFailure()
{
    XmlComponent component(SchemaDir);
    QSignalSpy complete(&component, &XmlComponent::validationComplete);
    component.reset();
    component.runValidation({DataDir + QStringLiteral("/docs/conforming.xml"),
                             DataDir + QStringLiteral("/docs/twoerrors.xml")});
    // wait returns on a new emission, so the same spy serves both validation runs.
    QVERIFY(complete.wait(60000));

    const QString previous = QDir(m_mountPoint).filePath(QStringLiteral("prev.xlsx"));
    m_dialogs.answer = previous;
    QVERIFY(component.saveReportToExcel(QStringLiteral("/documents")));
    QVERIFY(component.reportSaved());
    const QByteArray before = fileBytes(previous);
    QVERIFY(before.size() > 1000);

    // New results, not yet saved; the disk is full now.
    QVERIFY(fillDisk());
    component.reset();
    component.runValidation({DataDir + QStringLiteral("/docs/twoerrors.xml")});
    QVERIFY(complete.wait(60000));
    QVERIFY(!component.reportSaved());

    // The spy is created only now, so it counts only errors from the failing save.
    QSignalSpy errors(&component, &XmlComponent::error);
    QVERIFY(!component.saveReportToExcel(QStringLiteral("/documents")));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), failureMessage(previous));
    // Still unsaved, so the user is asked again before new documents replace
    // the results; the earlier report is untouched.
    QVERIFY(!component.reportSaved());
    QCOMPARE(fileBytes(previous), before);
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TestReportFullDisk test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reportfulldisk.moc"
