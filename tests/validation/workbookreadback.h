#ifndef WORKBOOKREADBACK_H
#define WORKBOOKREADBACK_H

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

// Reads an .xlsx file back with an independent reader (openpyxl, through
// data/workbook/dump_workbook.py) and returns its JSON description; on failure
// an empty object and a reason in *problem.
inline QJsonObject readWorkbookBack(const QString &path, QString *problem)
{
    // Debian's interpreter first: the reader is Debian's python3-openpyxl,
    // which a python3 earlier on PATH (pyenv, a virtualenv) may not see.
    QString python = QStringLiteral("/usr/bin/python3");
    if (!QFileInfo(python).isExecutable())
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        *problem = QStringLiteral("python3 not found");
        return {};
    }
    QProcess process;
    process.start(python, {QStringLiteral(KX_TEST_DATA_DIR "/workbook/dump_workbook.py"), path});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        *problem = QStringLiteral("reader failed: ") + QString::fromUtf8(process.readAllStandardError());
        return {};
    }
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(process.readAllStandardOutput(), &parseError);
    if (!json.isObject()) {
        *problem = QStringLiteral("bad JSON: ") + parseError.errorString();
        return {};
    }
    return json.object();
}

inline QJsonObject workbookCell(const QJsonObject &workbook, const QString &address)
{
    return workbook.value(QStringLiteral("cells")).toObject().value(address).toObject();
}

inline QString workbookText(const QJsonObject &workbook, const QString &address)
{
    return workbookCell(workbook, address).value(QStringLiteral("value")).toString();
}

#endif // WORKBOOKREADBACK_H
