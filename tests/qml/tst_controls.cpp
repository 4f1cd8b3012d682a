// The reusable popups, notices and buttons, created inside the real root document
// (started through the program's start-up), so that they find `theme`, `fonts` and
// `rootWindow` exactly as the interface's own documents do.

#include "startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

#include <memory>

// Starts the program's interface once for all test functions, then creates each control from a QML
// snippet inside the root window's context. Every object create() returns is recorded in m_created
// and deleted by cleanup after each test function, while the engine and window live until
// cleanupTestCase. The helpers evaluate QML expressions in the window's context, find a control's
// parts by objectName and click an item's centre.
class TestControls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void styleValues_data();
    void styleValues();

    void dialogPopupDefaults();
    void dialogPopupIconByType_data();
    void dialogPopupIconByType();
    void dialogPopupFitsTheWindow_data();
    void dialogPopupFitsTheWindow();
    void dialogPopupIgnoresEscape();
    void dialogPopupCornerButtonRunsDefaultAction();

    void singleActionPopupShowFunctions();
    void singleActionPopupCustomAction();

    void progressPopupCancels();
    void progressPopupFill();

    void appInfoPopup();

    void snackbarTimeout();
    void snackbarReopenKeepsTimer();
    void snackbarPlacementAndIcon();

    void arrowToolTipWrapsAt300();
    void arrowToolTipArrowAndCheckMark();

    void popupActionButtonsShareTheRow();
    void popupActionButtonLook();
    void iconButtonPaddings();
    void filledAndOutlinedButtons();
    void windowControlButton();
    void doubleLineButton();
    void paneTitleBar();

private:
    QObject *create(const QByteArray &qml);
    QVariant evaluate(const QString &expression);
    QQuickItem *item(QObject *root, const char *objectName);
    void click(QQuickItem *target);

    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    QList<QObject *> m_created;
};

void TestControls::initTestCase()
{
    // Redirects QStandardPaths to test locations, so what the start-up reads or writes there stays
    // apart from the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    m_engine = std::make_unique<QQmlApplicationEngine>();
    startUp(*qApp, *m_engine);
    // startUp is expected to load exactly one root object, the window every control is created in.
    QCOMPARE(m_engine->rootObjects().size(), 1);
    m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
    QVERIFY(m_window);
    // Mouse clicks and key presses below go to this window, so it must be shown and active first.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestControls::cleanupTestCase()
{
    // Destroys the engine, and with it the root window, while the application object still exists.
    m_engine.reset();
}

void TestControls::cleanup()
{
    // Only top-level objects are listed; objects declared inside a snippet are deleted with their
    // holder.
    qDeleteAll(m_created);
    m_created.clear();
}

QObject *TestControls::create(const QByteArray &qml)
{
    // The component belongs to the shared engine, so it sees the engine's import paths and
    // registered types.
    QQmlComponent component(m_engine.get());
    // A document at the resource root: the controls and the icons resolve as they do
    // for the interface's own documents.
    component.setData("import QtQuick 2.15\nimport QtQuick.Controls 2.15\n" + qml,
                      QUrl(QStringLiteral("qrc:/tst_controls_instance.qml")));
    QObject *object = component.create(qmlContext(m_window));
    // On a QML error the messages are printed and nullptr returned; the callers check it with
    // QVERIFY.
    if (!object) {
        qWarning("%s", qPrintable(component.errorString()));
        return nullptr;
    }
    // Visual items are put into the window's content item so they are laid out and can receive
    // clicks; objects that are not items, such as popups, are left as created.
    if (auto *quickItem = qobject_cast<QQuickItem *>(object))
        quickItem->setParentItem(m_window->contentItem());
    m_created << object;
    return object;
}

QVariant TestControls::evaluate(const QString &expression)
{
    // The window is the scope object, so bare names resolve against the root document; an error is
    // not reported and yields an invalid QVariant.
    QQmlExpression e(qmlContext(m_window), m_window, expression);
    return e.evaluate();
}

QQuickItem *TestControls::item(QObject *root, const char *objectName)
{
    // findChild searches every descendant in the QObject tree, not only direct children, and
    // returns nullptr when no object has that name.
    return root->findChild<QQuickItem *>(QLatin1String(objectName));
}

void TestControls::click(QQuickItem *target)
{
    QVERIFY(target);
    // QTest sends the click in window coordinates, so the centre is mapped from the item to the
    // scene.
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void TestControls::styleValues_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QVariant>("expected");

    // Each row pairs a QML expression with its expected value; both sides are compared as strings,
    // so colours are read through toString() and numbers compare by their text, e.g. 34 and "34".
    QTest::newRow("buttonFilledColor") << "theme.buttonFilledColor.toString()" << QVariant("#2979ff");
    QTest::newRow("contentPaneBgColor") << "theme.contentPaneBgColor.toString()" << QVariant("#f5f5f5");
    QTest::newRow("progressBarFillColor") << "theme.progressBarFillColor.toString()" << QVariant("#43a047");
    QTest::newRow("windowTitleBarHeight") << "theme.windowTitleBarHeight" << QVariant(34);
    QTest::newRow("windowBorderWidth") << "theme.windowBorderWidth" << QVariant(2);
    QTest::newRow("mainTitleBarHeight") << "theme.mainTitleBarHeight" << QVariant(54);
    QTest::newRow("paneTitleBarHeight") << "theme.paneTitleBarHeight" << QVariant(52);
    QTest::newRow("family") << "fonts.family" << QVariant("Roboto");
    QTest::newRow("header exists") << "fonts.header.pixelSize" << QVariant(20);
    QTest::newRow("windowTitle weight") << "fonts.windowTitle.weight" << QVariant(57);
    QTest::newRow("fileList weight") << "fonts.fileList.weight" << QVariant(40);
    QTest::newRow("addressRowText size") << "fonts.addressRowText.pixelSize" << QVariant(14);
    QTest::newRow("toolTip family") << "fonts.toolTip.family" << QVariant("Roboto");
    QTest::newRow("xmlText family") << "fonts.xmlText.family" << QVariant("Roboto Mono");
    QTest::newRow("xmlText size") << "fonts.xmlText.pixelSize" << QVariant(16);
    QTest::newRow("xmlText weight") << "fonts.xmlText.weight" << QVariant(50);
    // Checks that rootWindow names the same object as rootItem.
    QTest::newRow("rootWindow") << "rootWindow === rootItem" << QVariant(true);
}

void TestControls::styleValues()
{
    QFETCH(QString, expression);
    QFETCH(QVariant, expected);
    const QVariant value = evaluate(expression);
    QCOMPARE(value.toString(), expected.toString());

    // The names are read-only constants.
    if (expression.startsWith(QLatin1String("theme.windowTitleBarHeight"))) {
        // A separate expression is used because evaluate() does not report errors; the assignment
        // must fail and leave the value at 34.
        QQmlExpression write(qmlContext(m_window), m_window, QStringLiteral("theme.windowTitleBarHeight = 1"));
        write.evaluate();
        QVERIFY(write.hasError());
        QCOMPARE(evaluate(expression).toInt(), 34);
    }
}

void TestControls::dialogPopupDefaults()
{
    QObject *popup = create("DialogPopup { text: \"Сообщение\" }");
    QVERIFY(popup);
    // Type 0 is the info kind, shown with the file_info icon.
    QCOMPARE(popup->property("type").toInt(), 0);
    QVERIFY(item(popup, "dialogIcon")->property("source").toUrl().toString().endsWith("icons/file_info.svg"));
    QCOMPARE(popup->property("modal").toBool(), true);
    // closePolicy 0 is Popup.NoAutoClose: neither Escape nor a press outside closes the box.
    QCOMPARE(popup->property("closePolicy").toInt(), 0);
    // 400 is the smallest box width, kept for a short message.
    QCOMPARE(popup->property("width").toReal(), 400.0);
    QCOMPARE(popup->property("parent").value<QQuickItem *>(), m_window->contentItem());
    QCOMPARE(item(popup, "dialogMessage")->property("text").toString(), QStringLiteral("Сообщение"));

    // The icon's visibility follows iconEnabled at once, without reopening.
    popup->setProperty("iconEnabled", false);
    QQuickItem *icon = item(popup, "dialogIcon");
    QVERIFY(!icon->isVisible());
}

void TestControls::dialogPopupIconByType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("icon");
    QTest::newRow("FileInfo") << "DialogPopup.FileInfo" << "icons/file_info.svg";
    QTest::newRow("FileError") << "DialogPopup.FileError" << "icons/file_error.svg";
    QTest::newRow("NetworkError") << "DialogPopup.NetworkError" << "icons/network_error.svg";
}

void TestControls::dialogPopupIconByType()
{
    QFETCH(QString, type);
    QFETCH(QString, icon);
    // The row's text is inserted as a QML enumeration value, e.g. type: DialogPopup.FileError.
    QObject *popup = create("DialogPopup { text: \"x\"; type: " + type.toLatin1() + " }");
    QVERIFY(popup);
    QVERIFY(item(popup, "dialogIcon")->property("source").toUrl().toString().endsWith(icon));

    // A change of type after creation changes the icon too.
    QObject *changing = create("DialogPopup { text: \"x\" }");
    QVERIFY(changing);
    // The popup is the scope object, so `type` here is its own property.
    QQmlExpression setType(qmlContext(m_window), changing, QStringLiteral("type = ") + type);
    setType.evaluate();
    QVERIFY(item(changing, "dialogIcon")->property("source").toUrl().toString().endsWith(icon));
}

namespace {

// Which width a message box is expected to take: the 400 minimum, the message's own one-line
// width, or the width the window leaves.
enum class BoxWidth { Minimum, Message, WindowLimit };

// Where an item lies in the window's coordinates.
QRectF sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

// Needed so BoxWidth can be a data column and be read back with QFETCH.
Q_DECLARE_METATYPE(BoxWidth)

void TestControls::dialogPopupFitsTheWindow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines"); // laid-out lines; 0: more than one
    QTest::addColumn<BoxWidth>("boxWidth");

    QTest::newRow("short message") << QStringLiteral("Сообщение") << 1 << BoxWidth::Minimum;
    // Lines break only where the message holds a newline.
    QTest::newRow("two lines") << QStringLiteral("first line\nsecond") << 2 << BoxWidth::Minimum;
    // Sixty W's on one line are wider than 400, so the box grows to the message's width and the
    // line stays whole.
    QTest::newRow("one line wider than 400") << QString(60, QLatin1Char('W')) << 1 << BoxWidth::Message;
    // This row and the next are wider than the window, so the box stops at the window's limit and
    // the text wraps.
    QTest::newRow("long unbreakable path")
        << QStringLiteral("/home/user/") + QStringLiteral("Документация_изделия_КХ-А/").repeated(8)
               + QStringLiteral("отчёт.xlsx")
        << 0 << BoxWidth::WindowLimit;
    QTest::newRow("long sentence with a path")
        << QStringLiteral("Не удалось сохранить отчёт в файл /home/user/Проверка_документации/"
                          "Отчёты_по_изделию_КХ-А_редакция_2024/Результаты_проверки_на_соответствие/"
                          "отчёт.xlsx. Проверьте, что папка доступна для записи и на диске достаточно места.")
        << 0 << BoxWidth::WindowLimit;
}

// A message box is as wide as its message (at least 400) until it would come
// closer than a margin to the window's edges; a longer message wraps inside it,
// and the box with its buttons stays inside the window.
void TestControls::dialogPopupFitsTheWindow()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    QFETCH(BoxWidth, boxWidth);

    // Two action buttons give the box a full row, which must also stay inside it; the text is set
    // only after creation.
    QObject *popup = create("DialogPopup {\n"
                            "  text: \"\"\n"
                            "  PopupActionButton { objectName: \"first\"; text: \"Открыть\"; primary: false }\n"
                            "  PopupActionButton { objectName: \"second\"; text: \"Проверить\" }\n"
                            "}");
    QVERIFY(popup);
    popup->setProperty("text", text);
    QMetaObject::invokeMethod(popup, "open");
    // opened turns true only once the popup has finished opening, so it is polled.
    QTRY_VERIFY(popup->property("opened").toBool());
    QQuickItem *message = item(popup, "dialogMessage");
    // The layout follows the message's wrapped height on the next polish.
    QTRY_COMPARE(message->height(), message->implicitHeight());

    // implicitWidth is the message's unwrapped width, which decides the box width.
    const qreal messageWidth = message->implicitWidth();
    const qreal width = popup->property("width").toReal();
    if (lines > 0)
        QCOMPARE(message->property("lineCount").toInt(), lines);
    else
        QVERIFY(message->property("lineCount").toInt() > 1);
    switch (boxWidth) {
    case BoxWidth::Minimum:
        // E.g. a short message gives a 400 px box, and the message column is then 370 px wide.
        QVERIFY(messageWidth < 400);
        QCOMPARE(width, 400.0);
        break;
    case BoxWidth::Message:
        QVERIFY(messageWidth > 400);
        // The box is exactly as wide as the message's single line.
        QCOMPARE(width, messageWidth);
        break;
    case BoxWidth::WindowLimit:
        // Only a message wider than the window itself reaches this limit.
        QVERIFY(messageWidth > m_window->width());
        // Every laid-out line fits the message's room in the box.
        QVERIFY2(message->property("contentWidth").toReal() <= message->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(message->property("contentWidth").toReal())
                                .arg(message->width())));
        break;
    }
    // The message keeps the column's full width, as every box has it.
    QVERIFY(qAbs(message->width() - (width - 30)) < 1);

    const QRectF window(QPointF(0, 0), QSizeF(m_window->size()));
    // contentItem is the box as drawn; its scene rectangle gives position and size in window
    // coordinates.
    const QRectF box = sceneRect(popup->property("contentItem").value<QQuickItem *>());
    QCOMPARE(box.width(), width);
    // Around the message the box is laid out as it always was.
    QCOMPARE(box.height() - message->height(), 182.0);
    // The box keeps at least 20 px from every window edge and sits centred in the window.
    QVERIFY2(window.adjusted(20, 20, -20, -20).contains(box),
             qPrintable(QStringLiteral("box %1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
    QCOMPARE(box.center(), window.center());
    // Each button, the corner one included, lies within the box.
    for (const char *name : {"dialogCloseButton", "first", "second"}) {
        QQuickItem *button = item(popup, name);
        QVERIFY2(box.contains(sceneRect(button)), name);
    }
}

void TestControls::dialogPopupIgnoresEscape()
{
    QObject *popup = create("DialogPopup { text: \"x\" }");
    QVERIFY(popup);
    QMetaObject::invokeMethod(popup, "open");
    QTRY_VERIFY(popup->property("opened").toBool());
    // Escape is pressed and 50 ms given for any close to happen; the box must still be shown.
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTest::qWait(50);
    QVERIFY(popup->property("visible").toBool());
    // close() called from code still closes it.
    QMetaObject::invokeMethod(popup, "close");
    QTRY_VERIFY(!popup->property("visible").toBool());
}

void TestControls::dialogPopupCornerButtonRunsDefaultAction()
{
    // The holder counts runs of defaultAction and exposes the popup through an alias, so the test
    // can reach both.
    QObject *holder = create("Item {\n"
                             "  property int runs: 0\n"
                             "  property alias box: box\n"
                             "  DialogPopup { id: box; objectName: \"box\"; text: \"x\"; defaultAction: function() { runs++ } }\n"
                             "}");
    QVERIFY(holder);
    QObject *box = holder->property("box").value<QObject *>();
    QMetaObject::invokeMethod(box, "open");
    QTRY_VERIFY(box->property("opened").toBool());
    click(item(box, "dialogCloseButton"));
    // The corner button ran the given action once; the box stays open because that action does not
    // close it.
    QTRY_COMPARE(holder->property("runs").toInt(), 1);
    QVERIFY(box->property("visible").toBool());

    // Without a defaultAction of its own the corner button closes the box.
    QObject *plain = create("DialogPopup { text: \"x\" }");
    QMetaObject::invokeMethod(plain, "open");
    QTRY_VERIFY(plain->property("opened").toBool());
    click(item(plain, "dialogCloseButton"));
    QTRY_VERIFY(!plain->property("visible").toBool());
}

void TestControls::singleActionPopupShowFunctions()
{
    QObject *popup = create("SingleActionPopup {}");
    QVERIFY(popup);
    // With nothing set, the box is an error box (type 1) with an OK button.
    QCOMPARE(popup->property("text").toString(), QStringLiteral("Ошибка"));
    QCOMPARE(popup->property("type").toInt(), 1);
    QCOMPARE(popup->property("defaultButtonText").toString(), QStringLiteral("OK"));

    // QML functions take var parameters, so the text is passed as a QVariant; the call also opens
    // the box.
    QMetaObject::invokeMethod(popup, "showPlainInfo", Q_ARG(QVariant, QStringLiteral("Сведения")));
    QTRY_VERIFY(popup->property("opened").toBool());
    QCOMPARE(popup->property("type").toInt(), 0);
    QVERIFY(item(popup, "dialogIcon")->property("source").toUrl().toString().endsWith("icons/file_info.svg"));

    // A show function while the box is open changes it in place.
    QMetaObject::invokeMethod(popup, "showPlainError", Q_ARG(QVariant, QStringLiteral("Беда")));
    QVERIFY(popup->property("visible").toBool());
    QCOMPARE(popup->property("type").toInt(), 1);
    QVERIFY(item(popup, "dialogIcon")->property("source").toUrl().toString().endsWith("icons/file_error.svg"));
    QCOMPARE(item(popup, "dialogMessage")->property("text").toString(), QStringLiteral("Беда"));
    QQuickItem *button = item(popup, "singleActionButton");
    QCOMPARE(button->property("text").toString(), QStringLiteral("OK"));

    // With no custom action, the button closes the box.
    click(button);
    QTRY_VERIFY(!popup->property("visible").toBool());
}

void TestControls::singleActionPopupCustomAction()
{
    // showError is called from QML, where a JavaScript function can be passed as the button's
    // action.
    QObject *holder = create("Item {\n"
                             "  property int runs: 0\n"
                             "  property alias box: box\n"
                             "  SingleActionPopup { id: box }\n"
                             "  function showCustom() { box.showError(\"Сбой сети\", \"Повторить\", function() { runs++ }) }\n"
                             "}");
    QVERIFY(holder);
    QObject *box = holder->property("box").value<QObject *>();
    QMetaObject::invokeMethod(holder, "showCustom");
    QTRY_VERIFY(box->property("opened").toBool());
    QQuickItem *button = item(box, "singleActionButton");
    QCOMPARE(button->property("text").toString(), QStringLiteral("Повторить"));
    click(button);
    QTRY_COMPARE(holder->property("runs").toInt(), 1);
    // The custom action decides; this one leaves the box open.
    QVERIFY(box->property("visible").toBool());

    // showPlainError brings back "OK" and the closing action.
    QMetaObject::invokeMethod(box, "showPlainError", Q_ARG(QVariant, QStringLiteral("x")));
    // The caption is back to OK at once, without reopening.
    QCOMPARE(button->property("text").toString(), QStringLiteral("OK"));
    click(button);
    QTRY_VERIFY(!box->property("visible").toBool());
    // The closing click did not run the earlier custom action.
    QCOMPARE(holder->property("runs").toInt(), 1);
}

void TestControls::progressPopupCancels()
{
    QObject *holder = create("Item {\n"
                             "  property int cancels: 0\n"
                             "  property alias box: box\n"
                             "  ProgressPopup { id: box; text: \"Идет проверка\"; onCancel: cancels++ }\n"
                             "}");
    QVERIFY(holder);
    QObject *box = holder->property("box").value<QObject *>();
    // A progress box has no icon by default.
    QCOMPARE(box->property("iconEnabled").toBool(), false);
    QVERIFY(!item(box, "dialogIcon")->isVisible());
    QMetaObject::invokeMethod(box, "open");
    QTRY_VERIFY(box->property("opened").toBool());

    QQuickItem *cancelButton = item(box, "progressCancelButton");
    QCOMPARE(cancelButton->property("text").toString(), QStringLiteral("Отменить"));
    // The cancel button is as wide as the progress bar.
    QCOMPARE(cancelButton->width(), item(box, "progressBar")->width());
    click(cancelButton);
    QTRY_COMPARE(holder->property("cancels").toInt(), 1);
    // The corner button emits cancel as well, and neither button closes the box.
    click(item(box, "dialogCloseButton"));
    QTRY_COMPARE(holder->property("cancels").toInt(), 2);

    // It never closes itself, not even at the end.
    box->setProperty("value", 1.0);
    // Escape does not close it either, even with the bar full.
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTest::qWait(50);
    QVERIFY(box->property("visible").toBool());
}

void TestControls::progressPopupFill()
{
    QObject *box = create("ProgressPopup { text: \"x\" }");
    QVERIFY(box);
    QMetaObject::invokeMethod(box, "open");
    QTRY_VERIFY(box->property("opened").toBool());
    QQuickItem *bar = item(box, "progressBar");
    QQuickItem *fill = item(box, "progressFill");
    QVERIFY(bar && fill);
    QVERIFY(bar->width() > 0);
    // The bar is 10 px high and has a width once opened.
    QCOMPARE(bar->height(), 10.0);

    // A rise is animated over 150 ms.
    box->setProperty("value", 0.5);
    // Read straight after the change, the fill is still below half while the animation runs.
    QVERIFY(fill->width() < bar->width() * 0.5);
    // E.g. a 300 px bar ends with a 150 px fill; the retries allow up to 1000 ms.
    QTRY_COMPARE_WITH_TIMEOUT(fill->width(), bar->width() * 0.5, 1000);

    // A fall shows at once.
    box->setProperty("value", 0.8);
    // 0.5 to 0.8 is a rise as well, so it is awaited.
    QTRY_COMPARE_WITH_TIMEOUT(fill->width(), bar->width() * 0.8, 1000);
    box->setProperty("value", 0.0);
    // A fall to 0 is checked without waiting, so it must take effect within the same call.
    QCOMPARE(fill->width(), 0.0);

    // Out-of-range values are bounded to the bar.
    box->setProperty("value", 1.7);
    // 1.7 ends as a full bar, not as 1.7 times its width.
    QTRY_COMPARE_WITH_TIMEOUT(fill->width(), bar->width(), 1000);
}

void TestControls::appInfoPopup()
{
    QObject *holder = create("Item {\n"
                             "  property int requests: 0\n"
                             "  property alias box: box\n"
                             "  AppInfoPopup { id: box; onRequestUserManual: requests++ }\n"
                             "}");
    QVERIFY(holder);
    QObject *box = holder->property("box").value<QObject *>();
    // The about box has a fixed width of 380.
    QCOMPARE(box->property("width").toReal(), 380.0);
    QMetaObject::invokeMethod(box, "open");
    QTRY_VERIFY(box->property("opened").toBool());
    QCOMPARE(item(box, "releaseDateText")->property("text").toString(), QStringLiteral("15.07.2024"));
    QCOMPARE(item(box, "versionText")->property("text").toString(), QStringLiteral("1.0"));

    // The values are shown as written, markup included.
    QQmlContext *root = m_engine->rootContext();
    const QString markup = QStringLiteral("<b>2.0</b>");
    // The version text follows the root context's appVersion, and the open box shows the change at
    // once.
    root->setContextProperty(QStringLiteral("appVersion"), markup);
    QQuickItem *versionText = item(box, "versionText");
    const QFontMetricsF metrics(versionText->property("font").value<QFont>());
    // The text is as wide as the markup drawn as plain characters, so the tags are shown, not
    // rendered.
    QVERIFY(qAbs(versionText->implicitWidth() - metrics.horizontalAdvance(markup)) < 1.0);
    // Restored so the later checks see the normal version.
    root->setContextProperty(QStringLiteral("appVersion"), QStringLiteral("1.0"));

    QQuickItem *manualButton = item(box, "userManualButton");
    QCOMPARE(manualButton->property("text").toString(), QStringLiteral("Открыть руководство к пользованию"));
    click(manualButton);
    QTRY_COMPARE(holder->property("requests").toInt(), 1);
    // Requesting the manual leaves the box open.
    QVERIFY(box->property("visible").toBool());

    // Unlike DialogPopup, this box closes on Escape.
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!box->property("visible").toBool());

    QMetaObject::invokeMethod(box, "open");
    QTRY_VERIFY(box->property("opened").toBool());
    click(item(box, "aboutCloseButton"));
    QTRY_VERIFY(!box->property("visible").toBool());
}

void TestControls::snackbarTimeout()
{
    // timeout 0 keeps a snackbar open until it is closed; 100 closes it after 100 ms.
    QObject *lasting = create("Snackbar { text: \"Выбор схем успешно изменен\"; timeout: 0 }");
    QObject *brief = create("Snackbar { text: \"x\"; timeout: 100 }");
    QVERIFY(lasting && brief);
    // 2000 ms is the default timeout.
    QCOMPARE(create("Snackbar { text: \"x\" }")->property("timeout").toInt(), 2000);

    QMetaObject::invokeMethod(lasting, "open");
    QMetaObject::invokeMethod(brief, "open");
    QTRY_VERIFY(brief->property("opened").toBool());
    // The brief one must close within 2 s of opening.
    QTRY_VERIFY_WITH_TIMEOUT(!brief->property("visible").toBool(), 2000);
    // 300 ms later, the lasting one is still shown.
    QTest::qWait(300);
    QVERIFY(lasting->property("visible").toBool());

    click(item(lasting, "snackbarCloseButton"));
    QTRY_VERIFY(!lasting->property("visible").toBool());
}

void TestControls::snackbarReopenKeepsTimer()
{
    QObject *snackbar = create("Snackbar { text: \"x\"; timeout: 400 }");
    QVERIFY(snackbar);
    QElapsedTimer clock;
    clock.start();
    // Opened at about 0 ms and again at about 250 ms; the first timer closes it near 400 ms, while
    // a restarted one could not close it before 650.
    QMetaObject::invokeMethod(snackbar, "open");
    QTRY_VERIFY(snackbar->property("opened").toBool());
    QTest::qWait(250);
    QMetaObject::invokeMethod(snackbar, "open");
    QTRY_VERIFY_WITH_TIMEOUT(!snackbar->property("visible").toBool(), 3000);
    // Closed by the first timer, not by one restarted at the second open.
    QVERIFY2(clock.elapsed() < 250 + 400, qPrintable(QString::number(clock.elapsed())));
}

void TestControls::snackbarPlacementAndIcon()
{
    QObject *snackbar = create("Snackbar { text: \"Готово\"; type: Snackbar.Success }");
    QVERIFY(snackbar);
    QMetaObject::invokeMethod(snackbar, "open");
    QTRY_VERIFY(snackbar->property("opened").toBool());
    QCOMPARE(snackbar->property("parent").value<QQuickItem *>(), m_window->contentItem());
    // 52 px high and 18 px from the content item's left and bottom edges; e.g. for a content
    // height of 700, y is 630.
    QCOMPARE(snackbar->property("height").toReal(), 52.0);
    QCOMPARE(snackbar->property("x").toReal(), 18.0);
    QCOMPARE(snackbar->property("y").toReal(), m_window->contentItem()->height() - 52 - 18);
    QVERIFY(item(snackbar, "snackbarIcon")->property("source").toUrl().toString().endsWith("icons/success_colored.svg"));
    QCOMPARE(item(snackbar, "snackbarText")->property("text").toString(), QStringLiteral("Готово"));
    // A snackbar does not block input to the rest of the window.
    QCOMPARE(snackbar->property("modal").toBool(), false);

    // Type 2 shows the error icon and 1 the info icon; the icon follows a type change at once.
    snackbar->setProperty("type", 2);
    QVERIFY(item(snackbar, "snackbarIcon")->property("source").toUrl().toString().endsWith("icons/error_colored.svg"));
    snackbar->setProperty("type", 1);
    QVERIFY(item(snackbar, "snackbarIcon")->property("source").toUrl().toString().endsWith("icons/info_colored.svg"));
}

void TestControls::arrowToolTipWrapsAt300()
{
    // The holder is 200 by 40 at 400,300; the tip's long text is wider than 300 px when unwrapped.
    QObject *holder = create("Item {\n"
                             "  width: 200; height: 40; x: 400; y: 300\n"
                             "  property alias tip: tip\n"
                             "  ArrowToolTip { id: tip; visible: true; text: \"один два три четыре пять шесть семь восемь девять десять одиннадцать двенадцать тринадцать четырнадцать\" }\n"
                             "}");
    QVERIFY(holder);
    QObject *tip = holder->property("tip").value<QObject *>();
    QTRY_VERIFY(tip->property("opened").toBool());
    QQuickItem *text = item(tip, "toolTipText");
    QVERIFY(text->implicitWidth() > 300);
    // The text is capped at 300 px wide and wraps onto more lines.
    QCOMPARE(text->width(), 300.0);
    QVERIFY(text->property("lineCount").toInt() > 1);
    // Placed centred above its item.
    QCOMPARE(tip->property("x").toReal(), (200 - tip->property("width").toReal()) / 2);

    tip->setProperty("text", QStringLiteral("коротко"));
    // A short text keeps its own width below the cap, on one line.
    QVERIFY(text->width() < 300);
    QCOMPARE(text->property("lineCount").toInt(), 1);
}

void TestControls::arrowToolTipArrowAndCheckMark()
{
    QObject *holder = create("Item {\n"
                             "  width: 200; height: 40; y: 300\n"
                             "  property alias tip: tip\n"
                             "  ArrowToolTip { id: tip; visible: true; text: \"Адрес скопирован\" }\n"
                             "}");
    QVERIFY(holder);
    QObject *tip = holder->property("tip").value<QObject *>();
    QTRY_VERIFY(tip->property("opened").toBool());
    // Default placement: above the item, so the arrow is at the bottom.
    QCOMPARE(tip->property("arrowOnTop").toBool(), false);
    // With the arrow at the bottom, the bottom padding is the larger: 4 above, 12 below.
    QCOMPARE(tip->property("topPadding").toReal(), 4.0);
    QCOMPARE(tip->property("bottomPadding").toReal(), 12.0);
    QVERIFY(!item(tip, "toolTipCheckMark")->isVisible());

    // type 1 shows the check mark.
    tip->setProperty("type", 1);
    QVERIFY(item(tip, "toolTipCheckMark")->isVisible());

    // Placed below its item's top: the arrow is on top.
    tip->setProperty("y", 360);
    QCOMPARE(tip->property("arrowOnTop").toBool(), true);
    // The paddings swap sides with the arrow: 10 above, 6 below.
    QCOMPARE(tip->property("topPadding").toReal(), 10.0);
    QCOMPARE(tip->property("bottomPadding").toReal(), 6.0);

    // A set timeout hides it.
    tip->setProperty("timeout", 100);
    // Hiding and showing again starts a new showing, so the 100 ms timeout applies to it.
    tip->setProperty("visible", false);
    tip->setProperty("visible", true);
    QTRY_VERIFY_WITH_TIMEOUT(!tip->property("visible").toBool(), 2000);
}

void TestControls::popupActionButtonsShareTheRow()
{
    QObject *row = create("Row {\n"
                          "  width: 410; spacing: 10\n"
                          "  PopupActionButton { objectName: \"first\"; text: \"Сохранить\"; primary: false }\n"
                          "  PopupActionButton { objectName: \"second\"; text: \"Открыть новые\" }\n"
                          "}");
    QVERIFY(row);
    // Each button gets (row width − spacing) / button count: (410 − 10) / 2 = 200.
    QCOMPARE(item(row, "first")->width(), 200.0);
    QCOMPARE(item(row, "second")->width(), 200.0);

    QObject *three = create("Row {\n"
                            "  width: 320; spacing: 10\n"
                            "  PopupActionButton { objectName: \"a\" }\n"
                            "  PopupActionButton { objectName: \"b\" }\n"
                            "  PopupActionButton { objectName: \"c\" }\n"
                            "}");
    QVERIFY(three);
    // For three buttons: (320 − 10) / 3 ≈ 103.3, as the expected value is written.
    QCOMPARE(item(three, "a")->width(), 320.0 / 3 - 10.0 / 3);
}

void TestControls::popupActionButtonLook()
{
    QObject *row = create("Row {\n"
                          "  width: 410; spacing: 10\n"
                          "  PopupActionButton { objectName: \"secondary\"; text: \"a\"; primary: false }\n"
                          "  PopupActionButton { objectName: \"disabled\"; text: \"b\"; enabled: false }\n"
                          "}");
    QVERIFY(row);
    QQuickItem *secondary = item(row, "secondary");
    QQuickItem *background = secondary->property("background").value<QQuickItem *>();
    // A secondary button has a light grey fill with 5 px corners.
    QCOMPARE(background->property("color").value<QColor>(), QColor("#e0e0e0"));
    QCOMPARE(background->property("radius").toReal(), 5.0);

    QQuickItem *disabled = item(row, "disabled");
    QQuickItem *disabledBackground = disabled->property("background").value<QQuickItem *>();
    // A disabled button is white with no border and grey text.
    QCOMPARE(disabledBackground->property("color").value<QColor>(), QColor("#fff"));
    QCOMPARE(disabledBackground->property("border").value<QObject *>()->property("width").toReal(), 0.0);
    QCOMPARE(disabled->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>(),
             QColor("#8b8b8b"));
}

void TestControls::iconButtonPaddings()
{
    QObject *plain = create("IconButton { text: \"Выбрать\"; buttonLRPadding: 16 }");
    QObject *withIcon = create("IconButton { text: \"Выбрать\"; buttonLRPadding: 16; iconSource: \"icons/folder.svg\" }");
    QObject *defaults = create("IconButton { text: \"x\" }");
    QVERIFY(plain && withIcon && defaults);
    // A buttonLRPadding of 16 gives paddings of 9; with an icon the left padding drops to 5.
    QCOMPARE(plain->property("leftPadding").toReal(), 9.0);
    QCOMPARE(plain->property("rightPadding").toReal(), 9.0);
    QCOMPARE(withIcon->property("leftPadding").toReal(), 5.0);
    QCOMPARE(withIcon->property("rightPadding").toReal(), 9.0);
    // The values a button takes when nothing is set.
    QCOMPARE(defaults->property("buttonLRPadding").toInt(), 10);
    QCOMPARE(defaults->property("textColor").value<QColor>(), QColor("black"));
    QVERIFY(!item(plain, "buttonIcon")->isVisible());
    QVERIFY(item(withIcon, "buttonIcon")->isVisible());

    // Sized to its content, the caption stands buttonLRPadding from the edges and an
    // icon buttonLRPadding - 4 (the default style's minimum width would centre them).
    for (QObject *b : {plain, withIcon}) {
        // Sets each button to exactly its content's width plus paddings, so nothing is centred in
        // extra room.
        b->setProperty("width", b->property("implicitContentWidth").toReal()
                                    + b->property("leftPadding").toReal()
                                    + b->property("rightPadding").toReal());
    }
    auto *button = qobject_cast<QQuickItem *>(plain);
    QQuickItem *caption = item(plain, "buttonCaption");
    // The caption then stands 16 px from the left, and the icon 12 px, that is 16 − 4.
    QTRY_COMPARE(caption->mapToItem(button, QPointF(0, 0)).x(), 16.0);
    auto *iconButton = qobject_cast<QQuickItem *>(withIcon);
    QTRY_COMPARE(item(withIcon, "buttonIcon")->mapToItem(iconButton, QPointF(0, 0)).x(), 12.0);
}

void TestControls::filledAndOutlinedButtons()
{
    QObject *filled = create("FilledButton { text: \"Проверить\" }");
    QObject *outlined = create("OutlinedButton { text: \"Сохранить отчёт\" }");
    QVERIFY(filled && outlined);
    QCOMPARE(filled->property("textColor").value<QColor>(), QColor("#fff"));
    QCOMPARE(outlined->property("textColor").value<QColor>(), QColor("#2979ff"));
    QQuickItem *filledBackground = filled->property("background").value<QQuickItem *>();
    QQuickItem *outlinedBackground = outlined->property("background").value<QQuickItem *>();
    QCOMPARE(filledBackground->property("color").value<QColor>(), QColor("#2979ff"));
    QCOMPARE(outlinedBackground->property("color").value<QColor>(), QColor("#fff"));
    const QColor border = outlinedBackground->property("border").value<QObject *>()->property("color").value<QColor>();
    // The border has the fill colour's RGB at half opacity.
    QCOMPARE(border.rgb(), QColor("#2979ff").rgb());
    QVERIFY(qAbs(border.alphaF() - 0.5) < 0.01);

    // Hovered: the normal fill darkened by 1.1.
    auto *button = qobject_cast<QQuickItem *>(filled);
    // A known size and place give the mouse a fixed target.
    button->setSize(QSizeF(120, 30));
    button->setPosition(QPointF(300, 300));
    const QPoint centre = button->mapToScene(QPointF(60, 15)).toPoint();
    QTest::mouseMove(m_window, centre);
    QTRY_VERIFY(filled->property("hovered").toBool());
    // darker(110) is the 1.1 factor: the colour's brightness divided by 1.1.
    QCOMPARE(filledBackground->property("color").value<QColor>(), QColor("#2979ff").darker(110));
    // The mouse leaves the button so the hover does not carry into later tests.
    QTest::mouseMove(m_window, QPoint(5, 5));
}

void TestControls::windowControlButton()
{
    QObject *button = create("WindowControlButton { size: 34; iconSource: \"icons/close.svg\" }");
    QVERIFY(button);
    // size sets both width and height.
    QCOMPARE(button->property("width").toReal(), 34.0);
    QCOMPARE(button->property("height").toReal(), 34.0);
    QQuickItem *icon = item(button, "buttonIcon");
    // The icon is drawn 18 px wide inside the 34 px button and tinted grey by its overlay.
    QCOMPARE(icon->width(), 18.0);
    QVERIFY(icon->property("source").toUrl().toString().endsWith("icons/close.svg"));
    QCOMPARE(item(button, "buttonIconOverlay")->property("color").value<QColor>(), QColor("grey"));
}

void TestControls::doubleLineButton()
{
    QObject *button = create("DoubleLineButton { width: 500; iconSource: \"icons/file_gear.svg\";"
                             " label: \"Схемы данных по умолчанию\";"
                             " description: \"Комплект схем, загруженных вместе с программой\" }");
    QVERIFY(button);
    // With an icon, a label and a description, the button is 92 px high.
    QCOMPARE(button->property("height").toReal(), 92.0);
    QCOMPARE(item(button, "buttonLabel")->property("text").toString(), QStringLiteral("Схемы данных по умолчанию"));
    QCOMPARE(item(button, "buttonDescription")->property("color").value<QColor>(), QColor("#666666"));
    // The icon is drawn at 0.55 opacity.
    QCOMPARE(item(button, "buttonIcon")->opacity(), 0.55);

    QObject *noIcon = create("DoubleLineButton { label: \"a\"; description: \"b\" }");
    QVERIFY(noIcon);
    // Without iconSource the icon is hidden.
    QVERIFY(!item(noIcon, "buttonIcon")->isVisible());
}

void TestControls::paneTitleBar()
{
    QObject *bar = create("PaneTitleBar {\n"
                          "  width: 600; title: \"Электронные документы\"\n"
                          "  Button { objectName: \"inner\"; text: \"b\"; height: 30 }\n"
                          "}");
    QVERIFY(bar);
    // 52 px, the same as theme.paneTitleBarHeight.
    QCOMPARE(bar->property("height").toReal(), 52.0);
    QQuickItem *inner = item(bar, "inner");
    QVERIFY(inner);
    // Children declared in the bar are placed in its button row.
    QCOMPARE(inner->parentItem(), item(bar, "paneButtonRow"));
    QCOMPARE(item(bar, "paneTitle")->property("text").toString(), QStringLiteral("Электронные документы"));
    // The button row stands 15 px from the right edge.
    auto *barItem = qobject_cast<QQuickItem *>(bar);
    // The inner button's right edge lies at 600 − 15 = 585.
    QTRY_COMPARE(inner->mapToItem(barItem, QPointF(inner->width(), 0)).x(), 600.0 - 15);
}

int main(int argc, char *argv[])
{
    prepareProcess();
    // startUp in initTestCase receives this application through qApp.
    QApplication app(argc, argv);
    TestControls test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_controls.moc"
