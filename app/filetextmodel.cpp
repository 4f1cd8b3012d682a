/*
 * Keeps a text file as a list model of rows for QML. load reads the file with the codec its XML
 * declaration names, keeps the raw text and stores the HTML-escaped lines, and highlight then
 * replaces each row with its coloured HTML line. Texts of IncrementalRowThreshold rows or more go
 * to a highlighter driven by queued signals on m_highlightThread, which writes rows through the
 * friend accessors and answers with progress and complete notices. A reset records how many
 * notices were posted, and takeNoticeIsStale drops exactly those on delivery.
 */
#include "filetextmodel.h"

#include "htmllinelayout.h"
#include "threadedhighlighter.h"
#include "xmltextfile.h"

#include <QFile>
#include <QTextStream>

FileTextModel::FileTextModel(QObject *parent)
    : QAbstractListModel(parent)
{
    connect(this, &QAbstractItemModel::rowsInserted, this, &FileTextModel::rowCountChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &FileTextModel::rowCountChanged);
}

FileTextModel::~FileTextModel()
{
    // The thread's event loop is stopped and joined before the members the highlighter may still
    // touch are destroyed.
    m_highlightThread.quit();
    m_highlightThread.wait();
}

int FileTextModel::rowCount(const QModelIndex &parent) const
{
    // A list: its rows have no children.
    return parent.isValid() ? 0 : m_lines.size();
}

int FileTextModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant FileTextModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    return data(index.row(), role);
}

QVariant FileTextModel::data(int row, int role) const
{
    if (row < 0 || row >= m_lines.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_lines.at(row);
    // Rows are 0-based here: row 0 gives "00", row 7 "07", row 12 "12".
    if (role == LineNumRole)
        return row <= 9 ? QStringLiteral("0%1").arg(row) : QString::number(row);
    return QVariant();
}

QString FileTextModel::rowText(int row) const
{
    if (row < 0 || row >= m_lines.size())
        return QString();
    return m_lines.at(row);
}

bool FileTextModel::setFile(const QString &filePath)
{
    // A repeated path keeps the rows; clearRows empties m_filePath, so a path whose load failed is
    // read again next time.
    if (filePath == m_filePath)
        return true;

    // Cleared first, so a failed load leaves an empty model rather than the previous file.
    clearRows();
    if (!load(filePath))
        return false;
    m_filePath = filePath;
    return true;
}

void FileTextModel::clearRows()
{
    beginResetModel();
    m_lines.clear();
    m_text = QString();
    m_filePath = QString();
    // Every notice posted so far speaks of the old rows; deliveries up to this count are dropped.
    m_lastStaleNotice = m_noticesPosted;
    endResetModel();
}

QString FileTextModel::fileEncoding(const QString &path)
{
    return declaredXmlEncoding(path);
}

bool FileTextModel::load(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString encoding = fileEncoding(path);

    // No text mode: the line ends arrive as they are.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;

    QTextStream stream(&file);
    // Only a declared name other than "UTF-8" in capitals selects a codec; an
    // unknown name leaves the default (locale codec, byte-order mark detected).
    if (!encoding.isEmpty() && encoding != QLatin1String("UTF-8"))
        stream.setCodec(encoding.toLatin1().constData());

    const QString text = readXmlText(stream);
    file.close();

    if (text.isEmpty())
        return false;

    // Queued to the highlighter, so a run on the previous text is told to stop before the rows
    // change.
    emit abortHighlighting();

    // Escaping leaves newlines alone, so there is still one row per line; "a\nb\n" gives three
    // rows, the last empty. split never returns an empty list, so the insert range is never empty.
    const QStringList lines = text.toHtmlEscaped().split(QLatin1Char('\n'));
    beginInsertRows(QModelIndex(), 0, lines.size() - 1);
    m_lines = lines;
    m_text = text;
    endInsertRows();

    highlight(m_text);
    return true;
}

void FileTextModel::highlight(const QString &text)
{
    // Example: 299 rows are coloured here at once, 300 rows go to the thread.
    if (m_lines.size() >= IncrementalRowThreshold) {
        if (!m_highlightThread.isRunning()) {
            auto *highlighter = new ThreadedHighlighter(this);
            connect(highlighter, &ThreadedHighlighter::complete, this,
                    &FileTextModel::onHighlightComplete, Qt::QueuedConnection);
            connect(highlighter, &ThreadedHighlighter::progress, this,
                    &FileTextModel::onHighlightProgress, Qt::QueuedConnection);
            connect(this, &FileTextModel::abortHighlighting, highlighter,
                    &ThreadedHighlighter::abort, Qt::QueuedConnection);
            connect(this, &FileTextModel::startHighlighting, highlighter,
                    &ThreadedHighlighter::run, Qt::QueuedConnection);
            // Counted when posted, so that a reset knows which notices are stale.
            connect(highlighter, &ThreadedHighlighter::complete, this,
                    [this] { ++m_noticesPosted; }, Qt::DirectConnection);
            // Direct connections count in the emitting thread at emit time, before the queued
            // delivery reaches takeNoticeIsStale.
            connect(highlighter, &ThreadedHighlighter::progress, this,
                    [this] { ++m_noticesPosted; }, Qt::DirectConnection);
            m_highlightThread.start(QThread::InheritPriority);
        }
        emit startHighlighting(text);
        return;
    }

    // writeRows puts the head and first line in row 0 and one HTML line in each later row,
    // stopping at the last row.
    HtmlLineLayout::writeRows(colouredXmlHtml(text), m_lines);
    emit dataChanged(index(0), index(m_lines.size() - 1), {Qt::DisplayRole});
}

bool FileTextModel::holdsText(const QString &text) const
{
    // Compares buffers, not contents: the same text loaded again into a new string does not match.
    return !text.isEmpty() && text.constData() == m_text.constData();
}

void FileTextModel::setRowTextQuietly(int row, const QString &text)
{
    if (row >= 0 && row < m_lines.size())
        m_lines[row] = text;
}

bool FileTextModel::takeNoticeIsStale()
{
    ++m_noticesDelivered;
    // Example: 5 notices posted before a reset make m_lastStaleNotice 5; deliveries 1 to 5 return
    // true, the 6th false. This relies on queued notices arriving in posting order.
    return m_noticesDelivered <= m_lastStaleNotice;
}

void FileTextModel::onHighlightProgress(int from, int to)
{
    if (takeNoticeIsStale())
        return;
    refreshRows(from, to);
}

void FileTextModel::onHighlightComplete()
{
    if (takeNoticeIsStale())
        return;
    refreshRows(0, m_lines.size() - 1);
}

void FileTextModel::refreshRows(int from, int to)
{
    // With 300 rows, a range of 250 to 400 refreshes 250 to 299; with no rows, to is -1 and
    // nothing is sent.
    from = qMax(from, 0);
    to = qMin(to, m_lines.size() - 1);
    if (from > to)
        return;
    emit dataChanged(index(from), index(to), {Qt::DisplayRole});
}
