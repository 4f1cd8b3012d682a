// Build-time helper: renders an SVG drawing into a square raster image (PNG, or ICO for
// the Windows executable's icon resource).
//
//   kx_rendersvg <input.svg> <output.png|output.ico> <edge in pixels>

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

// QGuiApplication needs a platform plugin; defaulting to "offscreen" lets the tool run on a build
// machine with no display, while a platform the caller already set is kept.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);

    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        err << "usage: kx_rendersvg <input.svg> <output.png|output.ico> <edge>\n";
        return 2;
    }
    bool ok = false;
    const int edge = args.at(3).toInt(&ok);
    // The edge must parse as an integer from 1 to 1024: "256" gives a 256 by 256 image, while "0",
    // "2048" or "abc" end with code 2, like a usage error.
    if (!ok || edge <= 0 || edge > 1024) {
        err << "invalid edge: " << args.at(3) << '\n';
        return 2;
    }

    QSvgRenderer renderer(args.at(1));
    if (!renderer.isValid()) {
        err << "cannot read SVG: " << args.at(1) << '\n';
        return 1;
    }

    // A premultiplied ARGB image filled with transparent keeps everything the drawing leaves
    // uncovered see-through; render() scales the drawing to the full square.
    QImage image(edge, edge, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, edge, edge));
    // Painting is ended before the image is handed to the writer, so every drawn pixel is in it.
    painter.end();

    // The writer takes its format from the output file's suffix, so naming the file .png or .ico
    // is what picks the format.
    QImageWriter writer(args.at(2));
    if (!writer.write(image)) {
        err << "cannot write " << args.at(2) << ": " << writer.errorString() << '\n';
        return 1;
    }
    return 0;
}
