#include "threadedhighlighter.h"

#include "filetextmodel.h"
#include "htmllinelayout.h"

#include <QCoreApplication>
#include <QPointer>

ThreadedHighlighter::ThreadedHighlighter(FileTextModel *parent)
    : QObject(parent)
{
}

ThreadedHighlighter::~ThreadedHighlighter() = default;

bool ThreadedHighlighter::isRunning() const
{
    return m_runActive;
}

void ThreadedHighlighter::abort()
{
    // An abort between runs is not remembered.
    if (m_runActive)
        m_abortRequested = true;
}

void ThreadedHighlighter::run(const QString &data)
{
    if (m_runActive) {
        m_parkedText = data;
        return;
    }

    QString text = data;
    for (;;) {
        const Outcome outcome = writeRows(text);
        if (outcome == Outcome::Destroyed)
            return;
        if (outcome == Outcome::Completed) {
            QPointer<ThreadedHighlighter> self(this);
            emit complete();
            if (!self)
                return;
        }
        // A text parked during the run follows at once, also after an abort: the
        // model aborts right before it hands over a newly loaded text, and both
        // calls may arrive in the same yield.
        if (m_parkedText.isEmpty())
            return;
        text = m_parkedText;
        m_parkedText = QString();
    }
}

ThreadedHighlighter::Outcome ThreadedHighlighter::writeRows(const QString &text)
{
    m_runActive = true;
    HtmlLineLayout layout(colouredXmlHtml(text));

    QPointer<ThreadedHighlighter> self(this);
    for (int i = 0; !layout.atEnd(); ++i) {
        const QString row = layout.nextRow();

        QCoreApplication::processEvents();
        if (!self)
            return Outcome::Destroyed;

        // An abort stops the run; so does a model that has been reset or holds
        // another text: nothing of this text may reach its rows, nor any notice.
        auto *model = qobject_cast<FileTextModel *>(parent());
        if (m_abortRequested || !model || !model->holdsText(text)) {
            m_abortRequested = false;
            m_runActive = false;
            return Outcome::Stopped;
        }
        model->setRowTextQuietly(i, row);

        if (i > 0 && i % 100 == 0) {
            emit progress(i - 100, i);
            if (!self)
                return Outcome::Destroyed;
        }
    }
    m_runActive = false;
    return Outcome::Completed;
}
