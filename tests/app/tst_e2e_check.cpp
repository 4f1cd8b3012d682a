// The whole interface, started through the program's start-up, driven as a user
// would: documents dropped, a check run from the no-check confirmation, the
// results browsed, sorted and expanded, an error line followed into the document
// and its schema, the report saved through the confirmations, the schema set
// changed with results shown.

#include "e2eharness.h"
#include "rartestarchive.h"
#include "startup.h"
#include "xmlcomponent.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSValue>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

namespace {

// Base title of the left column; the tests compare it with " (5)", " (2)" or a coloured "(2/5)"
// appended after a space.
const QString kDocumentsTitle = QStringLiteral("Электронные документы");
// The progress box is found by this text through popupWithText, both in initTestCase's progress
// watcher and after the check.
const QString kCheckMessage = QStringLiteral("Идет проверка на соответствие\nстандартизированным схемам");

// Character position of the start of a 1-based line of text.
int lineStart(const QString &text, int line)
{
    int position = 0;
    for (int i = 1; i < line; ++i)
        position = text.indexOf(QLatin1Char('\n'), position) + 1;
    return position;
}

// Takes the text by value, so removing tags changes only the copy and leaves the caller's string
// as it was.
QString plainText(QString html)
{
    // Strips every "<...>" tag without decoding entities. The coloured title "…<font
    // color=\"#9e9e9e\">(</font><font color=\"#ef5350\">2</font><font
    // color=\"#9e9e9e\">/5)</font>" becomes "… (2/5)".
    return html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
}

} // namespace

// QtTest runs the private slots in the order they are declared, with one harness and one window
// for all of them. Each test relies on the state the ones before it leave behind: the dropped
// documents, the check results, the expanded b.xml card, the saved report and the schema set.
// Reordering or skipping a slot changes what the later ones find.
class TstE2eCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startScreen();
    void dropDocuments();
    void showDocumentFromList();
    void noCheckConfirmationRunsCheck();
    void resultCardsInOrderWithBadges();
    void sortOrders();
    void expandAndJumpToErrorLine();
    void validCardHasNoErrorLines();
    void addressLineCopies();
    // Supplies the address and icon pairs that the next slot runs once per row.
    void addressIconFollowsAddress_data();
    void addressIconFollowsAddress();
    void checkAgainStartsCollapsed();
    void saveReportThroughConfirmation();
    void saveReportFromHeader();
    void saveFailureWithLongPathFitsTheWindow();
    void schemaChangeConfirmation();
    void schemaSetFromArchive();
    void schemaDownloadHandling();
    void openNewDocumentsKeepsResults();

private:
    // Page index of the left stack. In these tests 0 is the start screen, 1 the document list and
    // 2 the check results.
    int leftPage() const { return m_h.item(QStringLiteral("leftStack"))->property("currentIndex").toInt(); }
    // Page index of the schema stack. In these tests 0 is the schema choice, 1 the schema list and
    // 2 a single schema's text.
    int schemaPage() const { return m_h.item(QStringLiteral("schemasStack"))->property("currentIndex").toInt(); }
    // The title may carry HTML colour markup once results are shown; plainText reduces it to its
    // visible text.
    QString leftTitle() const { return m_h.object(QStringLiteral("leftSplitTitle"))->property("title").toString(); }
    // The button is looked up only below the left title bar, so a button of the same name
    // elsewhere in the window is never picked.
    QQuickItem *chooseDocumentsInTitle() const
    {
        return m_h.item(QStringLiteral("chooseDocumentsButton"), m_h.object(QStringLiteral("leftSplitTitle")));
    }
    QObject *popupOfType(const char *typeName) const;
    QList<QQuickItem *> cards() const;
    QStringList cardNames() const;
    QQuickItem *card(const QString &fileName) const;
    // Gives false both when no object has this name and when the popup exists but is closed.
    bool popupOpen(const QString &objectName) const
    {
        QObject *popup = m_h.object(objectName);
        return popup && popup->property("opened").toBool();
    }

    E2eHarness m_h;
    E2eDocuments m_docs;
    // Receives the saved reports, the blocking file and the schema archive, and is removed with
    // the test object.
    QTemporaryDir m_out;
    XmlComponent *m_xml = nullptr;
    QObject *m_results = nullptr;
    QObject *m_xmlFiles = nullptr;
    QObject *m_xsdFiles = nullptr;
    // Set by the progress watcher connected in initTestCase and read in
    // noCheckConfirmationRunsCheck; once true it stays true.
    bool m_progressOpenDuringCheck = false;
};

// Returns the first popup whose class name begins with the given type name. A QML type's class
// name carries a generated suffix, so a prefix match is needed rather than equality. Gives null
// when no such popup exists.
QObject *TstE2eCheck::popupOfType(const char *typeName) const
{
    // The empty prefix is used here to take the objects below the root object, whatever their
    // names.
    const QList<QObject *> all = m_h.objectsWithPrefix(m_h.rootObject(), QString());
    for (QObject *object : all) {
        if (object->inherits("QQuickPopup")
            && QByteArray(object->metaObject()->className()).startsWith(typeName))
            return object;
    }
    return nullptr;
}

// Collects the result cards the list view has created and that are visible, ordered from top to
// bottom. Gives an empty list when the list or its content item is not found.
QList<QQuickItem *> TstE2eCheck::cards() const
{
    auto *list = m_h.item(QStringLiteral("resultsList"));
    auto *content = list ? list->property("contentItem").value<QQuickItem *>() : nullptr;
    QList<QQuickItem *> found;
    if (!content)
        return found;
    // Hidden delegates are left out. The children come in creation order, not display order, which
    // is why they are sorted by their y position below.
    const auto children = content->childItems();
    for (QQuickItem *child : children) {
        if (child->objectName().startsWith(QLatin1String("resultCard_")) && child->isVisible())
            found << child;
    }
    std::sort(found.begin(), found.end(), [](QQuickItem *l, QQuickItem *r) { return l->y() < r->y(); });
    return found;
}

// File names of the shown cards in screen order; the order checks compare against this list.
QStringList TstE2eCheck::cardNames() const
{
    QStringList names;
    const QList<QQuickItem *> shown = cards();
    for (QQuickItem *c : shown)
        names << c->property("fileName").toString();
    return names;
}

// Gives null while the view has not created or shown that file's card, so callers wait with
// QTRY_VERIFY before using the result.
QQuickItem *TstE2eCheck::card(const QString &fileName) const
{
    const QList<QQuickItem *> shown = cards();
    for (QQuickItem *c : shown) {
        if (c->property("fileName").toString() == fileName)
            return c;
    }
    return nullptr;
}

// Fails the run if the harness gathered any pane warnings during the tests, and prints all of
// them, one per line, in the failure message.
void TstE2eCheck::cleanupTestCase()
{
    const QStringList warnings = E2eHarness::paneWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

// The documents and the harness must both be valid before anything else. The four context objects
// are then fetched once and used by every test.
void TstE2eCheck::initTestCase()
{
    QVERIFY(m_docs.isValid());
    QVERIFY(m_out.isValid());
    QVERIFY(m_h.start());
    // qobject_cast gives null if the context object is not an XmlComponent; the combined check two
    // lines below catches that.
    m_xml = qobject_cast<XmlComponent *>(m_h.context("xmlComponent"));
    m_results = m_h.context("validationErrorModel");
    m_xmlFiles = m_h.context("xmlFileChooserModel");
    m_xsdFiles = m_h.context("xsdDirFileChooserModel");
    QVERIFY(m_xml && m_results && m_xmlFiles && m_xsdFiles);
    QVERIFY(m_h.object(QStringLiteral("mainView")));

    // The documents name their schema; the set of the test stands in for the shipped one.
    QVERIFY(m_h.useSchemaDir(m_docs.schemaDir()));
    QCOMPARE(m_xml->property("schemaDir").toString(), m_docs.schemaDir());

    // A progress value strictly between 0 and 1 means a check is under way. At each such step the
    // progress box is looked up again by its text, and the flag records whether it has been seen
    // visible at least once.
    connect(m_xml, &XmlComponent::validationProgressChanged, this, [this](double value) {
        if (value > 0.0 && value < 1.0) {
            QObject *progress = m_h.popupWithText(kCheckMessage);
            m_progressOpenDuringCheck = m_progressOpenDuringCheck
                || (progress && progress->property("visible").toBool());
        }
    });
}

void TstE2eCheck::startScreen()
{
    // At start the left column is on page 0, and the schema part shows the default set's list on
    // page 1.
    QCOMPARE(leftPage(), 0);
    QCOMPARE(leftTitle(), kDocumentsTitle);
    QVERIFY(!m_h.item(QStringLiteral("textEditCol"))->isVisible());
    QCOMPARE(schemaPage(), 1);
    QCOMPARE(m_h.object(QStringLiteral("schemeSelectTitle"))->property("title").toString(),
             QStringLiteral("Схемы данных по умолчанию"));
    // The header offers neither the check nor the report before documents are chosen.
    QVERIFY(m_h.visibleItemsWithText(QStringLiteral("Проверить")).isEmpty());
    QVERIFY(m_h.visibleItemsWithText(QStringLiteral("Сохранить отчёт")).isEmpty());
    // The schema list shows the folder of the current set.
    QQuickItem *xsdList = m_h.item(QStringLiteral("xsdFileListPane"));
    QVERIFY(xsdList);
    // The document list pane has its own fileListAddress, so the lookup is limited to the schema
    // list pane.
    QCOMPARE(m_h.object(QStringLiteral("fileListAddress"), xsdList)->property("text").toString(),
             m_docs.schemaDir());
}

void TstE2eCheck::dropDocuments()
{
    // A drag of five local files onto the drop zone, as the window system delivers it.
    QList<QUrl> urls;
    // The names are dropped in this unsorted order so that the order of the handed URLs and the
    // later card orders can be told apart from sorting.
    for (const QString &name : {QStringLiteral("b.xml"), QStringLiteral("a.xml"), QStringLiteral("0.xml"),
                                QStringLiteral("Z.xml"), QStringLiteral("c.xml")})
        urls << QUrl::fromLocalFile(m_docs.path(name));
    // The drag events hold only a pointer to this data, so it must outlive all three events; it is
    // deleted right after the drop.
    auto *mime = new QMimeData;
    mime->setUrls(urls);
    QQuickItem *zone = m_h.item(QStringLiteral("dropArea"));
    QVERIFY(zone);
    QQuickItem *tint = m_h.item(QStringLiteral("dropZoneTint"));
    // Centre of the drop zone in scene coordinates. The events go to the window, as the window
    // system would deliver them, and not straight to the zone.
    const QPoint pos = zone->mapToScene(QPointF(zone->width() / 2, zone->height() / 2)).toPoint();

    // The old-style SIGNAL macro is used because the QML signal is reached only by its signature.
    QSignalSpy dropped(m_h.object(QStringLiteral("documentSelectPane")), SIGNAL(dropEvent(QVariant)));

    // Plain text is no file: the zone neither lights up nor takes it.
    {
        QMimeData text;
        text.setText(m_docs.path(QStringLiteral("b.xml")));
        QDragEnterEvent textEnter(pos, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_h.window(), &textEnter);
        QDragMoveEvent textMove(pos, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_h.window(), &textMove);
        // An opacity of 0.04 is the zone's resting tint; 0.08 below shows that it accepts the
        // hovered files.
        QCOMPARE(tint->opacity(), 0.04);
        QDropEvent textDrop(pos, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_h.window(), &textDrop);
        // Plain text must neither emit the drop signal nor leave the start page.
        QCOMPARE(dropped.count(), 0);
        QCOMPARE(leftPage(), 0);
    }

    QDragEnterEvent enter(pos, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_h.window(), &enter);
    QDragMoveEvent move(pos, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_h.window(), &move);
    QCOMPARE(tint->opacity(), 0.08);
    QDropEvent drop(pos, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_h.window(), &drop);
    delete mime;

    QCOMPARE(dropped.count(), 1);
    // QML may pass the URL list as a QJSValue; it is turned into a QVariant first so that
    // toStringList works.
    QVariant urlsArgument = dropped.at(0).at(0);
    if (urlsArgument.userType() == qMetaTypeId<QJSValue>())
        urlsArgument = urlsArgument.value<QJSValue>().toVariant();
    const QStringList handed = urlsArgument.toStringList();
    QCOMPARE(handed.size(), 5);
    QCOMPARE(handed.first(), QUrl::fromLocalFile(m_docs.path(QStringLiteral("b.xml"))).toString());
    QVERIFY(handed.first().startsWith(QLatin1String("file:///")));
    QCOMPARE(tint->opacity(), 0.04);

    // The list page shows the file count in the title and offers the check. The report button and
    // the sort control stay hidden until results exist.
    QTRY_COMPARE(leftPage(), 1);
    QCOMPARE(m_xmlFiles->property("fileCount").toInt(), 5);
    QCOMPARE(leftTitle(), kDocumentsTitle + QStringLiteral(" (5)"));
    QVERIFY(m_h.visibleItemWithText(QStringLiteral("Проверить")));
    QVERIFY(m_h.visibleItemsWithText(QStringLiteral("Сохранить отчёт")).isEmpty());
    QVERIFY(chooseDocumentsInTitle()->isVisible());
    QVERIFY(!m_h.item(QStringLiteral("errorSortControl"))->isVisible());
}

void TstE2eCheck::showDocumentFromList()
{
    QQuickItem *list = m_h.item(QStringLiteral("xmlFileListPane"));
    // Finds the list row for a path by its filePath property. It gives null until the view has
    // created that row, hence the wait that follows.
    auto rowOf = [this, list](const QString &path) -> QQuickItem * {
        const QList<QObject *> rows = m_h.objectsWithPrefix(list, QStringLiteral("fileRow_"));
        for (QObject *candidate : rows) {
            if (candidate->property("filePath").toString() == path)
                return qobject_cast<QQuickItem *>(candidate);
        }
        return nullptr;
    };
    QTRY_VERIFY(rowOf(m_docs.path(QStringLiteral("b.xml"))));
    QQuickItem *row = rowOf(m_docs.path(QStringLiteral("b.xml")));
    // The document list's address line shows the folder the documents came from.
    QCOMPARE(m_h.object(QStringLiteral("fileListAddress"), list)->property("text").toString(),
             m_docs.documentDir());
    QVERIFY(m_h.click(row));
    // The component reports the file name with native separators, so the expected path is
    // converted the same way.
    QTRY_COMPARE(m_xml->fileName(), QDir::toNativeSeparators(m_docs.path(QStringLiteral("b.xml"))));
    QVERIFY(row->property("isCurrent").toBool());

    QQuickItem *textEditCol = m_h.item(QStringLiteral("textEditCol"));
    QQuickItem *rightSplit = m_h.item(QStringLiteral("rightSplit"));
    QTRY_VERIFY(textEditCol->isVisible());
    QCOMPARE(m_h.object(QStringLiteral("textEditTitleBar"))->property("title").toString(), m_xml->fileBaseName());
    QVERIFY(!m_xml->fileBaseName().isEmpty());
    // Showing a document gives the text column three quarters of the right split's height.
    QTRY_COMPARE(textEditCol->height(), rightSplit->height() * 0.75);
    QVERIFY(m_xml->mainTextEdit());
    // The text view holds the document once this line of b.xml is present.
    QTRY_VERIFY(m_xml->mainTextEdit()->textDocument()->toPlainText().contains(QStringLiteral("<step>два</step>")));

    // A file name that looks like markup is shown as written, not as bold text.
    {
        QTemporaryDir oddDir;
        // The name contains tags and an entity, so a title that treated it as rich text would show
        // bold text or "&" instead of these characters.
        const QString oddPath = oddDir.filePath(QStringLiteral("<b>жирный &amp; <i>.xml"));
        QFile odd(oddPath);
        QVERIFY(odd.open(QIODevice::WriteOnly));
        odd.write("<dmodule/>\n");
        odd.close();
        // The document is set directly on the component, bypassing the list, and b.xml is set back
        // afterwards so the later tests see it.
        m_xml->setXml(oddPath);
        QQuickItem *title = m_h.item(QStringLiteral("paneTitle"), m_h.object(QStringLiteral("textEditTitleBar")));
        QVERIFY(m_xml->fileBaseName().contains(QStringLiteral("<b>")));
        QTRY_COMPARE(title->property("text").toString(), m_xml->fileBaseName());
        m_xml->setXml(m_docs.path(QStringLiteral("b.xml")));
        QTRY_COMPARE(m_xml->fileName(), QDir::toNativeSeparators(m_docs.path(QStringLiteral("b.xml"))));
    }

    // The double arrow gives the schema part three quarters and back.
    QQuickItem *switchButton = m_h.item(QStringLiteral("switchProportionButton"));
    // Rotation 0 belongs to the document-heavy split and 180 to the schema-heavy one, so the
    // arrow's rotation tells which proportion is active.
    QCOMPARE(switchButton->rotation(), 0.0);
    QVERIFY(m_h.click(switchButton));
    QTRY_COMPARE(textEditCol->height(), rightSplit->height() * 0.25);
    QCOMPARE(switchButton->rotation(), 180.0);
    QVERIFY(m_h.click(switchButton));
    QTRY_COMPARE(textEditCol->height(), rightSplit->height() * 0.75);
}

void TstE2eCheck::noCheckConfirmationRunsCheck()
{
    // With documents listed but not checked, choosing new documents first asks whether to check
    // them.
    QVERIFY(m_h.click(chooseDocumentsInTitle()));
    QTRY_VERIFY(popupOpen(QStringLiteral("noCheckConfirmation")));
    QCOMPARE(m_h.object(QStringLiteral("noCheckConfirmation"))->property("text").toString(),
             QStringLiteral("Вы не проверили файлы на наличие ошибок.\nВсё равно открыть новые документы?"));

    QSignalSpy complete(m_xml, &XmlComponent::validationComplete);
    // The "check" answer runs the check in place of the file dialog, so the file dialog is never
    // called.
    QVERIFY(m_h.click(m_h.item(QStringLiteral("noCheckConfirmationCheck"))));
    QTRY_VERIFY(!popupOpen(QStringLiteral("noCheckConfirmation")));
    // A check of five documents is allowed up to 60 s.
    QTRY_VERIFY_WITH_TIMEOUT(m_xml->hasResults(), 60000);
    QCOMPARE(m_h.dialogs.openFilesCalls, 0);
    QCOMPARE(complete.count(), 1);
    // The completion signal's first argument lists the checked documents, all five of them.
    QCOMPARE(complete.at(0).at(0).toStringList().size(), 5);

    // The progress box followed the check and closed on completion.
    QVERIFY(m_progressOpenDuringCheck);
    QObject *progress = m_h.popupWithText(kCheckMessage);
    QVERIFY(progress);
    QTRY_VERIFY(!progress->property("opened").toBool());

    QTRY_COMPARE(leftPage(), 2);
    // Two of the five documents fail, and the title shows this as a red count over the total, with
    // grey brackets.
    QCOMPARE(m_results->property("invalidFileCount").toInt(), 2);
    QCOMPARE(m_results->property("rowCount").toInt(), 5);
    QCOMPARE(leftTitle(), kDocumentsTitle
             + QStringLiteral(" <font color=\"#9e9e9e\">(</font><font color=\"#ef5350\">2</font>"
                              "<font color=\"#9e9e9e\">/5)</font>"));
    QCOMPARE(plainText(leftTitle()), kDocumentsTitle + QStringLiteral(" (2/5)"));
    QVERIFY(m_h.visibleItemWithText(QStringLiteral("Сохранить отчёт")));
    QVERIFY(m_h.item(QStringLiteral("errorSortControl"))->isVisible());
    // The results address line shows the same display path as the document chooser model.
    QCOMPARE(m_h.object(QStringLiteral("resultsAddress"))->property("text").toString(),
             m_xmlFiles->property("displayPath").toString());
}

void TstE2eCheck::resultCardsInOrderWithBadges()
{
    // The expected orders show the default: invalid cards first, then each group by name. The drop
    // order b, a is not kept.
    QTRY_COMPARE(cardNames(), QStringList({QStringLiteral("a.xml"), QStringLiteral("b.xml"), QStringLiteral("0.xml"),
                                           QStringLiteral("Z.xml"), QStringLiteral("c.xml")}));

    QQuickItem *a = card(QStringLiteral("a.xml"));
    // With its hundred or more errors, a.xml's badge reads "!" rather than a number, while b.xml's
    // two errors show as "2".
    QVERIFY(a->property("errorCount").toInt() >= 100);
    QVERIFY(m_h.item(QStringLiteral("errorBadge"), a)->isVisible());
    QCOMPARE(m_h.object(QStringLiteral("errorBadgeText"), a)->property("text").toString(), QStringLiteral("!"));
    QVERIFY(m_h.object(QStringLiteral("statusIcon"), a)->property("source").toString().endsWith(
        QLatin1String("icons/validation_err.svg")));

    QQuickItem *b = card(QStringLiteral("b.xml"));
    QCOMPARE(b->property("errorCount").toInt(), 2);
    QCOMPARE(m_h.object(QStringLiteral("errorBadgeText"), b)->property("text").toString(), QStringLiteral("2"));

    QQuickItem *valid = card(QStringLiteral("0.xml"));
    // A valid card has no badge and shows the OK icon.
    QVERIFY(!m_h.item(QStringLiteral("errorBadge"), valid)->isVisible());
    QVERIFY(m_h.object(QStringLiteral("statusIcon"), valid)->property("source").toString().endsWith(
        QLatin1String("icons/validation_ok.svg")));
    // Nothing is expanded or selected yet.
    for (QQuickItem *c : cards()) {
        QVERIFY(!c->property("expanded").toBool());
        QVERIFY(!c->property("selected").toBool());
    }
}

void TstE2eCheck::sortOrders()
{
    QQuickItem *sortButton = m_h.item(QStringLiteral("errorSortControl"));
    QObject *popup = m_h.object(QStringLiteral("sortPopup"));
    QVERIFY(sortButton && popup);
    QSignalSpy alphabetical(sortButton, SIGNAL(sortAlphabetically()));
    QSignalSpy invalidFirst(sortButton, SIGNAL(sortInvalidFirst()));

    QVERIFY(m_h.click(sortButton));
    QTRY_VERIFY(popup->property("opened").toBool());
    // The sort button is disabled while its popup is open, and is enabled again once the popup
    // closes.
    QVERIFY(!sortButton->isEnabled());

    QVERIFY(m_h.click(m_h.item(QStringLiteral("sortEntry_a-z"))));
    QCOMPARE(alphabetical.count(), 1);
    // The a-z order follows code points: digits, then capitals, then lowercase letters.
    QTRY_COMPARE(cardNames(), QStringList({QStringLiteral("0.xml"), QStringLiteral("Z.xml"), QStringLiteral("a.xml"),
                                           QStringLiteral("b.xml"), QStringLiteral("c.xml")}));
    // A choice leaves the popup open, with entry index 1 marked as current.
    QVERIFY(popup->property("opened").toBool());
    QCOMPARE(m_h.object(QStringLiteral("sortEntries"))->property("currentIndex").toInt(), 1);

    // The chosen entry again changes nothing.
    QVERIFY(m_h.click(m_h.item(QStringLiteral("sortEntry_a-z"))));
    QCOMPARE(alphabetical.count(), 1);
    QCOMPARE(invalidFirst.count(), 0);

    QTest::keyClick(m_h.window(), Qt::Key_Escape);
    QTRY_VERIFY(!popup->property("opened").toBool());
    QTRY_VERIFY(sortButton->isEnabled());

    QVERIFY(m_h.click(sortButton));
    QTRY_VERIFY(popup->property("opened").toBool());
    // The invalid-first entry brings back the default order of the first check.
    QVERIFY(m_h.click(m_h.item(QStringLiteral("sortEntry_inv_first"))));
    QCOMPARE(invalidFirst.count(), 1);
    QTRY_COMPARE(cardNames(), QStringList({QStringLiteral("a.xml"), QStringLiteral("b.xml"), QStringLiteral("0.xml"),
                                           QStringLiteral("Z.xml"), QStringLiteral("c.xml")}));
    QTest::keyClick(m_h.window(), Qt::Key_Escape);
    QTRY_VERIFY(!popup->property("opened").toBool());
}

void TstE2eCheck::expandAndJumpToErrorLine()
{
    const QString bPath = QDir::toNativeSeparators(m_docs.path(QStringLiteral("b.xml")));
    QQuickItem *b = card(QStringLiteral("b.xml"));
    QVERIFY(b);

    // A double click selects the card (its document is shown) and expands it.
    QVERIFY(m_h.doubleClick(m_h.item(QStringLiteral("cardName"), b)));
    QTRY_VERIFY(b->property("expanded").toBool());
    QVERIFY(b->property("selected").toBool());
    QTRY_COMPARE(m_xml->fileName(), bPath);
    QQuickItem *bLines = m_h.item(QStringLiteral("lineList"), b);
    QTRY_VERIFY(bLines->height() > 0);
    // The expanded card lists one line per error, two for b.xml.
    QTRY_COMPARE(bLines->property("count").toInt(), 2);

    QQuickItem *firstError = m_h.item(QStringLiteral("errorLine_0"), bLines);
    QVERIFY(firstError);
    QCOMPARE(firstError->property("lineNumber").toInt(), 5);
    QCOMPARE(m_h.object(QStringLiteral("linePrefix"), firstError)->property("text").toString(),
             QStringLiteral("Строка 5: "));
    QVERIFY(!firstError->property("errText").toString().isEmpty());

    QVERIFY(m_h.click(firstError));
    QQuickItem *textEdit = m_h.item(QStringLiteral("xmlTextEdit"));
    // The document view takes the clicked error's line as its errorLine.
    QTRY_COMPARE(textEdit->property("errorLine").toInt(), 5);
    QCOMPARE(bLines->property("currentIndex").toInt(), 0);

    // The document view stands at the start of line 5 ...
    QQuickItem *textArea = nullptr;
    // The text area inside the document view has no name, so it is found by type; if there were
    // several, the last one found would be used.
    QList<QObject *> all = m_h.objectsWithPrefix(textEdit, QString());
    for (QObject *object : all) {
        if (object->inherits("QQuickTextEdit"))
            textArea = qobject_cast<QQuickItem *>(object);
    }
    QVERIFY(textArea);
    QCOMPARE(textArea->property("cursorPosition").toInt(), lineStart(E2eDocuments::bDocument(), 5));
    // ... the gutter marks that line ...
    QObject *gutter = nullptr;
    for (QObject *object : all) {
        if (object->inherits("LineNumbers"))
            gutter = object;
    }
    QVERIFY(gutter);
    QCOMPARE(gutter->property("errorLine").toInt(), 5);
    // ... and the document shades the line just above the reported one.
    QTextDocument *document = m_xml->mainTextEdit()->textDocument();
    // A block counts as shaded when any of its fragments has a background brush.
    auto shaded = [document](int blockNumber) {
        const QTextBlock block = document->findBlockByNumber(blockNumber);
        bool any = false;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            any = any || it.fragment().charFormat().background().style() != Qt::NoBrush;
        return any;
    };
    QVERIFY(document->findBlockByNumber(4).text().contains(QStringLiteral("два")));
    QVERIFY(shaded(3));
    QVERIFY(!shaded(4));

    // The schema part shows the document's schema with its path above it.
    QTRY_COMPARE(schemaPage(), 2);
    const QString schemaShown = m_h.object(QStringLiteral("schemaTextView"))->property("address").toString();
    // Canonical paths are compared so that separators or links in the shown address do not make
    // the comparison fail.
    QCOMPARE(QFileInfo(schemaShown).canonicalFilePath(),
             QFileInfo(m_docs.schemaDir() + QStringLiteral("/e2e.xsd")).canonicalFilePath());
    QCOMPARE(m_h.object(QStringLiteral("schemaAddress"))->property("text").toString(), schemaShown);
    QObject *schemaModel = m_h.object(QStringLiteral("schemaTextEdit"))->property("model").value<QObject *>();
    QVERIFY(schemaModel);
    // More than five rows in the schema view's model shows that the schema text has been loaded.
    QTRY_VERIFY(schemaModel->property("rowCount").toInt() > 5);

    // An error line of another card takes the highlight and shows that document.
    QQuickItem *a = card(QStringLiteral("a.xml"));
    // The expand button also selects the card and takes the selection away from b.xml.
    QVERIFY(m_h.click(m_h.item(QStringLiteral("expandButton"), a)));
    QTRY_VERIFY(a->property("expanded").toBool());
    QVERIFY(a->property("selected").toBool());
    QVERIFY(!b->property("selected").toBool());
    QQuickItem *aLines = m_h.item(QStringLiteral("lineList"), a);
    QTRY_VERIFY(aLines->height() > 0);
    QQuickItem *aError = m_h.item(QStringLiteral("errorLine_0"), aLines);
    QVERIFY(aError);
    QVERIFY(m_h.click(aError));
    QTRY_COMPARE(m_xml->fileName(), QDir::toNativeSeparators(m_docs.path(QStringLiteral("a.xml"))));
    QCOMPARE(textEdit->property("errorLine").toInt(), aError->property("lineNumber").toInt());
    QCOMPARE(aLines->property("currentIndex").toInt(), 0);
    // b.xml's line list loses its current line, shown as -1, when another card's error is chosen.
    QCOMPARE(bLines->property("currentIndex").toInt(), -1);

    // Collapsing leaves the card selected.
    QVERIFY(m_h.click(m_h.item(QStringLiteral("expandButton"), a)));
    QTRY_VERIFY(!a->property("expanded").toBool());
    QVERIFY(a->property("selected").toBool());
}

void TstE2eCheck::validCardHasNoErrorLines()
{
    QTRY_VERIFY(card(QStringLiteral("Z.xml")));
    QQuickItem *valid = card(QStringLiteral("Z.xml"));
    QVERIFY(m_h.click(m_h.item(QStringLiteral("expandButton"), valid)));
    QTRY_VERIFY(valid->property("expanded").toBool());
    QQuickItem *lines = m_h.item(QStringLiteral("lineList"), valid);
    // A valid card expands to a single line: the success message with an empty line prefix.
    QTRY_COMPARE(lines->property("count").toInt(), 1);
    QQuickItem *success = m_h.item(QStringLiteral("errorLine_0"), lines);
    QVERIFY(success);
    QCOMPARE(success->property("errText").toString(),
             QStringLiteral("Модуль данных соответствует требованиям ГОСТ Р 2.621-2024"));
    QCOMPARE(m_h.object(QStringLiteral("linePrefix"), success)->property("text").toString(), QString());

    // Another card is picked by a click on it ...
    QQuickItem *other = card(QStringLiteral("c.xml"));
    QVERIFY(m_h.click(m_h.item(QStringLiteral("cardName"), other)));
    QTRY_VERIFY(other->property("selected").toBool());
    QVERIFY(!valid->property("selected").toBool());
    QTRY_COMPARE(m_xml->fileName(), QDir::toNativeSeparators(m_docs.path(QStringLiteral("c.xml"))));
    QVERIFY(!other->property("expanded").toBool());

    // ... and a click on the success line reaches its card: the line takes no pointer input.
    QVERIFY(m_h.click(success));
    QTRY_VERIFY(valid->property("selected").toBool());
    QVERIFY(!other->property("selected").toBool());
    // The success line never becomes current, and the document view's errorLine resets to -1.
    QCOMPARE(lines->property("currentIndex").toInt(), -1);
    QTRY_COMPARE(m_xml->fileName(), QDir::toNativeSeparators(m_docs.path(QStringLiteral("Z.xml"))));
    QTRY_COMPARE(m_h.item(QStringLiteral("xmlTextEdit"))->property("errorLine").toInt(), -1);
}

void TstE2eCheck::addressLineCopies()
{
    QQuickItem *address = m_h.item(QStringLiteral("resultsAddress"));
    QVERIFY(address);
    QObject *toolTip = m_h.object(QStringLiteral("copiedToolTip"), address);
    QVERIFY(toolTip);
    // The clipboard is cleared first, so the comparison below can only pass through the click.
    QApplication::clipboard()->clear();
    QVERIFY(m_h.click(m_h.item(QStringLiteral("addressMouseArea"), address)));
    // Clicking the results address copies the documents' folder.
    QCOMPARE(QApplication::clipboard()->text(), m_docs.documentDir());
    QTRY_VERIFY(toolTip->property("visible").toBool());
    QCOMPARE(toolTip->property("text").toString(), QStringLiteral("Адрес скопирован"));
    // It hides itself after 1.2 s.
    QTRY_VERIFY_WITH_TIMEOUT(!toolTip->property("visible").toBool(), 3000);
}

void TstE2eCheck::addressIconFollowsAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("icon");
    // Both http and https addresses get the globe icon; local paths get the folder icon.
    QTest::newRow("secure web") << QStringLiteral("https://www.rst.gov.ru/sites/default/files/downloads/GOST_R_2.621_XSD")
                                << QStringLiteral("icons/globe.svg");
    QTest::newRow("web") << QStringLiteral("http://example.org/e2e.xsd") << QStringLiteral("icons/globe.svg");
    QTest::newRow("windows path") << QStringLiteral("C:\\Схемы\\e2e.xsd") << QStringLiteral("icons/folder-dark.svg");
    QTest::newRow("unix path") << QStringLiteral("/home/user/схемы") << QStringLiteral("icons/folder-dark.svg");
    // An empty address is treated like a local path.
    QTest::newRow("empty") << QString() << QStringLiteral("icons/folder-dark.svg");
}

void TstE2eCheck::addressIconFollowsAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, icon);
    QObject *view = m_h.object(QStringLiteral("schemaTextView"));
    // The schema view's real address is kept and set back at the end, so the next rows and tests
    // see it.
    const QString shown = view->property("address").toString();
    view->setProperty("address", address);
    QQuickItem *line = m_h.item(QStringLiteral("schemaAddress"));
    QCOMPARE(line->property("text").toString(), address);
    QVERIFY(m_h.object(QStringLiteral("addressIcon"), line)->property("source").toString().endsWith(icon));
    view->setProperty("address", shown);
}

void TstE2eCheck::checkAgainStartsCollapsed()
{
    // Expanded cards of the previous check do not survive the model's reset.
    QTRY_VERIFY(card(QStringLiteral("b.xml")));
    // b.xml's card was left expanded by expandAndJumpToErrorLine.
    QVERIFY(card(QStringLiteral("b.xml"))->property("expanded").toBool());
    QVERIFY(m_h.click(m_h.visibleItemWithText(QStringLiteral("Проверить"))));
    QTRY_VERIFY_WITH_TIMEOUT(m_xml->hasResults(), 60000);
    QTRY_COMPARE(cardNames(), QStringList({QStringLiteral("a.xml"), QStringLiteral("b.xml"), QStringLiteral("0.xml"),
                                           QStringLiteral("Z.xml"), QStringLiteral("c.xml")}));
    // After a new check the cards are recreated collapsed and unselected, in the default order
    // again.
    for (QQuickItem *c : cards()) {
        QVERIFY(!c->property("expanded").toBool());
        QVERIFY(!c->property("selected").toBool());
    }
    QCOMPARE(plainText(leftTitle()), kDocumentsTitle + QStringLiteral(" (2/5)"));
}

void TstE2eCheck::saveReportThroughConfirmation()
{
    QVERIFY(!m_xml->reportSaved());
    // Earlier tests may already have used the file dialog, so counts are taken relative to this
    // baseline.
    const int openCalls = m_h.dialogs.openFilesCalls;

    // "Сохранить" with a cancelled save dialog opens no file dialog.
    m_h.dialogs.saveFileAnswer.clear();
    // With results that are not saved, choosing documents asks about the report instead of about
    // the check.
    QVERIFY(m_h.click(chooseDocumentsInTitle()));
    // Only the save question may appear here, never the no-check question.
    QTRY_VERIFY(popupOpen(QStringLiteral("noSaveConfirmation")));
    QVERIFY(!popupOpen(QStringLiteral("noCheckConfirmation")));
    QVERIFY(m_h.click(m_h.item(QStringLiteral("noSaveConfirmationSave"))));
    QTRY_VERIFY(!popupOpen(QStringLiteral("noSaveConfirmation")));
    QCOMPARE(m_h.dialogs.saveFileCalls, 1);
    QCOMPARE(m_h.dialogs.openFilesCalls, openCalls);
    QVERIFY(!m_xml->reportSaved());

    // A real save: the workbook is written, then the file dialog opens (cancelled here).
    const QString reportBase = m_out.filePath(QStringLiteral("report"));
    // A name without a suffix; the workbook then appears as report.xlsx, as read below.
    m_h.dialogs.saveFileAnswer = reportBase;
    m_h.dialogs.openFilesAnswer.clear();
    QVERIFY(m_h.click(chooseDocumentsInTitle()));
    QTRY_VERIFY(popupOpen(QStringLiteral("noSaveConfirmation")));
    QVERIFY(m_h.click(m_h.item(QStringLiteral("noSaveConfirmationSave"))));
    // The file dialog opens only after the save, so its call count is waited for.
    QTRY_COMPARE(m_h.dialogs.openFilesCalls, openCalls + 1);
    QCOMPARE(m_h.dialogs.saveFileCalls, 2);
    QVERIFY(m_xml->reportSaved());
    // The cancelled open keeps the results page and the results.
    QCOMPARE(leftPage(), 2);
    QVERIFY(m_xml->hasResults());

    const QString workbook = readWorkbookXml(reportBase + QStringLiteral(".xlsx"));
    QVERIFY2(workbook.contains(QStringLiteral("ОТЧЁТ")), qPrintable(reportBase));
    for (const QString &name : {QStringLiteral("a.xml"), QStringLiteral("b.xml"), QStringLiteral("0.xml"),
                                QStringLiteral("Z.xml"), QStringLiteral("c.xml")})
        QVERIFY2(workbook.contains(name), qPrintable(name));
    QVERIFY(workbook.contains(QStringLiteral("Не соответствует")));
    QVERIFY(workbook.contains(QStringLiteral("Соответствует")));
    // Either of two error texts from the checked documents counts as proof that the error details
    // were written.
    QVERIFY(workbook.contains(QStringLiteral("два")) || workbook.contains(QStringLiteral("four")));

    // Saved: the next "Выбрать документы" goes straight to the file dialog.
    QVERIFY(m_h.click(chooseDocumentsInTitle()));
    QTRY_COMPARE(m_h.dialogs.openFilesCalls, openCalls + 2);
    QVERIFY(!popupOpen(QStringLiteral("noSaveConfirmation")));
    QVERIFY(!popupOpen(QStringLiteral("noCheckConfirmation")));
}

void TstE2eCheck::saveReportFromHeader()
{
    // The header button saves directly, with no confirmation in between.
    QQuickItem *save = m_h.visibleItemWithText(QStringLiteral("Сохранить отчёт"));
    QVERIFY(save);
    // A .xls suffix is accepted, and that file is written.
    const QString reportPath = m_out.filePath(QStringLiteral("header.xls"));
    m_h.dialogs.saveFileAnswer = reportPath;
    QVERIFY(m_h.click(save));
    QTRY_VERIFY(QFileInfo::exists(reportPath));
    QVERIFY(readWorkbookXml(reportPath).contains(QStringLiteral("ОТЧЁТ")));

    // A refused suffix reaches the message box.
    QObject *messageBox = popupOfType("SingleActionPopup");
    QVERIFY(messageBox);
    m_h.dialogs.saveFileAnswer = m_out.filePath(QStringLiteral("report.txt"));
    QVERIFY(m_h.click(save));
    QTRY_VERIFY(messageBox->property("opened").toBool());
    QCOMPARE(messageBox->property("text").toString(), QStringLiteral("Ошибка. Формат .txt не поддерживается"));
    // The refused suffix writes no file.
    QVERIFY(!QFileInfo::exists(m_out.filePath(QStringLiteral("report.txt"))));
    QVERIFY(m_h.click(m_h.visibleItemWithText(QStringLiteral("OK"))));
    QTRY_VERIFY(!messageBox->property("opened").toBool());
}

// A report saved into a folder that cannot be written, under a long path: the
// message names the whole path and is wider than the window, so its box wraps
// it and keeps itself and its buttons inside the window.
void TstE2eCheck::saveFailureWithLongPathFitsTheWindow()
{
    QVERIFY(m_xml->hasResults());
    // A regular file where the path needs a folder: no folder can be made below it,
    // whoever runs the test.
    const QString blocker = m_out.filePath(QStringLiteral("Отчёты"));
    // Creates an empty file.
    QFile blockerFile(blocker);
    QVERIFY(blockerFile.open(QIODevice::WriteOnly));
    blockerFile.close();
    // Longer after its last space than the window is wide: the path itself must break.
    const QString reportPath = blocker + QStringLiteral("/Проверка_документации_изделия_КХ-А/"
                                                        "Изделие_КХ-А_редакция_2024_года_для_заказчика/"
                                                        "Результаты_проверки_на_соответствие_ГОСТ/отчёт.xlsx");

    QObject *messageBox = popupOfType("SingleActionPopup");
    QVERIFY(messageBox);
    QQuickItem *save = m_h.visibleItemWithText(QStringLiteral("Сохранить отчёт"));
    QVERIFY(save);
    m_h.dialogs.saveFileAnswer = reportPath;
    QVERIFY(m_h.click(save));
    QTRY_VERIFY(messageBox->property("opened").toBool());
    QCOMPARE(messageBox->property("text").toString(),
             QStringLiteral("Не удалось сохранить отчёт в файл %1. Проверьте, что папка доступна для "
                            "записи и на диске достаточно места.").arg(reportPath));
    // The tests that follow start without the box, whatever this one finds.
    const auto closeBox = qScopeGuard([messageBox] { QMetaObject::invokeMethod(messageBox, "close"); });

    QQuickItem *message = m_h.item(QStringLiteral("dialogMessage"), messageBox);
    QVERIFY(message);
    // Waiting until the height matches the implicit height makes sure the layout is finished and
    // nothing is clipped.
    QTRY_COMPARE(message->height(), message->implicitHeight());
    // The unwrapped message is wider than the window, so passing the checks below depends on it
    // being wrapped.
    QVERIFY(message->implicitWidth() > m_h.window()->width());

    // Maps an item's own rectangle into scene coordinates, so the box and its parts can be
    // compared with the window.
    auto sceneRect = [](QQuickItem *item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    // The window's rectangle in scene coordinates, starting at the origin.
    const QRectF window(QPointF(0, 0), QSizeF(m_h.window()->size()));
    // The popup's content item stands for the visible box.
    const QRectF box = sceneRect(messageBox->property("contentItem").value<QQuickItem *>());
    // Formats a rectangle for the failure messages as "x,y widthxheight".
    const auto describe = [](const QRectF &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QVERIFY2(window.contains(box), qPrintable(describe(box)));
    // Wrapped, not cut: every line of the message fits the box.
    QVERIFY(message->property("lineCount").toInt() > 1);
    QVERIFY(box.contains(sceneRect(message)));
    // A content width that fits within the item's width shows that no line runs past the box.
    QVERIFY(message->property("contentWidth").toReal() <= message->width());
    QQuickItem *close = m_h.item(QStringLiteral("dialogCloseButton"), messageBox);
    QQuickItem *ok = m_h.visibleItemWithText(QStringLiteral("OK"));
    QVERIFY(close && ok);
    QVERIFY2(box.contains(sceneRect(close)), qPrintable(describe(sceneRect(close))));
    QVERIFY2(box.contains(sceneRect(ok)), qPrintable(describe(sceneRect(ok))));

    // The corner button, now reachable, closes the box.
    QVERIFY(m_h.click(close));
    QTRY_VERIFY(!messageBox->property("opened").toBool());
    // No report file exists at the failed path.
    QVERIFY(!QFileInfo::exists(reportPath));
}

void TstE2eCheck::schemaChangeConfirmation()
{
    QVERIFY(m_xml->hasResults());
    // The document part is large: "Выбрать схемы" gives the schema choice the room.
    QQuickItem *textEditCol = m_h.item(QStringLiteral("textEditCol"));
    QQuickItem *rightSplit = m_h.item(QStringLiteral("rightSplit"));
    // The document column is still at three quarters from showDocumentFromList.
    QVERIFY(textEditCol->isVisible());
    QCOMPARE(textEditCol->height(), rightSplit->height() * 0.75);
    // Opening the schema choice moves the schema stack to page 0, shrinks the document column to a
    // quarter and hides the button itself.
    QVERIFY(m_h.click(m_h.item(QStringLiteral("chooseSchemasButton"))));
    QTRY_COMPARE(schemaPage(), 0);
    QTRY_COMPARE(textEditCol->height(), rightSplit->height() * 0.25);
    QVERIFY(!m_h.item(QStringLiteral("chooseSchemasButton"))->isVisible());
    QCOMPARE(m_h.object(QStringLiteral("schemaSelectAddress"))->property("text").toString(), m_docs.schemaDir());

    // "Отмена" keeps results and schema set.
    QVERIFY(m_h.click(m_h.item(QStringLiteral("defaultSchemasButton"))));
    QTRY_VERIFY(popupOpen(QStringLiteral("newSchemasConfirmation")));
    QCOMPARE(m_h.object(QStringLiteral("newSchemasConfirmation"))->property("text").toString(),
             QStringLiteral("Если вы измените комплект схем,\nнужно будет начать проверку заново"));
    QVERIFY(m_h.click(m_h.item(QStringLiteral("newSchemasConfirmationCancel"))));
    QTRY_VERIFY(!popupOpen(QStringLiteral("newSchemasConfirmation")));
    QVERIFY(m_xml->hasResults());
    QCOMPARE(leftPage(), 2);
    QCOMPARE(m_xsdFiles->property("currentDirectory").toString(), m_docs.schemaDir());
    QCOMPARE(schemaPage(), 0);

    // "Изменить" clears the results, then the default set is chosen.
    QSignalSpy refused(m_xsdFiles, SIGNAL(error(QString)));
    QVERIFY(m_h.click(m_h.item(QStringLiteral("defaultSchemasButton"))));
    QTRY_VERIFY(popupOpen(QStringLiteral("newSchemasConfirmation")));
    QVERIFY(m_h.click(m_h.item(QStringLiteral("newSchemasConfirmationChange"))));
    QTRY_VERIFY(!popupOpen(QStringLiteral("newSchemasConfirmation")));
    QVERIFY(!m_xml->hasResults());
    QTRY_COMPARE(leftPage(), 1);
    QTRY_VERIFY(m_h.visibleItemsWithText(QStringLiteral("Сохранить отчёт")).isEmpty());

    // Which branch runs depends on whether the shipped schema folder holds any .xsd files.
    const QString shipped = defaultSchemaDir();
    const bool shippedHasSchemas = !QDir(shipped).entryList({QStringLiteral("*.xsd")}, QDir::Files).isEmpty();
    if (shippedHasSchemas) {
        QTRY_COMPARE(schemaPage(), 1);
        // A successful change lists the shipped set and shows the loaded-schemas notice.
        QVERIFY(popupOpen(QStringLiteral("schemasLoadedSnackbar")));
        QCOMPARE(m_xsdFiles->property("currentDirectory").toString(), shipped);
        QCOMPARE(m_xml->property("schemaDir").toString(), shipped);
    } else {
        // The shipped folder is missing or holds no schema: the model's refusal is
        // shown, nothing else changes.
        QObject *messageBox = popupOfType("SingleActionPopup");
        QTRY_VERIFY(messageBox->property("opened").toBool());
        QCOMPARE(refused.count(), 1);
        // The box shows exactly the text of the model's error signal.
        QCOMPARE(messageBox->property("text").toString(), refused.at(0).at(0).toString());
        QCOMPARE(schemaPage(), 0);
        QVERIFY(!popupOpen(QStringLiteral("schemasLoadedSnackbar")));
        QCOMPARE(m_xsdFiles->property("currentDirectory").toString(), m_docs.schemaDir());
        QVERIFY(m_h.click(m_h.visibleItemWithText(QStringLiteral("OK"))));
        QTRY_VERIFY(!messageBox->property("opened").toBool());
    }
    // Both branches leave the title of the default set in place.
    QCOMPARE(m_h.object(QStringLiteral("schemeSelectTitle"))->property("title").toString(),
             QStringLiteral("Схемы данных по умолчанию"));
}

void TstE2eCheck::schemaSetFromArchive()
{
    // The previous test's change of schema set cleared the results.
    QVERIFY(!m_xml->hasResults());
    QFile schema(m_docs.schemaDir() + QStringLiteral("/e2e.xsd"));
    QVERIFY(schema.open(QIODevice::ReadOnly));
    const QString archive = m_out.filePath(QStringLiteral("схемы заказчика.rar"));
    // A RAR5 archive holding the test schema, under a name with a space and Cyrillic letters.
    QVERIFY(RarTestArchive(RarTestArchive::Format::Rar5)
                .addFile(QStringLiteral("e2e.xsd"), schema.readAll())
                .writeTo(archive));

    // The schema choice page is opened only if the previous test did not leave it open.
    if (schemaPage() != 0) {
        QVERIFY(m_h.click(m_h.item(QStringLiteral("chooseSchemasButton"))));
        QTRY_COMPARE(schemaPage(), 0);
    }
    // Any notice left open is closed first, so the check below proves that this choice opened a
    // new one.
    QObject *snackbar = m_h.object(QStringLiteral("schemasLoadedSnackbar"));
    if (snackbar->property("opened").toBool()) {
        QMetaObject::invokeMethod(snackbar, "close");
        QTRY_VERIFY(!snackbar->property("opened").toBool());
    }

    // No results on show: the choice runs at once, without a question.
    m_h.dialogs.openFileAnswer = archive;
    QVERIFY(m_h.click(m_h.item(QStringLiteral("localSchemasButton"))));
    QTRY_COMPARE(schemaPage(), 1);
    QVERIFY(!popupOpen(QStringLiteral("newSchemasConfirmation")));
    // This is the first call to the single-file dialog in the run.
    QCOMPARE(m_h.dialogs.openFileCalls, 1);
    QVERIFY(snackbar->property("opened").toBool());
    QCOMPARE(m_h.object(QStringLiteral("schemeSelectTitle"))->property("title").toString(),
             QStringLiteral("Пользовательские схемы данных"));
    // The address line shows the archive; the check uses the unpacked folder.
    QCOMPARE(m_h.object(QStringLiteral("fileListAddress"), m_h.item(QStringLiteral("xsdFileListPane")))
                 ->property("text").toString(), archive);
    const QString unpacked = m_xml->property("schemaDir").toString();
    // The component and the schema model use the same unpacked folder, and the schema file sits in
    // it.
    QCOMPARE(unpacked, m_xsdFiles->property("currentDirectory").toString());
    QVERIFY(QFileInfo::exists(unpacked + QStringLiteral("/e2e.xsd")));

    QVERIFY(m_h.click(m_h.visibleItemWithText(QStringLiteral("Проверить"))));
    QTRY_VERIFY_WITH_TIMEOUT(m_xml->hasResults(), 60000);
    QTRY_COMPARE(leftPage(), 2);
    QCOMPARE(plainText(leftTitle()), kDocumentsTitle + QStringLiteral(" (2/5)"));
    QTRY_VERIFY(card(QStringLiteral("b.xml")));
    // The card names the schema inside the unpacked folder, not inside the archive.
    QCOMPARE(card(QStringLiteral("b.xml"))->property("schema").toString(),
             QDir(unpacked).filePath(QStringLiteral("e2e.xsd")));
}

// The transfers themselves need the standards body's server; the model's signals
// stand in for them here, so that what the interface makes of a download's
// start, failure, cancel and success is seen without a network.
void TstE2eCheck::schemaDownloadHandling()
{
    QObject *progress = m_h.object(QStringLiteral("networkDownloadProgressPopup"));
    QObject *networkError = m_h.object(QStringLiteral("networkErrorPopup"));
    QObject *snackbar = m_h.object(QStringLiteral("schemasLoadedSnackbar"));
    QObject *title = m_h.object(QStringLiteral("schemeSelectTitle"));
    QVERIFY(progress && networkError && snackbar && title);
    // The title and the page are recorded so that the failed and cancelled downloads can be shown
    // to change neither.
    const QString titleBefore = title->property("title").toString();
    if (snackbar->property("opened").toBool()) {
        QMetaObject::invokeMethod(snackbar, "close");
        QTRY_VERIFY(!snackbar->property("opened").toBool());
    }
    const int pageBefore = schemaPage();

    // A failed download: the error box with "Повторить", the progress box closes, nothing else changes.
    QVERIFY(QMetaObject::invokeMethod(m_xsdFiles, "downloadStarted"));
    QTRY_VERIFY(progress->property("opened").toBool());
    QCOMPARE(progress->property("text").toString(), QStringLiteral("Идет соединение с сайтом"));
    QVERIFY(QMetaObject::invokeMethod(m_xsdFiles, "networkError", Q_ARG(QString, QStringLiteral("Сервер недоступен"))));
    QTRY_VERIFY(networkError->property("opened").toBool());
    QCOMPARE(networkError->property("text").toString(), QStringLiteral("Сервер недоступен"));
    QVERIFY(m_h.item(QStringLiteral("networkErrorRetry"))->isVisible());
    // A failed completion closes only the progress box; the error box stays open.
    QVERIFY(QMetaObject::invokeMethod(m_xsdFiles, "downloadComplete", Q_ARG(bool, false)));
    QTRY_VERIFY(!progress->property("opened").toBool());
    QCOMPARE(title->property("title").toString(), titleBefore);
    QCOMPARE(schemaPage(), pageBefore);
    QVERIFY(!snackbar->property("opened").toBool());
    // The corner button only closes the error box.
    QQuickItem *corner = m_h.item(QStringLiteral("dialogCloseButton"), networkError->property("contentItem").value<QObject *>());
    QVERIFY(corner);
    QVERIFY(m_h.click(corner));
    QTRY_VERIFY(!networkError->property("opened").toBool());

    // A cancelled download: the completion it causes changes nothing.
    QVERIFY(QMetaObject::invokeMethod(m_xsdFiles, "downloadStarted"));
    QTRY_VERIFY(progress->property("opened").toBool());
    // Cancelling asks the model to stop through this signal.
    QSignalSpy cancelAsked(m_xsdFiles, SIGNAL(cancelDownloadInternal()));
    QQuickItem *cancel = m_h.visibleItemWithText(QStringLiteral("Отменить"));
    QVERIFY(cancel);
    QVERIFY(m_h.click(cancel));
    QTRY_VERIFY(!progress->property("opened").toBool());
    QCOMPARE(cancelAsked.count(), 1);
    QVERIFY(QMetaObject::invokeMethod(m_xsdFiles, "downloadComplete", Q_ARG(bool, true)));
    // There is nothing to wait for here, so the events are processed first and then the unchanged
    // state is checked.
    m_h.settle();
    QCOMPARE(title->property("title").toString(), titleBefore);
    QCOMPARE(schemaPage(), pageBefore);
    QVERIFY(!snackbar->property("opened").toBool());

    // A successful download: the schema list, the notice and the web title.
    QVERIFY(QMetaObject::invokeMethod(m_xsdFiles, "downloadStarted"));
    QTRY_VERIFY(progress->property("opened").toBool());
    // Only a completion that was not cancelled switches to the list, opens the notice and sets the
    // title of the web set.
    QVERIFY(QMetaObject::invokeMethod(m_xsdFiles, "downloadComplete", Q_ARG(bool, true)));
    QTRY_VERIFY(!progress->property("opened").toBool());
    QCOMPARE(schemaPage(), 1);
    QVERIFY(snackbar->property("opened").toBool());
    QCOMPARE(snackbar->property("text").toString(), QStringLiteral("Выбор схем успешно изменен"));
    QCOMPARE(title->property("title").toString(), QStringLiteral("Схемы данных с веб-ресурса РСТ"));
}

void TstE2eCheck::openNewDocumentsKeepsResults()
{
    // Results are present from schemaSetFromArchive's check, and no report has been saved since.
    QVERIFY(m_xml->hasResults());
    QVERIFY(!m_xml->reportSaved());
    const int openCalls = m_h.dialogs.openFilesCalls;
    // The file dialog will answer with two of the earlier documents.
    m_h.dialogs.openFilesAnswer = QStringList{m_docs.path(QStringLiteral("0.xml")), m_docs.path(QStringLiteral("c.xml"))};

    QVERIFY(m_h.click(chooseDocumentsInTitle()));
    QTRY_VERIFY(popupOpen(QStringLiteral("noSaveConfirmation")));
    // The "open" answer skips saving and goes straight to the file dialog.
    QVERIFY(m_h.click(m_h.item(QStringLiteral("noSaveConfirmationOpen"))));
    QTRY_VERIFY(!popupOpen(QStringLiteral("noSaveConfirmation")));
    QCOMPARE(m_h.dialogs.openFilesCalls, openCalls + 1);

    // The new documents are listed; the results of the last check stay until the next one.
    QTRY_COMPARE(leftPage(), 1);
    QCOMPARE(leftTitle(), kDocumentsTitle + QStringLiteral(" (2)"));
    QVERIFY(m_xml->hasResults());
    QVERIFY(m_h.visibleItemWithText(QStringLiteral("Сохранить отчёт")));
    // The old results and the report button remain: five rows, although only two documents are now
    // listed.
    QCOMPARE(m_results->property("rowCount").toInt(), 5);

    // No row of the new list has been clicked yet, so none is marked as the current one.
    QQuickItem *list = m_h.item(QStringLiteral("xmlFileListPane"));
    // Events are processed first, so a current row set after loading would be seen.
    m_h.settle();
    QCOMPARE(m_h.item(QStringLiteral("fileListView"), list)->property("currentIndex").toInt(), -1);
    const QList<QObject *> rows = m_h.objectsWithPrefix(list, QStringLiteral("fileRow_"));
    for (QObject *row : rows)
        QVERIFY2(!row->property("isCurrent").toBool(), qPrintable(row->property("fileName").toString()));
}

int main(int argc, char *argv[])
{
    // The harness helper runs this class's test slots and gives its result as the exit code.
    return runE2eTests<TstE2eCheck>(argc, argv);
}

#include "tst_e2e_check.moc"
