// Files and folders dragged from a file manager onto the drop zone of the start
// screen: the window gets the drag's enter, move and drop events with the URI
// list that file managers send, and the document list shows what was dropped.

#include "e2eharness.h"
#include "startup.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSValue>
#include <QMimeData>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

const QString kDifferentFolders = QStringLiteral("Одновременная обработка файлов из разных папок не поддерживается");

// Paths of the model's rows, in row order.
QStringList listedPaths(QAbstractItemModel *model)
{
    const int pathRole = model->roleNames().key(QByteArrayLiteral("path"), -1);
    QStringList paths;
    for (int row = 0; row < model->rowCount(); ++row)
        paths << model->index(row, 0).data(pathRole).toString();
    return paths;
}

QStringList droppedStrings(const QSignalSpy &spy)
{
    if (spy.isEmpty())
        return {};
    QVariant urls = spy.constFirst().constFirst();
    if (urls.userType() == qMetaTypeId<QJSValue>())
        urls = urls.value<QJSValue>().toVariant();
    return urls.toStringList();
}

} // namespace

class TstE2eDrop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void dropFromFileManager_data();
    void dropFromFileManager();
    void dragThatLeaves();

private:
    bool writeFile(const QString &relativePath);

    QTemporaryDir m_dir;
};

bool TstE2eDrop::writeFile(const QString &relativePath)
{
    const QString path = m_dir.filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("<dmodule/>\n") > 0;
}

void TstE2eDrop::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Names that a URI list must percent-encode: spaces, Cyrillic letters, "#", "%" and "&".
    for (const QString &name : {QStringLiteral("документы/отчёт 1.xml"), QStringLiteral("документы/R&D #2.xml"),
                                QStringLiteral("документы/100% готово.xml"), QStringLiteral("документы/заметки.txt"),
                                QStringLiteral("документы/архив/старый.xml"), QStringLiteral("другие/чужой.xml")})
        QVERIFY(writeFile(name));
}

void TstE2eDrop::cleanupTestCase()
{
    const QStringList warnings = E2eHarness::paneWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

void TstE2eDrop::dropFromFileManager_data()
{
    QTest::addColumn<QStringList>("dragged");       // relative to the fixture folder, in drag order
    QTest::addColumn<int>("modifiers");             // held while dropping
    QTest::addColumn<QStringList>("listed");        // relative, in list order; empty: nothing taken
    QTest::addColumn<QString>("folder");            // relative: the list's folder and address
    QTest::addColumn<QString>("refusal");           // the message box's text, if refused

    const QStringList three{QStringLiteral("документы/R&D #2.xml"), QStringLiteral("документы/отчёт 1.xml"),
                            QStringLiteral("документы/100% готово.xml")};
    QTest::newRow("three files") << three << int(Qt::NoModifier) << three << QStringLiteral("документы") << QString();
    // Shift asks the source to move: the program only reads the files, so it takes a copy.
    QTest::newRow("files with shift") << three << int(Qt::ShiftModifier) << three << QStringLiteral("документы")
                                      << QString();
    // A folder: its own XML files in folder order, not those of its sub-folders.
    QTest::newRow("one folder") << QStringList{QStringLiteral("документы")} << int(Qt::NoModifier)
                                << QStringList{QStringLiteral("документы/100% готово.xml"),
                                               QStringLiteral("документы/R&D #2.xml"),
                                               QStringLiteral("документы/отчёт 1.xml")}
                                << QStringLiteral("документы") << QString();
    QTest::newRow("folder and file") << QStringList{QStringLiteral("документы"), QStringLiteral("другие/чужой.xml")}
                                     << int(Qt::NoModifier) << QStringList() << QString() << kDifferentFolders;
    QTest::newRow("files of two folders")
        << QStringList{QStringLiteral("документы/отчёт 1.xml"), QStringLiteral("другие/чужой.xml")}
        << int(Qt::NoModifier) << QStringList() << QString() << kDifferentFolders;
}

void TstE2eDrop::dropFromFileManager()
{
    QFETCH(QStringList, dragged);
    QFETCH(int, modifiers);
    QFETCH(QStringList, listed);
    QFETCH(QString, folder);
    QFETCH(QString, refusal);

    E2eHarness h;
    QVERIFY(h.start());
    QObject *documents = h.context("xmlFileChooserModel");
    auto *documentModel = qobject_cast<QAbstractItemModel *>(documents);
    QVERIFY(documentModel);
    QObject *pane = h.object(QStringLiteral("documentSelectPane"));
    QQuickItem *tint = h.item(QStringLiteral("dropZoneTint"));
    QVERIFY(pane && tint);
    QSignalSpy dropped(pane, SIGNAL(dropEvent(QVariant)));
    QSignalSpy refused(documents, SIGNAL(error(QString)));

    QStringList paths;
    QStringList addresses;
    for (const QString &item : qAsConst(dragged)) {
        paths << m_dir.filePath(item);
        addresses << QUrl::fromLocalFile(m_dir.filePath(item)).toString();
    }
    QMimeData data;
    E2eHarness::setFileManagerData(data, paths);
    const E2eHarness::DropOutcome outcome =
        h.dragAndDrop(data, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::KeyboardModifiers(modifiers));

    // The zone takes the drag and the drop as a copy; the source keeps its files.
    QVERIFY(outcome.moveAccepted);
    QCOMPARE(outcome.moveAction, Qt::CopyAction);
    QVERIFY(outcome.dropAccepted);
    QCOMPARE(outcome.dropAction, Qt::CopyAction);
    QCOMPARE(tint->opacity(), 0.04);

    // The pane hands on one address per dragged item, in drag order.
    QCOMPARE(dropped.count(), 1);
    const QStringList handed = droppedStrings(dropped);
    QCOMPARE(handed, addresses);
    for (const QString &address : handed)
        QVERIFY2(address.startsWith(QLatin1String("file:///")), qPrintable(address));

    QQuickItem *leftStack = h.item(QStringLiteral("leftStack"));
    if (!refusal.isEmpty()) {
        QCOMPARE(refused.count(), 1);
        QObject *messageBox = h.popupWithText(refusal);
        QVERIFY(messageBox);
        QTRY_VERIFY(messageBox->property("opened").toBool());
        QCOMPARE(leftStack->property("currentIndex").toInt(), 0);
        QCOMPARE(documentModel->rowCount(), 0);
        return;
    }

    QCOMPARE(refused.count(), 0);
    QTRY_COMPARE(leftStack->property("currentIndex").toInt(), 1);
    QStringList expected;
    for (const QString &item : qAsConst(listed))
        expected << m_dir.filePath(item);
    QCOMPARE(listedPaths(documentModel), expected);
    QCOMPARE(documents->property("displayPath").toString(), m_dir.filePath(folder));
    QCOMPARE(documents->property("currentDirectory").toString(), m_dir.filePath(folder));
}

void TstE2eDrop::dragThatLeaves()
{
    E2eHarness h;
    QVERIFY(h.start());
    QQuickItem *zone = h.item(QStringLiteral("dropArea"));
    QQuickItem *tint = h.item(QStringLiteral("dropZoneTint"));
    QVERIFY(zone && tint);
    QSignalSpy dropped(h.object(QStringLiteral("documentSelectPane")), SIGNAL(dropEvent(QVariant)));
    QMimeData data;
    E2eHarness::setFileManagerData(data, {m_dir.filePath(QStringLiteral("документы/отчёт 1.xml"))});
    const QPoint pos = zone->mapToScene(QPointF(zone->width() / 2, zone->height() / 2)).toPoint();

    // A drag over the zone lights it up, and the zone goes back when the drag leaves.
    QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(h.window(), &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(tint->opacity(), 0.08);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(h.window(), &leave);
    QCOMPARE(tint->opacity(), 0.04);
    QCOMPARE(dropped.count(), 0);
    QCOMPARE(h.item(QStringLiteral("leftStack"))->property("currentIndex").toInt(), 0);
}

int main(int argc, char *argv[])
{
    return runE2eTests<TstE2eDrop>(argc, argv);
}

#include "tst_e2e_drop.moc"
