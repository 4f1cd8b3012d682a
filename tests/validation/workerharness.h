#ifndef WORKERHARNESS_H
#define WORKERHARNESS_H

#include "filevalidationreport.h"
#include "xmlvalidationworker.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVector>
#include <QtTest>

#include <functional>

// The validation worker on a thread of its own, wired the way the controller wires
// it: queued calls in, the reports through the blocking hand-over, the rest queued.
class WorkerHarness : public QObject
{
public:
    WorkerHarness()
    {
        worker = new XmlValidationWorker;
        worker->moveToThread(&thread);
        connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        connect(worker, &XmlValidationWorker::errorsForFile, this,
                [this](const FileValidationReport &report) {
                    reports.append(report);
                    if (onReport)
                        onReport(reports.size());
                },
                Qt::BlockingQueuedConnection);
        connect(worker, &XmlValidationWorker::complete, this,
                [this](const QStringList &lines) { completed.append(lines); }, Qt::QueuedConnection);
        connect(worker, &XmlValidationWorker::error, this,
                [this](const QString &text) { errors.append(text); }, Qt::QueuedConnection);
        thread.start();
    }
    ~WorkerHarness() override
    {
        // A check that did not end may still wait to hand its report over.
        thread.quit();
        while (!thread.wait(10))
            QCoreApplication::processEvents();
    }

    void call(const char *slot, QGenericArgument arg = QGenericArgument())
    {
        QMetaObject::invokeMethod(worker, slot, Qt::QueuedConnection, arg);
    }
    void setXsdDir(const QString &dir) { call("setXsdDir", Q_ARG(QString, dir)); }
    void setXsdFile(const QString &file) { call("setXsdFile", Q_ARG(QString, file)); }
    void run(const QStringList &files) { call("run", Q_ARG(QStringList, files)); }
    bool waitComplete(int count = 1, int timeoutMs = 20000)
    {
        return QTest::qWaitFor([&] { return completed.size() >= count; }, timeoutMs);
    }

    QThread thread;
    XmlValidationWorker *worker = nullptr;
    QVector<FileValidationReport> reports;
    QList<QStringList> completed;
    QStringList errors;
    std::function<void(int)> onReport;
};

#endif // WORKERHARNESS_H
