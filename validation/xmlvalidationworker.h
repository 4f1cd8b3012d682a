#ifndef XMLVALIDATIONWORKER_H
#define XMLVALIDATIONWORKER_H

#include "filevalidationreport.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>

// Validates a list of XML documents one after another on the validation thread.
//
// Driven only through queued calls from XmlComponent. For every document it finds
// the schema (by the name the document gives, in the index of the schema folder,
// or the one configured schema file), validates the document with a fresh
// validator and emits one report; after the last document it emits one log line
// per document. While it exists it holds one count of the XML library's
// initialisation: initialised when created, terminated when destroyed.
class XmlValidationWorker : public QObject
{
    Q_OBJECT

public:
    XmlValidationWorker();
    ~XmlValidationWorker() override;

signals:
    void complete(QStringList result);
    // Only a blocking queued (or direct) connection can carry the report.
    void errorsForFile(FileValidationReport report);
    void validatingFile(QString filename);
    void error(QString text);

public slots:
    void run(QStringList xmlFiles);
    void cancel();
    void reset();
    void setXmlFiles(QStringList files);
    void setXsdDir(QString path);
    void setXsdFile(QString filename);

private:
    QString validateFileAndLog(const QString &path, bool folderMode);
    int validateFile(const QString &path, const QString &schemaPath);
    void rebuildSchemaIndex();
    void emitSingleRecord(const QString &path, const QString &message, const QString &schemaPath);

    QStringList m_xmlFiles;
    QString m_xsdDir;
    QString m_xsdFile;
    QHash<QString, QString> m_schemaIndex;
    // Touched only on the validation thread.
    bool m_cancelRequested = false;
    std::atomic<bool> m_running{false};
};

#endif // XMLVALIDATIONWORKER_H
