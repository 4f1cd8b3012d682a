#ifndef FILECHOOSERMODEL_H
#define FILECHOOSERMODEL_H

#include <QByteArray>
#include <QFileInfoList>
#include <QHash>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>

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
    void filesSelectedChanged(bool val);
    void fileCountChanged(int count);
    void displayPathChanged(const QString &path);

public slots:
    QString pwd() const;
    QStringList getFiles() const;
    bool showDirChooser(const QString &expectedFileType);
    bool showDirChooser();
    bool showFileChooser(const QString &expectedFileTypes);
    bool showFileChooser();
    bool showArchiveChooser(const QString &expectedContentsType);
    bool showArchiveChooser();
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
    // The shipped schema folder beside the executable, native separators.
    static QString defaultSchemaDir();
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

    QStringList m_files;
    QString m_currentDirectory;
    QString m_displayPath;
    QStringList m_temporaryDirs;
    QHash<int, QByteArray> m_roles;
};

#endif // FILECHOOSERMODEL_H
