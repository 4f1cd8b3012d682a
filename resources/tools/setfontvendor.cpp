// Build-time helper: writes a copy of a TrueType font whose OS/2 vendor ID (the
// "foundry" that font databases group families by) is replaced, with the table and
// file checksums recomputed.
//
//   kx_setfontvendor <input.ttf> <output.ttf> <four-letter vendor ID>
//
// The Roboto Mono files of the npm package name two vendors (upright "GOOG", italic
// "pyrs"); font databases then list the family twice, as "Roboto Mono [GOOG]" and
// "Roboto Mono [pyrs]". One vendor keeps the family a single "Roboto Mono".

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <QtEndian>

namespace {

quint32 readU32(const QByteArray &data, int offset)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(data.constData() + offset));
}

void writeU32(QByteArray &data, int offset, quint32 value)
{
    qToBigEndian<quint32>(value, reinterpret_cast<uchar *>(data.data() + offset));
}

// Sum of the big-endian 32-bit words of a range, the last word padded with zeros.
quint32 checksum(const QByteArray &data, int offset, int length)
{
    quint32 sum = 0;
    for (int i = 0; i < length; i += 4) {
        quint32 word = 0;
        for (int k = 0; k < 4; ++k) {
            word <<= 8;
            if (i + k < length)
                word |= uchar(data.at(offset + i + k));
        }
        sum += word;
    }
    return sum;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4 || args.at(3).size() != 4) {
        err << "usage: kx_setfontvendor <input.ttf> <output.ttf> <vendor ID of 4 letters>\n";
        return 2;
    }

    QFile input(args.at(1));
    if (!input.open(QIODevice::ReadOnly)) {
        err << "cannot read " << args.at(1) << '\n';
        return 1;
    }
    QByteArray font = input.readAll();
    if (font.size() < 12) {
        err << "not a font file: " << args.at(1) << '\n';
        return 1;
    }

    const int tableCount = qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(font.constData() + 4));
    int os2Record = -1;
    int headOffset = -1;
    for (int i = 0; i < tableCount; ++i) {
        const int record = 12 + 16 * i;
        if (record + 16 > font.size())
            break;
        const QByteArray tag = font.mid(record, 4);
        if (tag == "OS/2")
            os2Record = record;
        else if (tag == "head")
            headOffset = int(readU32(font, record + 8));
    }
    if (os2Record < 0 || headOffset < 0 || headOffset + 12 > font.size()) {
        err << "no OS/2 or head table in " << args.at(1) << '\n';
        return 1;
    }
    const int os2Offset = int(readU32(font, os2Record + 8));
    const int os2Length = int(readU32(font, os2Record + 12));
    if (os2Length < 62 || os2Offset + os2Length > font.size()) {
        err << "OS/2 table too short in " << args.at(1) << '\n';
        return 1;
    }

    // achVendID lies at byte 58 of the OS/2 table.
    const QByteArray vendor = args.at(3).toLatin1();
    font.replace(os2Offset + 58, 4, vendor);
    writeU32(font, os2Record + 4, checksum(font, os2Offset, os2Length));

    // The whole file sums to 0xB1B0AFBA once head.checkSumAdjustment is filled in.
    writeU32(font, headOffset + 8, 0);
    writeU32(font, headOffset + 8, 0xB1B0AFBAu - checksum(font, 0, font.size()));

    QFile output(args.at(2));
    if (!output.open(QIODevice::WriteOnly) || output.write(font) != font.size()) {
        err << "cannot write " << args.at(2) << '\n';
        return 1;
    }
    return 0;
}
