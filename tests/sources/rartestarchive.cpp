/*
 * Builds small uncompressed RAR5 or RAR4 archives in memory for tests. Entries are queued through
 * chained add calls. toBytes writes the signature, a main block, one header per entry in insertion
 * order and an optional end block, with each file's data stored unchanged after its header. Entry
 * fields can request a bad header or data CRC, encryption marking or a Unix mode, producing
 * damaged or unusual archives. toBytes can report where each block starts so a test can cut or
 * patch the bytes, and writeTo saves the same result to a file.
 */
#include "rartestarchive.h"

#include <QFile>

namespace {

// Little-endian: le16(0x1234) gives 0x34 then 0x12, and le32 below does the same for four bytes.
QByteArray le16(quint16 v)
{
    QByteArray b;
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

// RAR5 variable-length integer: 7 bits a byte, lowest first, top bit = more.
QByteArray vint(quint64 v)
{
    QByteArray b;
    // The do/while always emits at least one byte, so vint(0) is the single byte 0x00. vint(300)
    // gives 0xAC 0x02: the low seven bits 0x2C with the continuation bit set, then 2.
    do {
        uchar byte = v & 0x7F;
        v >>= 7;
        if (v)
            byte |= 0x80;
        b.append(char(byte));
    } while (v);
    return b;
}

// RAR5 block: CRC32 | size | type | flags | [extra size] | [data size] |
// type fields | extra area, then the data area.
// File blocks always carry the data size field, also for no data.
QByteArray rar5Block(quint64 type, quint64 flags, const QByteArray &fields,
                     const QByteArray &extra, const QByteArray &data, bool badCrc = false)
{
    // The header flags follow from the arguments. An extra area sets 0x0001 and a data size field
    // sets 0x0002. File blocks (type 2) get the size field even with empty data.
    if (!extra.isEmpty())
        flags |= 0x0001;
    if (!data.isEmpty() || type == 2)
        flags |= 0x0002;
    QByteArray header = vint(type) + vint(flags);
    if (!extra.isEmpty())
        header += vint(quint64(extra.size()));
    if (flags & 0x0002)
        header += vint(quint64(data.size()));
    header += fields + extra;
    // The size prefix counts type through extra area, but not itself or the CRC. The CRC covers
    // the prefix and the header, never the data after it. badCrc flips one bit so the stored CRC
    // no longer matches.
    const QByteArray sized = vint(quint64(header.size())) + header;
    quint32 crc = RarTestArchive::crc32(sized);
    if (badCrc)
        crc ^= 0x00010000;
    return le32(crc) + sized + data;
}

QByteArray rar5Record(quint64 type, const QByteArray &body)
{
    // A record inside the extra area: its size prefix counts the type and body, not the prefix
    // itself.
    const QByteArray typed = vint(type) + body;
    return vint(quint64(typed.size())) + typed;
}

// RAR4 block: CRC16 | type | flags | header size | fields, then data; the
// CRC is the low half of the CRC32 of the header from the type byte on.
QByteArray rar4Block(uchar type, quint16 flags, const QByteArray &fields, const QByteArray &data,
                     bool badCrc = false)
{
    QByteArray header;
    header.append(char(type));
    header += le16(flags);
    // 7 is the fixed part: two CRC bytes, one type byte, two flag bytes and two size bytes. A
    // block with 25 field bytes therefore declares 32.
    header += le16(quint16(7 + fields.size()));
    header += fields;
    quint16 crc = quint16(RarTestArchive::crc32(header) & 0xFFFF);
    if (badCrc)
        crc ^= 0x0100;
    return le16(crc) + header + data;
}

// RAR 2.9 Unicode name: a plain fallback name, a zero byte, then the UTF-16
// text packed as a high byte followed by groups of four 2-bit codes
// (0: low byte only; 1: low byte under the high byte; 2: both bytes).
QByteArray rar4UnicodeName(const QString &name)
{
    QByteArray fallback;
    for (const QChar c : name)
        fallback.append(c.unicode() < 0x80 ? char(c.unicode()) : '_');
    uchar high = 0;
    // Only the first character at or above 0x100 sets the shared high byte. Later characters with
    // another high byte fall to code 2.
    for (const QChar c : name) {
        if (c.unicode() >= 0x100) {
            high = uchar(c.unicode() >> 8);
            break;
        }
    }
    QByteArray packed;
    packed.append(char(high));
    // Example: "a" followed by U+0430 and U+0431 gives the fallback "a__" and the high byte 0x04.
    // Then comes one group with codes 0, 1, 1 and an empty fourth slot (code 0, no byte), so flag
    // byte 0x14 is followed by 0x61, 0x30, 0x31.
    for (int i = 0; i < name.size(); i += 4) {
        uchar flags = 0;
        QByteArray bytes;
        for (int k = 0; k < 4; ++k) {
            uchar code = 0;
            if (i + k < name.size()) {
                const ushort u = name.at(i + k).unicode();
                if (u < 0x100) {
                    code = 0;
                    bytes.append(char(u));
                } else if ((u >> 8) == high) {
                    code = 1;
                    bytes.append(char(u & 0xFF));
                } else {
                    code = 2;
                    bytes.append(char(u & 0xFF));
                    bytes.append(char(u >> 8));
                }
            }
            // The first character of a group takes the top two bits and the fourth takes the
            // lowest two.
            flags |= code << (6 - 2 * k);
        }
        packed.append(char(flags));
        packed += bytes;
    }
    return fallback + '\0' + packed;
}

bool isAscii(const QString &text)
{
    // An empty name counts as ASCII.
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Octal Unix st_mode values, file type bits plus permissions. A nonzero unixMode on an entry
// replaces them.
constexpr quint32 kUnixFile = 0100644;
constexpr quint32 kUnixDir = 040755;
constexpr quint32 kUnixSymlink = 0120777;
// 2024-01-01 00:00 as a DOS date and time.
constexpr quint32 kDosTime = (quint32(2024 - 1980) << 25) | (1u << 21) | (1u << 16);

} // namespace

RarTestArchive::RarTestArchive(Format format)
    : m_format(format)
{
}

RarTestArchive &RarTestArchive::addFile(const QString &name, const QByteArray &data)
{
    // Each add call sets only the name, kind and data or target; the other Entry fields keep their
    // defaults, and addEntry takes a fully set Entry for the damage and mode options.
    Entry e;
    e.name = name;
    e.data = data;
    return addEntry(e);
}

RarTestArchive &RarTestArchive::addDirectory(const QString &name)
{
    Entry e;
    e.name = name;
    e.kind = Kind::Directory;
    return addEntry(e);
}

RarTestArchive &RarTestArchive::addSymlink(const QString &name, const QString &target)
{
    Entry e;
    e.name = name;
    e.kind = Kind::Symlink;
    e.target = target;
    return addEntry(e);
}

RarTestArchive &RarTestArchive::addHardlink(const QString &name, const QString &target)
{
    Entry e;
    e.name = name;
    e.kind = Kind::Hardlink;
    e.target = target;
    return addEntry(e);
}

RarTestArchive &RarTestArchive::addEntry(const Entry &entry)
{
    // Entries keep insertion order, which is their order in the output. Duplicate and empty names
    // are accepted as given.
    m_entries.append(entry);
    return *this;
}

RarTestArchive &RarTestArchive::setEndBlock(bool present)
{
    // When false, the output stops after the last entry header and its data.
    m_endBlock = present;
    return *this;
}

quint32 RarTestArchive::crc32(const QByteArray &data)
{
    // Bitwise reflected CRC-32 (polynomial 0xEDB88320, all-ones start, final inversion).
    // "123456789" gives 0xCBF43926 and empty input gives 0. RAR4 blocks use its low 16 bits.
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : data) {
        crc ^= uchar(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

QByteArray RarTestArchive::rar5Entry(const Entry &entry) const
{
    const QByteArray name = entry.name.toUtf8();
    QByteArray data;
    quint64 fileFlags = 0;
    quint32 attributes = kUnixFile;
    QByteArray extra;
    // Only files carry data and a data CRC. Directories and links write size 0 and no CRC, so
    // badDataCrc has no effect on them here.
    switch (entry.kind) {
    case Kind::File:
        data = entry.data;
        fileFlags |= 0x0004; // CRC32 present
        break;
    case Kind::Directory:
        fileFlags |= 0x0001;
        attributes = kUnixDir;
        break;
    case Kind::Symlink:
    case Kind::Hardlink: {
        // Redirection record: type (1 Unix symlink, 4 hard link), flags, name.
        const QByteArray target = entry.target.toUtf8();
        const quint64 redirType = entry.kind == Kind::Symlink ? 1 : 4;
        // The link target goes into a redirection record in the extra area, not into the data. A
        // hard link keeps the regular file mode.
        extra += rar5Record(5, vint(redirType) + vint(0) + vint(quint64(target.size())) + target);
        if (entry.kind == Kind::Symlink)
            attributes = kUnixSymlink;
        break;
    }
    }
    if (entry.unixMode)
        attributes = entry.unixMode;
    // The salt and IV are fixed filler bytes, and the data is still written as given.
    if (entry.encrypted) {
        // File encryption record: version, flags, KDF count, salt, IV.
        extra += rar5Record(1, vint(0) + vint(0) + QByteArray(1, char(15)) + QByteArray(16, 's')
                                   + QByteArray(16, 'i'));
    }

    // Field order: file flags, unpacked size, attributes, optional data CRC, compression, host
    // system, then the name after its byte length.
    QByteArray fields = vint(fileFlags) + vint(quint64(data.size())) + vint(attributes);
    if (fileFlags & 0x0004) {
        quint32 crc = crc32(data);
        if (entry.badDataCrc)
            crc ^= 0x80000000u;
        fields += le32(crc);
    }
    fields += vint(0); // compression: version 0, method 0 (store)
    fields += vint(1); // host system: Unix
    fields += vint(quint64(name.size())) + name;
    return rar5Block(2, 0, fields, extra, data, entry.badHeaderCrc);
}

QByteArray RarTestArchive::rar4Entry(const Entry &entry) const
{
    quint16 flags = 0x8000; // long block: the data size follows
    QByteArray data;
    quint32 attributes = kUnixFile;
    switch (entry.kind) {
    case Kind::File:
        data = entry.data;
        break;
    case Kind::Directory:
        flags |= 0x00E0;
        attributes = kUnixDir;
        break;
    case Kind::Symlink:
    case Kind::Hardlink:
        // A Unix link keeps its target as its data.
        data = entry.target.toUtf8();
        attributes = kUnixSymlink;
        break;
    }
    if (entry.unixMode)
        attributes = entry.unixMode;
    if (entry.encrypted)
        flags |= 0x0004;

    QByteArray name;
    // Pure ASCII names are stored as Latin-1. Any other name sets 0x0200 and uses the packed form,
    // so the name length covers the fallback, the zero byte and the packed text.
    if (isAscii(entry.name)) {
        name = entry.name.toLatin1();
    } else {
        flags |= 0x0200;
        name = rar4UnicodeName(entry.name);
    }
    // The CRC is computed for every kind; a directory's empty data gives 0.
    quint32 crc = crc32(data);
    if (entry.badDataCrc)
        crc ^= 0x80000000u;

    QByteArray fields;
    // Packed and unpacked sizes are equal because the data is stored uncompressed.
    fields += le32(quint32(data.size())); // packed size
    fields += le32(quint32(data.size())); // unpacked size
    fields.append(char(3));               // host system: Unix
    fields += le32(crc);
    fields += le32(kDosTime);
    fields.append(char(29));   // version needed: 2.9
    fields.append(char(0x30)); // method: store
    fields += le16(quint16(name.size()));
    fields += le32(attributes);
    fields += name;
    return rar4Block(0x74, flags, fields, data, entry.badHeaderCrc);
}

QByteArray RarTestArchive::toBytes(QList<int> *blockStarts) const
{
    QByteArray out;
    // mark records the offset where the next block begins.
    const auto mark = [&] {
        if (blockStarts)
            blockStarts->append(out.size());
    };
    // Cleared first so a reused list holds only this call's offsets. The first offset is the
    // signature length, 8 or 7. A RAR5 archive with two entries and an end block yields four
    // offsets, starting at 8.
    if (blockStarts)
        blockStarts->clear();

    if (m_format == Format::Rar5) {
        out = QByteArray("Rar!\x1a\x07\x01\x00", 8);
        mark();
        out += rar5Block(1, 0, vint(0), QByteArray(), QByteArray());
        for (const Entry &e : m_entries) {
            mark();
            out += rar5Entry(e);
        }
        if (m_endBlock) {
            mark();
            out += rar5Block(5, 0, vint(0), QByteArray(), QByteArray());
        }
    } else {
        out = QByteArray("Rar!\x1a\x07\x00", 7);
        mark();
        // The six zero field bytes make this main header declare a size of 13.
        out += rar4Block(0x73, 0, QByteArray(6, '\0'), QByteArray());
        for (const Entry &e : m_entries) {
            mark();
            out += rar4Entry(e);
        }
        if (m_endBlock) {
            mark();
            out += rar4Block(0x7B, 0x4000, QByteArray(), QByteArray());
        }
    }
    return out;
}

bool RarTestArchive::writeTo(const QString &path) const
{
    QFile file(path);
    // Truncate so no tail of an older, longer file remains. The result is false when the file
    // cannot be opened or fewer bytes were written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = toBytes();
    return file.write(bytes) == bytes.size();
}
