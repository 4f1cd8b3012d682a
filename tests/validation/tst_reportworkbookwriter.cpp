/*
 * Checks that ReportWorkbookWriter turns validation reports into a one-sheet spreadsheet: a fixed
 * header block, a column header row and one row per report. It also checks that the writer's
 * static helpers cut cell text and turn a typed address into a file path. Most tests go through
 * writeAndRead, which configures a writer with fixed folders and creation time, saves into the
 * shared temporary folder and parses the file back into JSON with readWorkbookBack. The assertions
 * then inspect that JSON's merged ranges, sizes, per-cell text and formats. The JSON helpers build
 * the same border, font and alignment objects the reader reports, so expected formats can be
 * compared with ==.
 */
#include "reportworkbookwriter.h"
#include "workbookreadback.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A fixed creation time, so the report's date line can be compared as exact text in day-month-year
// hours:minutes form with two-digit fields.
const QDateTime CreationTime(QDate(2026, 3, 5), QTime(7, 4));

// Every record gets the same path. The report rows take their document name from the report's own
// path, so this path does not appear in any expected cell.
ValidationError madeError(const QString &message)
{
    return ValidationError(QStringLiteral("/data/doc.xml"), message);
}

// Three reports cover the cases the rows must tell apart: a conforming document with no records, a
// document with two records, and one whose schema path is empty. In the workbook they land on rows
// 9, 10 and 11.
QVector<FileValidationReport> sampleReports()
{
    return {
        FileValidationReport(QStringLiteral("/data/docs/DMC-A.xml"), {},
                             QStringLiteral("/schemas/dmodule.xsd")),
        FileValidationReport(QStringLiteral("/data/docs/DMC-B.xml"),
                             {madeError(QStringLiteral("Ошибка в строке 3")),
                              madeError(QStringLiteral("Элемент 'count' не ожидается"))},
                             QStringLiteral("/schemas/pm.xsd")),
        FileValidationReport(QStringLiteral("/data/docs/lost.xml"),
                             {madeError(QStringLiteral("Не найдена схема pm.xsd"))}, QString()),
    };
}

// One drawn border side as the reader reports it: a thin line in opaque black, written as an ARGB
// colour.
QJsonObject thin()
{
    return QJsonObject{{QStringLiteral("style"), QStringLiteral("thin")},
                       {QStringLiteral("color"), QStringLiteral("FF000000")}};
}

// Sides that are off are JSON null rather than absent, matching the reader's output, so whole
// objects compare with ==. For example, border(true, true, false, false) gives thin left and right
// sides with top and bottom null.
QJsonObject border(bool left, bool right, bool top, bool bottom)
{
    auto side = [](bool on) { return on ? QJsonValue(thin()) : QJsonValue(QJsonValue::Null); };
    return QJsonObject{{QStringLiteral("left"), side(left)}, {QStringLiteral("right"), side(right)},
                       {QStringLiteral("top"), side(top)}, {QStringLiteral("bottom"), side(bottom)}};
}

// Every expected font is Calibri; only the size and the weight vary between row bands.
QJsonObject font(double size, bool bold)
{
    return QJsonObject{{QStringLiteral("name"), QStringLiteral("Calibri")},
                       {QStringLiteral("size"), size},
                       {QStringLiteral("bold"), bold}};
}

// An empty horizontal value stands for a cell with no alignment set: both directions are null and
// there is no wrapping. Any other value also expects top vertical alignment with wrapping on.
QJsonObject alignment(const QString &horizontal)
{
    if (horizontal.isEmpty())
        return QJsonObject{{QStringLiteral("horizontal"), QJsonValue::Null},
                           {QStringLiteral("vertical"), QJsonValue::Null},
                           {QStringLiteral("wrap"), false}};
    return QJsonObject{{QStringLiteral("horizontal"), horizontal},
                       {QStringLiteral("vertical"), QStringLiteral("top")},
                       {QStringLiteral("wrap"), true}};
}

// Converts a zero-based column and a one-based row into an A1-style reference, so (4, 8) gives
// "E8". It writes a single letter, so it is only right for columns 0 to 25.
QString cellName(int column, int row)
{
    return QString(QChar('A' + column)) + QString::number(row);
}

} // namespace

// Each private slot is a test function that QTest runs in declaration order; a _data slot feeds
// rows to the function of the same name.
class TestReportWorkbookWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void layout();
    void rowPerReport();
    void noReports();
    void overwritesAndSavesAgain();
    void longAndControlText();
    void cellText_data();
    void cellText();
    void reportPath_data();
    void reportPath();
    void writeFailure_data();
    void writeFailure();

private:
    QJsonObject writeAndRead(const QVector<FileValidationReport> &reports, const QString &name);
    // Holds every workbook the tests write. Its validity is checked once in initTestCase, and
    // QTemporaryDir removes it when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestReportWorkbookWriter::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Returns an empty object when saving or reading back fails, after logging the reason, so callers
// only need to check for emptiness. The documents folder, with its backslashes and Cyrillic
// letters, is checked verbatim in cell A6.
QJsonObject TestReportWorkbookWriter::writeAndRead(const QVector<FileValidationReport> &reports,
                                                    const QString &name)
{
    ReportWorkbookWriter writer(reports);
    writer.setDocumentsFolder(QStringLiteral("C:\\Документы\\ЭД"));
    writer.setSchemaFolder(QStringLiteral("/schemas"));
    writer.setCreationTime(CreationTime);
    const QString path = m_dir.filePath(name);
    if (!writer.save(path)) {
        qWarning() << "save failed:" << writer.errorString();
        return {};
    }
    QString problem;
    // readWorkbookBack reports failure as an empty object and puts the reason into problem.
    const QJsonObject workbook = readWorkbookBack(path, &problem);
    if (workbook.isEmpty())
        qWarning() << problem;
    return workbook;
}

void TestReportWorkbookWriter::layout()
{
    const QJsonObject book = writeAndRead(sampleReports(), QStringLiteral("layout.xlsx"));
    QVERIFY(!book.isEmpty());

    QCOMPARE(book.value("sheets").toArray().size(), 1);
    // The two-row title spans A1:E2, and each of the five lines under it spans a whole row from A
    // to E.
    QCOMPARE(book.value("merged").toArray(),
             (QJsonArray{"A1:E2", "A3:E3", "A4:E4", "A5:E5", "A6:E6", "A7:E7"}));
    QCOMPARE(book.value("defaultRowHeight").toDouble(), 25.0);
    const QJsonObject widths = book.value("columnWidths").toObject();
    for (const QString column : {"A", "B", "C", "D", "E"}) {
        // The file format stores the width with a small padding added.
        const double width = widths.value(column).toDouble();
        QVERIFY2(width >= 25.0 && width < 26.0, qPrintable(column));
    }

    // Rows 1 to 7 hold the title, the subtitle and four bulleted lines: creation time, program,
    // documents folder and schema folder.
    QCOMPARE(workbookText(book, "A1"), QStringLiteral("ОТЧЁТ"));
    QCOMPARE(workbookText(book, "A3"),
             QStringLiteral("Результаты проверки соответствия электронных документов XML схемам данных XSD"));
    QCOMPARE(workbookText(book, "A4"), QStringLiteral("• Дата формирования отчета: 05-03-2026 07:04"));
    QCOMPARE(workbookText(book, "A5"), QStringLiteral("• Программное обеспечение: Kestrix 1.0"));
    QCOMPARE(workbookText(book, "A6"),
             QStringLiteral("• Расположение электронных документов: C:\\Документы\\ЭД"));
    QCOMPARE(workbookText(book, "A7"), QStringLiteral("• Схемы данных: /schemas"));
    const QStringList headers{"Электронный документ", "Схема данных", "Заключение", "Количество ошибок",
                              "Описание ошибок"};
    // Row 8 holds the column headers, one per column from A to E.
    for (int column = 0; column < 5; ++column)
        QCOMPARE(workbookText(book, cellName(column, 8)), headers.at(column));

    // Every cell of a merged range carries the format of its top-left cell, as
    // stored in the file (the reader re-derives the covered cells' borders).
    const QJsonObject styleIds = book.value("styleIds").toObject();
    for (int column = 0; column < 5; ++column) {
        for (int row = 1; row <= 7; ++row) {
            // Rows 1 and 2 share the title's merged range, so their top-left cell is A1. Rows 3 to
            // 7 are merged one row at a time, so their top-left cell is column A of the same row.
            // For example, C2 is compared with A1 and D5 with A5.
            const int topRow = row <= 2 ? 1 : row;
            QVERIFY2(styleIds.value(cellName(column, row)) == styleIds.value(cellName(0, topRow)),
                     qPrintable(cellName(column, row)));
        }
    }

    // Formats, cell by cell: the top-left cells of the merged rows, and every
    // cell from the header row on.
    for (int column = 0; column < 5; ++column) {
        for (int row = 1; row <= 11; ++row) {
            // Skips the cells covered by a merge: columns B to E in rows 1 to 7, and A2, which
            // lies under A1:E2. That leaves A1, A3 to A7 and all five columns of rows 8 to 11.
            if (row <= 7 && (column > 0 || row == 2))
                continue;
            const QJsonObject cell = workbookCell(book, cellName(column, row));
            const QByteArray where = cellName(column, row).toLatin1() + ' '
                + QJsonDocument(cell).toJson(QJsonDocument::Compact);
            QJsonObject expectedBorder, expectedFont, expectedAlignment;
            // The title band has every border but the bottom and 14-point bold centred text. The
            // subtitle has side borders and bold centred text. The four info lines have side
            // borders, plain text and no alignment. The header row is boxed and bold. Data rows
            // are boxed, aligned left and top, and wrapped.
            if (row <= 2) {
                expectedBorder = border(true, true, true, false);
                expectedFont = font(14.0, true);
                expectedAlignment = alignment(QStringLiteral("center"));
            } else if (row == 3) {
                expectedBorder = border(true, true, false, false);
                expectedFont = font(11.0, true);
                expectedAlignment = alignment(QStringLiteral("center"));
            } else if (row <= 7) {
                expectedBorder = border(true, true, false, false);
                expectedFont = font(11.0, false);
                expectedAlignment = alignment(QString());
            } else if (row == 8) {
                expectedBorder = border(true, true, true, true);
                expectedFont = font(11.0, true);
                expectedAlignment = alignment(QString());
            } else {
                expectedBorder = border(true, true, true, true);
                expectedFont = font(11.0, false);
                expectedAlignment = alignment(QStringLiteral("left"));
            }
            QVERIFY2(cell.value("border").toObject() == expectedBorder, where.constData());
            QVERIFY2(cell.value("font").toObject() == expectedFont, where.constData());
            QVERIFY2(cell.value("alignment").toObject() == expectedAlignment, where.constData());
        }
    }
    // Every value is text.
    for (const QJsonValue &cell : book.value("cells").toObject()) {
        const QJsonObject object = cell.toObject();
        // Empty cells have a null value and no type to check. Any filled cell, counts included,
        // must be a shared string, which is the "s" type of the spreadsheet format.
        if (!object.value("value").isNull())
            QCOMPARE(object.value("type").toString(), QStringLiteral("s"));
    }
}

void TestReportWorkbookWriter::rowPerReport()
{
    const QJsonObject book = writeAndRead(sampleReports(), QStringLiteral("rows.xlsx"));
    QVERIFY(!book.isEmpty());
    // The last used row is 11: eight rows of heading plus one row per report.
    QCOMPARE(book.value("maxRow").toInt(), 11);

    // The columns of a report row are document file name, schema file name, conclusion, error
    // count and numbered descriptions. A conforming document gets "0" as its count and "-" as its
    // description.
    const QStringList conforming{"DMC-A.xml", "dmodule.xsd", "Соответствует", "0", "-"};
    // Each description line is numbered from 1 and ends with a line feed, the last line included.
    const QStringList twoErrors{"DMC-B.xml", "pm.xsd", "Не соответствует", "2",
                                "1. Ошибка в строке 3\n2. Элемент 'count' не ожидается\n"};
    // With an empty schema path the schema cell stays empty, even though the error message itself
    // names a schema.
    const QStringList noSchema{"lost.xml", "", "Не соответствует", "1", "1. Не найдена схема pm.xsd\n"};
    const QList<QStringList> rows{conforming, twoErrors, noSchema};
    for (int i = 0; i < rows.size(); ++i) {
        for (int column = 0; column < 5; ++column)
            QCOMPARE(workbookText(book, cellName(column, 9 + i)), rows.at(i).at(column));
    }
}

void TestReportWorkbookWriter::noReports()
{
    // With no reports the sheet ends at the header row, which is still drawn with all four
    // borders.
    const QJsonObject book = writeAndRead({}, QStringLiteral("empty.xlsx"));
    QVERIFY(!book.isEmpty());
    QCOMPARE(book.value("maxRow").toInt(), 8);
    QCOMPARE(workbookCell(book, "E8").value("border").toObject(), border(true, true, true, true));
    QCOMPARE(workbookText(book, "A8"), QStringLiteral("Электронный документ"));
}

void TestReportWorkbookWriter::overwritesAndSavesAgain()
{
    const QString path = m_dir.filePath(QStringLiteral("again.xlsx"));
    {
        // Fills the target with 200000 bytes first. The smaller size after saving shows that none
        // of the old bytes remain past the report.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(200000, 'x')); // larger than the report
    }
    // The writer runs with no folders or creation time set. It saves twice to the same path to
    // show that a second save by the same writer also succeeds.
    ReportWorkbookWriter writer(sampleReports());
    QVERIFY(writer.save(path));
    QVERIFY(writer.save(path));
    QVERIFY(QFileInfo(path).size() < 200000);
    QString problem;
    const QJsonObject book = readWorkbookBack(path, &problem);
    QVERIFY2(!book.isEmpty(), qPrintable(problem));
    // A10 holds the second report's document name, which confirms the file holds this report.
    QCOMPARE(workbookText(book, "A10"), QStringLiteral("DMC-B.xml"));
    // Nothing but the report is left in the folder.
    QCOMPARE(QDir(m_dir.path()).entryList({"again*"}, QDir::Files | QDir::Hidden),
             QStringList{"again.xlsx"});
}

void TestReportWorkbookWriter::longAndControlText()
{
    // A document with very many errors: the description is cut, not dropped.
    QVector<ValidationError> many;
    // Enough copies of a long message to pass MaxCellTextLength, which the length check below
    // relies on.
    for (int i = 0; i < 1500; ++i)
        many.append(madeError(QStringLiteral("Недопустимое значение атрибута «type» в элементе")));
    const QVector<FileValidationReport> reports{
        FileValidationReport(QStringLiteral("/d/many.xml"), many, QStringLiteral("/s/a.xsd")),
        FileValidationReport(QStringLiteral("/d/ctl.xml"),
                             {madeError(QStringLiteral("bad \x01 byte\tand tab"))}, QString()),
    };
    const QJsonObject book = writeAndRead(reports, QStringLiteral("long.xlsx"));
    QVERIFY(!book.isEmpty());
    // The count column still shows the full number of records. Only the description is shortened,
    // to exactly MaxCellTextLength characters ending in an ellipsis (U+2026).
    QCOMPARE(workbookText(book, "D9"), QStringLiteral("1500"));
    const QString description = workbookText(book, "E9");
    QCOMPARE(description.size(), ReportWorkbookWriter::MaxCellTextLength);
    QVERIFY(description.startsWith(QStringLiteral("1. Недопустимое значение")));
    QVERIFY(description.endsWith(QChar(0x2026)));
    // The file format stores control characters escaped as _xHHHH_ (spreadsheet
    // programs show the character again); the reader leaves them as stored.
    QString control = workbookText(book, "E10");
    // Turns the stored escape back into the character. The tab needs no such step because it
    // reaches the cell unescaped.
    control.replace(QStringLiteral("_x0001_"), QStringLiteral("\x01"));
    QCOMPARE(control, QStringLiteral("1. bad \x01 byte\tand tab\n"));
}

void TestReportWorkbookWriter::cellText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Text up to the limit is unchanged. Longer text keeps max - 1 characters plus one ellipsis,
    // so the result is exactly the limit.
    const int max = ReportWorkbookWriter::MaxCellTextLength;
    const QString ellipsis(QChar(0x2026));
    QTest::newRow("short") << QStringLiteral("abc") << QStringLiteral("abc");
    QTest::newRow("exactly the limit") << QString(max, 'a') << QString(max, 'a');
    QTest::newRow("one over") << QString(max + 1, 'a') << QString(max - 1, 'a') + ellipsis;
    // A surrogate pair straddling the cut is dropped whole.
    const QString pair = QString::fromUcs4(U"\U0001F600");
    // The input is max + 2 UTF-16 units. Keeping max - 1 units would end on the pair's high
    // surrogate, so the pair goes as well. The result is max - 2 letters plus the ellipsis, max -
    // 1 units in all.
    QTest::newRow("surrogate pair at the cut")
        << QString(max - 2, 'a') + pair + QStringLiteral("bb") << QString(max - 2, 'a') + ellipsis;
}

void TestReportWorkbookWriter::cellText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // cellText is static, so the cut is checked apart from any workbook. The size check holds for
    // every row, including the rows at the limit.
    const QString cut = ReportWorkbookWriter::cellText(text);
    QCOMPARE(cut, expected);
    QVERIFY(cut.size() <= ReportWorkbookWriter::MaxCellTextLength);
}

void TestReportWorkbookWriter::reportPath_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");

    // With no suffix or a trailing dot, ".xlsx" is added, while .xlsx and .xls are kept. A dot in
    // a folder name is not a suffix. Other suffixes are rejected case-sensitively, and the message
    // names the suffix. A file URL becomes its local path, and network or relative addresses are
    // rejected with the address quoted as typed.
    QTest::newRow("no suffix") << "/r/report" << "/r/report.xlsx" << "";
    QTest::newRow("ends with a dot") << "/r/report." << "/r/report.xlsx" << "";
    QTest::newRow("xlsx") << "/r/report.xlsx" << "/r/report.xlsx" << "";
    QTest::newRow("xls keeps its name") << "/r/report.xls" << "/r/report.xls" << "";
    QTest::newRow("dot in a folder name") << "/r.d/report" << "/r.d/report.xlsx" << "";
    QTest::newRow("upper-case XLSX") << "/r/report.XLSX" << ""
                                     << "Ошибка. Формат .XLSX не поддерживается";
    QTest::newRow("txt") << "/r/report.txt" << "" << "Ошибка. Формат .txt не поддерживается";
    QTest::newRow("file URL") << "file:///r/report" << "/r/report.xlsx" << "";
    QTest::newRow("network URL") << "https://example.org/report.xlsx" << ""
        << "Ошибка. Отчёт можно сохранить только в файл на этом компьютере, а не по адресу "
           "https://example.org/report.xlsx";
    QTest::newRow("relative") << "report" << ""
        << "Ошибка. Отчёт можно сохранить только в файл на этом компьютере, а не по адресу report";
}

void TestReportWorkbookWriter::reportPath()
{
    QFETCH(QString, address);
    QFETCH(QString, path);
    QFETCH(QString, message);
    QString error;
    // On success the error stays empty, and on failure the returned path is empty, so each row
    // checks both outputs.
    QCOMPARE(ReportWorkbookWriter::reportPath(address, &error), path);
    QCOMPARE(error, message);
}

void TestReportWorkbookWriter::writeFailure_data()
{
    QTest::addColumn<QString>("path");
    // Parent folders are not created, so a path under missing folders must fail.
    QTest::newRow("missing folder") << m_dir.filePath(QStringLiteral("no/such/folder/r.xlsx"));
    // Targets the temporary folder itself, so a folder already stands where the file would go.
    QTest::newRow("a folder in the way") << m_dir.path();
}

void TestReportWorkbookWriter::writeFailure()
{
    QFETCH(QString, path);
    ReportWorkbookWriter writer(sampleReports());
    QVERIFY(!writer.save(path));
    // The message quotes the path with native separators.
    QCOMPARE(writer.errorString(),
             QStringLiteral("Не удалось сохранить отчёт в файл %1. Проверьте, что папка доступна для "
                            "записи и на диске достаточно места.")
                 .arg(QDir::toNativeSeparators(path)));
    // A failed save leaves no file at the target; in the folder row the path is still a folder,
    // not a file.
    QVERIFY(!QFileInfo(path).isFile());
}

QTEST_GUILESS_MAIN(TestReportWorkbookWriter)
#include "tst_reportworkbookwriter.moc"
