#ifndef RARTESTARCHIVE_H
#define RARTESTARCHIVE_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

// Writes small store-only RAR archives for the tests, in the RAR5 format or
// the RAR 2.9 (RAR4) format, after the public descriptions of both formats.
// No tool in Debian creates RAR archives. Entries can be spoiled on purpose
// (wrong CRCs, encryption marks) and blocks left out, so that the tests can
// feed damaged and hostile archives to the unpacking.
class RarTestArchive
{
public:
    enum class Format {
        Rar5,
        Rar4
    };

    enum class Kind {
        File,
        Directory,
        Symlink,
        Hardlink // RAR5 only
    };

    struct Entry {
        QString name;
        QByteArray data;
        Kind kind = Kind::File;
        QString target; // of a link
        quint32 unixMode = 0; // file type and permission bits; 0: those of the kind
        bool encrypted = false;
        bool badDataCrc = false;
        bool badHeaderCrc = false;
    };

    explicit RarTestArchive(Format format);

    RarTestArchive &addFile(const QString &name, const QByteArray &data);
    RarTestArchive &addDirectory(const QString &name);
    RarTestArchive &addSymlink(const QString &name, const QString &target);
    RarTestArchive &addHardlink(const QString &name, const QString &target);
    RarTestArchive &addEntry(const Entry &entry);
    // Leaves out the end-of-archive block: an archive cut off between blocks.
    RarTestArchive &setEndBlock(bool present);

    // The archive; blockStarts receives the offset of every block after the
    // signature (main header, entries, end block).
    QByteArray toBytes(QList<int> *blockStarts = nullptr) const;
    bool writeTo(const QString &path) const;

    static quint32 crc32(const QByteArray &data);

private:
    QByteArray rar5Entry(const Entry &entry) const;
    QByteArray rar4Entry(const Entry &entry) const;

    Format m_format;
    QVector<Entry> m_entries;
    bool m_endBlock = true;
};

#endif // RARTESTARCHIVE_H
