#include "reportworkbookwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>

#include <xlsxwriter.h>

namespace {

// Sheet layout, 0-based as libxlsxwriter counts: columns A to E, the header in
// row 8 (index 7) and the documents from row 9 (index 8) on.
const lxw_col_t FirstColumn = 0;
const lxw_col_t LastColumn = 4;
const lxw_row_t HeaderRow = 7;
const double ColumnWidth = 25.0;
const double RowHeight = 25.0;

QByteArray utf8(const QString &text)
{
    return ReportWorkbookWriter::cellText(text).toUtf8();
}

void setFont(lxw_format *format, double size, bool bold)
{
    format_set_font_name(format, "Calibri");
    format_set_font_size(format, size);
    if (bold)
        format_set_bold(format);
}

void setAlignment(lxw_format *format, uint8_t horizontal)
{
    format_set_align(format, horizontal);
    format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
    format_set_text_wrap(format);
}

void setThinBorders(lxw_format *format, bool left, bool right, bool top, bool bottom)
{
    if (left) {
        format_set_left(format, LXW_BORDER_THIN);
        format_set_left_color(format, LXW_COLOR_BLACK);
    }
    if (right) {
        format_set_right(format, LXW_BORDER_THIN);
        format_set_right_color(format, LXW_COLOR_BLACK);
    }
    if (top) {
        format_set_top(format, LXW_BORDER_THIN);
        format_set_top_color(format, LXW_COLOR_BLACK);
    }
    if (bottom) {
        format_set_bottom(format, LXW_BORDER_THIN);
        format_set_bottom_color(format, LXW_COLOR_BLACK);
    }
}

QString errorsText(const QVector<ValidationError> &errors)
{
    if (errors.isEmpty())
        return QStringLiteral("-");
    QString text;
    for (int i = 0; i < errors.size(); ++i)
        text += QStringLiteral("%1. %2\n").arg(i + 1).arg(errors.at(i).message());
    return text;
}

} // namespace

ReportWorkbookWriter::ReportWorkbookWriter(const QVector<FileValidationReport> &reports)
    : m_reports(reports), m_creationTime(QDateTime::currentDateTime())
{
}

void ReportWorkbookWriter::setDocumentsFolder(const QString &folder)
{
    m_documentsFolder = folder;
}

void ReportWorkbookWriter::setSchemaFolder(const QString &folder)
{
    m_schemaFolder = folder;
}

void ReportWorkbookWriter::setCreationTime(const QDateTime &time)
{
    m_creationTime = time;
}

QString ReportWorkbookWriter::errorString() const
{
    return m_errorString;
}

QString ReportWorkbookWriter::cellText(const QString &text)
{
    if (text.size() <= MaxCellTextLength)
        return text;
    // Leave room for the ellipsis that shows the cut, and never split a
    // surrogate pair.
    int length = MaxCellTextLength - 1;
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length) + QChar(0x2026);
}

QString ReportWorkbookWriter::reportPath(const QString &address, QString *errorMessage)
{
    // The dialog may hand back a URL; only a local file can be written, and
    // a non-local address must never turn into a stray file in the working
    // folder.
    QString path = address;
    const QUrl url(address);
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (url.scheme().size() > 1) // a one-letter "scheme" is a Windows drive
        path.clear();
    if (path.isEmpty() || QDir::isRelativePath(path)) {
        if (errorMessage)
            *errorMessage = QStringLiteral("Ошибка. Отчёт можно сохранить только в файл на этом компьютере, "
                                           "а не по адресу %1").arg(address);
        return QString();
    }

    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty()) {
        if (!path.endsWith(QLatin1Char('.')))
            path += QLatin1Char('.');
        path += QLatin1String("xlsx");
    } else if (suffix != QLatin1String("xls") && suffix != QLatin1String("xlsx")) {
        if (errorMessage)
            *errorMessage = QStringLiteral("Ошибка. Формат .%1 не поддерживается").arg(suffix);
        return QString();
    }
    return path;
}

bool ReportWorkbookWriter::save(const QString &path)
{
    m_errorString.clear();
    const QString failure = QStringLiteral("Не удалось сохранить отчёт в файл %1. Проверьте, что папка "
                                           "доступна для записи и на диске достаточно места.")
                                .arg(QDir::toNativeSeparators(path));

    QTemporaryDir tempDir;
    if (!tempDir.isValid()) {
        m_errorString = failure;
        return false;
    }
    const QString tempFile = tempDir.filePath(QStringLiteral("report.xlsx"));
    if (!writeWorkbook(QFile::encodeName(tempFile), QFile::encodeName(tempDir.path()))) {
        m_errorString = failure;
        return false;
    }

    QFile written(tempFile);
    if (!written.open(QIODevice::ReadOnly)) {
        m_errorString = failure;
        return false;
    }
    const QByteArray content = written.readAll();
    if (content.isEmpty() || !replaceFile(path, content)) {
        m_errorString = failure;
        return false;
    }
    return true;
}

bool ReportWorkbookWriter::replaceFile(const QString &path, const QByteArray &content)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // QSaveFile::commit() renames the new file over the old one even when the
    // bytes still held in its buffer could not be written (a full disk), which
    // would replace the earlier report with an empty file. So every write and
    // the final flush are checked here, and a failure discards the new file.
    if (out.write(content) != content.size() || !out.flush()) {
        out.cancelWriting();
        out.commit(); // removes the unfinished file
        return false;
    }
    return out.commit();
}

bool ReportWorkbookWriter::writeWorkbook(const QByteArray &fileName, const QByteArray &tempFolder)
{
    QByteArray tmpdir = tempFolder;
    lxw_workbook_options options{};
    options.tmpdir = tmpdir.data();
    lxw_workbook *workbook = workbook_new_opt(fileName.constData(), &options);
    if (!workbook)
        return false;

    bool ok = true;
    auto check = [&ok](lxw_error result) {
        if (result != LXW_NO_ERROR)
            ok = false;
    };

    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    if (!sheet) {
        workbook_close(workbook);
        return false;
    }
    worksheet_set_default_row(sheet, RowHeight, LXW_FALSE);
    // The format has no default column width here, so the five columns of the
    // report get theirs explicitly.
    check(worksheet_set_column(sheet, FirstColumn, LastColumn, ColumnWidth, nullptr));

    // A cell carries one format with font, alignment and border together, so
    // each combination the layout needs is one format.
    lxw_format *title = workbook_add_format(workbook); // A1:E2
    setFont(title, 14.0, true);
    setAlignment(title, LXW_ALIGN_CENTER);
    setThinBorders(title, true, true, true, false);

    lxw_format *heading = workbook_add_format(workbook); // A3:E3
    setFont(heading, 11.0, true);
    setAlignment(heading, LXW_ALIGN_CENTER);
    setThinBorders(heading, true, true, false, false);

    lxw_format *summary = workbook_add_format(workbook); // A4:E7
    setThinBorders(summary, true, true, false, false);

    lxw_format *header = workbook_add_format(workbook); // A8:E8
    setFont(header, 11.0, true);
    setThinBorders(header, true, true, true, true);

    lxw_format *row = workbook_add_format(workbook); // documents
    setAlignment(row, LXW_ALIGN_LEFT);
    setThinBorders(row, true, true, true, true);

    auto writeMergedCell = [&](lxw_row_t firstRow, lxw_row_t lastRow, const QString &text,
                               lxw_format *format) {
        check(worksheet_merge_range(sheet, firstRow, FirstColumn, lastRow, LastColumn,
                                    utf8(text).constData(), format));
    };
    auto writeCell = [&](lxw_row_t rowIndex, lxw_col_t column, const QString &text,
                         lxw_format *format) {
        check(worksheet_write_string(sheet, rowIndex, column, utf8(text).constData(), format));
    };

    writeMergedCell(0, 1, QStringLiteral("ОТЧЁТ"), title);
    writeMergedCell(2, 2,
                    QStringLiteral("Результаты проверки соответствия электронных документов XML "
                                   "схемам данных XSD"),
                    heading);
    writeMergedCell(3, 3,
                    QStringLiteral("• Дата формирования отчета: ")
                        + m_creationTime.toString(QStringLiteral("dd-MM-yyyy HH:mm")),
                    summary);
    writeMergedCell(4, 4, QStringLiteral("• Программное обеспечение: Kestrix 1.0"), summary);
    writeMergedCell(5, 5, QStringLiteral("• Расположение электронных документов: ") + m_documentsFolder,
                    summary);
    writeMergedCell(6, 6, QStringLiteral("• Схемы данных: ") + m_schemaFolder, summary);

    const QStringList headers{QStringLiteral("Электронный документ"), QStringLiteral("Схема данных"),
                              QStringLiteral("Заключение"), QStringLiteral("Количество ошибок"),
                              QStringLiteral("Описание ошибок")};
    for (int column = 0; column < headers.size(); ++column)
        writeCell(HeaderRow, lxw_col_t(column), headers.at(column), header);

    lxw_row_t rowIndex = HeaderRow + 1;
    for (const FileValidationReport &report : qAsConst(m_reports)) {
        const bool conforms = report.errors.isEmpty();
        writeCell(rowIndex, 0, QFileInfo(report.xmlPath).fileName(), row);
        writeCell(rowIndex, 1,
                  report.schemaPath.isEmpty() ? QString() : QFileInfo(report.schemaPath).fileName(), row);
        writeCell(rowIndex, 2,
                  conforms ? QStringLiteral("Соответствует") : QStringLiteral("Не соответствует"), row);
        writeCell(rowIndex, 3, QString::number(report.errors.size()), row);
        writeCell(rowIndex, 4, errorsText(report.errors), row);
        ++rowIndex;
    }

    // Closing writes the file and frees the workbook, also after a failed write.
    check(workbook_close(workbook));
    return ok;
}
