// Makes picicon.jpg, the About box's 100 x 134 miniature of the title picture.
//
// The title picture is square and the miniature is not, so rather than squash
// it, a full-height strip from its middle is taken (the plaque, the question
// mark's panel and the wood around them) and scaled down. The strip cuts
// through the frame's bevelled outer edge at the sides; the miniature gets a
// bevel of its own there, so it still reads as a framed picture.
//
//   make_picicon <title.jpg> <picicon.jpg>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 3) {
        err << "usage: make_picicon <title.jpg> <picicon.jpg>\n";
        return 2;
    }
    const QImage title(QString::fromLocal8Bit(argv[1]));
    if (title.isNull()) {
        err << "cannot read " << argv[1] << "\n";
        return 1;
    }

    const QSize size(100, 134);
    // A strip of the miniature's proportions, as tall as the picture.
    const int stripWidth = title.height() * size.width() / size.height();
    const QRect strip((title.width() - stripWidth) / 2, 0, stripWidth, title.height());
    QImage mini = title.copy(strip)
                      .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_RGB32);

    // The bevel: light on the top and left, dark on the bottom and right, as
    // on the outer edge of the full picture's frame.
    QPainter p(&mini);
    const int w = size.width(), h = size.height();
    p.setPen(QColor(255, 236, 200, 150));
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(0, 0, 0, h - 1);
    p.setPen(QColor(40, 20, 5, 150));
    p.drawLine(1, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, 1, w - 1, h - 1);
    p.end();

    if (!mini.save(QString::fromLocal8Bit(argv[2]), "JPEG", 92)) {
        err << "cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
