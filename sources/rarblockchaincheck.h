#ifndef RARBLOCKCHAINCHECK_H
#define RARBLOCKCHAINCHECK_H

#include <QString>

// Walks the block chain of a RAR archive file on its own and throws
// ArchiveException at the first fault, before libarchive reads the content:
// - every header lies wholly inside the file and its CRC matches;
// - the data of every stored (uncompressed) file entry matches its CRC32;
// - the chain ends with the end-of-archive block, so an archive cut off
//   between two blocks is not taken for a complete one;
// - encrypted headers or entries (no password is ever given) and entries
//   split across volumes are refused.
// libarchive itself reports neither a bad CRC of stored data nor a cut-off
// archive.
class RarBlockChainCheck
{
public:
    // RAR 5.0: "Rar!" 1A 07 01 00, then blocks of
    //   CRC32 | header size (vint) | type (vint) | flags (vint)
    //   [extra area size (vint)] [data size (vint)] | type fields | extra area
    // followed by the data area; the CRC covers the header from its size field.
    static void verifyRar5(const QString &archivePath);

    // RAR 1.5 to 4: "Rar!" 1A 07 00, then blocks of
    //   CRC16 | type (1) | flags (2) | header size (2) [| added size (4)]
    // little-endian, where the CRC is the low half of the CRC32 of the header
    // from its type byte; file blocks give their data size as packed size.
    static void verifyRar(const QString &archivePath);
};

#endif // RARBLOCKCHAINCHECK_H
