// Published data modules and their published schema set (S1000D Issue 4.2),
// checked through the whole interface: three conforming modules and one spoilt
// copy; the error line leads into the module's text and the 5,772-line schema.

#include "e2eharness.h"
#include "startup.h"
#include "xmlcomponent.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Both folders hang off KX_REALDATA_DIR, fixed at build time; when descript.xsd is absent under
// kSchemas, the test is skipped rather than failed.
const QString kSamples = QStringLiteral(KX_REALDATA_DIR "/samples/S1000D_4-2");
const QString kSchemas = QStringLiteral(KX_REALDATA_DIR "/schemas/S1000D_4-2");
// Base name of the sample that is copied and spoilt; the copy keeps this name plus a -spoilt
// suffix, so its result card can be found by name.
const QString kSpoiltSource = QStringLiteral("DMC-S1000DBIKE-AAA-D00-00-00-00AA-041A-A_010-00_en-US");

} // namespace

class TstE2eRealData : public QObject
{
    Q_OBJECT

private slots:
    void checkPublishedModules();
};

void TstE2eRealData::checkPublishedModules()
{
    if (!QFileInfo::exists(kSchemas + QStringLiteral("/descript.xsd")))
        QSKIP("the published S1000D data set is not at hand");

    // The modules go into one folder of their own, with the lower-case suffix the
    // document list takes; the spoilt copy gets an element the schema does not know.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QStringList conforming{QStringLiteral("DMC-BRAKE-AAA-DA1-00-00-00AA-041A-A_002-00_en-US"),
                                 QStringLiteral("DMC-S1000DBIKE-AAA-D00-00-00-00AA-042A-A_009-00_en-US"),
                                 QStringLiteral("PMC-BRAKE-B6865-EPWG1-00_001-00_en-US")};
    // QFile::copy does not overwrite an existing target, so copying into a fresh temporary folder
    // keeps this step repeatable.
    for (const QString &name : conforming)
        QVERIFY(QFile::copy(kSamples + QLatin1Char('/') + name + QStringLiteral(".XML"),
                            folder.filePath(name + QStringLiteral(".xml"))));
    QFile source(kSamples + QLatin1Char('/') + kSpoiltSource + QStringLiteral(".XML"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(source.readAll());
    const int contentAt = text.indexOf(QStringLiteral("<content>"));
    QVERIFY(contentAt > 0);
    // 9 is the length of "<content>", so the new element starts on its own line just inside
    // content; for example, content opening at offset 500 puts the newline at offset 509.
    text.insert(contentAt + 9, QStringLiteral("\n<kxUnknown/>"));
    const int spoiltLine = text.left(text.indexOf(QStringLiteral("<kxUnknown/>"))).count(QLatin1Char('\n')) + 1;
    const QString spoiltName = kSpoiltSource + QStringLiteral("-spoilt.xml");
    QFile spoilt(folder.filePath(spoiltName));
    QVERIFY(spoilt.open(QIODevice::WriteOnly));
    spoilt.write(text.toUtf8());
    spoilt.close();

    E2eHarness h;
    QVERIFY(h.start());
    auto *xml = qobject_cast<XmlComponent *>(h.context("xmlComponent"));
    QObject *results = h.context("validationErrorModel");
    // The check runs against the published schema folder chosen here, before the modules are
    // dropped.
    QVERIFY(h.useSchemaDir(kSchemas));

    QStringList paths;
    for (const QString &name : conforming)
        paths << folder.filePath(name + QStringLiteral(".xml"));
    paths << folder.filePath(spoiltName);
    QVERIFY(h.dropFiles(paths));
    QTRY_VERIFY(h.visibleItemWithText(QStringLiteral("Проверить")));
    QVERIFY(h.click(h.visibleItemWithText(QStringLiteral("Проверить"))));
    // Checking four full modules against this schema set can take long, hence the two-minute limit
    // on the results appearing.
    QTRY_VERIFY_WITH_TIMEOUT(xml->hasResults(), 120000);

    // There are four rows, one per dropped file, and one invalid file; the split title carries
    // markup tags, so they are stripped before the bare count 1/4 is compared.
    QCOMPARE(results->property("rowCount").toInt(), 4);
    QCOMPARE(results->property("invalidFileCount").toInt(), 1);
    const QString title = h.object(QStringLiteral("leftSplitTitle"))->property("title").toString();
    QCOMPARE(QString(title).remove(QRegularExpression(QStringLiteral("<[^>]*>"))),
             QStringLiteral("Электронные документы (1/4)"));

    // The spoilt module comes first; its error line names the unknown element.
    QTRY_VERIFY(h.item(QStringLiteral("resultCard_") + spoiltName));
    QQuickItem *card = h.item(QStringLiteral("resultCard_") + spoiltName);
    QVERIFY(!card->property("fileValid").toBool());
    QVERIFY(h.click(h.item(QStringLiteral("expandButton"), card)));
    QTRY_VERIFY(card->property("expanded").toBool());
    QQuickItem *lines = h.item(QStringLiteral("lineList"), card);
    QTRY_VERIFY(lines->property("count").toInt() >= 1);
    // errorLine_0 appearing shows that the card's line delegates exist; the wanted line is then
    // found by its lineNumber, since no order of errors within the card is assumed.
    QTRY_VERIFY(h.item(QStringLiteral("errorLine_0"), lines));
    QQuickItem *errorLine = nullptr;
    const QList<QObject *> shown = h.objectsWithPrefix(lines, QStringLiteral("errorLine_"));
    for (QObject *candidate : shown) {
        if (candidate->property("lineNumber").toInt() == spoiltLine)
            errorLine = qobject_cast<QQuickItem *>(candidate);
    }
    QVERIFY2(errorLine, qPrintable(QStringLiteral("no error on line %1").arg(spoiltLine)));
    QVERIFY(errorLine->property("errText").toString().contains(QStringLiteral("kxUnknown")));

    QVERIFY(h.click(errorLine));
    QTRY_COMPARE(h.item(QStringLiteral("xmlTextEdit"))->property("errorLine").toInt(), spoiltLine);
    // fileName reports native separators, so the expected path is converted the same way.
    QTRY_COMPARE(xml->fileName(), QDir::toNativeSeparators(folder.filePath(spoiltName)));
    QTextDocument *document = xml->mainTextEdit()->textDocument();
    // Text blocks are numbered from 0, so line N of the file is block N-1.
    QVERIFY(document->findBlockByNumber(spoiltLine - 1).text().contains(QStringLiteral("kxUnknown")));

    // The schema of the module, all of its lines, under its path.
    QTRY_COMPARE(h.item(QStringLiteral("schemasStack"))->property("currentIndex").toInt(), 2);
    const QString schemaShown = h.object(QStringLiteral("schemaTextView"))->property("address").toString();
    QCOMPARE(QFileInfo(schemaShown).fileName(), QStringLiteral("descript.xsd"));
    QObject *schemaModel = h.object(QStringLiteral("schemaTextEdit"))->property("model").value<QObject *>();
    QVERIFY(schemaModel);
    // Polled, because the rows may still be loading after the stack has switched; the check is a
    // lower bound, not an equality.
    QTRY_VERIFY(schemaModel->property("rowCount").toInt() >= 5772);

    // Warnings collected from the panes during the whole run fail the test at its end.
    const QStringList warnings = E2eHarness::paneWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

int main(int argc, char *argv[])
{
    return runE2eTests<TstE2eRealData>(argc, argv);
}

#include "tst_e2e_realdata.moc"
