// Checks again after the results were browsed: expanded cards, a scrolled list
// and a followed error line, then a new schema set from a RAR archive and the
// check again; and a change of order with expanded cards before a check. Nothing
// of an earlier check's cards may remain on the results list.

#include "e2eharness.h"
#include "rartestarchive.h"
#include "startup.h"
#include "xmlcomponent.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

namespace {

// The valid data-module and publication-module templates come from the validation tests' data
// folder, found relative to KX_TEST_DATA_DIR.
const QString kTemplates = QStringLiteral(KX_TEST_DATA_DIR "/../../validation/data/dataschemas");
// Number of pmEntry blocks written into the publication module; expandTopAndPublicationCards waits
// for at least this many error lines on its card.
const int kPmEntries = 12;

// Returns an empty string when the file cannot be opened, and initTestCase treats that as a
// failure.
QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    // Truncate makes sure a shorter rewrite leaves no old tail; write returns -1 on failure, so
    // writing zero bytes still counts as success.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

// A publication module whose every entry ends in an element the schema does not
// know, so that its error lines reach far down the file.
QString publicationModule(const QString &validPm)
{
    // Returns empty when either content tag is missing, so a changed template fails initTestCase
    // instead of producing a module without errors.
    const int contentStart = validPm.indexOf(QStringLiteral("<content>"));
    const int contentEnd = validPm.indexOf(QStringLiteral("</content>"));
    if (contentStart < 0 || contentEnd < 0)
        return QString();
    QString entries;
    for (int i = 0; i < kPmEntries; ++i) {
        // Each entry spans ten lines, so twelve entries add 120 lines and spread the module's
        // errors over that many lines.
        entries += QStringLiteral("    <pmEntry>\n"
                                  "      <pmEntryTitle>Раздел %1</pmEntryTitle>\n"
                                  "      <dmRef>\n"
                                  "        <dmRefIdent/>\n"
                                  "      </dmRef>\n"
                                  "      <dmRef>\n"
                                  "        <dmRefIdent/>\n"
                                  "      </dmRef>\n"
                                  "      <chapterRef/>\n"
                                  "    </pmEntry>\n").arg(i + 1);
    }
    // Everything from </content> onward is kept, so the template's own content children are
    // replaced rather than added to.
    return validPm.left(contentStart) + QStringLiteral("<content>\n") + entries + validPm.mid(contentEnd);
}

} // namespace

class TstE2eRecheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newSchemaSetAfterBrowsing();
    void newOrderWithExpandedCards();

private:
    QQuickItem *resultsList() const { return m_h.item(QStringLiteral("resultsList")); }
    // Every card item below the list, shown or not.
    QList<QQuickItem *> cardItems() const;
    // Only visible cards count, so a hidden card under the content item is never returned.
    QQuickItem *shownCard(const QString &fileName) const;
    // The visible card with the smallest y inside the content item, that is, the one nearest the
    // start of the list.
    QQuickItem *topCard() const;
    void scrollResults(int notches);
    // The top card and the publication module's card expanded, then the list
    // scrolled down until the top card is out of view.
    void expandTopAndPublicationCards();
    // Presses Проверить, waits up to a minute for results, then requires one result row per
    // document, the results page (index 2 of leftStack) and the publication module's card.
    void runCheck();
    // No card of before is left, and every card below the list is one that the
    // list shows for a row of the results, with that row's lines.
    void verifyOnlyCurrentCards(const QList<QPointer<QQuickItem>> &earlier);

    // Shared by both test functions: newOrderWithExpandedCards goes on from the checked state that
    // newSchemaSetAfterBrowsing leaves, so the two must run in declared order.
    E2eHarness m_h;
    QTemporaryDir m_dir;
    // Paths of the twelve data modules followed by the publication module; the list's size is the
    // expected number of result rows.
    QStringList m_documents;
    QString m_pmName;
    XmlComponent *m_xml = nullptr;
    QAbstractItemModel *m_results = nullptr;
};

// Even-numbered modules (0, 2, … 10) get month 13 and so fail, while the odd ones stay valid: six
// invalid modules out of twelve.
void TstE2eRecheck::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString validDm = readText(kTemplates + QStringLiteral("/dmodule-valid.xml"));
    const QString validPm = readText(kTemplates + QStringLiteral("/pm-valid.xml"));
    QVERIFY(!validDm.isEmpty() && !validPm.isEmpty());
    // The replace must change the text; if the template lacks month="07", the test stops here.
    const QString badDm = QString(validDm).replace(QStringLiteral("month=\"07\""), QStringLiteral("month=\"13\""));
    QVERIFY(badDm != validDm);

    // Twelve data modules, half of them with an impossible month, and one
    // publication module with many errors: thirteen cards, more than the list shows.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("документы")));
    const QString documentDir = m_dir.filePath(QStringLiteral("документы"));
    for (int i = 0; i < 12; ++i) {
        // arg(i, 2, 10, '0') pads the number to two digits, so i = 3 gives "…-A-03-00…" and the
        // names sort in creation order.
        const QString name = QStringLiteral("DMC-KX-A-%1-00-00-00A-040A-A_001.xml").arg(i, 2, 10, QLatin1Char('0'));
        const QString path = documentDir + QLatin1Char('/') + name;
        QVERIFY(writeText(path, i % 2 == 0 ? badDm : validDm));
        m_documents << path;
    }
    m_pmName = QStringLiteral("PMC-KX-K0001-00001-00_001.xml");
    const QString pmText = publicationModule(validPm);
    QVERIFY(!pmText.isEmpty());
    QVERIFY(writeText(documentDir + QLatin1Char('/') + m_pmName, pmText));
    m_documents << documentDir + QLatin1Char('/') + m_pmName;

    QVERIFY(m_h.start());
    m_xml = qobject_cast<XmlComponent *>(m_h.context("xmlComponent"));
    m_results = qobject_cast<QAbstractItemModel *>(m_h.context("validationErrorModel"));
    QVERIFY(m_xml && m_results);
}

QList<QQuickItem *> TstE2eRecheck::cardItems() const
{
    // Cards are looked for only among the direct children of the ListView's content item.
    auto *content = resultsList()->property("contentItem").value<QQuickItem *>();
    QList<QQuickItem *> found;
    if (!content)
        return found;
    const auto children = content->childItems();
    for (QQuickItem *child : children) {
        if (child->objectName().startsWith(QLatin1String("resultCard_")))
            found << child;
    }
    return found;
}

QQuickItem *TstE2eRecheck::shownCard(const QString &fileName) const
{
    const QList<QQuickItem *> cards = cardItems();
    for (QQuickItem *card : cards) {
        if (card->isVisible() && card->property("fileName").toString() == fileName)
            return card;
    }
    return nullptr;
}

QQuickItem *TstE2eRecheck::topCard() const
{
    QQuickItem *top = nullptr;
    const QList<QQuickItem *> cards = cardItems();
    for (QQuickItem *card : cards) {
        if (card->isVisible() && (!top || card->y() < top->y()))
            top = card;
    }
    return top;
}

// Turns of a mouse wheel over the results list, one notch after the other.
void TstE2eRecheck::scrollResults(int notches)
{
    QQuickItem *list = resultsList();
    const QPointF scene = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
    for (int i = 0; i < notches; ++i) {
        // An angleDelta of -120 is one downward notch; each notch is followed by a short settle so
        // the list can react before the next one.
        QWheelEvent wheel(scene, m_h.window()->mapToGlobal(scene.toPoint()), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_h.window(), &wheel);
        m_h.settle(30);
    }
    // Waits until the flick has stopped, so the positions read afterwards are final.
    QTRY_VERIFY(!list->property("moving").toBool());
}

void TstE2eRecheck::expandTopAndPublicationCards()
{
    QQuickItem *list = resultsList();
    // Setting contentY to originY brings the list back to its start whatever the earlier scrolling
    // was, so the top card is taken from there.
    list->setProperty("contentY", list->property("originY"));
    m_h.settle();
    QQuickItem *top = topCard();
    QVERIFY(top);
    // The publication module must not be the top card, or both expansions would hit the same card.
    QVERIFY(top->property("fileName").toString() != m_pmName);
    QVERIFY(m_h.click(m_h.item(QStringLiteral("expandButton"), top)));
    QTRY_VERIFY(top->property("expanded").toBool());
    QQuickItem *pm = shownCard(m_pmName);
    QVERIFY(pm);
    QVERIFY(m_h.click(m_h.item(QStringLiteral("expandButton"), pm)));
    QTRY_VERIFY(pm->property("expanded").toBool());
    // The publication card must show at least one error line per pmEntry.
    QTRY_VERIFY(m_h.item(QStringLiteral("lineList"), pm)->property("count").toInt() >= kPmEntries);

    scrollResults(10);
    // After ten notches the top card lies wholly above the visible area, while the publication
    // card is still shown.
    QVERIFY(list->property("contentY").toReal() > top->y() + top->height());
    QVERIFY(pm->isVisible());
}

void TstE2eRecheck::runCheck()
{
    QVERIFY(m_h.click(m_h.visibleItemWithText(QStringLiteral("Проверить"))));
    QTRY_VERIFY_WITH_TIMEOUT(m_xml->hasResults(), 60000);
    QCOMPARE(m_results->rowCount(), m_documents.size());
    QTRY_COMPARE(m_h.item(QStringLiteral("leftStack"))->property("currentIndex").toInt(), 2);
    QTRY_VERIFY(shownCard(m_pmName));
}

void TstE2eRecheck::verifyOnlyCurrentCards(const QList<QPointer<QQuickItem>> &earlier)
{
    // A QPointer becomes null once its card is destroyed, so each earlier card must be gone, not
    // merely hidden.
    m_h.settle(200);
    for (int i = 0; i < earlier.size(); ++i) {
        QTRY_VERIFY2(earlier.at(i).isNull(),
                     qPrintable(QStringLiteral("a card of before remains: ")
                                + (earlier.at(i) ? earlier.at(i)->property("fileName").toString() : QString())));
    }

    QQuickItem *list = resultsList();
    QSet<QQuickItem *> listed;
    const int count = list->property("count").toInt();
    QCOMPARE(count, m_results->rowCount());
    for (int i = 0; i < count; ++i) {
        QQuickItem *item = nullptr;
        // itemAtIndex gives null for rows that have no created delegate, so listed holds only the
        // cards that the list currently has for its rows.
        QVERIFY(QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i)));
        if (item)
            listed.insert(item);
    }
    const QList<QQuickItem *> cards = cardItems();
    for (QQuickItem *card : cards) {
        if (!card->isVisible())
            continue;
        const QString name = card->property("fileName").toString();
        QVERIFY2(listed.contains(card), qPrintable(QStringLiteral("a card outside the list's rows: ") + name));
        // rowIndex ties a card to a model row: that row's text must equal the card's file name,
        // and its child count must equal the card's number of error lines.
        const int row = card->property("rowIndex").toInt();
        QVERIFY2(row >= 0 && row < m_results->rowCount(), qPrintable(name));
        const QModelIndex document = m_results->index(row, 0);
        QCOMPARE(document.data().toString(), name);
        // Every card shown after the new check must be collapsed.
        QVERIFY2(!card->property("expanded").toBool(), qPrintable(name));
        QCOMPARE(m_h.item(QStringLiteral("lineList"), card)->property("count").toInt(), m_results->rowCount(document));
    }
    QCOMPARE(E2eHarness::paneWarnings(), QStringList());
}

void TstE2eRecheck::newSchemaSetAfterBrowsing()
{
    // The shipped schema set, as at every start.
    QCOMPARE(m_xml->property("schemaDir").toString(), defaultSchemaDir());
    QVERIFY(m_h.dropFiles(m_documents));
    QTRY_VERIFY(m_h.visibleItemWithText(QStringLiteral("Проверить")));
    runCheck();

    expandTopAndPublicationCards();
    // One of the publication module's lines that the scrolled list shows is followed.
    QQuickItem *list = resultsList();
    QQuickItem *pmLines = m_h.item(QStringLiteral("lineList"), shownCard(m_pmName));
    QQuickItem *line = nullptr;
    // Scans the error lines from the last one upward and takes the first whose centre, mapped into
    // the list, falls inside the list's height, which is the lowest line in view.
    for (int i = pmLines->property("count").toInt() - 1; i >= 0 && !line; --i) {
        QQuickItem *candidate = m_h.item(QStringLiteral("errorLine_%1").arg(i), pmLines);
        if (!candidate)
            continue;
        const qreal centre = candidate->mapToItem(list, QPointF(0, candidate->height() / 2)).y();
        if (centre > 0 && centre < list->height())
            line = candidate;
    }
    QVERIFY(line);
    QVERIFY(line->property("lineNumber").toInt() > 100);
    QVERIFY(m_h.click(line));
    QTRY_COMPARE(m_h.item(QStringLiteral("xmlTextEdit"))->property("errorLine").toInt(),
                 line->property("lineNumber").toInt());

    // QPointer lets verifyOnlyCurrentCards tell destroyed cards from cards that survived.
    QList<QPointer<QQuickItem>> earlier;
    for (QQuickItem *card : cardItems())
        earlier << card;

    // "Выбрать схемы", the archive choice, "Изменить", an archive holding the shipped set.
    RarTestArchive archive(RarTestArchive::Format::Rar5);
    const QDir shipped(defaultSchemaDir());
    const QStringList schemaFiles = shipped.entryList({QStringLiteral("*.xsd")}, QDir::Files);
    QVERIFY(!schemaFiles.isEmpty());
    for (const QString &name : schemaFiles) {
        QFile schema(shipped.filePath(name));
        QVERIFY(schema.open(QIODevice::ReadOnly));
        archive.addFile(name, schema.readAll());
    }
    const QString archivePath = m_dir.filePath(QStringLiteral("схемы.rar"));
    QVERIFY(archive.writeTo(archivePath));
    QVERIFY(m_h.click(m_h.item(QStringLiteral("chooseSchemasButton"))));
    QTRY_VERIFY(m_h.item(QStringLiteral("localSchemasButton"))->isVisible());
    QVERIFY(m_h.click(m_h.item(QStringLiteral("localSchemasButton"))));
    QObject *confirmation = m_h.object(QStringLiteral("newSchemasConfirmation"));
    QTRY_VERIFY(confirmation->property("opened").toBool());
    // The answer of the harness's file dialog is set before the click that leads to the dialog.
    m_h.dialogs.openFileAnswer = archivePath;
    QVERIFY(m_h.click(m_h.item(QStringLiteral("newSchemasConfirmationChange"))));
    QTRY_VERIFY(!confirmation->property("opened").toBool());
    // A schema folder different from the default shows that the new set has been taken.
    QTRY_VERIFY(m_xml->property("schemaDir").toString() != defaultSchemaDir());

    runCheck();
    verifyOnlyCurrentCards(earlier);
}

void TstE2eRecheck::newOrderWithExpandedCards()
{
    expandTopAndPublicationCards();
    QList<QPointer<QQuickItem>> earlier;
    for (QQuickItem *card : cardItems())
        earlier << card;

    // "По алфавиту" while both cards are expanded, then a check.
    QQuickItem *sortButton = m_h.item(QStringLiteral("errorSortControl"));
    QObject *popup = m_h.object(QStringLiteral("sortPopup"));
    QVERIFY(m_h.click(sortButton));
    QTRY_VERIFY(popup->property("opened").toBool());
    // Chooses the alphabetical order; Escape then closes the popup in case choosing did not close
    // it.
    QVERIFY(m_h.click(m_h.item(QStringLiteral("sortEntry_a-z"))));
    QTest::keyClick(m_h.window(), Qt::Key_Escape);
    QTRY_VERIFY(!popup->property("opened").toBool());
    // The sort control being enabled again is taken as the new order being in place before the
    // check starts.
    QTRY_VERIFY(sortButton->isEnabled());

    runCheck();
    verifyOnlyCurrentCards(earlier);
}

int main(int argc, char *argv[])
{
    return runE2eTests<TstE2eRecheck>(argc, argv);
}

#include "tst_e2e_recheck.moc"
