/*
 * Holds the files the user picked for checking as a list model: each row shows a file name and
 * carries its absolute forward-slash path under the path role, and m_files, the current folder and
 * the display path are kept beside the rows. Files arrive from a folder scan, the file dialogs,
 * drag and drop, an unpacked RAR archive or an HTTPS schema download. A route that rejects its
 * input emits error with a message for the user and returns false. Otherwise it updates the
 * folder, the display path and the rows, and emits the matching change signals. Folders made by
 * unpacking or downloading stay on disk until the destructor deletes them. Only one download runs
 * at a time; asking again while one runs queues a single further run.
 */
#include "filechoosermodel.h"

#include "archiveexception.h"
#include "filedialogs.h"
#include "httpsfiledownloader.h"
#include "rararchivereader.h"
#include "settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardItem>
#include <QTemporaryDir>
#include <QUrl>

#include <iostream>
#include <memory>
#include <string>

namespace {

// Dropped items must begin with exactly this prefix, compared case-sensitively; on Windows it is
// cut out literally to leave a drive-letter path.
const QString kFileScheme = QStringLiteral("file:///");

// The last component of a path, also when the path ends in a separator.
QString lastPathComponent(const QString &path)
{
    // cleanPath drops a trailing separator, so "/a/b/" yields "b"; a path with no '/' gives
    // lastIndexOf -1, and mid(0) returns the whole path.
    const QString clean = QDir::cleanPath(path);
    return clean.mid(clean.lastIndexOf(QLatin1Char('/')) + 1);
}

// The local path of a dropped "file:///" address. On Windows the text after
// the scheme is a path with a drive letter; elsewhere an absolute path starts
// with "/", so the address is decoded as a URL (percent-encoded characters,
// spaces) and its local file path taken.
QString dropItemPath(const QString &item)
{
#ifdef Q_OS_WIN
    QString path = item;
    path.remove(kFileScheme);
    return path;
#else
    return QUrl(item).toLocalFile();
#endif
}

} // namespace

FileChooserModel::FileChooserModel(QObject *parent)
    : QStandardItemModel(parent)
{
    // Only these two roles are exposed by name: "display" holds the file name and "path" the
    // absolute path set in createFileItem.
    m_roles.insert(Qt::DisplayRole, QByteArrayLiteral("display"));
    m_roles.insert(FilePathRole, QByteArrayLiteral("path"));
}

FileChooserModel::~FileChooserModel()
{
    // Every folder recorded by unpackArchive and downloadSchemas is removed with its contents; an
    // empty entry is skipped, since QDir of an empty path stands for the working folder.
    for (const QString &dir : qAsConst(m_temporaryDirs)) {
        QDir temporary(dir);
        if (!dir.isEmpty() && temporary.exists())
            temporary.removeRecursively();
    }
}

QHash<int, QByteArray> FileChooserModel::roleNames() const
{
    return m_roles;
}

QString FileChooserModel::displayPath() const
{
    return m_displayPath;
}

bool FileChooserModel::filesSelected() const
{
    return !m_files.isEmpty();
}

int FileChooserModel::fileCount() const
{
    return m_files.size();
}

QString FileChooserModel::pwd() const
{
    return m_currentDirectory;
}

QStringList FileChooserModel::getFiles() const
{
    return m_files;
}

FileChooserModel::DirScanResult FileChooserModel::scanDirectory(const QString &folder,
                                                                const QString &type)
{
    DirScanResult result;
    const QFileInfo folderInfo(folder);
    // An empty path would silently stand for the working folder.
    if (folder.isEmpty() || !folderInfo.exists() || !folderInfo.isDir()
        || !folderInfo.isReadable()) {
        result.error = QStringLiteral("Некорректная папка");
        return result;
    }

    const QDir dir(folder);
    // Entries are sorted by name ignoring case, but the suffix test below is case-sensitive: for
    // type "xml", "a.xml" and "B.xml" are kept in that order, while "c.XML" is left out.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        if (entry.suffix() == type)
            result.files.append(entry);
    }
    // An empty result carries an error text, so callers treat a folder without files of the type
    // like an invalid one.
    if (result.files.isEmpty())
        result.error = QStringLiteral("В папке не найдено %1-файлов").arg(type);
    return result;
}

// downloadSchemas uses these names to decide which files to fetch; the list is empty when the
// default folder is invalid or holds no .xsd file.
QStringList FileChooserModel::defaultSchemaFileNames()
{
    QStringList names;
    const DirScanResult scan = scanDirectory(SettingsStore::defaultSchemaDir(), QStringLiteral("xsd"));
    if (!scan.error.isEmpty())
        return names;
    for (const QFileInfo &entry : scan.files)
        names.append(entry.fileName());
    return names;
}

QStandardItem *FileChooserModel::createFileItem(const QString &path)
{
    const QFileInfo info(path);
    auto *item = new QStandardItem(info.fileName());
    // The path role stores the absolute path with forward slashes, while the row shows only the
    // file name.
    item->setData(QDir::fromNativeSeparators(info.absoluteFilePath()), FilePathRole);
    item->setEditable(false);
    return item;
}

void FileChooserModel::removeAllRows()
{
    // The guard avoids calling removeRows with a count of zero on an empty model.
    if (rowCount() > 0)
        removeRows(0, rowCount());
}

void FileChooserModel::setFiles(const QStringList &paths)
{
    removeAllRows();
    // m_files keeps the paths exactly as given, while the rows get absolute, normalised paths from
    // createFileItem.
    m_files = paths;
    for (const QString &path : paths)
        appendRow(createFileItem(path));
    emit filesSelectedChanged(true);
    emit fileCountChanged(m_files.size());
}

void FileChooserModel::setFileInfos(const QFileInfoList &entries)
{
    removeAllRows();
    m_files.clear();
    for (const QFileInfo &entry : entries) {
        // Normalising here makes m_files and the row paths the same strings.
        const QString path = QDir::fromNativeSeparators(entry.absoluteFilePath());
        appendRow(createFileItem(path));
        m_files.append(path);
    }
    emit filesSelectedChanged(true);
    emit fileCountChanged(m_files.size());
}

// Every change signal is emitted with an empty value, so that views bound to the model clear as
// well.
void FileChooserModel::reset()
{
    removeAllRows();
    m_currentDirectory.clear();
    m_displayPath.clear();
    m_files.clear();
    emit filesSelectedChanged(false);
    emit fileCountChanged(0);
    emit curDirChanged(QString());
    emit displayPathChanged(QString());
}

void FileChooserModel::appendFile(const QString &file)
{
    // Only a row is added; m_files and the file count stay as they were.
    appendRow(createFileItem(file));
}

bool FileChooserModel::cd(const QString &path, const QString &expectedType)
{
    // On a failed scan nothing changes except that error is emitted; the folder becomes current
    // only when it holds at least one file of the type.
    const DirScanResult scan = scanDirectory(path, expectedType);
    if (!scan.error.isEmpty()) {
        emit error(scan.error);
        return false;
    }
    // The path is stored as given, not normalised, for both the display path and the current
    // folder.
    m_displayPath = path;
    m_currentDirectory = path;
    emit displayPathChanged(m_displayPath);
    emit curDirChanged(m_currentDirectory);
    setFileInfos(scan.files);
    return true;
}

bool FileChooserModel::cd(const QString &path)
{
    return cd(path, QStringLiteral("xml"));
}

bool FileChooserModel::cdToDefaultSchemaLocation()
{
    return cd(SettingsStore::defaultSchemaDir(), QStringLiteral("xsd"));
}

bool FileChooserModel::showDirChooser(const QString &expectedFileType)
{
    // The toolkit's own dialog, which shows files as well as folders.
    const QString dir = FileDialogs::instance()->getExistingDirectory(
        QStringLiteral("Выбор папки"), QString(), QFileDialog::DontUseNativeDialog);
    // An empty result means the dialog was cancelled, which returns false without an error.
    if (dir.isEmpty())
        return false;
    return cd(dir, expectedFileType);
}

bool FileChooserModel::showDirChooser()
{
    return showDirChooser(QStringLiteral("xml"));
}

bool FileChooserModel::showFileChooser(const QString &expectedFileTypes)
{
    QStringList filters;
    // The types are comma-separated: "xml,xsd" becomes "xml-файлы (*.xml)" and "xsd-файлы
    // (*.xsd)", joined with ";;" into the dialog's filter.
    const QStringList types = expectedFileTypes.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &type : types)
        filters.append(QStringLiteral("%1-файлы (*.%1)").arg(type));

    const QStringList chosen = FileDialogs::instance()->getOpenFileNames(
        QStringLiteral("Выбор файлов"), QString(), filters.join(QStringLiteral(";;")));
    if (chosen.isEmpty())
        return false;

    // Every chosen file must lie in the first file's folder; one mismatch rejects the whole choice
    // and leaves the state unchanged.
    const QString folder = QFileInfo(chosen.first()).absolutePath();
    for (int i = 1; i < chosen.size(); ++i) {
        if (QFileInfo(chosen.at(i)).absolutePath() != folder) {
            emit error(QStringLiteral("Выбор файлов из нескольких папок не поддерживается"));
            return false;
        }
    }

    m_currentDirectory = folder;
    emit curDirChanged(m_currentDirectory);
    m_displayPath = folder;
    emit displayPathChanged(m_displayPath);
    // The rows get the paths as the dialog returned them, after the folder and display path were
    // updated.
    setFiles(chosen);
    return true;
}

bool FileChooserModel::showFileChooser()
{
    return showFileChooser(QStringLiteral("xml"));
}

bool FileChooserModel::dropXmlFiles(const QStringList &data)
{
    const QString expectedType = QStringLiteral("xml");
    const QString differentFolders =
        QStringLiteral("Одновременная обработка файлов из разных папок не поддерживается");

    // The list is copied so that each item can be replaced in place by its normalised path once it
    // passes the checks.
    QStringList items = data;
    QDir folder;
    bool firstFileSeen = false;
    bool folderDrop = false;

    for (QString &item : items) {
        // Any item that is not a local file address, such as a web link, rejects the whole drop.
        if (!item.startsWith(kFileScheme, Qt::CaseSensitive)) {
            emit error(QStringLiteral("Неподдерживаемый тип операции"));
            return false;
        }
        const QString path = dropItemPath(item);
        const QFileInfo info(path);
        // A folder passes here even when it is unreadable, while a file must be readable; the
        // folder is checked again by scanDirectory below.
        if (path.isEmpty() || !info.exists() || !(info.isReadable() || info.isDir())) {
            emit error(QStringLiteral("Некорректный файл: %1").arg(lastPathComponent(path)));
            return false;
        }
        if (info.isDir()) {
            // A folder is accepted only as the sole dropped item: a folder together with a file
            // gives the different-folders error.
            if (items.size() > 1) {
                emit error(differentFolders);
                return false;
            }
            folder.setPath(info.absoluteFilePath());
            folderDrop = true;
        } else {
            const QDir fileFolder(info.absolutePath());
            // The first file fixes the folder, and each later file's folder must compare equal to
            // it.
            if (!firstFileSeen) {
                folder = fileFolder;
                firstFileSeen = true;
            } else if (fileFolder != folder) {
                emit error(differentFolders);
                return false;
            }
            // The suffix test is case-sensitive, as in scanDirectory: "a.XML" is rejected.
            if (info.suffix() != expectedType) {
                emit error(QStringLiteral("Некорректный файл: %1\nОжидаются файлы типа %2")
                               .arg(info.fileName(), expectedType));
                return false;
            }
        }
        item = QDir::fromNativeSeparators(info.absoluteFilePath());
    }

    // Dropping a folder acts like cd on it and fails the same way when it holds no xml file.
    if (folderDrop) {
        const DirScanResult scan = scanDirectory(folder.absolutePath(), expectedType);
        if (!scan.error.isEmpty()) {
            emit error(scan.error);
            return false;
        }
        m_currentDirectory = folder.absolutePath();
        emit curDirChanged(m_currentDirectory);
        m_displayPath = m_currentDirectory;
        emit displayPathChanged(m_displayPath);
        setFileInfos(scan.files);
        return true;
    }

    m_currentDirectory = folder.absolutePath();
    m_displayPath = m_currentDirectory;
    emit displayPathChanged(m_displayPath);
    emit curDirChanged(m_currentDirectory);
    // Dropped files become the selection with their normalised absolute paths.
    setFiles(items);
    return true;
}

bool FileChooserModel::showArchiveChooser(const QString &expectedContentsType)
{
    const QString archive = FileDialogs::instance()->getOpenFileName(
        QStringLiteral("Выбор архива"), QString(), QStringLiteral("rar-архивы (*.rar)"));
    if (archive.isEmpty())
        return false;

    const QString folder = unpackArchive(archive);
    // An empty folder means unpackArchive has already emitted the error.
    if (folder.isEmpty())
        return false;
    if (!cd(folder, expectedContentsType))
        return false;

    // cd set the display path to the temporary folder; it is replaced by the archive's path so the
    // user sees what was chosen.
    m_displayPath = archive;
    emit displayPathChanged(m_displayPath);
    return true;
}

bool FileChooserModel::showArchiveChooser()
{
    return showArchiveChooser(QStringLiteral("xsd"));
}

QString FileChooserModel::unpackArchive(const QString &archivePath)
{
    const QFileInfo info(archivePath);
    if (!info.exists() || !info.isReadable()) {
        emit error(QStringLiteral("Некорректный архив"));
        return QString();
    }
    // Only the exact suffix "rar" is accepted, so "A.RAR" is refused.
    if (info.suffix() != QLatin1String("rar")) {
        emit error(QStringLiteral(
            "Некорректный формат архива. Поддерживаются только архивы в формате rar"));
        return QString();
    }

    // The temporary folder deletes itself when it goes out of scope unless auto-removal is
    // switched off, which happens only after a successful extraction.
    QTemporaryDir temporary;
    if (!temporary.isValid()) {
        emit error(QStringLiteral("Ошибка распаковки архива: невозможно создать временную папку"));
        return QString();
    }

    try {
        // RAR5 first; an archive that cannot be opened or tested as RAR5 may
        // still be an older RAR archive.
        std::unique_ptr<RarArchiveReader> reader;
        try {
            reader = std::make_unique<RarArchiveReader>(archivePath, RarArchiveReader::Format::Rar5);
            // The archive is tested before anything is extracted, so a damaged archive fails
            // before files are written.
            reader->test();
        } catch (const ArchiveException &rar5Failure) {
            // The failed RAR5 reader is destroyed before the older-format reader opens the same
            // file.
            reader.reset();
            try {
                reader = std::make_unique<RarArchiveReader>(archivePath, RarArchiveReader::Format::Rar);
                reader->test();
            } catch (const ArchiveException &rarFailure) {
                // Both reasons: a damaged RAR5 archive is not recognised as
                // the older format either.
                throw ArchiveException(std::string(rar5Failure.what()) + '\n' + rarFailure.what());
            }
        }
        reader->extractTo(temporary.path());
    } catch (const ArchiveException &failure) {
        // The library's text goes only to the diagnostics stream; the user sees a general message.
        std::cerr << failure.what() << std::endl;
        emit error(QStringLiteral("Ошибка распаковки архива"));
        // Whatever part of the archive was already extracted is deleted with the folder.
        temporary.remove();
        return QString();
    }

    // The folder is kept past this scope and recorded, so the destructor deletes it later.
    temporary.setAutoRemove(false);
    m_temporaryDirs.append(temporary.path());
    return temporary.path();
}

// Schema download

// The base address of the official schema set; the host is chosen when the
// program is built.
QString FileChooserModel::defaultSchemaDownloadAddress()
{
    return QStringLiteral("https://%1/sites/default/files/downloads/GOST_R_2.621_XSD")
        .arg(QString::fromUtf8(KX_SCHEMA_HOST));
}

QString FileChooserModel::schemaDownloadAddress() const
{
    return m_schemaDownloadAddress;
}

void FileChooserModel::setSchemaDownloadAddress(const QString &address)
{
    if (m_schemaDownloadAddress == address)
        return;
    m_schemaDownloadAddress = address;
}

double FileChooserModel::networkDownloadProgress() const
{
    return m_networkDownloadProgress;
}

bool FileChooserModel::downloadSchemas()
{
    // One download at a time; asking again while one runs starts one more
    // when it ends, however often it was asked.
    if (m_downloading) {
        // The request counts as accepted; since the flag is a single bool, any number of requests
        // made during a run collapse into one restart.
        m_restartPending = true;
        return true;
    }
    m_downloading = true;
    m_restartPending = false;

    // The default schema folder's file names decide what is fetched: 12 local .xsd files mean 12
    // downloads and a progress step of 1/12.
    const QStringList names = defaultSchemaFileNames();
    if (names.isEmpty()) {
        emit error(QStringLiteral("Ошибка получения спискаа схем для загрузки"));
        m_downloading = false;
        return false;
    }
    QTemporaryDir folder;
    if (!folder.isValid()) {
        emit error(QStringLiteral("Ошибка загрузки схем: невозможно создать временную папку"));
        m_downloading = false;
        return false;
    }

    // The file list is cleared before the download; rows then come back one at a time as files
    // arrive.
    reset();
    m_networkDownloadProgress = 0.0;
    emit networkDownloadProgressChanged(m_networkDownloadProgress);

    // The downloader is created once and owned by the model, so the connections are made only once
    // and no signal is handled twice on a later download.
    if (!m_downloader) {
        m_downloader = new HttpsFileDownloader(this);
        connect(m_downloader, &HttpsFileDownloader::fileDownloaded, this,
                &FileChooserModel::onFileDownloaded);
        connect(m_downloader, &HttpsFileDownloader::requestComplete, this,
                &FileChooserModel::onDownloadRequestComplete);
        connect(m_downloader, &HttpsFileDownloader::error, this,
                &FileChooserModel::onDownloadError);
        connect(this, &FileChooserModel::cancelDownloadInternal, m_downloader,
                &HttpsFileDownloader::cancelDownload);
    }

    // This count is the divisor in onFileDownloaded; it is not zero because an empty name list
    // returned earlier.
    m_downloadFileCount = names.size();
    m_downloadDir = folder.path();
    if (!m_downloader->download(m_schemaDownloadAddress, names, folder.path()))
        return false;
    emit downloadStarted();

    // The folder becomes the schema set at once, before any file arrived; it
    // stays on disk until the model goes, whatever the download's outcome.
    folder.setAutoRemove(false);
    m_temporaryDirs.append(folder.path());
    m_currentDirectory = folder.path();
    m_displayPath = m_schemaDownloadAddress;
    emit displayPathChanged(m_displayPath);
    emit curDirChanged(m_currentDirectory);
    return true;
}

void FileChooserModel::cancelDownload()
{
    emit cancelDownloadInternal();
}

void FileChooserModel::onFileDownloaded(const QString &name)
{
    // Each arrival adds 1/n: with n = 4 the progress goes 0.25, 0.5, 0.75, 1.0, with possible
    // rounding in the last step.
    m_networkDownloadProgress += 1.0 / m_downloadFileCount;
    emit networkDownloadProgressChanged(m_networkDownloadProgress);
    // The row's path is the arrived file in the download folder, so that a
    // click on it opens that file.
    appendRow(createFileItem(QDir(m_downloadDir).absoluteFilePath(name)));
}

void FileChooserModel::onDownloadRequestComplete(bool success)
{
    // The flag is cleared first, so a queued restart below is not taken for a request made while a
    // run is going on.
    m_downloading = false;
    // Listeners learn that this run ended before any queued run starts.
    emit downloadComplete(success);
    if (m_restartPending) {
        // A failed download must not stay the schema set because its
        // successor could not start.
        if (!downloadSchemas() && !success)
            cdToDefaultSchemaLocation();
        return;
    }
    // After a failed run the default schema folder becomes current again; after a successful run
    // the download folder stays current.
    if (!success)
        cdToDefaultSchemaLocation();
}

void FileChooserModel::onDownloadError(const QString &msg)
{
    // Network failures go out as networkError, apart from error, which carries local problems.
    emit networkError(msg);
}
