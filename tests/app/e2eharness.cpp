/*
 * Supports the end-to-end tests with three pieces: stub file dialogs that return preset answers
 * and count their calls, a temporary folder of generated XML documents plus a copied schema, and a
 * harness that starts the real QML interface through startUp on a fresh engine and drives it with
 * synthetic mouse and drag events. The harness constructor installs its E2eDialogs as the
 * FileDialogs instance, and the destructor resets the engine before clearing that instance.
 * start() must succeed before lookups or input; these find objects by walking the tree from the
 * root window and return null or false when the engine, window or item is missing. A chained
 * message handler records warnings from the listed pane QML files for paneWarnings().
 */
#include "e2eharness.h"

#include "startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>
#include <QUrl>

#include <archive.h>
#include <archive_entry.h>

QStringList E2eDialogs::getOpenFileNames(const QString &, const QString &, const QString &,
                                         QString *, QFileDialog::Options)
{
    // The count lets a test tell whether the dialog was opened at all, even when the preset answer
    // is empty and the dialog counts as cancelled.
    ++openFilesCalls;
    return openFilesAnswer;
}

QString E2eDialogs::getOpenFileName(const QString &, const QString &, const QString &, QString *,
                                    QFileDialog::Options)
{
    ++openFileCalls;
    return openFileAnswer;
}

QString E2eDialogs::getSaveFileName(const QString &, const QString &, const QString &, QString *,
                                    QFileDialog::Options)
{
    ++saveFileCalls;
    return saveFileAnswer;
}

// Every entry's data is drained, but only entries whose path ends in .xml are appended, decoded as
// UTF-8, in archive order; a file that fails to open gives an empty string.
QString readWorkbookXml(const QString &path)
{
    struct archive *reader = archive_read_new();
    archive_read_support_format_zip(reader);
    QString text;
    // 16384 is the block size in bytes that libarchive reads the file in.
    if (archive_read_open_filename(reader, QFile::encodeName(path).constData(), 16384) == ARCHIVE_OK) {
        struct archive_entry *entry = nullptr;
        while (archive_read_next_header(reader, &entry) == ARCHIVE_OK) {
            const QString name = QString::fromUtf8(archive_entry_pathname(entry));
            QByteArray data;
            char buffer[8192];
            la_ssize_t got = 0;
            // archive_read_data returns 0 at the end of an entry and a negative value on error;
            // both end the loop, so a damaged entry contributes whatever was read before the
            // error.
            while ((got = archive_read_data(reader, buffer, sizeof buffer)) > 0)
                data.append(buffer, int(got));
            if (name.endsWith(QLatin1String(".xml")))
                text += QString::fromUtf8(data);
        }
    }
    archive_read_free(reader);
    return text;
}

// ---------------------------------------------------------------------------

// A folder name with Cyrillic letters and a space, as users' folders often have.
E2eDocuments::E2eDocuments()
    : m_dir(QDir::tempPath() + QStringLiteral("/Проверка документов-XXXXXX"))
{
    // Each early return leaves m_ok false, so isValid() reports the folder unusable and the tests
    // should check it before using any path.
    if (!m_dir.isValid())
        return;
    QDir root(m_dir.path());
    if (!root.mkpath(QStringLiteral("documents")) || !root.mkpath(QStringLiteral("schemas")))
        return;
    // KX_TEST_DATA_DIR is a string literal joined at compile time to the relative path of the
    // schema, which is copied into the schemas folder.
    const QString schema = QStringLiteral(KX_TEST_DATA_DIR "/e2e/e2e.xsd");
    if (!QFile::copy(schema, schemaDir() + QStringLiteral("/e2e.xsd")))
        return;
    // && short-circuits, so the first failed write skips the rest and m_ok stays false.
    m_ok = writeFile(path(QStringLiteral("a.xml")), documentWithBadSteps(150))
        && writeFile(path(QStringLiteral("b.xml")), bDocument())
        && writeFile(path(QStringLiteral("0.xml")), conformingDocument(QStringLiteral("Ноль")))
        && writeFile(path(QStringLiteral("Z.xml")), conformingDocument(QStringLiteral("Зет")))
        && writeFile(path(QStringLiteral("c.xml")), conformingDocument(QStringLiteral("Це")));
}

bool E2eDocuments::isValid() const
{
    return m_ok;
}

QString E2eDocuments::documentDir() const
{
    return m_dir.path() + QStringLiteral("/documents");
}

QString E2eDocuments::schemaDir() const
{
    return m_dir.path() + QStringLiteral("/schemas");
}

QString E2eDocuments::path(const QString &fileName) const
{
    return documentDir() + QLatin1Char('/') + fileName;
}

// The order 0, Z, a, b, c puts digits first, then upper case, then lower case, as a code-point
// sort of the names does.
QStringList E2eDocuments::standardSet() const
{
    QStringList paths;
    for (const QString &name : {QStringLiteral("0.xml"), QStringLiteral("Z.xml"),
                                QStringLiteral("a.xml"), QStringLiteral("b.xml"),
                                QStringLiteral("c.xml")})
        paths << path(name);
    return paths;
}

QStringList E2eDocuments::writeManyDocuments(int count)
{
    // The mkpath result is not checked; if the folder is missing, the first writeFile fails and
    // the whole list comes back empty.
    const QString dir = m_dir.path() + QStringLiteral("/many");
    QDir().mkpath(dir);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        // Zero-padded to at least four digits, e.g. i = 7 gives many_0007.xml, so name order
        // matches creation order for counts up to 10000.
        const QString file = dir + QStringLiteral("/many_%1.xml").arg(i, 4, 10, QLatin1Char('0'));
        if (!writeFile(file, documentWithBadSteps(3)))
            return {};
        paths << file;
    }
    return paths;
}

QStringList E2eDocuments::writeShowcase()
{
    const QString dir = m_dir.path() + QStringLiteral("/showcase");
    QDir().mkpath(dir);
    // Only bDocument and documentWithBadSteps(7) carry bad steps; the other three are conforming.
    const QList<QPair<QString, QString>> documents{
        {QStringLiteral("DMC-KX-A-00-00-00-00A-040A-A_001.xml"), conformingDocument(QStringLiteral("Описание изделия"))},
        {QStringLiteral("DMC-KX-A-21-10-00-00A-520A-A_001.xml"), bDocument()},
        {QStringLiteral("DMC-KX-A-21-20-00-00A-720A-A_001.xml"), conformingDocument(QStringLiteral("Установка"))},
        {QStringLiteral("DMC-KX-A-32-00-00-00A-300A-A_001.xml"), documentWithBadSteps(7)},
        {QStringLiteral("DMC-KX-A-45-00-00-00A-010A-A_001.xml"), conformingDocument(QStringLiteral("Общие сведения"))},
    };
    QStringList paths;
    for (const auto &document : documents) {
        const QString file = dir + QLatin1Char('/') + document.first;
        if (!writeFile(file, document.second))
            return {};
        paths << file;
    }
    return paths;
}

// Names the schema by an absolute URL, unlike bDocument, which names it by bare file name.
static QString documentHead()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<dmodule xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xsi:noNamespaceSchemaLocation=\"http://example.org/schemas/e2e.xsd\">\n");
}

QString E2eDocuments::conformingDocument(const QString &title)
{
    return documentHead() + QStringLiteral("  <title>%1</title>\n  <step>1</step>\n  <step>2</step>\n"
                                           "</dmodule>\n").arg(title);
}

// Each step reads "шаг" followed by a number, so no step is an integer; for example, 150 gives
// steps "шаг 1" to "шаг 150".
QString E2eDocuments::documentWithBadSteps(int badSteps)
{
    QString text = documentHead() + QStringLiteral("  <title>Много ошибок</title>\n");
    for (int i = 0; i < badSteps; ++i)
        text += QStringLiteral("  <step>шаг %1</step>\n").arg(i + 1);
    return text + QStringLiteral("</dmodule>\n");
}

// Lines 5 and 7 hold a step that is no integer; the schema is named by bare file name.
QString E2eDocuments::bDocument()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<dmodule xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xsi:noNamespaceSchemaLocation=\"e2e.xsd\">\n"
                          "  <title>Бэ</title>\n"
                          "  <step>1</step>\n"
                          "  <step>два</step>\n"
                          "  <step>3</step>\n"
                          "  <step>four</step>\n"
                          "</dmodule>\n");
}

// Truncate replaces any earlier content; only a write error (-1) counts as failure, and QFile's
// destructor closes the file.
bool E2eDocuments::writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(text.toUtf8()) >= 0;
}

// ---------------------------------------------------------------------------

namespace {

// Shared by every harness for the whole process and never cleared, so warnings pile up across
// tests.
QStringList g_paneWarnings;
QtMessageHandler g_previousHandler = nullptr;

// Keeps warning, critical and fatal messages that contain "/" plus a listed file name plus ":",
// e.g. "/MainView.qml:"; a message naming two listed files is recorded twice. Every message still
// goes on to the previous handler.
void recordPaneWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    static const QStringList documents{
        QStringLiteral("MainView.qml"), QStringLiteral("DocumentSelectPane.qml"),
        QStringLiteral("FileListPane.qml"), QStringLiteral("SchemaSelectPane.qml"),
        QStringLiteral("AddressIndicator.qml"), QStringLiteral("ValidationErrorPane.qml"),
        QStringLiteral("ErrorSortControl.qml")};
    if (type != QtDebugMsg && type != QtInfoMsg) {
        for (const QString &document : documents) {
            if (message.contains(QLatin1Char('/') + document + QLatin1Char(':')))
                g_paneWarnings << message;
        }
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

QStringList E2eHarness::paneWarnings()
{
    return g_paneWarnings;
}

// From construction on, each dialog request of the interface reaches dialogs and its preset
// answers.
E2eHarness::E2eHarness()
{
    FileDialogs::setInstance(&dialogs);
}

E2eHarness::~E2eHarness()
{
    // The engine and the QML objects it owns go first, while dialogs is still installed as the
    // instance.
    m_engine.reset();
    FileDialogs::setInstance(nullptr);
}

bool E2eHarness::start()
{
    // Installed here, after the test framework has installed its own, so that
    // messages still reach the test log.
    if (!g_previousHandler)
        g_previousHandler = qInstallMessageHandler(recordPaneWarnings);
    // Each call builds a new engine; a second start() drops the previous engine and its windows.
    m_engine = std::make_unique<QQmlApplicationEngine>();
    // startUp needs a QApplication, not merely a QCoreApplication; runE2eTests creates one.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return false;
    startUp(*app, *m_engine);
    m_window = qobject_cast<QQuickWindow *>(rootObject());
    if (!m_window)
        return false;
    m_window->requestActivate();
    // False when the window is not exposed within QTest's default timeout.
    return QTest::qWaitForWindowExposed(m_window);
}

QObject *E2eHarness::rootObject() const
{
    if (!m_engine || m_engine->rootObjects().isEmpty())
        return nullptr;
    return m_engine->rootObjects().constFirst();
}

QObject *E2eHarness::context(const char *name) const
{
    if (!m_engine)
        return nullptr;
    // A missing name, or a value that is not a QObject, converts to null.
    return m_engine->rootContext()->contextProperty(QString::fromLatin1(name)).value<QObject *>();
}

bool E2eHarness::useSchemaDir(const QString &dir)
{
    // Calls the model's invokable cd(dir, "xsd") and succeeds only when the call is delivered and
    // it returns true.
    QObject *schemas = context("xsdDirFileChooserModel");
    bool ok = false;
    return schemas
        && QMetaObject::invokeMethod(schemas, "cd", Q_RETURN_ARG(bool, ok), Q_ARG(QString, dir),
                                     Q_ARG(QString, QStringLiteral("xsd")))
        && ok;
}

static QPoint centreInWindow(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

bool E2eHarness::dropFiles(const QStringList &paths)
{
    QMimeData data;
    setFileManagerData(data, paths);
    return dragAndDrop(data).dropAccepted;
}

void E2eHarness::setFileManagerData(QMimeData &data, const QStringList &paths)
{
    QByteArray uriList;
    for (const QString &path : paths)
        uriList += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
    data.setData(QStringLiteral("text/uri-list"), uriList);
    data.setData(QStringLiteral("text/plain;charset=utf-8"), uriList);
}

E2eHarness::DropOutcome E2eHarness::dragAndDrop(const QMimeData &data, Qt::DropActions offered,
                                                Qt::KeyboardModifiers modifiers)
{
    DropOutcome outcome;
    QQuickItem *zone = item(QStringLiteral("dropArea"));
    // Without a visible drop zone or a window, the outcome stays all false with IgnoreAction.
    if (!zone || !m_window || !zone->isVisible())
        return outcome;
    settle(20);
    // Enter, move and drop all arrive at this one point, the zone's centre in scene coordinates.
    const QPoint pos = centreInWindow(zone);

    // The window system sends the enter event first; when it is taken, the move
    // events that follow come pre-accepted with the action the enter event chose.
    QDragEnterEvent enter(pos, offered, &data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(m_window, &enter);
    Qt::DropAction entered = Qt::IgnoreAction;
    if (enter.isAccepted() && enter.dropAction() != Qt::IgnoreAction)
        entered = enter.dropAction();
    QDragMoveEvent move(pos, offered, &data, Qt::LeftButton, modifiers);
    // The move is pre-accepted only when the action the enter event chose is among those offered;
    // for example, enter choosing Copy with Copy offered pre-accepts the move with Copy.
    if (entered != Qt::IgnoreAction && (offered & entered)) {
        move.setDropAction(entered);
        move.accept();
    }
    QCoreApplication::sendEvent(m_window, &move);
    outcome.moveAccepted = move.isAccepted();
    // If the scene rejects the move, moveAction stays IgnoreAction even though the enter event
    // chose an action.
    outcome.moveAction = move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
    settle(20);

    QDropEvent drop(pos, offered, &data, Qt::LeftButton, modifiers);
    // The window system drops only where the last move was taken; elsewhere the
    // drag just leaves.
    if (!outcome.moveAccepted) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(m_window, &leave);
        settle(20);
        return outcome;
    }
    QCoreApplication::sendEvent(m_window, &drop);
    // dropAction is reported only for an accepted drop, so a rejected drop reads IgnoreAction.
    outcome.dropAccepted = drop.isAccepted();
    outcome.dropAction = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    settle(20);
    return outcome;
}

// Depth-first walk with pending as a stack; seen stops revisits, since an item can be both a
// QObject child and a visual child. Besides QObject children it follows visual child items and a
// window's content item. The root comes out first.
void E2eHarness::collect(QObject *root, QList<QObject *> &out) const
{
    QSet<QObject *> seen;
    QList<QObject *> pending{root};
    while (!pending.isEmpty()) {
        QObject *object = pending.takeLast();
        if (!object || seen.contains(object))
            continue;
        seen.insert(object);
        out << object;
        pending << object->children();
        if (auto *item = qobject_cast<QQuickItem *>(object)) {
            const auto childItems = item->childItems();
            for (QQuickItem *child : childItems)
                pending << child;
        }
        if (auto *window = qobject_cast<QQuickWindow *>(object))
            pending << window->contentItem();
    }
}

// The first match in walk order wins, so with duplicate objectNames the result depends on that
// order.
QObject *E2eHarness::object(const QString &objectName, QObject *scope) const
{
    QList<QObject *> all;
    collect(scope ? scope : rootObject(), all);
    for (QObject *object : qAsConst(all)) {
        if (object->objectName() == objectName)
            return object;
    }
    return nullptr;
}

QQuickItem *E2eHarness::item(const QString &objectName, QObject *scope) const
{
    return qobject_cast<QQuickItem *>(object(objectName, scope));
}

// Items without a text property read as an empty string, so searching for empty text matches every
// visible item that has no text.
QList<QQuickItem *> E2eHarness::visibleItemsWithText(const QString &text) const
{
    QList<QObject *> all;
    collect(rootObject(), all);
    QList<QQuickItem *> found;
    for (QObject *object : qAsConst(all)) {
        auto *candidate = qobject_cast<QQuickItem *>(object);
        if (candidate && candidate->isVisible() && candidate->window()
            && candidate->property("text").toString() == text)
            found << candidate;
    }
    return found;
}

// Null when nothing matches or when more than one candidate remains after buttons are preferred.
QQuickItem *E2eHarness::visibleItemWithText(const QString &text) const
{
    // A button's caption is a text item of its own: the button is the one meant.
    QList<QQuickItem *> found = visibleItemsWithText(text);
    QList<QQuickItem *> buttons;
    for (QQuickItem *candidate : qAsConst(found)) {
        // inherits compares class names, so every subclass of the button class counts as a button.
        if (candidate->inherits("QQuickAbstractButton"))
            buttons << candidate;
    }
    if (!buttons.isEmpty())
        found = buttons;
    return found.size() == 1 ? found.constFirst() : nullptr;
}

QObject *E2eHarness::popupWithText(const QString &text) const
{
    QList<QObject *> all;
    collect(rootObject(), all);
    for (QObject *object : qAsConst(all)) {
        // Visibility is not checked, so a popup matches whether it is open or not.
        if (object->inherits("QQuickPopup") && object->property("text").toString() == text)
            return object;
    }
    return nullptr;
}

QList<QObject *> E2eHarness::objectsWithPrefix(QObject *root, const QString &prefix) const
{
    QList<QObject *> all;
    collect(root, all);
    QList<QObject *> found;
    for (QObject *object : qAsConst(all)) {
        if (object->objectName().startsWith(prefix))
            found << object;
    }
    return found;
}

bool E2eHarness::click(QQuickItem *item)
{
    // A null or hidden item gives false; the click is not checked for reaching the item if
    // something covers its centre.
    if (!item || !m_window || !item->isVisible())
        return false;
    // Settling before and after lets bindings and layout catch up, so the centre is current and
    // the click's effects are visible to the caller.
    settle(20);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreInWindow(item));
    settle(20);
    return true;
}

bool E2eHarness::doubleClick(QQuickItem *item)
{
    if (!item || !m_window || !item->isVisible())
        return false;
    settle(20);
    // Press, release, press, release in quick succession: the window system makes it a double click.
    QTest::mouseDClick(m_window, Qt::LeftButton, Qt::NoModifier, centreInWindow(item));
    settle(20);
    return true;
}

QVariant E2eHarness::eval(QObject *scope, const QString &expression) const
{
    // An object without a QML context gives an invalid QVariant; an evaluation error is logged,
    // and whatever evaluate returned is passed on.
    QQmlContext *context = qmlContext(scope);
    if (!context)
        return QVariant();
    QQmlExpression js(context, scope, expression);
    QVariant result = js.evaluate();
    if (js.hasError())
        qWarning() << "expression failed:" << expression << js.error().toString();
    return result;
}

void E2eHarness::settle(int ms)
{
    // Pending events are handled at once, then qWait keeps processing events for ms milliseconds.
    QCoreApplication::processEvents();
    QTest::qWait(ms);
}
