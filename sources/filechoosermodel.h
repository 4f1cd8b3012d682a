#ifndef FILECHOOSERMODEL_H
#define FILECHOOSERMODEL_H

#include <QByteArray>
#include <QFileInfoList>
#include <QHash>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>

class HttpsFileDownloader;
class QStandardItem;

// The list behind both file lists of the interface: one instance holds the
// XML documents chosen for a check, the other the schema files of the
// current schema set. A row is one file, shown by its name and carrying its
// absolute path (role "path"). Besides the rows the model keeps the folder
// its files come from, the text of the address line and the plain list of
// paths that the validation receives. Used on the GUI thread only.
class FileChooserModel : public QStandardItemModel
{
    Q_OBJECT
    Q_PROPERTY(QString currentDirectory READ pwd NOTIFY curDirChanged)
    Q_PROPERTY(QString displayPath READ displayPath NOTIFY displayPathChanged)
    Q_PROPERTY(bool filesSelected READ filesSelected NOTIFY filesSelectedChanged)
    Q_PROPERTY(int fileCount READ fileCount NOTIFY fileCountChanged)
    Q_PROPERTY(double networkDownloadProgress READ networkDownloadProgress
                   NOTIFY networkDownloadProgressChanged)

public:
    enum ViewRoles {
        FilePathRole = Qt::UserRole + 1
    };
    Q_ENUM(ViewRoles)

    explicit FileChooserModel(QObject *parent = nullptr);
    ~FileChooserModel() override;

    QHash<int, QByteArray> roleNames() const override;

    QString displayPath() const;
    bool filesSelected() const;
    int fileCount() const;
    // Share of the running schema download's files that arrived, 0 to 1.
    double networkDownloadProgress() const;

    // Base address the schema set is downloaded from (no final slash). Only
    // tests change it; the interface cannot reach it.
    QString schemaDownloadAddress() const;
    void setSchemaDownloadAddress(const QString &address);

    // Takes dropped "file:///" addresses: files of one folder, or one folder.
    Q_INVOKABLE bool dropXmlFiles(const QStringList &data);
    // Lists the entries of type expectedType in the folder path; the folder is
    // kept exactly as passed.
    Q_INVOKABLE bool cd(const QString &path, const QString &expectedType);
    Q_INVOKABLE bool cd(const QString &path);
    Q_INVOKABLE bool cdToDefaultSchemaLocation();

signals:
    void curDirChanged(const QString &pwd);
    void error(const QString &msg);
    void networkError(const QString &msg);
    void filesSelectedChanged(bool val);
    void fileCountChanged(int count);
    void displayPathChanged(const QString &path);
    void downloadStarted();
    void downloadComplete(bool success);
    void networkDownloadProgressChanged(double val);
    void cancelDownloadInternal();

public slots:
    QString pwd() const;
    QStringList getFiles() const;
    bool showDirChooser(const QString &expectedFileType);
    bool showDirChooser();
    bool showFileChooser(const QString &expectedFileTypes);
    bool showFileChooser();
    bool showArchiveChooser(const QString &expectedContentsType);
    bool showArchiveChooser();
    // Fetches the official schema set into a new temporary folder that becomes
    // the schema set at once; while one runs, marks one more to follow it.
    bool downloadSchemas();
    void cancelDownload();
    void reset();
    void appendFile(const QString &file);

private:
    struct DirScanResult {
        QFileInfoList files;
        QString error;
    };

    // Entries of folder whose suffix is exactly type; sub-folders count like
    // files but are not entered.
    static DirScanResult scanDirectory(const QString &folder, const QString &type);
    // File names of the shipped .xsd files in listing order; empty on any failure.
    static QStringList defaultSchemaFileNames();
    // One row: the file name as text, the absolute path (forward slashes) as "path".
    static QStandardItem *createFileItem(const QString &path);

    void setFiles(const QStringList &paths);
    void setFileInfos(const QFileInfoList &entries);
    void removeAllRows();
    // Unpacks a RAR archive into a new temporary folder recorded in
    // m_temporaryDirs; an empty result after a failure already reported.
    QString unpackArchive(const QString &archivePath);

    static QString defaultSchemaDownloadAddress();
    void onFileDownloaded(const QString &name);
    void onDownloadRequestComplete(bool success);
    void onDownloadError(const QString &msg);

    QStringList m_files;
    QString m_currentDirectory;
    QString m_displayPath;
    QStringList m_temporaryDirs;
    QHash<int, QByteArray> m_roles;
    HttpsFileDownloader *m_downloader = nullptr;
    double m_networkDownloadProgress = 0.0;
    bool m_downloading = false;
    bool m_restartPending = false;
    // The running download: how many files were asked for, and where they go.
    int m_downloadFileCount = 0;
    QString m_downloadDir;
    QString m_schemaDownloadAddress = defaultSchemaDownloadAddress();
};

#endif // FILECHOOSERMODEL_H
