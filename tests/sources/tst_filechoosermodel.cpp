/*
 * Checks FileChooserModel against a folder of fixture files made once in a temporary directory.
 * Each test function gets a fresh model watched by QAbstractItemModelTester, and a
 * ModelSignalRecorder captures the signals emitted during the step under test as "name:value"
 * strings, compared with an expected order. Table rows use $DIR and $CWD placeholders that are
 * expanded at run time. The tests cover listing a folder by type, dropped file addresses, and the
 * file and folder dialogs, whose answers and received arguments go through FakeFileDialogs.
 */
#include "fakefiledialogs.h"
#include "filechoosermodel.h"
#include "modelsignalrecorder.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

// Replaces the placeholders of a table row: $DIR (the fixture folder) and
// $CWD (the working folder).
QString expand(QString text, const QString &dir)
{
    text.replace(QStringLiteral("$DIR"), dir);
    text.replace(QStringLiteral("$CWD"), QDir::currentPath());
    return text;
}

QStringList expand(const QStringList &texts, const QString &dir)
{
    QStringList out;
    for (const QString &t : texts)
        out << expand(t, dir);
    return out;
}

QStringList rowNames(const QAbstractItemModel &model)
{
    // Column 0 under the display role; rowPaths below reads the same rows under FilePathRole.
    QStringList names;
    for (int i = 0; i < model.rowCount(); ++i)
        names << model.index(i, 0).data().toString();
    return names;
}

QStringList rowPaths(const QAbstractItemModel &model)
{
    QStringList paths;
    for (int i = 0; i < model.rowCount(); ++i)
        paths << model.index(i, 0).data(FileChooserModel::FilePathRole).toString();
    return paths;
}

} // namespace

class TestFileChooserModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void roles();
    void cd_data();
    void cd();
    void refusedCdKeepsModel();
    void cdKeepsThePathAsPassed();
    void cdToDefaultSchemaLocation();
    void resetEmitsAlways();
    void appendFileLeavesTheFileList();

    void drop_data();
    void drop();

    void fileChooser_data();
    void fileChooser();
    void dirChooser_data();
    void dirChooser();

private:
    std::unique_ptr<FileChooserModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    QTemporaryDir m_fixture;
};

// The fixture folder:
//   a.xml  B.XML  c.xsd  .h.xml (hidden)  d.xml/ (a folder)  "a b.xml"
//   ф.xml  other/x.xml  other/sub/y.xml  empty/  nested/deeper/z.xml
void TestFileChooserModel::initTestCase()
{
    // Test mode points QStandardPaths at test locations, so the run keeps out of the user's own
    // folders.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_fixture.isValid());
    QDir dir(m_fixture.path());
    // mkpath also makes the parent folders, so "other/sub" creates "other"; "d.xml" is a folder
    // with a document-like name.
    for (const char *folder : {"d.xml", "other/sub", "empty", "nested/deeper"})
        QVERIFY(dir.mkpath(QString::fromUtf8(folder)));
    for (const char *file : {"a.xml", "B.XML", "c.xsd", ".h.xml", "a b.xml", "ф.xml", "other/x.xml",
                             "other/sub/y.xml", "nested/deeper/z.xml"}) {
        QFile f(dir.filePath(QString::fromUtf8(file)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Every file gets the same content: the tests only look at names, suffixes and folders.
        f.write("<dmodule/>\n");
    }
}

void TestFileChooserModel::init()
{
    // init() runs before every data row as well, so no row inherits the state of another.
    m_model = std::make_unique<FileChooserModel>();
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void TestFileChooserModel::cleanup()
{
    // The tester watches the model, so it is destroyed before the model.
    m_tester.reset();
    m_model.reset();
}

void TestFileChooserModel::roles()
{
    // Role 0 is Qt::DisplayRole and 257 is Qt::UserRole + 1.
    const QHash<int, QByteArray> roles = m_model->roleNames();
    QCOMPARE(roles.size(), 2);
    QCOMPARE(roles.value(0), QByteArray("display"));
    QCOMPARE(roles.value(257), QByteArray("path"));
    QCOMPARE(int(FileChooserModel::FilePathRole), 257);
    QVERIFY(!m_model->filesSelected());
    QCOMPARE(m_model->fileCount(), 0);
    QVERIFY(m_model->pwd().isEmpty());
    QVERIFY(m_model->displayPath().isEmpty());
    // The interface reads these as properties.
    QCOMPARE(m_model->property("currentDirectory").toString(), QString());
    QCOMPARE(m_model->property("fileCount").toInt(), 0);
}

void TestFileChooserModel::cd_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("signalOrder");

    // No rows expected, as on every refusal.
    const QStringList none;
    // Exact suffix: B.XML is not xml; the hidden .h.xml is left out; the
    // folder d.xml counts like a file and is not entered.
    QTest::newRow("xml") << "$DIR" << "xml" << true
                         << QStringList{"a b.xml", "a.xml", "d.xml", "ф.xml"}
                         << QStringList{"displayPathChanged:$DIR", "curDirChanged:$DIR",
                                        "filesSelectedChanged:true", "fileCountChanged:4"};
    // The type is matched case-sensitively: "XML" picks only B.XML.
    QTest::newRow("upper-case type") << "$DIR" << "XML" << true << QStringList{"B.XML"}
                                     << QStringList{"displayPathChanged:$DIR", "curDirChanged:$DIR",
                                                    "filesSelectedChanged:true", "fileCountChanged:1"};
    QTest::newRow("xsd") << "$DIR" << "xsd" << true << QStringList{"c.xsd"}
                         << QStringList{"displayPathChanged:$DIR", "curDirChanged:$DIR",
                                        "filesSelectedChanged:true", "fileCountChanged:1"};
    // nested holds only the folder deeper, and sub-folders are not searched, so nothing is found.
    QTest::newRow("sub-folders not entered") << "$DIR/nested" << "xml" << false << none
                                             << QStringList{"error:В папке не найдено xml-файлов"};
    QTest::newRow("folder without xsd") << "$DIR/other" << "xsd" << false << none
                                        << QStringList{"error:В папке не найдено xsd-файлов"};
    QTest::newRow("empty folder") << "$DIR/empty" << "xml" << false << none
                                  << QStringList{"error:В папке не найдено xml-файлов"};
    QTest::newRow("missing folder") << "$DIR/missing" << "xml" << false << none
                                    << QStringList{"error:Некорректная папка"};
    QTest::newRow("a file, not a folder") << "$DIR/a.xml" << "xml" << false << none
                                          << QStringList{"error:Некорректная папка"};
    // An empty path is refused as a bad folder rather than taken as the working folder.
    QTest::newRow("empty path") << "" << "xml" << false << none << QStringList{"error:Некорректная папка"};
}

void TestFileChooserModel::cd()
{
    QFETCH(QString, folder);
    QFETCH(QString, type);
    QFETCH(bool, ok);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, signalOrder);
    // Only the folder is expanded here; signalOrder is expanded at the comparison.
    folder = expand(folder, m_fixture.path());

    // Recording starts right before cd, so every signal seen comes from it; on success
    // displayPathChanged comes before curDirChanged.
    ModelSignalRecorder recorder(m_model.get());
    QCOMPARE(m_model->cd(folder, type), ok);
    QCOMPARE(recorder.seen, expand(signalOrder, m_fixture.path()));
    QCOMPARE(rowNames(*m_model), rows);
    // Expected paths are folder + "/" + name, which holds because the fixture path has no trailing
    // slash.
    QStringList paths;
    for (const QString &row : rows)
        paths << folder + QLatin1Char('/') + row;
    QCOMPARE(rowPaths(*m_model), paths);
    QCOMPARE(m_model->getFiles(), paths);
    QCOMPARE(m_model->fileCount(), rows.size());
    QCOMPARE(m_model->filesSelected(), ok);
    // On refusal pwd stays empty because the model is new for each row.
    QCOMPARE(m_model->pwd(), ok ? folder : QString());
    QCOMPARE(m_model->displayPath(), ok ? folder : QString());
}

void TestFileChooserModel::refusedCdKeepsModel()
{
    // Called without a type, cd lists x.xml in other, so the default type selects .xml files.
    const QString other = m_fixture.path() + QStringLiteral("/other");
    QVERIFY(m_model->cd(other));
    ModelSignalRecorder recorder(m_model.get());
    // Each refusal emits only its error signal and leaves rows, pwd and displayPath from the first
    // cd.
    QVERIFY(!m_model->cd(m_fixture.path() + QStringLiteral("/missing")));
    QVERIFY(!m_model->cd(other, QStringLiteral("xsd")));
    QCOMPARE(recorder.seen, (QStringList{QStringLiteral("error:Некорректная папка"),
                                         QStringLiteral("error:В папке не найдено xsd-файлов")}));
    QCOMPARE(m_model->pwd(), other);
    QCOMPARE(m_model->displayPath(), other);
    QCOMPARE(rowNames(*m_model), QStringList{QStringLiteral("x.xml")});
    QCOMPARE(m_model->getFiles(), QStringList{other + QStringLiteral("/x.xml")});
}

void TestFileChooserModel::cdKeepsThePathAsPassed()
{
    // The folder is stored as passed; the rows carry clean absolute paths.
    const QString passed = m_fixture.path() + QStringLiteral("/nested/../other/");
    QVERIFY(m_model->cd(passed));
    QCOMPARE(m_model->pwd(), passed);
    QCOMPARE(m_model->displayPath(), passed);
    QCOMPARE(rowPaths(*m_model), QStringList{m_fixture.path() + QStringLiteral("/other/x.xml")});
}

void TestFileChooserModel::cdToDefaultSchemaLocation()
{
    // A reference model does the same cd with native separators, so the test holds whether or not
    // data_schemas exists beside the test program.
    const QString expected = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()
                                                      + QStringLiteral("/data_schemas"));
    ModelSignalRecorder recorder(m_model.get());
    FileChooserModel reference;
    ModelSignalRecorder referenceRecorder(&reference);
    const bool referenceOk = reference.cd(expected, QStringLiteral("xsd"));

    QCOMPARE(m_model->cdToDefaultSchemaLocation(), referenceOk);
    QCOMPARE(recorder.seen, referenceRecorder.seen);
    // The folder's content is only checked when the reference could list it.
    if (referenceOk) {
        QCOMPARE(m_model->pwd(), expected);
        QVERIFY(m_model->fileCount() > 0);
    }
}

void TestFileChooserModel::resetEmitsAlways()
{
    ModelSignalRecorder recorder(m_model.get());
    // reset emits all four signals even when nothing changes, and in a different order from cd.
    const QStringList order{QStringLiteral("filesSelectedChanged:false"), QStringLiteral("fileCountChanged:0"),
                            QStringLiteral("curDirChanged:"), QStringLiteral("displayPathChanged:")};
    m_model->reset();
    QCOMPARE(recorder.seen, order);

    // The second reset checks that a filled model is emptied as well.
    QVERIFY(m_model->cd(m_fixture.path()));
    recorder.seen.clear();
    m_model->reset();
    QCOMPARE(recorder.seen, order);
    QCOMPARE(m_model->rowCount(), 0);
    QVERIFY(m_model->getFiles().isEmpty());
    QVERIFY(m_model->pwd().isEmpty());
    QVERIFY(m_model->displayPath().isEmpty());
}

void TestFileChooserModel::appendFileLeavesTheFileList()
{
    // The appended row shows in the model, but getFiles and fileCount keep the cd's single file,
    // and no signal is emitted.
    QVERIFY(m_model->cd(m_fixture.path() + QStringLiteral("/other")));
    ModelSignalRecorder recorder(m_model.get());
    m_model->appendFile(m_fixture.path() + QStringLiteral("/c.xsd"));
    QCOMPARE(rowNames(*m_model), (QStringList{QStringLiteral("x.xml"), QStringLiteral("c.xsd")}));
    QCOMPARE(rowPaths(*m_model).last(), m_fixture.path() + QStringLiteral("/c.xsd"));
    QCOMPARE(m_model->fileCount(), 1);
    QCOMPARE(m_model->getFiles().size(), 1);
    QVERIFY(recorder.seen.isEmpty());
}

void TestFileChooserModel::drop_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("signalOrder");

    const QString differentFolders =
        QStringLiteral("error:Одновременная обработка файлов из разных папок не поддерживается");
    const QString unsupported = QStringLiteral("error:Неподдерживаемый тип операции");
    // The Cyrillic name is sent percent-encoded as UTF-8; the expected path holds it decoded.
    const QString encodedCyrillic = QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("ф.xml")));
    const auto refused = [](const QString &signal) { return QStringList{signal}; };
    const QStringList none;

    // Files keep the drop order, unsorted; for dropped files displayPathChanged precedes
    // curDirChanged, while a dropped folder (next rows) emits curDirChanged first.
    QTest::newRow("two files of one folder, in drop order")
        << QStringList{"file://$DIR/ф.xml", "file://$DIR/a.xml"} << true
        << QStringList{"$DIR/ф.xml", "$DIR/a.xml"}
        << QStringList{"displayPathChanged:$DIR", "curDirChanged:$DIR", "filesSelectedChanged:true",
                       "fileCountChanged:2"};
    QTest::newRow("percent-encoded names") << QStringList{"file://$DIR/a%20b.xml", "file://$DIR/" + encodedCyrillic}
                                           << true << QStringList{"$DIR/a b.xml", "$DIR/ф.xml"}
                                           << QStringList{"displayPathChanged:$DIR", "curDirChanged:$DIR",
                                                          "filesSelectedChanged:true", "fileCountChanged:2"};
    // An unencoded space in the address is accepted as well.
    QTest::newRow("space as it is") << QStringList{"file://$DIR/a b.xml"} << true << QStringList{"$DIR/a b.xml"}
                                    << QStringList{"displayPathChanged:$DIR", "curDirChanged:$DIR",
                                                   "filesSelectedChanged:true", "fileCountChanged:1"};
    QTest::newRow("one folder") << QStringList{"file://$DIR/other"} << true << QStringList{"$DIR/other/x.xml"}
                                << QStringList{"curDirChanged:$DIR/other", "displayPathChanged:$DIR/other",
                                               "filesSelectedChanged:true", "fileCountChanged:1"};
    // The trailing slash is not kept in pwd or in the signal values.
    QTest::newRow("one folder with a trailing slash")
        << QStringList{"file://$DIR/other/"} << true << QStringList{"$DIR/other/x.xml"}
        << QStringList{"curDirChanged:$DIR/other", "displayPathChanged:$DIR/other", "filesSelectedChanged:true",
                       "fileCountChanged:1"};
    // d.xml is treated as a folder to list, and it holds no xml files.
    QTest::newRow("folder named like a document is a folder")
        << QStringList{"file://$DIR/d.xml"} << false << none << refused("error:В папке не найдено xml-файлов");
    // An empty drop succeeds with no files and takes the working folder as pwd.
    QTest::newRow("empty drop") << QStringList{} << true << QStringList{}
                                << QStringList{"displayPathChanged:$CWD", "curDirChanged:$CWD",
                                               "filesSelectedChanged:true", "fileCountChanged:0"};

    // A folder together with a file is refused in either order.
    QTest::newRow("folder and file") << QStringList{"file://$DIR/other", "file://$DIR/a.xml"} << false << none
                                     << refused(differentFolders);
    QTest::newRow("file and folder") << QStringList{"file://$DIR/a.xml", "file://$DIR/other"} << false << none
                                     << refused(differentFolders);
    QTest::newRow("files of two folders") << QStringList{"file://$DIR/a.xml", "file://$DIR/other/x.xml"} << false
                                          << none << refused(differentFolders);
    // Suffix checks are case-sensitive here too; the message names the file and the expected type.
    QTest::newRow("upper-case suffix") << QStringList{"file://$DIR/B.XML"} << false << none
                                       << refused("error:Некорректный файл: B.XML\nОжидаются файлы типа xml");
    QTest::newRow("schema file") << QStringList{"file://$DIR/c.xsd"} << false << none
                                 << refused("error:Некорректный файл: c.xsd\nОжидаются файлы типа xml");
    QTest::newRow("missing file") << QStringList{"file://$DIR/missing.xml"} << false << none
                                  << refused("error:Некорректный файл: missing.xml");
    // Refusing the third item still leaves the model as before, so no earlier item is applied
    // alone.
    QTest::newRow("failure in the third item")
        << QStringList{"file://$DIR/a.xml", "file://$DIR/ф.xml", "file://$DIR/gone.xml"} << false << none
        << refused("error:Некорректный файл: gone.xml");
    QTest::newRow("folder without documents") << QStringList{"file://$DIR/empty"} << false << none
                                              << refused("error:В папке не найдено xml-файлов");
    // Only file addresses without a host and with the scheme in lower case are accepted; a plain
    // path or any non-address item refuses the whole drop.
    QTest::newRow("server address") << QStringList{"file://server/share/a.xml"} << false << none
                                    << refused(unsupported);
    QTest::newRow("scheme in capitals") << QStringList{"FILE://$DIR/a.xml"} << false << none << refused(unsupported);
    QTest::newRow("web address") << QStringList{"https://example.org/a.xml"} << false << none
                                 << refused(unsupported);
    QTest::newRow("plain path") << QStringList{"$DIR/a.xml"} << false << none << refused(unsupported);
    QTest::newRow("second item not an address") << QStringList{"file://$DIR/a.xml", "text"} << false << none
                                                << refused(unsupported);
}

void TestFileChooserModel::drop()
{
    QFETCH(QStringList, items);
    QFETCH(bool, ok);
    QFETCH(QStringList, files);
    QFETCH(QStringList, signalOrder);
    const QString dir = m_fixture.path();

    // Something listed before, to see that a refusal leaves it.
    QVERIFY(m_model->cd(dir + QStringLiteral("/nested/deeper")));
    ModelSignalRecorder recorder(m_model.get());

    QCOMPARE(m_model->dropXmlFiles(expand(items, dir)), ok);
    QCOMPARE(recorder.seen, expand(signalOrder, dir));
    if (ok) {
        QCOMPARE(m_model->getFiles(), expand(files, dir));
        QCOMPARE(rowPaths(*m_model), expand(files, dir));
        // The expected folder is the value of the first signal: section(':', 1) keeps everything
        // after the first colon, so "displayPathChanged:$DIR" gives "$DIR" even if the path has
        // colons.
        const QString folder = expand(signalOrder.first().section(QLatin1Char(':'), 1), dir);
        QCOMPARE(m_model->pwd(), folder);
        QCOMPARE(m_model->displayPath(), folder);
    } else {
        QCOMPARE(m_model->getFiles(), QStringList{dir + QStringLiteral("/nested/deeper/z.xml")});
        QCOMPARE(rowNames(*m_model), QStringList{QStringLiteral("z.xml")});
        QCOMPARE(m_model->pwd(), dir + QStringLiteral("/nested/deeper"));
        QCOMPARE(m_model->displayPath(), dir + QStringLiteral("/nested/deeper"));
    }
}

void TestFileChooserModel::fileChooser_data()
{
    // "-" picks the overload without argument, which gives the same filter as "xml".
    QTest::addColumn<QString>("types"); // "-" = the form without argument
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("signalOrder");

    // B.XML is accepted from the dialog, unlike in a drop, where the suffix is checked.
    const QStringList twoFiles{"$DIR/a.xml", "$DIR/B.XML"};
    // Chosen files emit curDirChanged before displayPathChanged, and pwd becomes their common
    // folder.
    const QStringList chosenOrder{"curDirChanged:$DIR", "displayPathChanged:$DIR", "filesSelectedChanged:true",
                                  "fileCountChanged:2"};
    QTest::newRow("without argument") << "-" << twoFiles << "xml-файлы (*.xml)" << true << chosenOrder;
    QTest::newRow("xml") << "xml" << twoFiles << "xml-файлы (*.xml)" << true << chosenOrder;
    QTest::newRow("xml and xsd") << "xml,xsd" << twoFiles << "xml-файлы (*.xml);;xsd-файлы (*.xsd)" << true
                                 << chosenOrder;
    // Empty parts of the comma list are dropped, and an empty type list gives an empty filter.
    QTest::newRow("empty parts dropped") << ",xml,," << twoFiles << "xml-файлы (*.xml)" << true << chosenOrder;
    QTest::newRow("no type: all files") << "" << twoFiles << "" << true << chosenOrder;
    // An empty answer counts as cancelling: false, with no signal and no error.
    QTest::newRow("cancelled") << "xml" << QStringList{} << "xml-файлы (*.xml)" << false << QStringList{};
    QTest::newRow("two folders") << "xml" << QStringList{"$DIR/a.xml", "$DIR/other/x.xml"} << "xml-файлы (*.xml)"
                                 << false
                                 << QStringList{"error:Выбор файлов из нескольких папок не поддерживается"};
}

void TestFileChooserModel::fileChooser()
{
    QFETCH(QString, types);
    QFETCH(QStringList, chosen);
    QFETCH(QString, filter);
    QFETCH(bool, ok);
    QFETCH(QStringList, signalOrder);
    const QString dir = m_fixture.path();

    QVERIFY(m_model->cd(dir + QStringLiteral("/nested/deeper")));
    FakeFileDialogs dialogs;
    dialogs.filesAnswer = expand(chosen, dir);
    ModelSignalRecorder recorder(m_model.get());

    // The dialog must be asked exactly once, with the caption, an empty start folder, the expected
    // filter and default options.
    const bool result = types == QLatin1String("-") ? m_model->showFileChooser() : m_model->showFileChooser(types);
    QCOMPARE(result, ok);
    QCOMPARE(dialogs.calls, 1);
    QCOMPARE(dialogs.caption, QStringLiteral("Выбор файлов"));
    QVERIFY(dialogs.dir.isEmpty());
    QCOMPARE(dialogs.filter, filter);
    QCOMPARE(dialogs.options, QFileDialog::Options());
    QCOMPARE(recorder.seen, expand(signalOrder, dir));
    if (ok) {
        QCOMPARE(m_model->getFiles(), expand(chosen, dir));
        QCOMPARE(m_model->pwd(), dir);
        QCOMPARE(m_model->displayPath(), dir);
    } else {
        // On failure the earlier listing of nested/deeper stays.
        QCOMPARE(rowNames(*m_model), QStringList{QStringLiteral("z.xml")});
        QCOMPARE(m_model->pwd(), dir + QStringLiteral("/nested/deeper"));
    }
}

void TestFileChooserModel::dirChooser_data()
{
    QTest::addColumn<QString>("types"); // "-" = the form without argument
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("signalOrder");

    // The form without argument lists x.xml in other, so it also looks for xml files; the signal
    // order matches cd.
    QTest::newRow("without argument") << "-" << "$DIR/other" << true
                                      << QStringList{"displayPathChanged:$DIR/other", "curDirChanged:$DIR/other",
                                                     "filesSelectedChanged:true", "fileCountChanged:1"};
    QTest::newRow("xsd") << "xsd" << "$DIR" << true
                         << QStringList{"displayPathChanged:$DIR", "curDirChanged:$DIR", "filesSelectedChanged:true",
                                        "fileCountChanged:1"};
    QTest::newRow("cancelled") << "xml" << "" << false << QStringList{};
    QTest::newRow("nothing of the type") << "xsd" << "$DIR/other" << false
                                         << QStringList{"error:В папке не найдено xsd-файлов"};
}

void TestFileChooserModel::dirChooser()
{
    QFETCH(QString, types);
    QFETCH(QString, chosen);
    QFETCH(bool, ok);
    QFETCH(QStringList, signalOrder);
    const QString dir = m_fixture.path();

    FakeFileDialogs dialogs;
    // The folder dialog's answer goes through fileAnswer; an empty answer means cancelling.
    dialogs.fileAnswer = expand(chosen, dir);
    ModelSignalRecorder recorder(m_model.get());
    const bool result = types == QLatin1String("-") ? m_model->showDirChooser() : m_model->showDirChooser(types);
    QCOMPARE(result, ok);
    QCOMPARE(dialogs.caption, QStringLiteral("Выбор папки"));
    QVERIFY(dialogs.dir.isEmpty());
    // The toolkit's own dialog, showing files as well as folders.
    QCOMPARE(dialogs.options, QFileDialog::Options(QFileDialog::DontUseNativeDialog));
    QCOMPARE(recorder.seen, expand(signalOrder, dir));
}

QTEST_MAIN(TestFileChooserModel)
#include "tst_filechoosermodel.moc"
