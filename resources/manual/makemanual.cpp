// Build-time helper: turns the user manual, written as simple HTML, into the PDF file
// that lies beside the executable. Qt's own PDF writer does the work, so the build
// needs no further tool.
//
//   kx_makemanual <manual.html> <output.pdf> [font file...]
//
// The font files are added to the font database first, so the manual is set in the
// program's own typeface whatever fonts the build machine has.

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextStream>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);

    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        err << "usage: kx_makemanual <manual.html> <output.pdf> [font file...]\n";
        return 2;
    }
    for (int i = 3; i < args.size(); ++i) {
        if (QFontDatabase::addApplicationFont(args.at(i)) < 0)
            err << "font not loaded, falling back to the system's: " << args.at(i) << '\n';
    }

    QFile source(args.at(1));
    if (!source.open(QIODevice::ReadOnly)) {
        err << "cannot read " << args.at(1) << '\n';
        return 1;
    }
    const QString html = QString::fromUtf8(source.readAll());

    QPdfWriter writer(args.at(2));
    writer.setTitle(QStringLiteral("Kestrix 1.0. Инструкция по эксплуатации"));
    writer.setCreator(QStringLiteral("Kestrix"));
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter));

    QTextDocument document;
    QFont font(QStringLiteral("Roboto"));
    font.setPointSizeF(11);
    document.setDefaultFont(font);
    document.setHtml(html);
    // The page size is taken from the writer; the document is laid out for it there.
    document.print(&writer);

    QFile written(args.at(2));
    if (!written.exists() || written.size() == 0) {
        err << "the PDF was not written: " << args.at(2) << '\n';
        return 1;
    }
    return 0;
}
