// Draw time of one frame of each screen at 1x and 2x stage scale, and the CPU the
// program uses while the play screen runs on the real tick.
//
// Usage: bench_render [seconds of play, default 10]

#include "gamewindow.h"
#include "services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QResource>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace suspectra;

namespace {

// A clock and random source that the benchmark moves itself.
class ManualClock : public Clock
{
public:
    Duration now() override { return time; }
    Duration time{0};
};

class FixedRandom : public RandomSource
{
public:
    int uniform(int) override { return 12; }
};

double medianMs(std::vector<qint64> ns)
{
    std::sort(ns.begin(), ns.end());
    return ns[ns.size() / 2] / 1e6;
}

// Times drawFrame into an image of the window's size; `between` runs untimed
// before each frame (a tick, so animated screens change as they do in play).
double frameMs(GameWindow &window, const std::function<void()> &between, int frames = 300)
{
    QImage target(window.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<qint64> times;
    QElapsedTimer timer;
    for (int i = 0; i < frames + 20; ++i) {
        between();
        QPainter p(&target);
        timer.start();
        window.drawFrame(p);
        const qint64 t = timer.nsecsElapsed();
        if (i >= 20) // the first frames render the artwork for the new scale
            times.push_back(t);
    }
    return medianMs(times);
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the program on the real clock and tick, shown in a window, on the title or
// the play screen, and reports its CPU use and the rate of its ticks.
void realTick(QApplication &app, Screen screen, int seconds)
{
    SteadyClock clock;
    EntropyRandom random;
    GameWindow window(clock, random);
    window.show();
    if (screen == Screen::Play)
        window.game().pressStart();
    // The first turn of the question mark renders its pictures; the measurement
    // starts after it.
    double cpuBefore = 0;
    std::int64_t ticksBefore = 0;
    QElapsedTimer wall;
    int restarts = 0;
    QTimer::singleShot(4000, &app, [&] {
        cpuBefore = cpuSeconds();
        ticksBefore = window.ticksRun();
        wall.start();
        QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &app, &QCoreApplication::quit);
    });
    // The countdown ends a game at 29 s; longer runs start a new one.
    QTimer keepPlaying;
    QObject::connect(&keepPlaying, &QTimer::timeout, &app, [&] {
        if (screen == Screen::Play && window.game().screen() != Screen::Play) {
            window.game().goToScreen(Screen::Title);
            window.game().pressStart();
            ++restarts;
        }
    });
    keepPlaying.start(1000);
    app.exec();
    const double cpu = cpuSeconds() - cpuBefore;
    const double elapsed = wall.elapsed() / 1000.0;
    std::printf("%s screen on the real tick for %.1f s (%s): CPU %.3f s = %.2f%% of one core, "
                "%.2f ticks a second%s\n",
                screen == Screen::Play ? "Play" : "Title", elapsed,
                qPrintable(QGuiApplication::platformName()), cpu, 100 * cpu / elapsed,
                (window.ticksRun() - ticksBefore) / elapsed, restarts ? " (game restarted)" : "");
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (!QResource::registerResource(QStringLiteral(SUSPECTRA_MOVIE))) {
        std::fprintf(stderr, "cannot load the movie %s\n", SUSPECTRA_MOVIE);
        return 1;
    }
    const int playSeconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    std::printf("Frame draw time, median of 300 (ms)\n");
    std::printf("%-28s %8s %8s\n", "screen", "1x", "2x");
    for (const char *screen : {"title", "play", "play, list open", "win", "out of time"}) {
        double ms[2] = {};
        for (int scale = 1; scale <= 2; ++scale) {
            ManualClock clock;
            FixedRandom random;
            GameWindow window(clock, random);
            window.setTickTimerActive(false);
            window.resize(750 * scale, 500 * scale);
            const QString name = QString::fromLatin1(screen);
            if (name != QLatin1String("title")) {
                window.game().pressStart();
                window.runTick();
            }
            if (name == QLatin1String("play, list open")) {
                window.droplist().setFocus(true);
                window.droplist().open();
            } else if (name == QLatin1String("win")) {
                window.game().namelist().setSelectedIndex(12);
                window.game().nameGuess();
                window.runTick();
            } else if (name == QLatin1String("out of time")) {
                clock.time += std::chrono::seconds(31);
                window.runTick();
                window.runTick();
            }
            const bool animated = name == QLatin1String("title");
            ms[scale - 1] = frameMs(window, [&] {
                if (animated)
                    window.runTick(); // the next picture of the turning question mark
            });
        }
        std::printf("%-28s %8.3f %8.3f\n", screen, ms[0], ms[1]);
    }
    std::printf("\n");

    realTick(app, Screen::Play, playSeconds);
    realTick(app, Screen::Title, 5);
    return 0;
}
