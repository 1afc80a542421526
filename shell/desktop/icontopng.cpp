// Build-time tool: writes each image of a Windows icon file as a PNG, for the
// desktop's icon theme, which has no use for the .ico the windows carry.
//
//   icontopng <icon.ico> <output folder> <name>
//
// writes <output folder>/<W>x<H>/apps/<name>.png for every size the icon holds,
// the layout of an icon theme's folder.

#include <QDir>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>

#include <cstdio>
#include <set>
#include <utility>

int main(int argc, char *argv[])
{
    // Only images are read and written: no window system is needed, only the
    // image format plugins that the application object finds.
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: icontopng <icon.ico> <output folder> <name>\n");
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]), "ico");
    const QString outFolder = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);

    // An icon may hold a size more than once, in several colour depths: a
    // theme has room for one picture a size, the first one.
    std::set<std::pair<int, int>> written;
    const int count = reader.imageCount();
    for (int i = 0; i < count; ++i) {
        if (!reader.jumpToImage(i)) {
            std::fprintf(stderr, "icontopng: %s: image %d cannot be read\n", argv[1], i);
            return 1;
        }
        const QImage image = reader.read();
        if (image.isNull()) {
            std::fprintf(stderr, "icontopng: %s: %s\n", argv[1], qPrintable(reader.errorString()));
            return 1;
        }
        if (!written.insert({image.width(), image.height()}).second)
            continue;
        const QString size = QStringLiteral("%1x%2").arg(image.width()).arg(image.height());
        const QString folder = outFolder + u'/' + size + QStringLiteral("/apps");
        if (!QDir().mkpath(folder)
            || !image.convertToFormat(QImage::Format_ARGB32).save(folder + u'/' + name + QStringLiteral(".png"), "PNG")) {
            std::fprintf(stderr, "icontopng: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    if (written.empty()) {
        std::fprintf(stderr, "icontopng: %s holds no image\n", argv[1]);
        return 1;
    }
    return 0;
}
