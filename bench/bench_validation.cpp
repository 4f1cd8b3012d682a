// Validates the same folder of documents twice: through XmlComponent with its
// worker thread and results model, wired as the interface wires them, and with a
// bare loop over the validator on one thread (same schema lookup, same per-document
// schema loading). Prints one "name: value" line per figure.

#include "diduvozurevivezuri.h"
#include "filevalidationreport.h"
#include "schemalookup.h"
#include "validationerrormodel.h"
#include "xmlcomponent.h"
#include "xmlstring.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QTemporaryDir>
#include <QTimer>

#include <xercesc/util/PlatformUtils.hpp>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

constexpr int MinimumDocuments = 400;

// Resident memory after handing the allocator's free pages back: the parse of a big
// document leaves freed pages in the worker thread's malloc arena, which would show
// up as growth (or shrinkage) that no object holds.
double residentMb()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return 0.0;
    return fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The validator writes a status line per document to the standard output; keep the
// figures readable by sending those lines elsewhere while the runs go on.
class QuietStdout
{
public:
    QuietStdout()
    {
        std::fflush(stdout);
        m_saved = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietStdout()
    {
        std::fflush(stdout);
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
    }

private:
    int m_saved = -1;
};

bool copyFolder(const QString &from, const QString &to, const QString &filter, int copies, QStringList *copied)
{
    const QDir source(from, filter, QDir::Name, QDir::Files);
    const QStringList names = source.entryList();
    if (names.isEmpty())
        return false;
    QDir().mkpath(to);
    for (int k = 0; k < copies; ++k) {
        for (const QString &name : names) {
            const QString target = QStringLiteral("%1/%2%3").arg(to, copies > 1 ? QStringLiteral("c%1_").arg(k) : QString(), name);
            if (!QFile::copy(source.filePath(name), target))
                return false;
            if (copied)
                copied->append(target);
        }
    }
    return true;
}

// A fine-grained timer on the GUI thread: the largest gap between two of its ticks
// is the longest time the thread did not turn its event loop.
class StallProbe
{
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_maxGapNs = std::max(m_maxGapNs, now - m_lastTick);
            m_lastTick = now;
        });
    }

    void start()
    {
        m_clock.start();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    double maxGapMs() const { return double(m_maxGapNs) / 1e6; }

private:
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0;
    qint64 m_maxGapNs = 0;
    QTimer m_timer;
};

// The longest gap of the probe on an idle GUI thread: what the machine itself (other
// processes, the scheduler) costs, for comparison.
double idleStallMs(int durationMs)
{
    StallProbe probe;
    QEventLoop loop;
    QTimer::singleShot(durationMs, &loop, &QEventLoop::quit);
    probe.start();
    loop.exec();
    return probe.maxGapMs();
}

struct ControllerFigures
{
    double docsPerSecond = 0.0;
    double maxStallMs = 0.0;
    double rssGrowthMb = 0.0;
    double maxHandOverMs = 0.0;
};

ControllerFigures runController(const QString &schemaDir, const QStringList &documents)
{
    ControllerFigures figures;
    XmlComponent component(schemaDir);
    ValidationErrorModel model;
    // How long the GUI thread spends on one hand-over: from the report's arrival,
    // through the results model, to the progress update that follows it.
    QElapsedTimer handOver;
    qint64 maxHandOverNs = 0;
    QObject::connect(&component, &XmlComponent::errorsForFile, &component,
                     [&](const FileValidationReport &) { handOver.start(); });
    QObject::connect(&component, &XmlComponent::errorsForFile, &model, &ValidationErrorModel::appendErrors);
    QObject::connect(&component, &XmlComponent::validationProgressChanged, &component, [&](double) {
        if (handOver.isValid())
            maxHandOverNs = std::max(maxHandOverNs, handOver.nsecsElapsed());
    });

    // Trimming and reading the memory takes a while: done on a thread of its own so
    // that it neither holds up the hand-over nor shows as a stall of the GUI thread.
    double rssAt100 = 0.0;
    int received = 0;
    std::thread rssProbe;
    QObject::connect(&component, &XmlComponent::errorsForFile, &component, [&](const FileValidationReport &) {
        if (++received == 100)
            rssProbe = std::thread([&rssAt100] { rssAt100 = residentMb(); });
    });

    // The longest time the interface would not have reacted.
    StallProbe stallProbe;

    QEventLoop loop;
    QObject::connect(&component, &XmlComponent::validationComplete, &loop, &QEventLoop::quit);

    // Let the worker thread come up before timing.
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();

    QElapsedTimer elapsed;
    elapsed.start();
    stallProbe.start();
    // The interface's sequence for one check.
    component.reset();
    model.reset();
    component.runValidation(documents);
    loop.exec();
    const qint64 ns = elapsed.nsecsElapsed();
    stallProbe.stop();
    if (rssProbe.joinable())
        rssProbe.join();
    const double rssAtEnd = residentMb();

    figures.docsPerSecond = documents.size() / (double(ns) / 1e9);
    figures.maxStallMs = stallProbe.maxGapMs();
    figures.rssGrowthMb = rssAtEnd - rssAt100;
    figures.maxHandOverMs = double(maxHandOverNs) / 1e6;
    return figures;
}

double runBare(const QString &schemaDir, const QStringList &documents)
{
    xercesc::XMLPlatformUtils::Initialize();
    double docsPerSecond = 0.0;
    {
        QElapsedTimer elapsed;
        elapsed.start();
        // The folder is listed once, each document's schema looked up by name.
        QHash<QString, QString> index;
        const QDir dir(schemaDir, QStringLiteral("*.xsd"), QDir::NoSort, QDir::Files | QDir::Readable);
        for (const QFileInfo &info : dir.entryInfoList())
            index.insert(info.fileName(), info.absoluteFilePath());
        int checked = 0;
        for (const QString &path : documents) {
            const QString schema = index.value(schemaNameOfFile(path));
            if (schema.isEmpty())
                continue;
            DidUvozurEvivezuri validator;
            validator.setSchema(XmlString(schema));
            validator.validate(XmlString(path));
            ++checked;
        }
        if (checked != documents.size())
            std::fprintf(stderr, "bare loop found no schema for %d documents\n", int(documents.size()) - checked);
        docsPerSecond = documents.size() / (double(elapsed.nsecsElapsed()) / 1e9);
    }
    xercesc::XMLPlatformUtils::Terminate();
    return docsPerSecond;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);

    const QString realdata = QStringLiteral(KX_REALDATA_DIR);
    const QString samples = realdata + QStringLiteral("/samples/S1000D_4-2");
    const QString schemas = realdata + QStringLiteral("/schemas/S1000D_4-2");
    const int sampleCount = QDir(samples, QStringLiteral("*.XML"), QDir::Name, QDir::Files).count();
    if (sampleCount == 0) {
        std::fprintf(stderr, "no sample documents in %s\n", qPrintable(samples));
        return 1;
    }

    QTemporaryDir work;
    if (!work.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const int copies = (MinimumDocuments + sampleCount - 1) / sampleCount;
    QStringList documents;
    const QString schemaDir = work.filePath(QStringLiteral("schemas"));
    if (!copyFolder(samples, work.filePath(QStringLiteral("docs")), QStringLiteral("*.XML"), copies, &documents)
        || !copyFolder(schemas, schemaDir, QStringLiteral("*.xsd"), 1, nullptr)) {
        std::fprintf(stderr, "cannot copy the real data\n");
        return 1;
    }

    ControllerFigures controller;
    double bare = 0.0;
    double idle = 0.0;
    {
        QuietStdout quiet;
        // One untimed pass brings the files into the page cache for both runs.
        runBare(schemaDir, documents.mid(0, sampleCount));
        controller = runController(schemaDir, documents);
        bare = runBare(schemaDir, documents);
        idle = idleStallMs(2000);
    }

    std::fprintf(stderr,
                 "validated %d documents twice; longest report hand-over on the GUI thread: %.2f ms; "
                 "longest gap of the same timer on an idle GUI thread: %.2f ms\n",
                 int(documents.size()), controller.maxHandOverMs, idle);
    std::printf("controller_docs_per_s: %.2f\n", controller.docsPerSecond);
    std::printf("bare_docs_per_s: %.2f\n", bare);
    std::printf("controller_to_bare_ratio: %.3f\n", controller.docsPerSecond / bare);
    std::printf("max_gui_stall_ms: %.2f\n", controller.maxStallMs);
    std::printf("rss_growth_mb: %.2f\n", controller.rssGrowthMb);
    return 0;
}
