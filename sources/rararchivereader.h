#ifndef RARARCHIVEREADER_H
#define RARARCHIVEREADER_H

#include <QString>

struct archive;

// One RAR archive read through libarchive in one format: RAR5, or the older
// RAR format (1.5 to 4). Every operation throws ArchiveException on failure.
//
// Every pass over the archive opens it afresh (libarchive reads forward
// only). The constructor opens it once to make sure libarchive recognises
// the format; test() checks the archive's block chain and then reads every
// entry to its end; extractTo() writes the entries below a folder and never
// outside it.
class RarArchiveReader
{
public:
    enum class Format {
        Rar5,
        Rar
    };

    RarArchiveReader(const QString &archivePath, Format format);
    ~RarArchiveReader();

    RarArchiveReader(const RarArchiveReader &) = delete;
    RarArchiveReader &operator=(const RarArchiveReader &) = delete;

    void test();
    void extractTo(const QString &folder);

    // The path below the extraction folder that an entry name stands for,
    // with "/" separators; empty for a name that only names the folder
    // itself ("." or "./"). Throws for absolute names, drive letters and
    // ".." components.
    static QString safeRelativePath(const QString &entryName);

private:
    struct archive *openPass() const;

    QString m_archivePath;
    Format m_format;
};

#endif // RARARCHIVEREADER_H
