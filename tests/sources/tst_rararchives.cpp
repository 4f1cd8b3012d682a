/*
 * Tests RAR unpacking at two levels: RarArchiveReader::safeRelativePath on single entry names, and
 * FileChooserModel's archive chooser end to end. Archives are built in memory by RarTestArchive in
 * RAR4 or RAR5 format, written into a fresh per-test input folder and offered to the model through
 * FakeFileDialogs' fileAnswer. The model unpacks into a new folder under the temporary directory,
 * which initTestCase redirects into a sandbox, and lists the matching top-level files.
 * ModelSignalRecorder captures the model's signals in order, and a QAbstractItemModelTester checks
 * model consistency while the model lives. After each test only the empty tmp folder may remain in
 * the sandbox.
 */
#include "archiveexception.h"
#include "fakefiledialogs.h"
#include "filechoosermodel.h"
#include "modelsignalrecorder.h"
#include "rararchivereader.h"
#include "rartestarchive.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <qplatformdefs.h>

#include <clocale>
#include <memory>

using Format = RarTestArchive::Format;
// Lets QFETCH read Format columns from the data tables.
Q_DECLARE_METATYPE(RarTestArchive::Format)

namespace {

// Generic refusal text for archives that fail to unpack, expected by most refusal rows.
const QString kUnpackFailed = QStringLiteral("Ошибка распаковки архива");

// Each schema carries its own name in an XML comment, so contents differ and a file can be checked
// for having landed at the right path.
QByteArray schemaText(const QString &name)
{
    return QStringLiteral("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><!-- %1 --></xs:schema>\n")
        .arg(name)
        .toUtf8();
}

// Two schemas: the smallest archive that unpacks and lists.
RarTestArchive baseArchive(Format format)
{
    RarTestArchive archive(format);
    archive.addFile(QStringLiteral("a.xsd"), schemaText(QStringLiteral("a")));
    archive.addFile(QStringLiteral("b.xsd"), schemaText(QStringLiteral("b")));
    return archive;
}

// Prefix for row names in data tables that repeat per format.
QString formatName(Format format)
{
    return format == Format::Rar5 ? QStringLiteral("RAR5") : QStringLiteral("RAR4");
}

// Every path below folder, relative, sorted.
QStringList treeOf(const QString &folder)
{
    // Hidden and system entries are included so nothing in the folder escapes the comparison; a
    // subfolder appears as its own entry and files below it as relative paths such as
    // "sub/inner.xsd".
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

// Text of column 0 for each top-level row, in model order.
QStringList rowNames(const QAbstractItemModel &model)
{
    QStringList names;
    for (int i = 0; i < model.rowCount(); ++i)
        names << model.index(i, 0).data().toString();
    return names;
}

} // namespace

// Members are destroyed in reverse declaration order, so the sandbox, which holds every other
// path, goes last.
class TestRarArchives : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void safeRelativePath_data();
    void safeRelativePath();

    void unpacksAndListsSchemas_data();
    void unpacksAndListsSchemas();
    void temporaryFolderGoesWithModel();
    void deletedTemporaryFolderIsSkipped();
    void schemasOnlyInSubfolder();
    void dialogCancelled();

    void refusedArchives_data();
    void refusedArchives();
    void linksAreNotExtracted_data();
    void linksAreNotExtracted();
    void noModeBitsRestored_data();
    void noModeBitsRestored();
    void noTemporaryFolder();
    void cyrillicNamesInPlainCLocale();

    void realArchives_data();
    void realArchives();
    void hostileRealArchives_data();
    void hostileRealArchives();

private:
    QString writeArchive(const QByteArray &bytes, const QString &fileName = QStringLiteral("set.rar"));
    std::unique_ptr<FileChooserModel> newModel();

    QTemporaryDir m_sandbox;      // TMPDIR of this test lives inside it
    QString m_tmp;                // the process's temporary folder for the test
    std::unique_ptr<QTemporaryDir> m_inputs; // archives written by one test function
    // Attached by newModel to the current model; tests reset it before the model is destroyed.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void TestRarArchives::initTestCase()
{
    QVERIFY(m_sandbox.isValid());
    // Unpacking makes its folders in the system's temporary folder; point
    // that into the sandbox so that anything an archive might write next to
    // its folder shows up in the sandbox's tree.
    m_tmp = QDir(m_sandbox.path()).filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(m_tmp));
    // On Unix QDir::tempPath reads TMPDIR; the QCOMPARE below confirms that before any test relies
    // on it.
    qputenv("TMPDIR", QFile::encodeName(m_tmp));
    QCOMPARE(QDir::tempPath(), m_tmp);
}

void TestRarArchives::init()
{
    // Runs before each test function and each data row; the XXXXXX in the template is replaced to
    // give a unique folder inside the sandbox.
    m_inputs = std::make_unique<QTemporaryDir>(QDir(m_sandbox.path()).filePath(QStringLiteral("in-XXXXXX")));
    QVERIFY(m_inputs->isValid());
    // A document for models that need something listed before a refusal.
    QFile keep(QDir(m_inputs->path()).filePath(QStringLiteral("keep.xml")));
    // Opening for writing creates keep.xml empty; the file closes when keep leaves scope.
    QVERIFY(keep.open(QIODevice::WriteOnly));
}

void TestRarArchives::cleanup()
{
    // The tester goes first, then the input folder, so the check below sees only what unpacking
    // left behind.
    m_tester.reset();
    m_inputs.reset();
    // Whatever a test unpacked has gone with its model.
    QCOMPARE(treeOf(m_sandbox.path()), QStringList{QStringLiteral("tmp")});
}

// Returns an empty path if the file cannot be created or is written short; callers test for that
// with isEmpty.
QString TestRarArchives::writeArchive(const QByteArray &bytes, const QString &fileName)
{
    const QString path = QDir(m_inputs->path()).filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Replacing m_tester destroys the tester of any earlier model, so only the latest model is
// watched; problems it finds fail the current test.
std::unique_ptr<FileChooserModel> TestRarArchives::newModel()
{
    auto model = std::make_unique<FileChooserModel>();
    m_tester = std::make_unique<QAbstractItemModelTester>(
        model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    return model;
}

void TestRarArchives::safeRelativePath_data()
{
    // Accepted names are normalised: backslashes become slashes and "." or empty components drop
    // out, so "./sub/./a.xsd" gives "sub/a.xsd" and "./" gives an empty path, while an empty name
    // itself is refused. Any ".." component, a leading slash or backslash and a drive prefix are
    // refused; two dots inside a name such as "a..xsd" form no component and stay.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // "!" = refused

    QTest::newRow("plain") << "a.xsd" << "a.xsd";
    QTest::newRow("nested") << "sub/dir/a.xsd" << "sub/dir/a.xsd";
    QTest::newRow("backslashes") << "sub\\a.xsd" << "sub/a.xsd";
    QTest::newRow("dot components") << "./sub/./a.xsd" << "sub/a.xsd";
    QTest::newRow("double slashes") << "sub//a.xsd" << "sub/a.xsd";
    QTest::newRow("only dot") << "./" << "";
    QTest::newRow("two dots inside a name") << "a..xsd" << "a..xsd";
    QTest::newRow("cyrillic") << "схемы/схема.xsd" << "схемы/схема.xsd";
    QTest::newRow("parent") << "../a.xsd" << "!";
    QTest::newRow("parent inside") << "sub/../../a.xsd" << "!";
    QTest::newRow("parent at end") << "sub/.." << "!";
    QTest::newRow("parent with backslashes") << "..\\a.xsd" << "!";
    QTest::newRow("absolute") << "/etc/a.xsd" << "!";
    QTest::newRow("absolute with backslash") << "\\etc\\a.xsd" << "!";
    QTest::newRow("drive letter") << "C:\\a.xsd" << "!";
    QTest::newRow("drive relative") << "c:a.xsd" << "!";
    QTest::newRow("empty") << "" << "!";
}

// safeRelativePath is static, so it is checked without unpacking any archive.
void TestRarArchives::safeRelativePath()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    if (expected == QLatin1String("!")) {
        QVERIFY_EXCEPTION_THROWN(RarArchiveReader::safeRelativePath(name), ArchiveException);
    } else {
        QCOMPARE(RarArchiveReader::safeRelativePath(name), expected);
    }
}

// One row per format; the link and mode-bit tests reuse these rows.
void TestRarArchives::unpacksAndListsSchemas_data()
{
    QTest::addColumn<Format>("format");
    QTest::newRow("RAR5") << Format::Rar5;
    QTest::newRow("RAR4") << Format::Rar4;
}

// Mixes top-level schemas with a nested one, a non-schema, an empty schema and an upper-case
// suffix to pin down what gets listed.
void TestRarArchives::unpacksAndListsSchemas()
{
    QFETCH(Format, format);
    RarTestArchive archive(format);
    archive.addFile(QStringLiteral("B.xsd"), schemaText(QStringLiteral("B")))
        .addDirectory(QStringLiteral("sub"))
        .addFile(QStringLiteral("sub/inner.xsd"), schemaText(QStringLiteral("inner")))
        .addFile(QStringLiteral("схема.xsd"), schemaText(QStringLiteral("схема")))
        .addFile(QStringLiteral("a.xsd"), schemaText(QStringLiteral("a")))
        .addFile(QStringLiteral("empty.xsd"), QByteArray())
        .addFile(QStringLiteral("readme.txt"), "not a schema")
        .addFile(QStringLiteral("upper.XSD"), schemaText(QStringLiteral("upper")));
    const QString path = writeArchive(archive.toBytes());
    QVERIFY(!path.isEmpty());

    FakeFileDialogs dialogs;
    dialogs.fileAnswer = path;
    auto model = newModel();
    ModelSignalRecorder recorder(model.get());

    // Called without a suffix the chooser lists .xsd files; the dialog opens with a fixed caption
    // and filter and no start folder.
    QVERIFY(model->showArchiveChooser());
    QCOMPARE(dialogs.caption, QStringLiteral("Выбор архива"));
    QCOMPARE(dialogs.filter, QStringLiteral("rar-архивы (*.rar)"));
    QVERIFY(dialogs.dir.isEmpty());

    const QString folder = model->pwd();
    // The unpack folder is created directly under the redirected temporary folder.
    QVERIFY(folder.startsWith(m_tmp + QLatin1Char('/')));
    QCOMPARE(model->displayPath(), path);
    // The model first moves to the unpacked folder, reports selection and a count of 4, and lastly
    // switches displayPath to the archive path, which displayPath() keeps afterwards.
    QCOMPARE(recorder.seen, (QStringList{
                                QStringLiteral("displayPathChanged:") + folder,
                                QStringLiteral("curDirChanged:") + folder,
                                QStringLiteral("filesSelectedChanged:true"),
                                QStringLiteral("fileCountChanged:4"),
                                QStringLiteral("displayPathChanged:") + path,
                            }));
    // Only top-level files with the lower-case .xsd suffix are listed, so sub/inner.xsd,
    // readme.txt and upper.XSD are left out while the empty file is kept. a.xsd comes before
    // B.xsd, so the order is not plain character-code order.
    const QStringList expectedNames{QStringLiteral("a.xsd"), QStringLiteral("B.xsd"),
                                    QStringLiteral("empty.xsd"), QStringLiteral("схема.xsd")};
    QCOMPARE(rowNames(*model), expectedNames);
    QStringList expectedFiles;
    for (const QString &name : expectedNames)
        expectedFiles << folder + QLatin1Char('/') + name;
    // Full paths, in the same order as the rows.
    QCOMPARE(model->getFiles(), expectedFiles);

    // Every entry arrived with its content, the nested one in its folder.
    QCOMPARE(treeOf(folder), (QStringList{
                                 QStringLiteral("B.xsd"), QStringLiteral("a.xsd"),
                                 QStringLiteral("empty.xsd"), QStringLiteral("readme.txt"),
                                 QStringLiteral("sub"), QStringLiteral("sub/inner.xsd"),
                                 QStringLiteral("upper.XSD"), QStringLiteral("схема.xsd"),
                             }));
    QFile inner(folder + QStringLiteral("/sub/inner.xsd"));
    QVERIFY(inner.open(QIODevice::ReadOnly));
    QCOMPARE(inner.readAll(), schemaText(QStringLiteral("inner")));
    QFile cyrillic(folder + QStringLiteral("/схема.xsd"));
    QVERIFY(cyrillic.open(QIODevice::ReadOnly));
    QCOMPARE(cyrillic.readAll(), schemaText(QStringLiteral("схема")));
    // The empty entry is extracted as a zero-length file.
    QCOMPARE(QFileInfo(folder + QStringLiteral("/empty.xsd")).size(), 0);
    // No permission bits from the archive: plain, non-executable files.
    QVERIFY(!(QFileInfo(folder + QStringLiteral("/a.xsd")).permissions() & QFile::ExeOwner));
}

void TestRarArchives::temporaryFolderGoesWithModel()
{
    const QString first = writeArchive(baseArchive(Format::Rar5).toBytes(), QStringLiteral("one.rar"));
    const QString second = writeArchive(baseArchive(Format::Rar4).toBytes(), QStringLiteral("two.rar"));
    FakeFileDialogs dialogs;
    auto model = newModel();

    dialogs.fileAnswer = first;
    QVERIFY(model->showArchiveChooser(QStringLiteral("xsd")));
    const QString firstFolder = model->pwd();
    dialogs.fileAnswer = second;
    QVERIFY(model->showArchiveChooser(QStringLiteral("xsd")));
    const QString secondFolder = model->pwd();
    // Each chooser call unpacks into a fresh folder.
    QVERIFY(firstFolder != secondFolder);

    // Another schema set does not remove the earlier folder.
    QVERIFY(QFileInfo::exists(firstFolder));
    // reset() keeps every folder; only destroying the model removes the folders it made.
    model->reset();
    QVERIFY(QFileInfo::exists(secondFolder));

    // The tester is dropped first because it watches the model.
    m_tester.reset();
    model.reset();
    QVERIFY(!QFileInfo::exists(firstFolder));
    QVERIFY(!QFileInfo::exists(secondFolder));
}

void TestRarArchives::deletedTemporaryFolderIsSkipped()
{
    const QString path = writeArchive(baseArchive(Format::Rar5).toBytes());
    FakeFileDialogs dialogs;
    dialogs.fileAnswer = path;
    auto model = newModel();
    QVERIFY(model->showArchiveChooser());
    // The folder is removed from outside; destroying the model afterwards must cope with it being
    // absent.
    QVERIFY(QDir(model->pwd()).removeRecursively());
    m_tester.reset();
    model.reset(); // must not fail on the missing folder
}

// The only schema lies in set/, so the top level has none and the listing is refused with the
// no-files error naming the suffix.
void TestRarArchives::schemasOnlyInSubfolder()
{
    RarTestArchive archive(Format::Rar5);
    archive.addFile(QStringLiteral("set/a.xsd"), schemaText(QStringLiteral("a")));
    const QString path = writeArchive(archive.toBytes());
    FakeFileDialogs dialogs;
    dialogs.fileAnswer = path;
    auto model = newModel();
    ModelSignalRecorder recorder(model.get());

    QVERIFY(!model->showArchiveChooser(QStringLiteral("xsd")));
    QCOMPARE(recorder.seen, QStringList{QStringLiteral("error:В папке не найдено xsd-файлов")});
    // A refused listing leaves pwd and displayPath as they were, here empty.
    QVERIFY(model->pwd().isEmpty());
    QVERIFY(model->displayPath().isEmpty());
    // The unpacked folder stays until the model goes.
    const QStringList kept = QDir(m_tmp).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Exactly one unpacked folder is kept, with the nested file inside.
    QCOMPARE(kept.size(), 1);
    QVERIFY(QFileInfo::exists(QDir(m_tmp).filePath(kept.first() + QStringLiteral("/set/a.xsd"))));
    m_tester.reset();
    model.reset();
    // Destroying the model removes it, leaving the temporary folder empty.
    QVERIFY(QDir(m_tmp).isEmpty());
}

void TestRarArchives::dialogCancelled()
{
    FakeFileDialogs dialogs;
    auto model = newModel();
    ModelSignalRecorder recorder(model.get());
    // With no fileAnswer set the dialog is asked once, the chooser returns false and the model
    // emits nothing.
    QVERIFY(!model->showArchiveChooser());
    QCOMPARE(dialogs.calls, 1);
    QVERIFY(recorder.seen.isEmpty());
}

void TestRarArchives::refusedArchives_data()
{
    // Rows hold the archive bytes, the file name to write them under and the single error text
    // expected; an empty file name means nothing is written.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("message");

    const QString refusedSuffix =
        QStringLiteral("Некорректный формат архива. Поддерживаются только архивы в формате rar");
    const QByteArray good = baseArchive(Format::Rar5).toBytes();
    // The suffix check is case-sensitive: set.RAR is refused with the same text as set.zip,
    // although its content is a valid archive.
    QTest::newRow("suffix in capitals") << good << "set.RAR" << refusedSuffix;
    QTest::newRow("other suffix") << good << "set.zip" << refusedSuffix;
    QTest::newRow("no suffix") << good << "set" << refusedSuffix;
    QTest::newRow("missing file") << QByteArray() << "" << "Некорректный архив";
    // These pass the suffix check but cannot be unpacked.
    QTest::newRow("not an archive") << QByteArray("plain text, no archive\n") << "set.rar" << kUnpackFailed;
    QTest::newRow("empty file") << QByteArray() << "set.rar" << kUnpackFailed;

    const QString sandboxed = QDir(m_sandbox.path()).filePath(QStringLiteral("abs_evil.xsd"));
    // For each format every broken entry sits after a.xsd and b.xsd and before c.xsd, so the
    // failure follows valid entries; the whole archive must still be refused and its folder
    // emptied.
    for (const Format format : {Format::Rar5, Format::Rar4}) {
        const QString f = formatName(format);
        const auto withEntry = [&](const RarTestArchive::Entry &entry) {
            RarTestArchive archive = baseArchive(format);
            archive.addEntry(entry);
            archive.addFile(QStringLiteral("c.xsd"), schemaText(QStringLiteral("c")));
            return archive.toBytes();
        };
        // Entries differing only by name, with four bytes of content.
        const auto named = [&](const QString &name) {
            RarTestArchive::Entry entry;
            entry.name = name;
            entry.data = "evil";
            return withEntry(entry);
        };
        RarTestArchive::Entry entry;
        entry.name = QStringLiteral("z.xsd");
        entry.data = schemaText(QStringLiteral("z"));

        RarTestArchive::Entry badData = entry;
        badData.badDataCrc = true;
        QTest::newRow(qPrintable(f + " bad data CRC")) << withEntry(badData) << "set.rar" << kUnpackFailed;
        RarTestArchive::Entry badHeader = entry;
        badHeader.badHeaderCrc = true;
        QTest::newRow(qPrintable(f + " bad header CRC")) << withEntry(badHeader) << "set.rar" << kUnpackFailed;
        RarTestArchive::Entry encrypted = entry;
        encrypted.encrypted = true;
        QTest::newRow(qPrintable(f + " encrypted entry")) << withEntry(encrypted) << "set.rar" << kUnpackFailed;

        QList<int> starts;
        // starts receives the offset of each block. The cuts below stop 5 bytes into b.xsd's
        // header, 3 bytes before the end block, exactly where the end block starts so it is
        // missing, one byte short of the whole, and before the main header so only the leading
        // bytes remain. Each must be refused, including the cut between blocks.
        const QByteArray whole = baseArchive(format).toBytes(&starts);
        // starts: main header, a.xsd, b.xsd, end block.
        QTest::newRow(qPrintable(f + " cut inside a header"))
            << whole.left(starts.at(2) + 5) << "set.rar" << kUnpackFailed;
        QTest::newRow(qPrintable(f + " cut inside data"))
            << whole.left(starts.at(3) - 3) << "set.rar" << kUnpackFailed;
        QTest::newRow(qPrintable(f + " cut between blocks"))
            << whole.left(starts.at(3)) << "set.rar" << kUnpackFailed;
        QTest::newRow(qPrintable(f + " cut inside the end block"))
            << whole.left(whole.size() - 1) << "set.rar" << kUnpackFailed;
        QTest::newRow(qPrintable(f + " signature only"))
            << whole.left(starts.at(0)) << "set.rar" << kUnpackFailed;

        // "../" would land in the temporary folder and deeper parents in the sandbox;
        // refusedArchives checks both for evil.xsd.
        QTest::newRow(qPrintable(f + " parent folder")) << named(QStringLiteral("../evil.xsd")) << "set.rar" << kUnpackFailed;
        QTest::newRow(qPrintable(f + " parent deep inside"))
            << named(QStringLiteral("sub/../../../evil.xsd")) << "set.rar" << kUnpackFailed;
        QTest::newRow(qPrintable(f + " parent with backslashes"))
            << named(QStringLiteral("..\\..\\evil.xsd")) << "set.rar" << kUnpackFailed;
        // An absolute name pointing into the sandbox, checked by refusedArchives as abs_evil.xsd.
        QTest::newRow(qPrintable(f + " absolute path")) << named(sandboxed) << "set.rar" << kUnpackFailed;

        // Even a link whose own name lies outside the folder refuses the archive, though links are
        // otherwise skipped.
        RarTestArchive::Entry link;
        link.kind = RarTestArchive::Kind::Symlink;
        link.name = QStringLiteral("../link.xsd");
        link.target = QStringLiteral("a.xsd");
        QTest::newRow(qPrintable(f + " link named outside")) << withEntry(link) << "set.rar" << kUnpackFailed;

        // Device and pipe entries differ only by the file-type bits in unixMode; each must refuse
        // the whole archive.
        RarTestArchive::Entry device;
        device.name = QStringLiteral("null.xsd");
        device.unixMode = 020666; // character device
        QTest::newRow(qPrintable(f + " device")) << withEntry(device) << "set.rar" << kUnpackFailed;
        RarTestArchive::Entry fifo;
        fifo.name = QStringLiteral("pipe.xsd");
        fifo.unixMode = 010644;
        QTest::newRow(qPrintable(f + " named pipe")) << withEntry(fifo) << "set.rar" << kUnpackFailed;
    }
}

void TestRarArchives::refusedArchives()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fileName);
    QFETCH(QString, message);

    // An empty file name gives a path in the input folder that was never written.
    const QString path = fileName.isEmpty() ? QDir(m_inputs->path()).filePath(QStringLiteral("missing.rar"))
                                            : writeArchive(bytes, fileName);
    QVERIFY(!path.isEmpty());
    FakeFileDialogs dialogs;
    dialogs.fileAnswer = path;
    auto model = newModel();
    // The model first shows the input folder with keep.xml, giving an earlier state that a refusal
    // must leave intact.
    QVERIFY(model->cd(m_inputs->path()));
    const QString folderBefore = model->pwd();
    const QStringList filesBefore = model->getFiles();
    ModelSignalRecorder recorder(model.get());

    QVERIFY(!model->showArchiveChooser());
    // Exactly one signal: the error, with no path or count change.
    QCOMPARE(recorder.seen, QStringList{QStringLiteral("error:") + message});
    QCOMPARE(model->pwd(), folderBefore);
    QCOMPARE(model->displayPath(), folderBefore);
    QCOMPARE(model->getFiles(), filesBefore);
    // The unpack folder is gone at once, and nothing landed beside it.
    QVERIFY2(QDir(m_tmp).isEmpty(), qPrintable(treeOf(m_tmp).join(QLatin1Char(' '))));
    // A single "../" is covered by the empty temporary folder above; deeper parents and the
    // absolute row would reach the sandbox itself.
    QVERIFY(!QFileInfo::exists(QDir(m_sandbox.path()).filePath(QStringLiteral("evil.xsd"))));
    QVERIFY(!QFileInfo::exists(QDir(m_sandbox.path()).filePath(QStringLiteral("abs_evil.xsd"))));
}

void TestRarArchives::linksAreNotExtracted_data()
{
    unpacksAndListsSchemas_data();
}

void TestRarArchives::linksAreNotExtracted()
{
    QFETCH(Format, format);
    RarTestArchive archive = baseArchive(format);
    // Links to an absolute file, to a path outside the folder and to a directory, plus a file
    // stored below the directory link's name.
    archive.addSymlink(QStringLiteral("passwd.xsd"), QStringLiteral("/etc/passwd"))
        .addSymlink(QStringLiteral("up.xsd"), QStringLiteral("../../../outside.xsd"))
        .addSymlink(QStringLiteral("dirlink"), QStringLiteral("/tmp"))
        .addFile(QStringLiteral("dirlink/through.xsd"), "written through a link?");
    // A hard link is added only for RAR5.
    if (format == Format::Rar5)
        archive.addHardlink(QStringLiteral("hard.xsd"), QStringLiteral("a.xsd"));
    const QString path = writeArchive(archive.toBytes());
    FakeFileDialogs dialogs;
    dialogs.fileAnswer = path;
    auto model = newModel();
    QVERIFY(model->showArchiveChooser());
    QCOMPARE(rowNames(*model), (QStringList{QStringLiteral("a.xsd"), QStringLiteral("b.xsd")}));
    // The links themselves are left out; the folder that a later entry
    // needs is made as a real folder inside the unpacked one.
    QCOMPARE(treeOf(model->pwd()), (QStringList{QStringLiteral("a.xsd"), QStringLiteral("b.xsd"),
                                                QStringLiteral("dirlink"),
                                                QStringLiteral("dirlink/through.xsd")}));
    // dirlink is a real folder, so through.xsd was written inside the unpacked folder rather than
    // in /tmp.
    QVERIFY(!QFileInfo(model->pwd() + QStringLiteral("/dirlink")).isSymLink());
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/through.xsd")));
}

void TestRarArchives::noModeBitsRestored_data()
{
    linksAreNotExtracted_data();
}

void TestRarArchives::noModeBitsRestored()
{
    QFETCH(Format, format);
    RarTestArchive archive(format);
    RarTestArchive::Entry entry;
    entry.name = QStringLiteral("run.xsd");
    entry.data = schemaText(QStringLiteral("run"));
    entry.unixMode = 0106777; // set-user-id, writable and executable for all
    archive.addEntry(entry);
    const QString path = writeArchive(archive.toBytes());
    FakeFileDialogs dialogs;
    dialogs.fileAnswer = path;
    auto model = newModel();
    QVERIFY(model->showArchiveChooser());
    const QFileInfo unpacked(model->pwd() + QStringLiteral("/run.xsd"));
    QVERIFY(unpacked.isFile());
    // QFileInfo covers the execute and world-write bits.
    QVERIFY(!(unpacked.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther | QFile::WriteOther)));
    QT_STATBUF st;
    // QFileInfo has no bits for set-user-id, set-group-id or sticky, so stat checks that none of
    // 07000 is set.
    QCOMPARE(QT_STAT(QFile::encodeName(unpacked.filePath()).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07000, 0u);
}

void TestRarArchives::noTemporaryFolder()
{
    const QString path = writeArchive(baseArchive(Format::Rar5).toBytes());
    FakeFileDialogs dialogs;
    dialogs.fileAnswer = path;
    auto model = newModel();
    ModelSignalRecorder recorder(model.get());
    // A temporary folder below a plain file cannot be made.
    qputenv("TMPDIR", QFile::encodeName(path));
    const bool chosen = model->showArchiveChooser();
    // TMPDIR is restored before any check, since a failing QVERIFY returns at once and would leave
    // later tests with an unusable temporary folder.
    qputenv("TMPDIR", QFile::encodeName(m_tmp));
    QVERIFY(!chosen);
    // This case has its own text, distinct from the generic unpack failure.
    QCOMPARE(recorder.seen,
             QStringList{QStringLiteral("error:Ошибка распаковки архива: невозможно создать временную папку")});
}

void TestRarArchives::cyrillicNamesInPlainCLocale()
{
    RarTestArchive rar4(Format::Rar4);
    rar4.addFile(QStringLiteral("схема.xsd"), schemaText(QStringLiteral("4")));
    RarTestArchive rar5(Format::Rar5);
    rar5.addFile(QStringLiteral("схема.xsd"), schemaText(QStringLiteral("5")));
    const QString path4 = writeArchive(rar4.toBytes(), QStringLiteral("four.rar"));
    const QString path5 = writeArchive(rar5.toBytes(), QStringLiteral("five.rar"));

    // A later setlocale call may overwrite the returned string, so the previous locale name is
    // copied into a QByteArray before switching.
    const QByteArray previous = setlocale(LC_ALL, nullptr);
    // Under "C" the Cyrillic entry names must still come out right for both formats.
    setlocale(LC_ALL, "C");
    FakeFileDialogs dialogs;
    auto model = newModel();
    dialogs.fileAnswer = path4;
    const bool ok4 = model->showArchiveChooser();
    const QStringList rows4 = rowNames(*model);
    dialogs.fileAnswer = path5;
    const bool ok5 = model->showArchiveChooser();
    const QStringList rows5 = rowNames(*model);
    // Restored before the checks, as a failing QVERIFY would return at once and leave the process
    // in the C locale.
    setlocale(LC_ALL, previous.constData());

    QVERIFY(ok4);
    QCOMPARE(rows4, QStringList{QStringLiteral("схема.xsd")});
    QVERIFY(ok5);
    QCOMPARE(rows5, QStringList{QStringLiteral("схема.xsd")});
}

void TestRarArchives::realArchives_data()
{
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QStringList>("tree");

    // Made by RAR itself: non-BMP names, a folder, a hard link and two
    // symbolic links (links are not extracted).
    QTest::newRow("RAR5 from RAR") << "rar5_unicode.rar"
                                   << QStringList{QStringLiteral("𝒹𝒾𝓇"), QStringLiteral("𝒻𝒾𝓁𝑒.txt")};
    // RAR 2.9 with Japanese names in folders.
    QTest::newRow("RAR4 from RAR") << "rar4_unicode.rar"
                                   << QStringList{
                                          QStringLiteral("表だよ"),
                                          QStringLiteral("表だよ/新しいフォルダ"),
                                          QStringLiteral("表だよ/新しいフォルダ/新規テキスト ドキュメント.txt"),
                                          QStringLiteral("表だよ/漢字長いファイル名long-filename-in-漢字.txt"),
                                      };
}

void TestRarArchives::realArchives()
{
    QFETCH(QString, archive);
    QFETCH(QStringList, tree);
    // KX_REALDATA_DIR must expand to a string literal, as it is joined with "/rar/" at compile
    // time.
    const QString path = QStringLiteral(KX_REALDATA_DIR "/rar/") + archive;
    QVERIFY(QFileInfo::exists(path));

    FakeFileDialogs dialogs;
    dialogs.fileAnswer = path;
    auto model = newModel();
    ModelSignalRecorder recorder(model.get());
    // The files lie below a folder or are no schemas: the listing refuses,
    // the unpacked folder stays for inspection until the model goes.
    const bool listed = model->showArchiveChooser(QStringLiteral("txt"));
    // Whether or not listing succeeds, exactly one unpacked folder exists and must match the
    // expected tree, sorted like treeOf's output.
    const QStringList kept = QDir(m_tmp).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(kept.size(), 1);
    const QString folder = QDir(m_tmp).filePath(kept.first());
    tree.sort();
    QCOMPARE(treeOf(folder), tree);
    // Either the listing succeeded and shows the archive path, or its only signal is the no-files
    // error for txt.
    if (listed)
        QCOMPARE(model->displayPath(), path);
    else
        QCOMPARE(recorder.seen, QStringList{QStringLiteral("error:В папке не найдено txt-файлов")});
}

void TestRarArchives::hostileRealArchives_data()
{
    QTest::addColumn<QString>("archive");
    // Each row is named after its file.
    for (const char *name : {"hostile_rar4_filter_incomplete_block.rar", "hostile_rar4_overflow.rar",
                             "hostile_rar5_extra_field_underflow.rar", "hostile_rar5_redir_overflow.rar",
                             "hostile_rar5_varint_near_eof.rar"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestRarArchives::hostileRealArchives()
{
    QFETCH(QString, archive);
    const QString path = QStringLiteral(KX_REALDATA_DIR "/rar/") + archive;
    QVERIFY(QFileInfo::exists(path));
    FakeFileDialogs dialogs;
    dialogs.fileAnswer = path;
    auto model = newModel();
    ModelSignalRecorder recorder(model.get());
    // Each damaged archive must be refused with the generic unpack error and its temporary folder
    // removed at once.
    QVERIFY(!model->showArchiveChooser());
    QCOMPARE(recorder.seen, QStringList{QStringLiteral("error:") + kUnpackFailed});
    QVERIFY(QDir(m_tmp).isEmpty());
}

// Generates main(), which creates the application object and runs every test slot.
QTEST_MAIN(TestRarArchives)
#include "tst_rararchives.moc"
