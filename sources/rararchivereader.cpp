#include "rararchivereader.h"

#include "archiveexception.h"
#include "rarblockchaincheck.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <archive.h>
#include <archive_entry.h>

#ifndef Q_OS_WIN
#include <locale.h>
#endif

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t kReadBlockSize = 64 * 1024;

struct ReadFree {
    void operator()(struct archive *a) const { archive_read_free(a); }
};
struct WriteFree {
    void operator()(struct archive *a) const { archive_write_free(a); }
};
struct EntryFree {
    void operator()(struct archive_entry *e) const { archive_entry_free(e); }
};
using ReadHandle = std::unique_ptr<struct archive, ReadFree>;
using WriteHandle = std::unique_ptr<struct archive, WriteFree>;
using EntryHandle = std::unique_ptr<struct archive_entry, EntryFree>;

#ifndef Q_OS_WIN
// libarchive converts the UTF-16 names of RAR 2.9 archives into the charset
// of the current locale; in a locale without UTF-8 (such as "C") Cyrillic
// names would be lost. The reader therefore works under a UTF-8 character
// type on its own thread for as long as an archive handle lives.
class Utf8CharacterScope
{
public:
    Utf8CharacterScope()
    {
        for (const char *name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            m_locale = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
            if (m_locale)
                break;
        }
        if (m_locale)
            m_previous = uselocale(m_locale);
    }
    ~Utf8CharacterScope()
    {
        if (m_locale) {
            uselocale(m_previous);
            freelocale(m_locale);
        }
    }
    Utf8CharacterScope(const Utf8CharacterScope &) = delete;
    Utf8CharacterScope &operator=(const Utf8CharacterScope &) = delete;

private:
    locale_t m_locale = static_cast<locale_t>(nullptr);
    locale_t m_previous = static_cast<locale_t>(nullptr);
};
#else
struct Utf8CharacterScope {
};
#endif

std::string toStd(const QString &text)
{
    return text.toUtf8().toStdString();
}

[[noreturn]] void fail(struct archive *a, const QString &what)
{
    const char *reason = a ? archive_error_string(a) : nullptr;
    QString message = what;
    if (reason)
        message += QStringLiteral(": ") + QString::fromUtf8(reason);
    throw ArchiveException(toStd(message));
}

// The entry's name as UTF-8 (independent of the process locale), else in
// the wide form.
QString entryName(struct archive_entry *entry)
{
    if (const char *utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const wchar_t *wide = archive_entry_pathname_w(entry))
        return QString::fromWCharArray(wide);
    return QString();
}

// Moves to the next entry's header; false at the end of the archive.
bool nextEntry(struct archive *a, struct archive_entry **entry)
{
    const int r = archive_read_next_header(a, entry);
    if (r == ARCHIVE_EOF)
        return false;
    if (r != ARCHIVE_OK)
        fail(a, QStringLiteral("Cannot read an entry header"));
    return true;
}

bool isLink(struct archive_entry *entry)
{
    return archive_entry_filetype(entry) == AE_IFLNK || archive_entry_hardlink(entry) != nullptr
        || archive_entry_symlink(entry) != nullptr;
}

// Reads the current entry's data to its end, handing every block to sink.
// Guards against a reader that keeps delivering data beyond the size the
// entry declares.
template<typename Sink>
void readEntryData(struct archive *a, struct archive_entry *entry, const QString &name, Sink sink)
{
    std::vector<char> buffer(kReadBlockSize);
    const bool sizeKnown = archive_entry_size_is_set(entry);
    const la_int64_t declared = archive_entry_size(entry);
    la_int64_t total = 0;
    for (;;) {
        const la_ssize_t n = archive_read_data(a, buffer.data(), buffer.size());
        if (n == 0)
            return;
        if (n < 0)
            fail(a, QStringLiteral("Cannot read entry \"%1\"").arg(name));
        total += n;
        if (sizeKnown && total > declared)
            throw ArchiveException(
                toStd(QStringLiteral("Entry \"%1\" holds more data than it declares").arg(name)));
        sink(buffer.data(), static_cast<size_t>(n));
    }
}

} // namespace

RarArchiveReader::RarArchiveReader(const QString &archivePath, Format format)
    : m_archivePath(archivePath)
    , m_format(format)
{
    // Opening makes libarchive bid on the format: a file of another format
    // fails here.
    const Utf8CharacterScope utf8;
    ReadHandle a(openPass());
}

RarArchiveReader::~RarArchiveReader() = default;

struct archive *RarArchiveReader::openPass() const
{
    ReadHandle a(archive_read_new());
    if (!a)
        throw ArchiveException("Cannot allocate an archive reader");
    const int support = m_format == Format::Rar5 ? archive_read_support_format_rar5(a.get())
                                                 : archive_read_support_format_rar(a.get());
    if (support != ARCHIVE_OK)
        fail(a.get(), QStringLiteral("RAR support unavailable"));
    const QByteArray path = QFile::encodeName(m_archivePath);
    if (archive_read_open_filename(a.get(), path.constData(), kReadBlockSize) != ARCHIVE_OK)
        fail(a.get(), QStringLiteral("Cannot open \"%1\" as %2")
                          .arg(m_archivePath,
                               m_format == Format::Rar5 ? QStringLiteral("RAR5")
                                                        : QStringLiteral("RAR")));
    return a.release();
}

void RarArchiveReader::test()
{
    // libarchive does not check the data of stored entries, and it takes an
    // archive cut off between its headers for a complete one; the block
    // chain check covers both.
    if (m_format == Format::Rar5)
        RarBlockChainCheck::verifyRar5(m_archivePath);
    else
        RarBlockChainCheck::verifyRar(m_archivePath);

    const Utf8CharacterScope utf8;
    ReadHandle a(openPass());
    struct archive_entry *entry = nullptr;
    while (nextEntry(a.get(), &entry)) {
        const QString name = entryName(entry);
        if (archive_entry_is_encrypted(entry))
            throw ArchiveException(
                toStd(QStringLiteral("Entry \"%1\" is encrypted and no password is given").arg(name)));
        // Directories and links carry no data (reading a RAR5 directory's
        // data is not even supported).
        if (archive_entry_filetype(entry) == AE_IFDIR || isLink(entry))
            continue;
        readEntryData(a.get(), entry, name, [](const char *, size_t) {});
    }
}

QString RarArchiveReader::safeRelativePath(const QString &entryName)
{
    QString name = entryName;
    // Archives made on Windows separate folders with backslashes.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const auto refuse = [&entryName](const char *why) {
        throw ArchiveException(
            toStd(QStringLiteral("Entry \"%1\" refused: %2").arg(entryName, QLatin1String(why))));
    };
    if (name.isEmpty())
        refuse("empty name");
    if (name.startsWith(QLatin1Char('/')))
        refuse("absolute path");
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter())
        refuse("drive letter");
    if (name.contains(QChar(0)))
        refuse("name holds a NUL character");

    QStringList kept;
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String(".."))
            refuse("parent folder component");
        if (part == QLatin1String("."))
            continue;
        kept.append(part);
    }
    return kept.join(QLatin1Char('/'));
}

void RarArchiveReader::extractTo(const QString &folder)
{
    // Work below the folder's canonical path, so that libarchive's own check
    // for symbolic links along the path cannot trip over a link in the
    // system's temporary folder.
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty() || !QFileInfo(root).isDir())
        throw ArchiveException(toStd(QStringLiteral("No extraction folder \"%1\"").arg(folder)));

    const Utf8CharacterScope utf8;
    ReadHandle a(openPass());
    WriteHandle disk(archive_write_disk_new());
    if (!disk)
        throw ArchiveException("Cannot allocate a disk writer");
    // No owner, permission, ACL, attribute or flag restoring: files get the
    // usual permissions. The secure flags refuse ".." and writing through
    // symbolic links, on top of the name check below.
    archive_write_disk_set_options(disk.get(), ARCHIVE_EXTRACT_TIME
                                                   | ARCHIVE_EXTRACT_SECURE_NODOTDOT
                                                   | ARCHIVE_EXTRACT_SECURE_SYMLINKS);

    struct archive_entry *entry = nullptr;
    while (nextEntry(a.get(), &entry)) {
        const QString name = entryName(entry);
        const QString relative = safeRelativePath(name);
        const auto type = archive_entry_filetype(entry);

        if (isLink(entry)) {
            // Links could point anywhere; a schema set needs none of them.
            std::cerr << "Skipped link entry \"" << name.toStdString() << "\"" << std::endl;
            continue;
        }
        if (type != AE_IFDIR && type != AE_IFREG)
            throw ArchiveException(
                toStd(QStringLiteral("Entry \"%1\" refused: not a file or folder").arg(name)));
        if (relative.isEmpty()) {
            if (type == AE_IFDIR)
                continue;
            throw ArchiveException(toStd(QStringLiteral("Entry \"%1\" refused: no file name").arg(name)));
        }

        EntryHandle out(archive_entry_new());
        const QByteArray target = QFile::encodeName(root + QLatin1Char('/') + relative);
        archive_entry_copy_pathname(out.get(), target.constData());
        archive_entry_set_filetype(out.get(), type);
        archive_entry_set_perm(out.get(), type == AE_IFDIR ? 0755 : 0644);
        if (archive_entry_mtime_is_set(entry))
            archive_entry_set_mtime(out.get(), archive_entry_mtime(entry), archive_entry_mtime_nsec(entry));
        if (type == AE_IFREG && archive_entry_size_is_set(entry))
            archive_entry_set_size(out.get(), archive_entry_size(entry));

        if (archive_write_header(disk.get(), out.get()) != ARCHIVE_OK)
            fail(disk.get(), QStringLiteral("Cannot create \"%1\"").arg(relative));
        if (type == AE_IFREG) {
            readEntryData(a.get(), entry, name, [&](const char *data, size_t size) {
                if (archive_write_data(disk.get(), data, size) != static_cast<la_ssize_t>(size))
                    fail(disk.get(), QStringLiteral("Cannot write \"%1\"").arg(relative));
            });
        }
        if (archive_write_finish_entry(disk.get()) != ARCHIVE_OK)
            fail(disk.get(), QStringLiteral("Cannot finish \"%1\"").arg(relative));
    }
    if (archive_write_close(disk.get()) != ARCHIVE_OK)
        fail(disk.get(), QStringLiteral("Cannot finish the extraction"));
}
