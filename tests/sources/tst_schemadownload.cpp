#include "filechoosermodel.h"
#include "testhttpsserver.h"

#include <QtTest>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

// The test program sits in a folder of its own with a small shipped schema
// folder beside it (see schemadownload.cmake), so the names asked for are
// known: common.xsd, dmodule.xsd and pm.xsd.

namespace {

const QString kConnectionText = QStringLiteral(
    "Не удалось установить соединение.\nПожалуйста, проверьте ваше\nподключение к интернету!");
const QStringList kNames{QStringLiteral("common.xsd"), QStringLiteral("dmodule.xsd"),
                         QStringLiteral("pm.xsd")};

QString shippedDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data_schemas");
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList rowNames(const QAbstractItemModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, 0).data(Qt::DisplayRole).toString();
    return names;
}

// The schema model's signals in the order they came.
class ModelLog : public QObject
{
public:
    explicit ModelLog(FileChooserModel *model)
    {
        connect(model, &FileChooserModel::curDirChanged, this,
                [this](const QString &dir) { events << QStringLiteral("curDir:") + dir; });
        connect(model, &FileChooserModel::displayPathChanged, this,
                [this](const QString &path) { events << QStringLiteral("display:") + path; });
        connect(model, &FileChooserModel::filesSelectedChanged, this, [this](bool val) {
            events << QStringLiteral("selected:%1").arg(val ? "true" : "false");
        });
        connect(model, &FileChooserModel::fileCountChanged, this,
                [this](int count) { events << QStringLiteral("count:%1").arg(count); });
        connect(model, &FileChooserModel::error, this,
                [this](const QString &msg) { events << QStringLiteral("error:") + msg; });
        connect(model, &FileChooserModel::networkError, this,
                [this](const QString &msg) { events << QStringLiteral("networkError:") + msg; });
        connect(model, &FileChooserModel::downloadStarted, this,
                [this] { events << QStringLiteral("started"); });
        connect(model, &FileChooserModel::downloadComplete, this, [this](bool ok) {
            events << (ok ? QStringLiteral("complete:true") : QStringLiteral("complete:false"));
        });
        connect(model, &FileChooserModel::networkDownloadProgressChanged, this,
                [this](double val) {
                    events << QStringLiteral("progress:") + QString::number(val, 'f', 3);
                });
    }
    int count(const QString &event) const { return events.count(event); }
    QStringList startingWith(const QString &prefix) const
    {
        QStringList out;
        for (const QString &e : events)
            if (e.startsWith(prefix))
                out << e;
        return out;
    }
    QStringList events;
};

} // namespace

class TestSchemaDownload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void downloadBecomesTheSchemaSet();
    void missingFileFallsBackToShippedSet();
    void unresolvableHostFallsBack();
    void cancelFallsBackOnce();
    void requestsDuringDownloadRestartOnce();
    void emptyShippedFolderIsReported();
    void noTemporaryFolderIsReported();
    void restartThatCannotStartFallsBack();
    void defaultAddressUsesConfiguredHost();

private:
    TestHttpsServer m_server;
};

void TestSchemaDownload::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCOMPARE(QDir(shippedDir()).entryList({QStringLiteral("*.xsd")}, QDir::Files, QDir::Name),
             kNames);
    QString failure;
    QVERIFY2(m_server.start(&failure), qPrintable(failure));
    m_server.trustInThisProcess();
    for (const QString &name : kNames) {
        const QByteArray body = readAll(shippedDir() + QLatin1Char('/') + name);
        m_server.addFile(QStringLiteral("/ok/") + name, body);
        if (name != kNames.last())
            m_server.addFile(QStringLiteral("/partial/") + name, body);
    }
    m_server.addFile(QStringLiteral("/stall/common.xsd"), "<xs:schema/>");
    m_server.addStall(QStringLiteral("/stall/dmodule.xsd"), QByteArray(2048, 'x'), 900000);
    m_server.addStall(QStringLiteral("/stall/pm.xsd"), QByteArray(1024, 'y'), 900000);
}

void TestSchemaDownload::downloadBecomesTheSchemaSet()
{
    FileChooserModel model;
    QAbstractItemModelTester tester(&model);
    QVERIFY(model.cdToDefaultSchemaLocation());
    const QString base = m_server.url(QStringLiteral("/ok"));
    model.setSchemaDownloadAddress(base);
    ModelLog log(&model);
    const int before = m_server.requestPaths().size();

    QVERIFY(model.downloadSchemas());
    const QString folder = model.pwd();
    QVERIFY(QDir(folder).exists());
    QVERIFY(folder != QDir::toNativeSeparators(shippedDir()));
    // The folder is the schema set from the start, before any file arrived.
    QCOMPARE(log.events,
             (QStringList{QStringLiteral("selected:false"), QStringLiteral("count:0"),
                          QStringLiteral("curDir:"), QStringLiteral("display:"),
                          QStringLiteral("progress:0.000"), QStringLiteral("started"),
                          QStringLiteral("display:") + base, QStringLiteral("curDir:") + folder}));
    QCOMPARE(model.rowCount(), 0);

    QTRY_COMPARE(log.count(QStringLiteral("complete:true")), 1);
    QCOMPARE(log.events.mid(8),
             (QStringList{QStringLiteral("progress:0.333"), QStringLiteral("progress:0.667"),
                          QStringLiteral("progress:1.000"), QStringLiteral("complete:true")}));
    QVERIFY(qAbs(model.networkDownloadProgress() - 1.0) < 1e-9);
    QCOMPARE(model.displayPath(), base);
    QCOMPARE(model.pwd(), folder);
    QCOMPARE(model.fileCount(), 0);
    QVERIFY(model.getFiles().isEmpty());

    QStringList names = rowNames(model);
    names.sort();
    QCOMPARE(names, kNames);
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        const QString path = index.data(FileChooserModel::FilePathRole).toString();
        QCOMPARE(path, QDir(folder).absoluteFilePath(index.data().toString()));
        QCOMPARE(readAll(path), readAll(shippedDir() + QLatin1Char('/') + index.data().toString()));
    }
    QStringList paths = m_server.requestPaths().mid(before);
    paths.sort();
    QCOMPARE(paths, (QStringList{QStringLiteral("/ok/common.xsd"), QStringLiteral("/ok/dmodule.xsd"),
                                 QStringLiteral("/ok/pm.xsd")}));
}

void TestSchemaDownload::missingFileFallsBackToShippedSet()
{
    QString folder;
    {
        FileChooserModel model;
        QAbstractItemModelTester tester(&model);
        model.setSchemaDownloadAddress(m_server.url(QStringLiteral("/partial")));
        ModelLog log(&model);
        QVERIFY(model.downloadSchemas());
        folder = model.pwd();
        QTRY_COMPARE(log.startingWith(QStringLiteral("complete:")).size(), 1);
        QTest::qWait(50);

        QCOMPARE(log.startingWith(QStringLiteral("complete:")),
                 QStringList{QStringLiteral("complete:false")});
        const QStringList errors = log.startingWith(QStringLiteral("networkError:"));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith(
                     QStringLiteral("networkError:Ошибка загрузки файла pm.xsd: ")),
                 qPrintable(errors.first()));
        QCOMPARE(model.pwd(), QDir::toNativeSeparators(shippedDir()));
        QCOMPARE(model.displayPath(), QDir::toNativeSeparators(shippedDir()));
        QCOMPARE(rowNames(model), kNames);
        // What arrived stays on disk while the model lives; the missing file left nothing.
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/common.xsd")));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/dmodule.xsd")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/pm.xsd")));
    }
    QVERIFY(!QFileInfo::exists(folder));
}

void TestSchemaDownload::unresolvableHostFallsBack()
{
    QString folder;
    {
        FileChooserModel model;
        model.setSchemaDownloadAddress(QStringLiteral("https://nohost.invalid/files"));
        ModelLog log(&model);
        QVERIFY(model.downloadSchemas());
        folder = model.pwd();
        QTRY_COMPARE_WITH_TIMEOUT(log.startingWith(QStringLiteral("complete:")).size(), 1, 30000);
        QTest::qWait(100);

        QCOMPARE(log.startingWith(QStringLiteral("networkError:")),
                 QStringList{QStringLiteral("networkError:") + kConnectionText});
        QCOMPARE(log.startingWith(QStringLiteral("complete:")),
                 QStringList{QStringLiteral("complete:false")});
        const int started = log.events.indexOf(QStringLiteral("started"));
        QVERIFY(started >= 0);
        QVERIFY(started < log.events.indexOf(QStringLiteral("complete:false")));
        QCOMPARE(model.pwd(), QDir::toNativeSeparators(shippedDir()));
        QCOMPARE(rowNames(model), kNames);
        QVERIFY(QDir(folder).exists());
        QVERIFY(QDir(folder).isEmpty());
    }
    QVERIFY(!QFileInfo::exists(folder));
}

void TestSchemaDownload::cancelFallsBackOnce()
{
    FileChooserModel model;
    QAbstractItemModelTester tester(&model);
    model.setSchemaDownloadAddress(m_server.url(QStringLiteral("/stall")));
    ModelLog log(&model);
    QVERIFY(model.downloadSchemas());
    const QString folder = model.pwd();
    QTRY_COMPARE(rowNames(model), QStringList{QStringLiteral("common.xsd")});
    QTRY_VERIFY(QFileInfo(folder + QStringLiteral("/dmodule.xsd")).size() > 0);
    QTRY_VERIFY(QFileInfo(folder + QStringLiteral("/pm.xsd")).size() > 0);

    model.cancelDownload();
    QTRY_COMPARE(log.startingWith(QStringLiteral("complete:")).size(), 1);
    QTest::qWait(100);

    QCOMPARE(log.startingWith(QStringLiteral("complete:")),
             QStringList{QStringLiteral("complete:false")});
    QVERIFY(log.startingWith(QStringLiteral("networkError:")).isEmpty());
    QVERIFY(log.startingWith(QStringLiteral("error:")).isEmpty());
    QCOMPARE(model.pwd(), QDir::toNativeSeparators(shippedDir()));
    QCOMPARE(rowNames(model), kNames);
    // Partial files are gone, the arrived one stays until the model goes.
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/common.xsd")));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/dmodule.xsd")));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/pm.xsd")));

    // Nothing runs now: a further cancel changes nothing.
    const QStringList before = log.events;
    model.cancelDownload();
    QTest::qWait(50);
    QCOMPARE(log.events, before);
}

void TestSchemaDownload::requestsDuringDownloadRestartOnce()
{
    FileChooserModel model;
    QAbstractItemModelTester tester(&model);
    model.setSchemaDownloadAddress(m_server.url(QStringLiteral("/stall")));
    ModelLog log(&model);
    QVERIFY(model.downloadSchemas());
    const QString first = model.pwd();
    QTRY_COMPARE(rowNames(model), QStringList{QStringLiteral("common.xsd")});

    // Asked again while running: accepted, nothing changes yet.
    const QStringList before = log.events;
    const int requests = m_server.requestPaths().size();
    QVERIFY(model.downloadSchemas());
    QVERIFY(model.downloadSchemas());
    QTest::qWait(50);
    QCOMPARE(log.events, before);
    QCOMPARE(m_server.requestPaths().size(), requests);
    QCOMPARE(model.pwd(), first);

    // The restart reads the address anew.
    model.setSchemaDownloadAddress(m_server.url(QStringLiteral("/ok")));
    model.cancelDownload();
    QTRY_COMPARE(log.startingWith(QStringLiteral("complete:")).size(), 2);
    QTest::qWait(100);

    QCOMPARE(log.startingWith(QStringLiteral("complete:")),
             (QStringList{QStringLiteral("complete:false"), QStringLiteral("complete:true")}));
    QCOMPARE(log.count(QStringLiteral("started")), 2);
    // The first end went straight into the restart, without the shipped set between.
    const int firstEnd = log.events.indexOf(QStringLiteral("complete:false"));
    QCOMPARE(log.events.mid(firstEnd, 7),
             (QStringList{QStringLiteral("complete:false"), QStringLiteral("selected:false"),
                          QStringLiteral("count:0"), QStringLiteral("curDir:"),
                          QStringLiteral("display:"), QStringLiteral("progress:0.000"),
                          QStringLiteral("started")}));
    const QString second = model.pwd();
    QVERIFY(second != first);
    QVERIFY(second != QDir::toNativeSeparators(shippedDir()));
    QStringList names = rowNames(model);
    names.sort();
    QCOMPARE(names, kNames);
    QVERIFY(qAbs(model.networkDownloadProgress() - 1.0) < 1e-9);
    QVERIFY(QDir(first).exists()); // kept until the model goes
}

void TestSchemaDownload::emptyShippedFolderIsReported()
{
    const QString shipped = shippedDir();
    const QString aside = shipped + QStringLiteral(".aside");
    QVERIFY(QDir().rename(shipped, aside));
    auto restore = qScopeGuard([&] { QDir().rename(aside, shipped); });

    FileChooserModel model;
    model.setSchemaDownloadAddress(m_server.url(QStringLiteral("/ok")));
    ModelLog log(&model);
    const int requests = m_server.requestPaths().size();
    QVERIFY(!model.downloadSchemas());
    QCOMPARE(log.events,
             QStringList{QStringLiteral("error:Ошибка получения спискаа схем для загрузки")});
    QTest::qWait(50);
    QCOMPARE(m_server.requestPaths().size(), requests);

    // With the folder back, the next call tries again.
    restore.dismiss();
    QVERIFY(QDir().rename(aside, shipped));
    QVERIFY(model.downloadSchemas());
    QTRY_COMPARE(log.count(QStringLiteral("complete:true")), 1);
}

void TestSchemaDownload::noTemporaryFolderIsReported()
{
    // A plain file as the system's temporary folder: nothing can be made in it.
    QTemporaryDir parent;
    const QString blocker = parent.filePath(QStringLiteral("not-a-folder"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(blocker));
    auto restore = qScopeGuard([&] { qputenv("TMPDIR", oldTmp); });

    FileChooserModel model;
    QVERIFY(model.cdToDefaultSchemaLocation());
    model.setSchemaDownloadAddress(m_server.url(QStringLiteral("/ok")));
    ModelLog log(&model);
    QVERIFY(!model.downloadSchemas());
    QCOMPARE(log.events, QStringList{QStringLiteral(
                             "error:Ошибка загрузки схем: невозможно создать временную папку")});
    QCOMPARE(rowNames(model), kNames);

    restore.dismiss();
    qputenv("TMPDIR", oldTmp);
    if (oldTmp.isEmpty())
        qunsetenv("TMPDIR");
    QVERIFY(model.downloadSchemas());
    QTRY_COMPARE(log.count(QStringLiteral("complete:true")), 1);
}

void TestSchemaDownload::restartThatCannotStartFallsBack()
{
    FileChooserModel model;
    model.setSchemaDownloadAddress(m_server.url(QStringLiteral("/stall")));
    ModelLog log(&model);
    QVERIFY(model.downloadSchemas());
    QTRY_COMPARE(rowNames(model), QStringList{QStringLiteral("common.xsd")});
    QVERIFY(model.downloadSchemas()); // marks the restart

    QTemporaryDir parent;
    const QString blocker = parent.filePath(QStringLiteral("not-a-folder"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(blocker));
    auto restore = qScopeGuard([&] {
        if (oldTmp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTmp);
    });

    model.cancelDownload();
    QTRY_COMPARE(log.count(QStringLiteral("complete:false")), 1);
    QTest::qWait(50);
    QCOMPARE(log.count(QStringLiteral("started")), 1);
    QCOMPARE(log.count(QStringLiteral(
                 "error:Ошибка загрузки схем: невозможно создать временную папку")),
             1);
    // The cancelled, incomplete set does not stay the schema set.
    QCOMPARE(model.pwd(), QDir::toNativeSeparators(shippedDir()));
    QCOMPARE(rowNames(model), kNames);
}

void TestSchemaDownload::defaultAddressUsesConfiguredHost()
{
    FileChooserModel model;
    QCOMPARE(model.schemaDownloadAddress(),
             QStringLiteral("https://%1/sites/default/files/downloads/GOST_R_2.621_XSD")
                 .arg(QStringLiteral(KX_SCHEMA_HOST)));
}

QTEST_MAIN(TestSchemaDownload)
#include "tst_schemadownload.moc"
