/*
 * Walks the block chain of a RAR5 archive or an older RAR archive straight from the file and
 * throws an ArchiveException at the first fault. ArchiveFile gives bounded random reads,
 * HeaderCursor parses the fields of one RAR5 header held in memory, and the shared crc32 serves
 * both formats. Each verify function checks the signature, then repeats one step: read a header,
 * check its size and CRC, find its data size, reject encryption and entries split across volumes,
 * check the data sum of stored entries, and jump past the header and its data. Reaching the end
 * block is the only normal return; running off the file throws.
 */
#include "rarblockchaincheck.h"

#include "archiveexception.h"

#include <QByteArray>
#include <QFile>

#include <array>
#include <string>

namespace {

constexpr char kRar5Signature[] = "Rar!\x1a\x07\x01\x00";
// The sizes are given explicitly because the signatures hold zero bytes; QByteArray(ptr, size)
// keeps them, while construction from the bare pointer would stop at the first one.
constexpr int kRar5SignatureSize = 8;
constexpr char kRarSignature[] = "Rar!\x1a\x07\x00";
constexpr int kRarSignatureSize = 7;
// RAR 5.0 limits a header to 2 MB, so its size field has at most 3 bytes.
constexpr quint64 kRar5MaxHeaderSize = 2 * 1024 * 1024;
// Data sums are taken in chunks of this size, so a large stored entry is never held in memory
// whole.
constexpr qint64 kCrcChunk = 1024 * 1024;

const std::array<quint32, 256> &crcTable()
{
    // Built on the first call only; a function-local static is initialised once, and that is
    // thread-safe in C++11.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

// CRC32 as zip and RAR use it; crc32(0, ...) starts a new sum.
quint32 crc32(quint32 crc, const char *data, qint64 size)
{
    const auto &table = crcTable();
    // The sum is inverted on entry and on exit, so passing a previous result back in continues it;
    // dataCrc relies on this to sum chunk by chunk.
    crc = ~crc;
    for (qint64 i = 0; i < size; ++i)
        crc = table[(crc ^ static_cast<uchar>(data[i])) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Little-endian read with no bounds check; every caller has made sure that four bytes (two for
// le16) lie at this offset.
quint32 le32(const QByteArray &bytes, int at)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData()) + at;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 le16(const QByteArray &bytes, int at)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData()) + at;
    return quint16(p[0] | p[1] << 8);
}

// Random access to the archive file; every fault becomes an ArchiveException
// naming the archive.
class ArchiveFile
{
public:
    explicit ArchiveFile(const QString &path)
        : m_file(path)
        , m_path(path)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            broken("cannot be opened");
        m_size = m_file.size();
    }

    [[noreturn]] void broken(const QString &why) const
    {
        throw ArchiveException(
            QStringLiteral("Damaged archive \"%1\": %2").arg(m_path, why).toUtf8().toStdString());
    }

    qint64 size() const { return m_size; }

    // Up to count bytes from offset; fewer only at the end of the file.
    QByteArray read(qint64 offset, qint64 count)
    {
        // An offset past the end gives an empty array instead of an error; callers detect short
        // reads by the size of what they get.
        if (offset > m_size)
            return QByteArray();
        if (!m_file.seek(offset))
            broken(QStringLiteral("cannot be read"));
        // Clamped to what is left, so asking for 7 bytes 3 bytes before the end returns those 3.
        return m_file.read(qMin(count, m_size - offset));
    }

    quint32 dataCrc(qint64 offset, qint64 size)
    {
        if (!m_file.seek(offset))
            broken(QStringLiteral("cannot be read"));
        quint32 crc = 0;
        while (size > 0) {
            const QByteArray chunk = m_file.read(qMin(size, kCrcChunk));
            // An empty chunk while size is still positive means the file ends inside the data
            // area.
            if (chunk.isEmpty())
                broken(QStringLiteral("data area cut off"));
            crc = crc32(crc, chunk.constData(), chunk.size());
            size -= chunk.size();
        }
        return crc;
    }

private:
    QFile m_file;
    QString m_path;
    qint64 m_size = 0;
};

// Reads the fields of one RAR5 header held in memory, never past its end.
class HeaderCursor
{
public:
    HeaderCursor(const ArchiveFile &file, const QByteArray &bytes, int begin, int end)
        : m_file(file)
        , m_bytes(bytes)
        , m_pos(begin)
        , m_end(end)
    {
    }

    // A RAR5 variable-length integer: 7 bits a byte, lowest first, the top
    // bit set on every byte but the last; at most 10 bytes for 64 bits.
    quint64 vint()
    {
        quint64 value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            need(1);
            const uchar b = static_cast<uchar>(m_bytes.at(m_pos++));
            // At shift 63 only bit 0 of the byte still fits into 64 bits; any of bits 1 to 6 would
            // overflow. A tenth byte with its top bit set leaves the loop and ends as "too long".
            // Example: bytes 0x85 0x01 give 5 | 1 << 7 = 133.
            if (shift == 63 && (b & 0x7E))
                m_file.broken(QStringLiteral("number too large in a header"));
            value |= quint64(b & 0x7F) << shift;
            if (!(b & 0x80))
                return value;
        }
        m_file.broken(QStringLiteral("number too long in a header"));
    }

    quint32 u32()
    {
        need(4);
        const quint32 value = le32(m_bytes, m_pos);
        m_pos += 4;
        return value;
    }

    void skip(quint64 count)
    {
        need(count);
        // The cast cannot overflow, since need() has proved that count fits below m_end - m_pos.
        m_pos += static_cast<int>(count);
    }

    int pos() const { return m_pos; }
    int remaining() const { return m_end - m_pos; }

private:
    void need(quint64 count) const
    {
        // Compared as quint64, so a huge count read from a header cannot wrap around to a small
        // int.
        if (count > quint64(m_end - m_pos))
            m_file.broken(QStringLiteral("header fields run past the header"));
    }

    // Only references are held: the header bytes and the file must outlive the cursor, as they do
    // in verifyRar5's loop.
    const ArchiveFile &m_file;
    const QByteArray &m_bytes;
    int m_pos;
    int m_end;
};

enum Rar5HeaderType : quint64 {
    Rar5Main = 1,
    Rar5File = 2,
    Rar5Service = 3,
    Rar5Encryption = 4,
    Rar5End = 5
};

enum Rar5Flags : quint64 {
    Rar5HasExtra = 0x0001,
    Rar5HasData = 0x0002,
    Rar5SplitBefore = 0x0008,
    Rar5SplitAfter = 0x0010,
    // Values recur because each group belongs to a different field: block flags, file flags, extra
    // record types and end-of-archive flags.
    Rar5FileIsDir = 0x0001,
    Rar5FileHasTime = 0x0002,
    Rar5FileHasCrc = 0x0004,
    Rar5FileSizeUnknown = 0x0008,
    Rar5ExtraEncryption = 0x01,
    Rar5ExtraRedirection = 0x05,
    Rar5EndMoreVolumes = 0x0001
};

enum RarHeaderType : uchar {
    RarMain = 0x73,
    RarFile = 0x74,
    RarService = 0x7A,
    RarEnd = 0x7B
};

enum RarFlags : quint16 {
    RarMainComment = 0x0002,
    RarMainEncryptedHeaders = 0x0080,
    RarFileSplitBefore = 0x0001,
    RarFileSplitAfter = 0x0002,
    RarFileEncrypted = 0x0004,
    // An entry counts as a folder only when all bits of this mask are set, as the test in
    // verifyRar shows.
    RarFileDirMask = 0x00E0,
    RarFileLarge = 0x0100,
    RarLongBlock = 0x8000
};

constexpr uchar kRarMethodStore = 0x30;
// Length of the fixed part of an old file header; the high halves of the sizes follow it when
// RarFileLarge is set, and the name follows after that.
constexpr int kRarFileHeaderSize = 32;

} // namespace

void RarBlockChainCheck::verifyRar5(const QString &archivePath)
{
    ArchiveFile file(archivePath);
    if (file.read(0, kRar5SignatureSize) != QByteArray(kRar5Signature, kRar5SignatureSize))
        file.broken(QStringLiteral("no RAR5 signature"));

    qint64 pos = kRar5SignatureSize;
    for (;;) {
        if (pos >= file.size())
            file.broken(QStringLiteral("end-of-archive block missing"));

        // CRC32 and the header size (up to 3 bytes) come first.
        const QByteArray lead = file.read(pos, 4 + 3);
        // At least five bytes are needed: the four-byte CRC and one byte of the size field.
        if (lead.size() < 5)
            file.broken(QStringLiteral("header cut off"));
        quint64 headerSize = 0;
        int sizeBytes = 0;
        for (;;) {
            // The size field is a variable-length integer capped at three bytes (21 bits).
            // Example: bytes 0x80 0x01 give headerSize 128 and sizeBytes 2.
            if (sizeBytes == 3 || 4 + sizeBytes >= lead.size())
                file.broken(QStringLiteral("header size out of range or cut off"));
            const uchar b = static_cast<uchar>(lead.at(4 + sizeBytes));
            headerSize |= quint64(b & 0x7F) << (7 * sizeBytes);
            ++sizeBytes;
            if (!(b & 0x80))
                break;
        }
        if (headerSize == 0 || headerSize > kRar5MaxHeaderSize)
            file.broken(QStringLiteral("header size out of range"));
        // Example: pos 8, one size byte and headerSize 30 put blockEnd at 8 + 4 + 1 + 30 = 43.
        const qint64 blockEnd = pos + 4 + sizeBytes + qint64(headerSize);
        if (blockEnd > file.size())
            file.broken(QStringLiteral("header cut off"));

        const QByteArray header = file.read(pos + 4, sizeBytes + qint64(headerSize));
        // The stored CRC covers the size field and the header, but not itself.
        if (crc32(0, header.constData(), header.size()) != le32(lead, 0))
            file.broken(QStringLiteral("header CRC mismatch at offset %1").arg(pos));

        // The cursor starts after the size field, so the type is the first field it reads.
        HeaderCursor cursor(file, header, sizeBytes, header.size());
        const quint64 type = cursor.vint();
        const quint64 flags = cursor.vint();
        const quint64 extraSize = (flags & Rar5HasExtra) ? cursor.vint() : 0;
        const quint64 dataSize = (flags & Rar5HasData) ? cursor.vint() : 0;
        if (extraSize > quint64(cursor.remaining()))
            file.broken(QStringLiteral("extra area larger than its header"));
        // The extra area fills the end of the header; extraStart is where it begins.
        const int extraStart = header.size() - int(extraSize);
        // blockEnd is already known to lie within the file, so the remaining length is never
        // negative.
        if (dataSize > quint64(file.size() - blockEnd))
            file.broken(QStringLiteral("data area cut off"));

        if (type == Rar5Encryption)
            file.broken(QStringLiteral("headers are encrypted and no password is given"));
        if (pos == kRar5SignatureSize && type != Rar5Main)
            file.broken(QStringLiteral("main archive header missing"));
        if (type == Rar5End) {
            if (cursor.vint() & Rar5EndMoreVolumes)
                file.broken(QStringLiteral("volume of a multi-volume archive"));
            return;
        }
        if (type == Rar5File || type == Rar5Service) {
            // The fields lie one after another, so they must be read in exactly this order, even
            // those that are not used.
            const quint64 fileFlags = cursor.vint();
            const quint64 unpackedSize = cursor.vint();
            cursor.vint(); // attributes
            if (fileFlags & Rar5FileHasTime)
                cursor.u32();
            const quint32 dataCrc = (fileFlags & Rar5FileHasCrc) ? cursor.u32() : 0;
            const quint64 compression = cursor.vint();
            cursor.vint(); // host system
            const quint64 nameSize = cursor.vint();
            cursor.skip(nameSize);
            // The name must end before the extra area begins.
            if (cursor.pos() > extraStart)
                file.broken(QStringLiteral("file header overlaps its extra area"));

            bool encrypted = false;
            bool redirected = false;
            HeaderCursor extra(file, header, extraStart, header.size());
            while (extra.remaining() > 0) {
                // A record's size counts the bytes after its own size field. If the type field
                // runs past the record, recordEnd - pos is negative and becomes huge as quint64,
                // so skip() throws.
                const quint64 recordSize = extra.vint();
                if (recordSize == 0 || recordSize > quint64(extra.remaining()))
                    file.broken(QStringLiteral("extra record size out of range"));
                const int recordEnd = extra.pos() + int(recordSize);
                const quint64 recordType = extra.vint();
                if (recordType == Rar5ExtraEncryption)
                    encrypted = true;
                else if (recordType == Rar5ExtraRedirection)
                    redirected = true;
                extra.skip(quint64(recordEnd - extra.pos()));
            }

            // Checked for service headers as well as for file headers.
            if (flags & (Rar5SplitBefore | Rar5SplitAfter))
                file.broken(QStringLiteral("entry split across volumes"));
            if (type == Rar5File) {
                if (encrypted)
                    file.broken(QStringLiteral("entry is encrypted and no password is given"));
                // Bits 7 to 9 of the compression field give the method; only method 0 counts as
                // stored here.
                const quint64 method = (compression >> 7) & 0x7;
                // Links keep no data of their own: their sizes and sums are
                // those of the target.
                const bool stored = method == 0 && !(fileFlags & Rar5FileIsDir) && !redirected;
                // Unless the size is marked unknown, a stored entry's data must be exactly as long
                // as its unpacked size.
                if (stored && !(fileFlags & Rar5FileSizeUnknown) && unpackedSize != dataSize)
                    file.broken(QStringLiteral("stored entry size differs from its data"));
                if (stored && (fileFlags & Rar5FileHasCrc)
                    && file.dataCrc(blockEnd, qint64(dataSize)) != dataCrc)
                    file.broken(QStringLiteral("data CRC mismatch at offset %1").arg(pos));
            }
        }
        // Blocks without a data area have dataSize 0, so the next header follows directly.
        pos = blockEnd + qint64(dataSize);
    }
}

void RarBlockChainCheck::verifyRar(const QString &archivePath)
{
    ArchiveFile file(archivePath);
    if (file.read(0, kRarSignatureSize) != QByteArray(kRarSignature, kRarSignatureSize))
        file.broken(QStringLiteral("no RAR signature"));

    qint64 pos = kRarSignatureSize;
    for (;;) {
        if (pos >= file.size())
            file.broken(QStringLiteral("end-of-archive block missing"));
        const QByteArray lead = file.read(pos, 7);
        if (lead.size() < 7)
            file.broken(QStringLiteral("header cut off"));
        // An old header starts with a 16-bit sum at offset 0, the type at 2, the flags at 3 and
        // the header size at 5.
        const uchar type = static_cast<uchar>(lead.at(2));
        const quint16 flags = le16(lead, 3);
        const quint16 headerSize = le16(lead, 5);
        if (headerSize < 7)
            file.broken(QStringLiteral("header size out of range"));
        if (pos + headerSize > file.size())
            file.broken(QStringLiteral("header cut off"));
        const QByteArray header = file.read(pos, headerSize);

        if (pos == kRarSignatureSize && type != RarMain)
            file.broken(QStringLiteral("main archive header missing"));

        quint64 dataSize = 0;
        if (type == RarFile || type == RarService) {
            if (headerSize < kRarFileHeaderSize)
                file.broken(QStringLiteral("file header too short"));
            // The low 32 bits of the packed size are at offset 7; with RarFileLarge the high 32
            // bits follow the fixed part.
            dataSize = le32(header, 7);
            int fixedSize = kRarFileHeaderSize;
            if (flags & RarFileLarge) {
                if (headerSize < kRarFileHeaderSize + 8)
                    file.broken(QStringLiteral("file header too short"));
                dataSize |= quint64(le32(header, kRarFileHeaderSize)) << 32;
                fixedSize += 8;
            }
            // The name size is the 16-bit field at offset 26; the name must fit inside the header.
            if (fixedSize + le16(header, 26) > headerSize)
                file.broken(QStringLiteral("file name runs past its header"));
        } else if (flags & RarLongBlock) {
            if (headerSize < 11)
                file.broken(QStringLiteral("header too short"));
            dataSize = le32(header, 7);
        }

        // Old archives embed their comment into the main header, where the
        // sum covers only part of it; those are left to libarchive.
        const bool checkCrc = type == RarFile || type == RarService || type == RarEnd
            || (type == RarMain && !(flags & RarMainComment));
        // The stored value is the low 16 bits of a CRC32 taken over the header after the sum field
        // itself.
        if (checkCrc && (crc32(0, header.constData() + 2, header.size() - 2) & 0xFFFF) != le16(header, 0))
            file.broken(QStringLiteral("header CRC mismatch at offset %1").arg(pos));

        const qint64 blockEnd = pos + headerSize;
        if (dataSize > quint64(file.size() - blockEnd))
            file.broken(QStringLiteral("data area cut off"));

        if (type == RarMain && (flags & RarMainEncryptedHeaders))
            file.broken(QStringLiteral("headers are encrypted and no password is given"));
        if (type == RarEnd)
            return;
        if (type == RarFile) {
            if (flags & RarFileEncrypted)
                file.broken(QStringLiteral("entry is encrypted and no password is given"));
            if (flags & (RarFileSplitBefore | RarFileSplitAfter))
                file.broken(QStringLiteral("entry split across volumes"));
            const bool dir = (flags & RarFileDirMask) == RarFileDirMask;
            // The method is the byte at offset 25; folders have no data to sum, and the expected
            // data CRC is at offset 16.
            const bool stored = static_cast<uchar>(header.at(25)) == kRarMethodStore;
            if (stored && !dir && file.dataCrc(blockEnd, qint64(dataSize)) != le32(header, 16))
                file.broken(QStringLiteral("data CRC mismatch at offset %1").arg(pos));
        }
        pos = blockEnd + qint64(dataSize);
    }
}
