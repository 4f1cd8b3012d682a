#ifndef REPORTWORKBOOKWRITER_H
#define REPORTWORKBOOKWRITER_H

#include "filevalidationreport.h"

#include <QDateTime>
#include <QString>
#include <QVector>

// Writes the results of a validation run as an .xlsx workbook: a title block
// (rows 1-7), a header row (row 8) and one row per document from row 9 on.
//
// The workbook is first written to a private temporary folder and then copied
// over the chosen file in one step, so a failed save never leaves a truncated
// report behind and is always reported as a failure.
class ReportWorkbookWriter
{
public:
    explicit ReportWorkbookWriter(const QVector<FileValidationReport> &reports);

    void setDocumentsFolder(const QString &folder);
    void setSchemaFolder(const QString &folder);
    void setCreationTime(const QDateTime &time);

    // False when the workbook could not be written; errorString() then holds
    // a message for the user.
    bool save(const QString &path);
    QString errorString() const;

    // The file to write for an address chosen in the save dialog: a name
    // without suffix gets ".xlsx", "xlsx" and "xls" are kept (the content is
    // .xlsx either way). Empty, with errorMessage set, for any other suffix
    // and for an address that is not a local file.
    static QString reportPath(const QString &address, QString *errorMessage);

    // Longest text a cell can hold, in characters.
    static const int MaxCellTextLength = 32767;
    // The text as it goes into a cell: cut, with an ellipsis, when too long.
    static QString cellText(const QString &text);

private:
    bool writeWorkbook(const QByteArray &fileName, const QByteArray &tempFolder);
    // Puts the content in place of the file at path in one step; false, with
    // any earlier file left as it was, when it could not be written in full.
    static bool replaceFile(const QString &path, const QByteArray &content);

    QVector<FileValidationReport> m_reports;
    QString m_documentsFolder;
    QString m_schemaFolder;
    QDateTime m_creationTime;
    QString m_errorString;
};

#endif // REPORTWORKBOOKWRITER_H
