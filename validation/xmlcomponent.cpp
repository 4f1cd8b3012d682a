#include "xmlcomponent.h"

#include "filedialogs.h"
#include "reportworkbookwriter.h"
#include "schemalookup.h"
#include "settingsstore.h"
#include "xmlvalidationworker.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>

XmlComponent::XmlComponent(const QString &schemaDir, QObject *parent)
    : QObject(parent)
{
    setSchemaDir(schemaDir);
    startWorker();
}

XmlComponent::XmlComponent(QObject *parent)
    : QObject(parent)
{
    startWorker();
}

XmlComponent::~XmlComponent()
{
    stopWorker();
}

void XmlComponent::startWorker()
{
    if (m_workerThread.isRunning())
        return;

    auto *worker = new XmlValidationWorker;
    worker->moveToThread(&m_workerThread);

    // Deleted on its own thread as that ends. Not through deleteLater: when the
    // controller goes with the application object, the application no longer
    // delivers events, and a deferred delete would leave the worker behind.
    connect(&m_workerThread, &QThread::finished, worker, [worker] { delete worker; },
            Qt::DirectConnection);
    connect(worker, &XmlValidationWorker::complete, this,
            [this](const QStringList &results) { onWorkerComplete(results); }, Qt::QueuedConnection);
    // The report type is not registered with the meta-type system: only a blocking
    // hand-over can carry it, and the worker waits until it has been taken here.
    connect(worker, &XmlValidationWorker::errorsForFile, this,
            [this](const FileValidationReport &report) { onWorkerErrorsForFile(report); },
            Qt::BlockingQueuedConnection);
    connect(worker, &XmlValidationWorker::validatingFile, this,
            [this](const QString &filename) { onWorkerValidatingFile(filename); }, Qt::QueuedConnection);
    connect(worker, &XmlValidationWorker::error, this,
            [this](const QString &text) { onWorkerError(text); }, Qt::QueuedConnection);
    connect(this, &XmlComponent::xsdDirChanged, worker, &XmlValidationWorker::setXsdDir, Qt::QueuedConnection);
    connect(this, &XmlComponent::xsdFileChanged, worker, &XmlValidationWorker::setXsdFile, Qt::QueuedConnection);
    connect(this, &XmlComponent::runValidationWorker, worker, &XmlValidationWorker::run, Qt::QueuedConnection);
    connect(this, &XmlComponent::resetValidationWorker, worker, &XmlValidationWorker::reset, Qt::QueuedConnection);
    connect(this, &XmlComponent::cancelValidationWorker, worker, &XmlValidationWorker::cancel, Qt::QueuedConnection);

    m_workerThread.start(QThread::InheritPriority);

    // Once the application object is gone no event reaches either thread, so a run
    // could no longer be cancelled: wind the thread down while the loop still stands.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &XmlComponent::stopWorker, Qt::UniqueConnection);
}

void XmlComponent::stopWorker()
{
    if (!m_workerThread.isRunning())
        return;

    // A plain quit-and-wait would deadlock during a run: the worker may be blocked
    // handing a report over to this thread. Cancel the run, ask the thread's loop to
    // end once the run has returned, and keep taking the hand-overs meanwhile.
    m_stopping = true;
    emit cancelValidationWorker();
    m_workerThread.quit();
    while (!m_workerThread.wait(10))
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // What the worker sent just before it ended belongs to the abandoned run.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    m_stopping = false;
}

void XmlComponent::onWorkerComplete(const QStringList &results)
{
    if (m_stopping)
        return;
    m_hasResults = true;
    emit hasResultsChanged(true);
    m_validationProgress = 1.0;
    emit validationProgressChanged(1.0);
    emit validationComplete(results);
    m_reportSaved = false;
}

void XmlComponent::onWorkerErrorsForFile(const FileValidationReport &report)
{
    if (m_stopping)
        return;
    emit errorsForFile(report);
    m_validationProgress += m_progressStep;
    emit validationProgressChanged(m_validationProgress);
    m_reports.append(report);
}

void XmlComponent::onWorkerValidatingFile(const QString &filename)
{
    if (m_stopping)
        return;
    emit validatingFile(filename);
}

void XmlComponent::onWorkerError(const QString &text)
{
    if (m_stopping)
        return;
    emit error(text);
}

void XmlComponent::reset()
{
    if (!m_schemaSetExplicitly)
        m_schemaFile.clear();
    // Deliberately silent: the view keeps the text until the next document is chosen.
    m_xmlPath.clear();
    m_hasResults = false;
    m_reports.clear();
    emit hasResultsChanged(false);
    emit resetValidationWorker();
}

void XmlComponent::clearResults()
{
    m_hasResults = false;
    emit hasResultsChanged(false);
    m_reportSaved = true;
    m_reports.clear();
}

void XmlComponent::setSchema(const QString &path)
{
    m_schemaFile = path;
}

void XmlComponent::setSchemaDir(const QString &path)
{
    // Announced also when unchanged: the worker drops a folder equal to its own.
    m_schemaDir = path;
    emit xsdDirChanged(path);
}

void XmlComponent::selectSchemaDialog(const QString &path)
{
    const QString chosen = FileDialogs::instance()->getOpenFileName(
        QStringLiteral("Выбор файла xml схемы"), path, QStringLiteral("Файлы xsd (*.xsd)"));
    if (chosen.isEmpty()) {
        emit error(QStringLiteral("Не задан файл схемы"));
        return;
    }
    m_schemaSetExplicitly = true;
    m_schemaFile = chosen;
}

void XmlComponent::selectSchemaDirDialog(const QString &path)
{
    const QString lastUsed = SettingsStore::lastUsedSchemaDir();
    const QString start = lastUsed.isEmpty() ? path : lastUsed;
    const QString folder = FileDialogs::instance()->getExistingDirectory(
        QStringLiteral("Выбор папки для поиска схем"), start, QFileDialog::DontUseNativeDialog);
    if (folder.isEmpty())
        return;
    if (!folderHasSchemas(folder)) {
        emit error(QStringLiteral("В заданной папке не найдено xsd файлов"));
        return;
    }
    SettingsStore::setLastUsedSchemaDir(folder);
    setSchemaDir(folder);
}

bool XmlComponent::folderHasSchemas(const QString &path)
{
    const QDir dir(path, QStringLiteral("*.xsd"), QDir::NoSort, QDir::Files | QDir::Readable);
    return !dir.entryList().isEmpty();
}

void XmlComponent::runValidation(const QStringList &files)
{
    m_validationProgress = 0.0;
    emit validationProgressChanged(0.0);
    const int count = files.size();
    // For an empty list the step is infinite but never used: no report arrives.
    m_progressStep = 1.0 / static_cast<double>(count);
    emit validationStarted(count);

    if (!m_workerThread.isRunning())
        startWorker();

    if (!m_schemaDir.isEmpty())
        emit xsdDirChanged(m_schemaDir);
    else if (!m_schemaFile.isEmpty())
        emit xsdFileChanged(m_schemaFile);

    emit runValidationWorker(files);
}

void XmlComponent::cancelValidation()
{
    m_reportSaved = true;
    emit cancelValidationWorker();
}

bool XmlComponent::reportSaved() const
{
    return m_reportSaved;
}

bool XmlComponent::hasResults() const
{
    return m_hasResults;
}

QString XmlComponent::fileName() const
{
    return QDir::toNativeSeparators(m_xmlPath);
}

QString XmlComponent::fileBaseName() const
{
    const QFileInfo info(m_xmlPath);
    return QStringLiteral("%1.%2").arg(info.baseName(), info.suffix());
}

bool XmlComponent::hasFile() const
{
    return !m_xmlPath.isEmpty();
}

bool XmlComponent::schemaSet() const
{
    return !m_schemaFile.isEmpty();
}

bool XmlComponent::schemaSetExplicitly() const
{
    return m_schemaSetExplicitly;
}

QString XmlComponent::getSchemaName() const
{
    return QFileInfo(m_schemaFile).fileName();
}

QString XmlComponent::getSchema() const
{
    return m_schemaFile;
}

QString XmlComponent::getSchemaLocationFromXsi(const QString &xmlFilename) const
{
    return readSchemaLocation(xmlFilename);
}

bool XmlComponent::schemaDirSet() const
{
    return !m_schemaDir.isEmpty();
}

QString XmlComponent::getSchemaDirPath() const
{
    return m_schemaDir;
}

// Document view and report

QQuickTextDocument *XmlComponent::mainTextEdit() const
{
    return m_mainTextEdit;
}

void XmlComponent::setMainTextEdit(QQuickTextDocument *document)
{
    if (m_mainTextEdit == document)
        return;
    m_mainTextEdit = document;
    // A null document leaves the view without anything to fill or colour.
    m_documentView.setDocument(document ? document->textDocument() : nullptr);
    // A path stored before the document existed is shown now, without
    // fileNameChanged: the name was announced when it was stored.
    loadXml();
    emit mainTextEditChanged();
}

void XmlComponent::loadXml()
{
    if (m_xmlPath.isEmpty() || !m_documentView.document())
        return;
    QString message;
    if (!m_documentView.load(m_xmlPath, &message)) {
        emit error(message);
        return;
    }
    emit fileLoaded();
}

void XmlComponent::setXml(const QString &path)
{
    m_xmlPath = path;
    if (!m_documentView.document())
        return;
    loadXml();
    emit fileNameChanged(m_xmlPath);
}

int XmlComponent::focusLine(const QString &filename, int lineNum)
{
    if (filename != m_xmlPath)
        setXml(filename);
    return m_documentView.focusLine(lineNum);
}

void XmlComponent::clearHighlight()
{
    m_documentView.clearHighlight();
}

int XmlComponent::getPositionForLine(int line)
{
    return m_documentView.positionForLine(line);
}

bool XmlComponent::saveReportToExcel(const QString &ED_path)
{
    const QString address = FileDialogs::instance()->getSaveFileName(
        QStringLiteral("Сохранить отчёт..."), QString(),
        QStringLiteral("Файлы Excel (*.xlsx);;Файлы Excel 97-2003 (*.xls)"));
    if (address.isEmpty())
        return false;

    QString message;
    const QString path = ReportWorkbookWriter::reportPath(address, &message);
    if (path.isEmpty()) {
        emit error(message);
        return false;
    }

    ReportWorkbookWriter writer(m_reports);
    writer.setDocumentsFolder(ED_path);
    writer.setSchemaFolder(m_schemaDir);
    writer.setCreationTime(QDateTime::currentDateTime());
    // A report that did not reach the disk is not saved: the user is still
    // asked to save it before new documents are opened.
    if (!writer.save(path)) {
        emit error(writer.errorString());
        return false;
    }
    m_reportSaved = true;
    return true;
}
