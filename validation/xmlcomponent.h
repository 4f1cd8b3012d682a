#ifndef XMLCOMPONENT_H
#define XMLCOMPONENT_H

#include "filevalidationreport.h"
#include "maindocumentview.h"

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVector>

// The interface's controller of checks.
//
// Owns the validation thread and the XmlValidationWorker living on it, turns the
// interface's requests into queued calls to the worker, brings the worker's
// reports and log lines back to the GUI thread, keeps the reports of the current
// check for the report workbook and computes the progress. It also carries the
// main document view (the text document of the main XML text area, its colouring
// and the shaded error line) and the saving of the report.
//
// The worker hands every report over through a blocking queued connection, so it
// waits until this object has taken the report on the GUI thread. The GUI thread
// therefore never blocks on the worker; when the controller is destroyed during a
// run it cancels the run and keeps taking reports until the thread has ended.
class XmlComponent : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QQuickTextDocument *mainTextEdit READ mainTextEdit WRITE setMainTextEdit NOTIFY mainTextEditChanged)
    Q_PROPERTY(bool hasResults READ hasResults NOTIFY hasResultsChanged)
    Q_PROPERTY(QString fileName READ fileName NOTIFY fileNameChanged)
    Q_PROPERTY(QString fileBaseName READ fileBaseName NOTIFY fileNameChanged)
    Q_PROPERTY(bool hasFile READ hasFile NOTIFY fileNameChanged)
    Q_PROPERTY(QString schemaDir READ getSchemaDirPath NOTIFY xsdDirChanged)
    Q_PROPERTY(double validationProgress READ validationProgress NOTIFY validationProgressChanged)

public:
    explicit XmlComponent(const QString &schemaDir, QObject *parent = nullptr);
    explicit XmlComponent(QObject *parent = nullptr);
    ~XmlComponent() override;

    QQuickTextDocument *mainTextEdit() const;
    void setMainTextEdit(QQuickTextDocument *document);
    double validationProgress() const { return m_validationProgress; }

signals:
    void mainTextEditChanged();
    void error(QString text);
    void info(QString text);
    void errorsForFile(FileValidationReport report);
    void hasResultsChanged(bool value);
    void fileNameChanged(QString filename);
    void fileLoaded();
    void validationStarted(int fileCount);
    void validatingFile(QString filename);
    void validationProgressChanged(double newValue);
    void validationComplete(QStringList results);
    void xsdDirChanged(QString path);
    void xsdFileChanged(QString filename);
    void runValidationWorker(QStringList xmlFiles);
    void resetValidationWorker();
    void cancelValidationWorker();

public slots:
    void reset();
    void clearResults();
    void setXml(const QString &path);
    void setSchema(const QString &path);
    void setSchemaDir(const QString &path);
    int focusLine(const QString &filename, int lineNum);
    void clearHighlight();
    void selectSchemaDialog(const QString &path);
    void selectSchemaDirDialog(const QString &path);
    void runValidation(const QStringList &files);
    void cancelValidation();
    bool reportSaved() const;

public:
    Q_INVOKABLE bool hasResults() const;
    Q_INVOKABLE QString fileName() const;
    Q_INVOKABLE QString fileBaseName() const;
    Q_INVOKABLE bool hasFile() const;
    Q_INVOKABLE bool schemaSet() const;
    Q_INVOKABLE bool schemaSetExplicitly() const;
    Q_INVOKABLE QString getSchemaName() const;
    Q_INVOKABLE QString getSchema() const;
    Q_INVOKABLE int getPositionForLine(int line);
    Q_INVOKABLE QString getSchemaLocationFromXsi(const QString &xmlFilename) const;
    Q_INVOKABLE bool schemaDirSet() const;
    Q_INVOKABLE QString getSchemaDirPath() const;
    Q_INVOKABLE bool saveReportToExcel(const QString &ED_path);

private:
    void startWorker();
    void stopWorker();
    void onWorkerComplete(const QStringList &results);
    void onWorkerErrorsForFile(const FileValidationReport &report);
    void onWorkerValidatingFile(const QString &filename);
    void onWorkerError(const QString &text);
    static bool folderHasSchemas(const QString &path);

    QString m_xmlPath;
    QString m_schemaFile;
    QString m_schemaDir;
    bool m_schemaSetExplicitly = false;
    // Belongs to the QML text area; guarded, as the area may go first.
    QPointer<QQuickTextDocument> m_mainTextEdit;
    bool m_hasResults = false;
    bool m_reportSaved = true;
    QThread m_workerThread;
    QVector<FileValidationReport> m_reports;
    double m_validationProgress = 0.0;
    double m_progressStep = 0.0;
    // Set while the thread is wound down (application quitting, destructor): reports
    // still handed over then are taken, to release the worker, but not passed on.
    bool m_stopping = false;

    // Document view and report (helpers of the text document and the workbook)
    void loadXml();
    // Colouring and line shading of the text document of m_mainTextEdit.
    MainDocumentView m_documentView;
};

#endif // XMLCOMPONENT_H
