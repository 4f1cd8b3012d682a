/*
 * Tests XmlComponent with a real QML TextEdit as its view, covering file loading through setXml,
 * the order of fileLoaded and fileNameChanged, the error for a missing file, line focusing and
 * shading, and saving the validation report. SaveDialogs is installed as the global FileDialogs
 * instance for the whole test case and replaced by a fresh one before each test, so every save
 * goes through its preset answer. Its recorded calls are checked afterwards. runCheck validates
 * the two fixture documents and waits for validationComplete, and both report tests need that
 * before saveReportToExcel. Each test builds its own XmlComponent, while the text area object is
 * kept by the test class and released in cleanup.
 */
#include "filedialogs.h"
#include "testfiles.h"
#include "workbookreadback.h"
#include "xmlcomponent.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickTextDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

#include <memory>

namespace {

// Fixture root comes from the build-time KX_TEST_DATA_DIR macro. The two documents are validated
// against the schemas folder, and their file names reappear in the report rows.
const QString DataDir = QStringLiteral(KX_TEST_DATA_DIR "/documentview");
const QString SchemaDir = DataDir + QStringLiteral("/schemas");
const QString Conforming = DataDir + QStringLiteral("/docs/conforming.xml");
const QString TwoErrors = DataDir + QStringLiteral("/docs/twoerrors.xml");

// Stub dialog that records caption, dir and filter of each getSaveFileName call, plus whether a
// selected-filter pointer and which options were passed. It returns answer, so an empty answer
// acts as a cancelled dialog.
class SaveDialogs : public FileDialogs
{
public:
    QString getSaveFileName(const QString &caption, const QString &dir, const QString &filter,
                            QString *selectedFilter, QFileDialog::Options options) override
    {
        calls.append({caption, dir, filter});
        // Only the presence of the pointer is kept; reportSaved expects the component to pass
        // none.
        selectedFilterAsked = selectedFilter != nullptr;
        lastOptions = options;
        return answer;
    }
    QString answer;
    QList<QStringList> calls;
    bool selectedFilterAsked = false;
    QFileDialog::Options lastOptions;
};

// Returns zero-based block numbers of blocks with at least one fragment whose background equals
// the shading colour. The break lists each block once, however many shaded fragments it has.
QList<int> shadedLines(QTextDocument *document)
{
    // ShadingColor is a colour string parsed into a QColor, and the fragment comparison below is
    // exact.
    const QColor shading(QLatin1String(MainDocumentView::ShadingColor));
    QList<int> lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().background().color() == shading) {
                lines << block.blockNumber();
                break;
            }
        }
    }
    return lines;
}

} // namespace

// All tests share one QML engine, one stub dialog object and one temporary folder; only the text
// area is recreated per test.
class TestXmlComponentView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void pathStoredBeforeTheDocument();
    void setXmlLoadsThenAnnounces();
    void missingFile();
    void focusLineAndPositions();
    void focusLineBeforeTheDocument();
    void reportRefused_data();
    void reportRefused();
    void reportSaved();

private:
    QQuickTextDocument *createTextArea();
    void runCheck(XmlComponent &component, QVector<FileValidationReport> *reports = nullptr);

    QQmlEngine *m_engine = nullptr;
    // Owns the QML-created TextEdit. The QQuickTextDocument returned by createTextArea belongs to
    // it and is only usable until this is reset.
    std::unique_ptr<QObject> m_textArea;
    SaveDialogs m_dialogs;
    QTemporaryDir m_dir;
};

void TestXmlComponentView::initTestCase()
{
    // Test mode redirects QStandardPaths locations, so nothing the component writes there lands in
    // the user's real folders.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // The stub becomes the global dialog provider for every test. It is unset in cleanupTestCase
    // so the global never points at a destroyed object.
    FileDialogs::setInstance(&m_dialogs);
    m_engine = new QQmlEngine(this);
}

void TestXmlComponentView::cleanupTestCase()
{
    FileDialogs::setInstance(nullptr);
}

void TestXmlComponentView::init()
{
    // Assignment keeps the object at the address given to setInstance while clearing answer and
    // recorded calls, so nothing carries over between tests.
    m_dialogs = SaveDialogs();
}

void TestXmlComponentView::cleanup()
{
    m_textArea.reset();
}

QQuickTextDocument *TestXmlComponentView::createTextArea()
{
    // The real thing: a read-only, non-wrapping TextEdit hands over its textDocument.
    QQmlComponent component(m_engine);
    // The URL only names the inline component; creation errors are reported against it.
    component.setData("import QtQuick 2.15\nTextEdit { readOnly: true; wrapMode: TextEdit.NoWrap }",
                      QUrl(QStringLiteral("qrc:/TextArea.qml")));
    // create() hands ownership to the caller. Resetting here destroys any previous text area
    // first.
    m_textArea.reset(component.create());
    // On a QML error the errors are printed and nullptr is returned; every caller QVERIFYs the
    // result.
    if (!m_textArea) {
        qWarning() << component.errors();
        return nullptr;
    }
    // textDocument is read through the meta-object property, as QML would see it, then cast to
    // QQuickTextDocument.
    return m_textArea->property("textDocument").value<QQuickTextDocument *>();
}

void TestXmlComponentView::runCheck(XmlComponent &component, QVector<FileValidationReport> *reports)
{
    // When reports is given, every errorsForFile report is appended in emission order. The
    // connection lives as long as the component.
    if (reports) {
        connect(&component, &XmlComponent::errorsForFile, this,
                [reports](const FileValidationReport &report) { reports->append(report); });
    }
    QSignalSpy complete(&component, &XmlComponent::validationComplete);
    // reset runs before each validation so that earlier results and the saved flag do not carry
    // over.
    component.reset();
    // Order matters: reports[0] is the conforming document and reports[1] the one with errors, and
    // report rows 9 and 10 follow the same order.
    component.runValidation({Conforming, TwoErrors});
    // Waits up to 60 seconds. A finished check is expected to leave the report unsaved.
    QVERIFY(complete.wait(60000));
    QVERIFY(!component.reportSaved());
}

// Without a text edit, setXml only stores the path: no signals, yet hasFile is true. Loading
// happens when mainTextEdit is assigned.
void TestXmlComponentView::pathStoredBeforeTheDocument()
{
    XmlComponent component(SchemaDir);
    QSignalSpy loaded(&component, &XmlComponent::fileLoaded);
    QSignalSpy named(&component, &XmlComponent::fileNameChanged);
    QSignalSpy changed(&component, &XmlComponent::mainTextEditChanged);

    component.setXml(Conforming);
    QCOMPARE(loaded.count(), 0);
    QCOMPARE(named.count(), 0);
    QVERIFY(component.hasFile());

    QQuickTextDocument *document = createTextArea();
    QVERIFY(document);
    // Assigned the way QML does it, through the property.
    QVERIFY(component.setProperty("mainTextEdit", QVariant::fromValue(document)));
    QCOMPARE(component.mainTextEdit(), document);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(named.count(), 0);
    // Declared windows-1251, shown as such.
    QCOMPARE(document->textDocument()->findBlockByLineNumber(3).text(),
             QStringLiteral("  <title>Тормозная система</title>"));

    // The same document again: nothing happens.
    component.setMainTextEdit(document);
    // Assigning the current document again emits no change and does not reload.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(loaded.count(), 1);
}

// With a document attached, setXml loads first and then announces the name, passed exactly as
// given.
void TestXmlComponentView::setXmlLoadsThenAnnounces()
{
    XmlComponent component(SchemaDir);
    QQuickTextDocument *document = createTextArea();
    QVERIFY(document);
    component.setMainTextEdit(document);

    QStringList events;
    connect(&component, &XmlComponent::fileLoaded, this, [&] { events << QStringLiteral("loaded"); });
    connect(&component, &XmlComponent::fileNameChanged, this,
            [&](const QString &name) { events << QStringLiteral("name ") + name; });

    component.setXml(TwoErrors);
    QCOMPARE(events, (QStringList{"loaded", "name " + TwoErrors}));
    QCOMPARE(document->textDocument()->findBlockByLineNumber(4).text(),
             QStringLiteral("  <count>три</count>"));
    // Each setXml reloads, also the document already shown.
    component.setXml(TwoErrors);
    // Reloading the same path repeats both signals, so two events are added to the earlier two.
    QCOMPARE(events.size(), 4);
    // fileName() returns native separators, while the signal carried the path as given.
    QCOMPARE(component.fileName(), QDir::toNativeSeparators(TwoErrors));
}

// A file that cannot be opened emits one error and one fileNameChanged but no fileLoaded, and the
// previously shown text stays in the document.
void TestXmlComponentView::missingFile()
{
    XmlComponent component(SchemaDir);
    QQuickTextDocument *document = createTextArea();
    QVERIFY(document);
    component.setMainTextEdit(document);
    component.setXml(Conforming);
    const QString shown = document->textDocument()->toPlainText();

    QSignalSpy loaded(&component, &XmlComponent::fileLoaded);
    QSignalSpy named(&component, &XmlComponent::fileNameChanged);
    QSignalSpy errors(&component, &XmlComponent::error);
    const QString missing = m_dir.filePath(QStringLiteral("missing.xml"));
    component.setXml(missing);
    QCOMPARE(errors.count(), 1);
    // The message is compared as user-facing text; the path is inserted as given, not converted to
    // native separators.
    QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Не удалось открыть файл %1.").arg(missing));
    QCOMPARE(named.count(), 1);
    QCOMPARE(loaded.count(), 0);
    QCOMPARE(document->textDocument()->toPlainText(), shown);
}

void TestXmlComponentView::focusLineAndPositions()
{
    QStringList lines;
    for (int i = 1; i <= 20; ++i)
        lines << QStringLiteral("<line n=\"%1\"/>").arg(i);
    // Twenty lines joined by '\n' with no trailing newline, so the document gets exactly 20
    // blocks.
    const QString path = writeTestFile(m_dir, QStringLiteral("twenty.xml"), lines.join('\n').toUtf8());
    QVERIFY(!path.isEmpty());

    XmlComponent component(SchemaDir);
    QQuickTextDocument *area = createTextArea();
    QVERIFY(area);
    component.setMainTextEdit(area);
    QTextDocument *document = area->textDocument();
    component.setXml(path);
    QCOMPARE(document->blockCount(), 20);

    QSignalSpy loaded(&component, &XmlComponent::fileLoaded);
    QSignalSpy named(&component, &XmlComponent::fileNameChanged);
    QCOMPARE(component.focusLine(path, 10), document->findBlockByLineNumber(9).position());
    QCOMPARE(shadedLines(document), QList<int>{8});
    QCOMPARE(loaded.count(), 0);

    // Another spelling of the same file is another document: it is reloaded
    // first, then shaded.
    const QString otherSpelling = m_dir.path() + QStringLiteral("/./twenty.xml");
    // The name signal carries the new spelling exactly as passed in.
    QCOMPARE(component.focusLine(otherSpelling, 3), document->findBlockByLineNumber(2).position());
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(named.count(), 1);
    QCOMPARE(named.at(0).at(0).toString(), otherSpelling);
    QCOMPARE(shadedLines(document), QList<int>{1});

    QCOMPARE(component.focusLine(otherSpelling, 21), 0);
    QCOMPARE(shadedLines(document), QList<int>{19});
    QCOMPARE(component.focusLine(otherSpelling, 0), 0);
    QCOMPARE(shadedLines(document), QList<int>{});

    component.focusLine(otherSpelling, 5);
    // clearHighlight removes the shading left by the previous focusLine.
    component.clearHighlight();
    QCOMPARE(shadedLines(document), QList<int>{});

    // getPositionForLine takes a block number: 1 gives block 1's position, and 20, past the last
    // block 19, gives 0, as does 0.
    QCOMPARE(component.getPositionForLine(0), 0);
    QCOMPARE(component.getPositionForLine(1), document->findBlockByLineNumber(1).position());
    QCOMPARE(component.getPositionForLine(20), 0);
}

void TestXmlComponentView::focusLineBeforeTheDocument()
{
    // Without a text edit, focusLine stores the name silently and returns 0, and positions are 0
    // too.
    XmlComponent component(SchemaDir);
    QSignalSpy named(&component, &XmlComponent::fileNameChanged);
    QCOMPARE(component.focusLine(Conforming, 4), 0);
    QCOMPARE(component.getPositionForLine(1), 0);
    QCOMPARE(named.count(), 0);
    QCOMPARE(component.fileName(), QDir::toNativeSeparators(Conforming));
}

void TestXmlComponentView::reportRefused_data()
{
    QTest::addColumn<QString>("answer");
    // Each row pairs the path the stub dialog returns with the error text expected from
    // saveReportToExcel.
    QTest::addColumn<QString>("message"); // empty: no message at all

    // A null answer is a cancelled dialog: nothing is saved and no error is shown.
    QTest::newRow("cancelled") << QString() << QString();
    QTest::newRow("refused suffix") << m_dir.filePath(QStringLiteral("report.txt"))
                                    << QStringLiteral("Ошибка. Формат .txt не поддерживается");
    QTest::newRow("not a local file")
        << QStringLiteral("https://example.org/report")
        << QStringLiteral("Ошибка. Отчёт можно сохранить только в файл на этом компьютере, "
                          "а не по адресу https://example.org/report");
    // The subfolders do not exist, so writing fails. The message shows the path with native
    // separators.
    const QString unwritable = m_dir.filePath(QStringLiteral("no/such/folder/report.xlsx"));
    QTest::newRow("cannot be written")
        << unwritable
        << QStringLiteral("Не удалось сохранить отчёт в файл %1. Проверьте, что папка доступна для "
                          "записи и на диске достаточно места.")
               .arg(QDir::toNativeSeparators(unwritable));
}

void TestXmlComponentView::reportRefused()
{
    QFETCH(QString, answer);
    QFETCH(QString, message);

    // For every refusal, saving returns false after exactly one dialog, and the report stays
    // unsaved.
    XmlComponent component(SchemaDir);
    runCheck(component);
    QSignalSpy errors(&component, &XmlComponent::error);
    m_dialogs.answer = answer;
    // Files in the current folder, hidden ones included, are listed before saving so that any
    // stray output would show up in the comparison.
    const QStringList before = QDir::current().entryList(QDir::Files | QDir::Hidden);

    QVERIFY(!component.saveReportToExcel(QStringLiteral("/documents")));
    QCOMPARE(m_dialogs.calls.size(), 1);
    if (message.isEmpty()) {
        QCOMPARE(errors.count(), 0);
    } else {
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), message);
    }
    // Still unsaved: the user is asked again before new documents are opened.
    QVERIFY(!component.reportSaved());
    // Nothing stray in the working folder.
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden), before);
}

void TestXmlComponentView::reportSaved()
{
    XmlComponent component(SchemaDir);
    QVector<FileValidationReport> reports;
    runCheck(component, &reports);
    QCOMPARE(reports.size(), 2);
    QVERIFY(reports.at(0).errors.isEmpty());
    const QVector<ValidationError> errors = reports.at(1).errors;
    QVERIFY(errors.size() >= 2);

    QSignalSpy errorSpy(&component, &XmlComponent::error);
    // The answer has no suffix, and the workbook is then read from отчёт.xlsx, so .xlsx is added
    // when no suffix is given.
    m_dialogs.answer = m_dir.filePath(QStringLiteral("отчёт"));
    const QString edPath = QStringLiteral("C:\\Документы");
    // The path passed here is what the report prints as the location of the electronic documents.
    QVERIFY(component.saveReportToExcel(edPath));
    QCOMPARE(errorSpy.count(), 0);
    QVERIFY(component.reportSaved());
    // The dialog is opened with its caption, an empty start folder and the two Excel filters.
    QCOMPARE(m_dialogs.calls.value(0),
             (QStringList{"Сохранить отчёт...", "", "Файлы Excel (*.xlsx);;Файлы Excel 97-2003 (*.xls)"}));
    QVERIFY(!m_dialogs.selectedFilterAsked);
    QCOMPARE(m_dialogs.lastOptions, QFileDialog::Options());

    QString problem;
    const QJsonObject book = readWorkbookBack(m_dir.filePath(QStringLiteral("отчёт.xlsx")), &problem);
    QVERIFY2(!book.isEmpty(), qPrintable(problem));
    // Header lines A6 and A7 echo the documents location and the schema folder. Rows 9 and 10 hold
    // one document each, in runValidation order, with columns for name, schema, verdict, error
    // count and description.
    QCOMPARE(workbookText(book, "A6"), QStringLiteral("• Расположение электронных документов: ") + edPath);
    QCOMPARE(workbookText(book, "A7"), QStringLiteral("• Схемы данных: ") + SchemaDir);
    QCOMPARE(workbookText(book, "A9"), QStringLiteral("conforming.xml"));
    QCOMPARE(workbookText(book, "B9"), QStringLiteral("report.xsd"));
    QCOMPARE(workbookText(book, "C9"), QStringLiteral("Соответствует"));
    QCOMPARE(workbookText(book, "D9"), QStringLiteral("0"));
    // A document without errors gets "-" instead of a description.
    QCOMPARE(workbookText(book, "E9"), QStringLiteral("-"));
    QCOMPARE(workbookText(book, "A10"), QStringLiteral("twoerrors.xml"));
    QCOMPARE(workbookText(book, "B10"), QStringLiteral("report.xsd"));
    QCOMPARE(workbookText(book, "C10"), QStringLiteral("Не соответствует"));
    QCOMPARE(workbookText(book, "D10"), QString::number(errors.size()));
    QString description;
    // The description numbers each message on its own line; two errors give "1. first\n2.
    // second\n".
    for (int i = 0; i < errors.size(); ++i)
        description += QStringLiteral("%1. %2\n").arg(i + 1).arg(errors.at(i).message());
    QCOMPARE(workbookText(book, "E10"), description);

    // Saving the same results again writes a new file and stays saved.
    m_dialogs.answer = m_dir.filePath(QStringLiteral("again.xls"));
    // Saving again with the same results succeeds and writes a file under the new name.
    QVERIFY(component.saveReportToExcel(edPath));
    QVERIFY(component.reportSaved());
    // .xlsx content under the .xls name; the reader goes by the name, so it
    // reads a copy.
    QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("again.xls")),
                        m_dir.filePath(QStringLiteral("again-copy.xlsx"))));
    const QJsonObject again = readWorkbookBack(m_dir.filePath(QStringLiteral("again-copy.xlsx")), &problem);
    QVERIFY2(!again.isEmpty(), qPrintable(problem));
    QCOMPARE(workbookText(again, "E10"), description);
}

// QTEST_MAIN builds a GUI application, which the QML engine and text area need. The moc include is
// required because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestXmlComponentView)
#include "tst_xmlcomponentview.moc"
