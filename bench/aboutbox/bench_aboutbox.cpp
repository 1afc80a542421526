// Memory that each About box leaves behind: opens a box through openAboutBox()
// (Help > About's path), lets it show and paint, closes it and lets it be
// deleted, over and over. After a warm-up it reports what resident memory and
// the heap in use grew by, in all and per box. A bare dialog, shown and closed
// the same way, gives the figure to compare with.
//
// Usage: bench_aboutbox [boxes, default 120] [--bare]

#include "frmabout.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <malloc.h>
#include <unistd.h>

using namespace suspectra;

namespace {

long residentKb()
{
    long pages = 0, resident = 0;
    if (std::FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long heapInUseKb()
{
    const struct mallinfo2 m = mallinfo2();
    return long((m.uordblks + m.hblkhd) / 1024);
}

// Lets everything pending happen: showing, painting, closing, deleting.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void openAndClose(bool bare)
{
    QPointer<QWidget> box;
    if (bare) {
        auto *dialog = new QDialog;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        box = dialog;
    } else {
        box = openAboutBox();
    }
    settle();
    box->close();
    settle();
    if (box)
        std::fprintf(stderr, "a box was not deleted\n");
}

// The offscreen platform says for every box that it cannot raise a window;
// the figures would drown in it.
QtMessageHandler otherMessages = nullptr;

void quietAboutRaising(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (!text.startsWith(QLatin1String("This plugin does not support raise()")))
        otherMessages(type, context, text);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    otherMessages = qInstallMessageHandler(quietAboutRaising);
    int boxes = 120;
    bool bare = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bare") == 0)
            bare = true;
        else
            boxes = std::max(1, std::atoi(argv[i]));
    }
    // The first boxes fill caches that later ones share (fonts, the style's
    // pixmaps): growth counts from after them.
    const int warmUp = 20;
    for (int i = 0; i < warmUp; ++i)
        openAndClose(bare);
    malloc_trim(0);
    const long rss0 = residentKb(), heap0 = heapInUseKb();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < boxes; ++i)
        openAndClose(bare);
    const double ms = timer.nsecsElapsed() / 1e6;
    const long rss1 = residentKb(), heap1 = heapInUseKb();
    malloc_trim(0);
    const long rss2 = residentKb();

    std::printf("%s, %d boxes after %d to warm up, platform %s\n", bare ? "bare dialog" : "About box",
                boxes, warmUp, qPrintable(QApplication::platformName()));
    std::printf("resident:     %7ld KB -> %7ld KB: %+8.2f KB a box (after malloc_trim: %+8.2f KB a box)\n",
                rss0, rss1, double(rss1 - rss0) / boxes, double(rss2 - rss0) / boxes);
    std::printf("heap in use:  %7ld KB -> %7ld KB: %+8.2f KB a box\n", heap0, heap1,
                double(heap1 - heap0) / boxes);
    std::printf("time: %.2f ms a box\n", ms / boxes);
    return 0;
}
