/*
 * Validates each listed XML document in turn, emitting one report per document and, at the end,
 * one log line per document. run claims an atomic running flag. For each document it then
 * processes pending events so a queued cancel can stop it, picks the schema in validateFileAndLog
 * and checks the document in validateFile, which emits the report and returns its record count or
 * a negative code. The setters and reset take effect only while no run holds the flag.
 */
#include "xmlvalidationworker.h"

#include "diduvozurevivezuri.h"
#include "schemalookup.h"
#include "xmlstring.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <xercesc/util/PlatformUtils.hpp>

#include <exception>

namespace {

// validateFile's result for a document that got no verdict.
constexpr int NoVerdict = -1;
// validateFile's result when the validator ends with no schema set; it is logged as a schema
// error.
constexpr int NoSchema = -2;

} // namespace

XmlValidationWorker::XmlValidationWorker()
    : QObject(nullptr)
{
    // Comes before any XmlString or validator the worker makes, since those need the library
    // initialised.
    xercesc::XMLPlatformUtils::Initialize();
}

XmlValidationWorker::~XmlValidationWorker()
{
    xercesc::XMLPlatformUtils::Terminate();
}

void XmlValidationWorker::run(QStringList xmlFiles)
{
    bool expected = false;
    // A run delivered through processEvents while another is still in its loop is refused, so the
    // file list being iterated is never replaced.
    if (!m_running.compare_exchange_strong(expected, true)) {
        emit error(QStringLiteral("Ошибка запуска валидации"));
        return;
    }

    m_xmlFiles = std::move(xmlFiles);
    QStringList log;
    // The two schema setters clear each other, so folder mode means a folder and no file; with
    // neither set, the schema path stays empty.
    const bool folderMode = !m_xsdDir.isEmpty() && m_xsdFile.isEmpty();

    for (const QString &path : qAsConst(m_xmlFiles)) {
        // Let a queued cancel in; the other requests that arrive meanwhile are
        // turned away because the run is in progress.
        QCoreApplication::processEvents();
        if (m_cancelRequested) {
            // A cancel ends the run with no complete signal, so documents already checked have
            // sent their reports but get no log.
            m_cancelRequested = false;
            m_running.store(false);
            return;
        }
        emit validatingFile(path);
        log.append(validateFileAndLog(path, folderMode));
    }

    // A cancel still pending here is cleared so it cannot stop the next run.
    if (m_cancelRequested)
        m_cancelRequested = false;
    else
        emit complete(log);
    // Cleared last, so the setters and reset stay refused until every signal of the run has been
    // emitted.
    m_running.store(false);
}

void XmlValidationWorker::cancel()
{
    m_cancelRequested = true;
}

void XmlValidationWorker::reset()
{
    if (m_running.load())
        return;
    m_xmlFiles.clear();
    m_xsdDir.clear();
    m_xsdFile.clear();
    m_schemaIndex.clear();
    m_cancelRequested = false;
}

void XmlValidationWorker::setXmlFiles(QStringList files)
{
    if (m_running.load())
        return;
    m_xmlFiles = std::move(files);
}

void XmlValidationWorker::setXsdDir(QString path)
{
    // An unchanged folder returns early and is not rescanned, so schemas added since the last scan
    // are not seen.
    if (m_running.load() || path == m_xsdDir)
        return;
    m_xsdDir = std::move(path);
    m_xsdFile.clear();
    rebuildSchemaIndex();
}

void XmlValidationWorker::setXsdFile(QString filename)
{
    if (m_running.load() || filename == m_xsdFile)
        return;
    m_xsdFile = std::move(filename);
    m_xsdDir.clear();
    m_schemaIndex.clear();
}

QString XmlValidationWorker::validateFileAndLog(const QString &path, bool folderMode)
{
    const QString fileName = QFileInfo(path).fileName();
    QString schemaPath = m_xsdFile;

    if (folderMode) {
        const QString schemaName = schemaNameOfFile(path);
        if (schemaName.isEmpty()) {
            emitSingleRecord(path, QStringLiteral("В файле не найдено указания схемы"), QString());
            return QStringLiteral("В файле ") + fileName + QStringLiteral(" не указана схема");
        }
        // Keys are bare file names compared exactly: a document naming order.xsd finds the indexed
        // order.xsd, while Order.xsd would not.
        const auto found = m_schemaIndex.constFind(schemaName);
        if (found == m_schemaIndex.constEnd()) {
            emitSingleRecord(path, QStringLiteral("Не удалось найти схему %1").arg(schemaName), schemaName);
            return QStringLiteral("В заданной папке не найдено схемы для файла ") + fileName + QStringLiteral(" (")
                + schemaName + QStringLiteral(")");
        }
        schemaPath = found.value();
    }

    int count = 0;
    try {
        count = validateFile(path, schemaPath);
    } catch (const std::exception &e) {
        const QString what = QString::fromLocal8Bit(e.what());
        emitSingleRecord(path, QStringLiteral("Непредвиденная ошибка: %1").arg(what), QString());
        return QStringLiteral("Не удалось проверить файл ") + fileName + QStringLiteral(": ") + what;
    } catch (...) {
        // The XML library's own exceptions (out of memory, failures outside the
        // parse) must not leave the slot: the run goes on with the next document.
        emitSingleRecord(path, QStringLiteral("Непредвиденная ошибка: неизвестная ошибка"), QString());
        // Falls through to the count < 0 branch, which gives the unknown-error log line.
        count = NoVerdict;
    }

    if (count == NoSchema)
        return QStringLiteral("Не удалось проверить файл ") + fileName + QStringLiteral(": ошибка разбора схемы");
    if (count < 0)
        return QStringLiteral("Не удалось проверить файл ") + fileName + QStringLiteral(": неизвестная ошибка");
    if (count == 0)
        return QStringLiteral("Файл ") + fileName + QStringLiteral(" соответствует схеме");
    return QStringLiteral("Несоответствий схеме в файле ") + fileName + QStringLiteral(": ") + QString::number(count);
}

int XmlValidationWorker::validateFile(const QString &path, const QString &schemaPath)
{
    // A fresh validator for each document, so no records or schema carry over from one document to
    // the next.
    DidUvozurEvivezuri validator;
    validator.setSchema(XmlString(schemaPath));
    const bool conforms = validator.validate(XmlString(path));

    // Tested before conforms, so a document is never logged as conforming when the schema was not
    // set.
    if (validator.schemaNotSet()) {
        emitSingleRecord(path, QStringLiteral("Ошибка разбора схемы"), schemaPath);
        return NoSchema;
    }
    if (conforms) {
        // Warnings alone do not make a document non-conforming and are not shown.
        FileValidationReport report(path, {}, schemaPath);
        emit errorsForFile(report);
        return 0;
    }
    if (validator.errors().isEmpty()) {
        // A failed check without a single record (an empty path) must not read as
        // "conforms" in the results.
        emitSingleRecord(path, QStringLiteral("Не удалось проверить файл: неизвестная ошибка"), schemaPath);
        return NoVerdict;
    }
    FileValidationReport report(path, validator.errors(), schemaPath);
    emit errorsForFile(report);
    return static_cast<int>(validator.errorCount());
}

void XmlValidationWorker::rebuildSchemaIndex()
{
    m_schemaIndex.clear();
    // Only readable files matching *.xsd directly in the folder are indexed; subfolders are not
    // searched.
    const QDir dir(m_xsdDir, QStringLiteral("*.xsd"), QDir::NoSort, QDir::Files | QDir::Readable);
    const QFileInfoList entries = dir.entryInfoList();
    for (const QFileInfo &info : entries)
        m_schemaIndex.insert(info.fileName(), info.absoluteFilePath());
}

void XmlValidationWorker::emitSingleRecord(const QString &path, const QString &message, const QString &schemaPath)
{
    // The message becomes the report's only record, so the report never reads as conforming.
    FileValidationReport report(path, {ValidationError(path, message)}, schemaPath);
    emit errorsForFile(report);
}
