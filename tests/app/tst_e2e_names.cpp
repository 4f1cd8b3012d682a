// File names that look like markup ("R&D.xml", "a>b.xml", "<b>…") or hold runs of
// blanks are shown exactly as written: in the document list and in the title of the
// document pane, reached through the real interface by a click on the list row.

#include "e2eharness.h"
#include "startup.h"
#include "xmlcomponent.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each name becomes both a fixture file and one data row; the entity written out literally would
// collapse to a single ampersand if any view rendered the name as rich text.
const QStringList kNames{
    QStringLiteral("R&D.xml"),
    QStringLiteral("a>b.xml"),
    QStringLiteral("x&amp;y.xml"),
    QStringLiteral("<b>жирный & <i>.xml"),
    QStringLiteral("два  пробела.xml"),
};

} // namespace

class TstE2eNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void shownAsWritten_data();
    void shownAsWritten();

private:
    // Searches the list pane's fileRow_ objects for the one whose fileName equals name, and
    // returns null while that row does not exist yet, which is why callers poll it with QTRY.
    QQuickItem *listRow(const QString &name) const;

    // One started application serves every data row, so the files are dropped once and each row
    // only clicks its own list entry.
    E2eHarness m_h;
    QTemporaryDir m_dir;
    XmlComponent *m_xml = nullptr;
};

void TstE2eNames::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QStringList paths;
    for (const QString &name : kNames) {
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<dmodule/>\n");
        paths << file.fileName();
    }
    QVERIFY(m_h.start());
    m_xml = qobject_cast<XmlComponent *>(m_h.context("xmlComponent"));
    QVERIFY(m_xml);
    QVERIFY(m_h.dropFiles(paths));
    // The list fills after the drop has been handled; waiting until fileCount reaches the number
    // of names means every data row below can find its file.
    QTRY_COMPARE(m_h.context("xmlFileChooserModel")->property("fileCount").toInt(), kNames.size());
}

void TstE2eNames::cleanupTestCase()
{
    const QStringList warnings = E2eHarness::paneWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

QQuickItem *TstE2eNames::listRow(const QString &name) const
{
    const QList<QObject *> rows =
        m_h.objectsWithPrefix(m_h.object(QStringLiteral("xmlFileListPane")), QStringLiteral("fileRow_"));
    for (QObject *row : rows) {
        if (row->property("fileName").toString() == name)
            return qobject_cast<QQuickItem *>(row);
    }
    return nullptr;
}

void TstE2eNames::shownAsWritten_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : kNames)
        QTest::newRow(qPrintable(name)) << name;
}

void TstE2eNames::shownAsWritten()
{
    QFETCH(QString, name);
    QTRY_VERIFY(listRow(name));
    QQuickItem *row = listRow(name);
    QQuickItem *rowText = m_h.item(QStringLiteral("rowText"), row);
    QVERIFY(rowText);
    // textFormat is compared as well as text because a rich-text label keeps the raw string in
    // text while showing something else.
    QCOMPARE(rowText->property("text").toString(), name);
    QCOMPARE(rowText->property("textFormat").toInt(), int(Qt::PlainText));

    QVERIFY(m_h.click(m_h.item(QStringLiteral("rowMouseArea"), row)));
    // The click must load the file before the title is read; fileName may carry native separators,
    // so it is normalised before it is compared with the QTemporaryDir path.
    QTRY_COMPARE(QDir::fromNativeSeparators(m_xml->fileName()), m_dir.filePath(name));
    QQuickItem *title = m_h.item(QStringLiteral("paneTitle"), m_h.object(QStringLiteral("textEditTitleBar")));
    QVERIFY(title);
    QTRY_VERIFY(title->isVisible());
    QCOMPARE(title->property("text").toString(), name);
    QCOMPARE(title->property("textFormat").toInt(), int(Qt::PlainText));
}

int main(int argc, char *argv[])
{
    return runE2eTests<TstE2eNames>(argc, argv);
}

#include "tst_e2e_names.moc"
