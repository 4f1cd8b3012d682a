#ifndef FILETEXTMODEL_H
#define FILETEXTMODEL_H

#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <QThread>


// The rows of a text file for the schema text view: one row per line, first the
// HTML-escaped plain line, then the line's coloured HTML. Texts of fewer than
// 300 lines are coloured at once; longer ones row by row by a ThreadedHighlighter
// (a child of the model), so that the interface never freezes.
class FileTextModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int rowCount READ rowCount NOTIFY rowCountChanged)

public:
    enum ViewRoles { LineNumRole = Qt::UserRole + 1 };
    Q_ENUM(ViewRoles)

    // From this number of rows on, a text is coloured row by row.
    static constexpr int IncrementalRowThreshold = 300;

    explicit FileTextModel(QObject *parent = nullptr);
    ~FileTextModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    Q_INVOKABLE bool setFile(const QString &filePath);
    Q_INVOKABLE QVariant data(int row, int role) const;
    Q_INVOKABLE QString rowText(int row) const;

    // The encoding that the XML declaration of a file names; empty when it names
    // none or the file cannot be read.
    static QString fileEncoding(const QString &path);

signals:
    void rowCountChanged();
    void startHighlighting(const QString &data);
    void abortHighlighting();

private:
    friend class ThreadedHighlighter;

    bool load(const QString &path);
    void highlight(const QString &text);
    void clearRows();

    // For the highlighter: whether the rows still belong to the very text that
    // was handed over (the same string, not merely an equal one), and the quiet
    // write of one row; the view learns of it from the progress notices.
    bool holdsText(const QString &text) const;
    void setRowTextQuietly(int row, const QString &text);

    void onHighlightProgress(int from, int to);
    void onHighlightComplete();
    bool takeNoticeIsStale();
    void refreshRows(int from, int to);

    QString m_filePath;
    QStringList m_lines;
    QThread m_highlightThread;
    // The raw text the rows were made from; shared with the highlighter's copy.
    QString m_text;
    // Notices of the highlighter are queued; those posted before the last reset
    // speak of rows that are gone and are dropped on arrival.
    quint64 m_noticesPosted = 0;
    quint64 m_noticesDelivered = 0;
    quint64 m_lastStaleNotice = 0;
};

#endif // FILETEXTMODEL_H
