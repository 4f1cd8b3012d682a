#ifndef FILEVALIDATIONREPORT_H
#define FILEVALIDATIONREPORT_H

#include "validationerror.h"

#include <QString>
#include <QVector>

// The whole result for one document. Deliberately not registered with the
// meta-type system: it may cross from the worker thread only through a blocking
// queued connection, which hands the receiver a reference while the sender waits.
struct FileValidationReport
{
    FileValidationReport(const QString &xmlPath, const QVector<ValidationError> &errors,
                         const QString &schemaPath)
        : xmlPath(xmlPath), errors(errors), schemaPath(schemaPath)
    {
    }

    QString xmlPath;
    QVector<ValidationError> errors;
    QString schemaPath;
};

#endif // FILEVALIDATIONREPORT_H
