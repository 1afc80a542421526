// What the screens draw, checked at pixels that only come out right when the
// stage is placed, scaled and stacked as it should be.

#include "windowfixture.h"

#include <QProcess>

using namespace suspectra;
using namespace suspectra::test;

namespace {

const QColor White(0xFF, 0xFF, 0xFF);
const QColor CloudInner(0xEA, 0xBD, 0x8F);

// Far from every picture's box: only the background lies under these.
const QPointF TopPoint(700, 1);
const QPointF BottomPoint(739, 495);

// The rightmost column of a box that holds counter ink.
int rightmostInk(const QImage &image, const QRect &box)
{
    for (int x = box.right(); x >= box.left(); --x) {
        for (int y = box.top(); y <= box.bottom(); ++y) {
            if (nearColour(image.pixelColor(x, y), QColor(0x66, 0x00, 0x00), 40))
                return x;
        }
    }
    return -1;
}

} // namespace

class Render : public QObject
{
    Q_OBJECT

    // The background, its white corners and the white bars around the stage.
    static void checkStage(WindowFixture &f, const QImage &image, const char *screen)
    {
        const QSize windowSize = f.window->size();
        QCOMPARE(image.size(), windowSize);
        const QColor top = f.pixel(image, TopPoint);
        const QColor bottom = f.pixel(image, BottomPoint);
        QVERIFY2(nearColour(top, QColor(0x72, 0x1C, 0x1C)), qPrintable(screen + top.name()));
        QVERIFY2(nearColour(bottom, QColor(0xEA, 0x85, 0x21)), qPrintable(screen + bottom.name()));
        QCOMPARE(f.pixel(image, QPointF(0.5, 0.5)), White);
        QCOMPARE(f.pixel(image, QPointF(749.5, 499.5)), White);
        QCOMPARE(f.pixel(image, QPointF(749.5, 0.5)), White);
        // The stage keeps its proportions; the rest of the window is white.
        const QPointF stageTopLeft = f.window->stageToWidget(QPointF(0, 0));
        if (stageTopLeft.x() >= 1)
            QCOMPARE(image.pixelColor(0, windowSize.height() / 2), White);
        if (stageTopLeft.y() >= 1)
            QCOMPARE(image.pixelColor(windowSize.width() / 2, 0), White);
    }

    static QImage frameChecked(WindowFixture &f, const char *screen)
    {
        const QImage image = f.window->grab().toImage();
        checkStage(f, image, screen);
        return image;
    }

private slots:
    void everyScreen_data()
    {
        QTest::addColumn<QSize>("windowSize");
        QTest::newRow("stage size") << QSize(750, 500);
        QTest::newRow("twice the stage") << QSize(1500, 1000);
        QTest::newRow("wide window, bars left and right") << QSize(1000, 500);
        QTest::newRow("tall window, bars above and below") << QSize(600, 700);
    }

    void everyScreen()
    {
        QFETCH(QSize, windowSize);
        WindowFixture f(13, windowSize);

        frameChecked(f, "title ");
        if (QTest::currentTestFailed())
            return;
        f.startGame();
        const QPointF hugo = layout::Board[3].at;
        QImage play = frameChecked(f, "play ");
        QVERIFY(!nearColour(f.pixel(play, hugo), CloudInner, 6));

        // "male" answers no for Ingrid: Hugo leaves the board, and the cloud shows
        // through where his face was.
        f.key(Qt::Key_Return);
        f.ticks(1);
        play = frameChecked(f, "play after a guess ");
        QVERIFY2(nearColour(f.pixel(play, hugo), CloudInner, 1), qPrintable(f.pixel(play, hugo).name()));
        // Ingrid herself is still there.
        QVERIFY(!nearColour(f.pixel(play, layout::Board[12].at), CloudInner, 6));

        // The enlarged mystery person on the end screens.
        f.window->namelist().model().setSelectedIndex(12);
        f.game().nameGuess();
        f.ticks(1);
        QCOMPARE(f.window->shownFrame().screen, Screen::Win);
        const QImage win = frameChecked(f, "win ");
        QVERIFY(!nearColour(f.pixel(win, layout::Board[12].endScreenAt), CloudInner, 6));

        f.ticks(Game::ReturnDelayFrames);
        f.startGame();
        f.clock.advance(std::chrono::seconds(30));
        f.ticks(2);
        QCOMPARE(f.window->shownFrame().screen, Screen::OutOfTime);
        const QImage lost = frameChecked(f, "out of time ");
        QVERIFY(!nearColour(f.pixel(lost, layout::Board[12].endScreenAt), CloudInner, 6));
    }

    void countersStayRightAligned_data()
    {
        QTest::addColumn<int>("guesses");
        QTest::newRow("one digit") << 7;
        QTest::newRow("two digits") << 12;
        QTest::newRow("three digits") << 104;
    }

    void countersStayRightAligned()
    {
        QFETCH(int, guesses);
        WindowFixture f(13);
        f.startGame();
        for (int i = 0; i < guesses; ++i)
            f.key(Qt::Key_Return);
        f.ticks(1);
        QCOMPARE(f.window->shownFrame().guessCount, guesses);
        const QImage image = f.window->grab().toImage();
        // The digits end at the right edge of the box, less the field's gutter.
        const QRectF box = layout::GuessCounterBox;
        // The rows of the digits only: the cloud's dark rim shares their colour.
        const double baseline = f.window->guessCounter().textEnd().y();
        const QRect band(f.at(QPointF(box.left() - 60, baseline - 44)),
                         f.at(QPointF(box.right() - 1, baseline - 4)));
        const int right = rightmostInk(image, band);
        const int edge = f.at(QPointF(box.right() - layout::FieldGutter, 0)).x();
        QVERIFY2(right <= edge && right >= edge - 8, qPrintable(QString::number(right)));
    }

    void announcesItsFirstFrame()
    {
        QProcess game;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("SUSPECTRA_TRACE_FIRST_FRAME"), QStringLiteral("1"));
        game.setProcessEnvironment(env);
        game.start(QStringLiteral(SUSPECTRA_GAME_PROGRAM), {QStringLiteral(SUSPECTRA_MOVIE)});
        QVERIFY(game.waitForStarted());
        QByteArray err;
        QDeadlineTimer deadline(30000);
        while (!err.contains("suspectra: first frame\n") && !deadline.hasExpired()
               && game.state() == QProcess::Running) {
            game.waitForReadyRead(1000);
            err += game.readAllStandardError();
        }
        game.kill();
        game.waitForFinished();
        QVERIFY2(err.contains("suspectra: first frame\n"), err.constData());
        QCOMPARE(err.count("suspectra: first frame"), 1);
    }
};

QTEST_MAIN(Render)
#include "test_render.moc"
