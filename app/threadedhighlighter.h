#ifndef THREADEDHIGHLIGHTER_H
#define THREADEDHIGHLIGHTER_H

#include <QObject>
#include <QString>

class FileTextModel;

// Writes the coloured HTML rows of a long text into its parent FileTextModel one
// row at a time, returning to the event loop after every row so that the
// interface stays responsive. The whole text is coloured and exported in one
// step first; only the writing of the rows is spread out.
//
// A text that arrives while a run is active is parked (only the latest one is
// kept) and run when the active run ends. Runs are started and aborted through
// queued connections, so they arrive during the yields of an active run.
class ThreadedHighlighter : public QObject
{
    Q_OBJECT

public:
    explicit ThreadedHighlighter(FileTextModel *parent);
    ~ThreadedHighlighter() override;

signals:
    void complete();
    void progress(int from, int to);

public slots:
    void run(const QString &data);
    void abort();
    bool isRunning() const;

private:
    enum class Outcome { Completed, Stopped, Destroyed };

    Outcome writeRows(const QString &text);

    bool m_abortRequested = false;
    bool m_runActive = false;
    QString m_parkedText;
};

#endif // THREADEDHIGHLIGHTER_H
