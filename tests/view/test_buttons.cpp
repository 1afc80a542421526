// The "Guess" buttons take the mouse on their drawing, not on their box, and act
// on a press and a release both over the drawing.

#include "windowfixture.h"

using namespace suspectra;
using namespace suspectra::test;

class Buttons : public QObject
{
    Q_OBJECT

private slots:
    // Each of the three buttons is tried at the normal window size and at double size, in four
    // ways each, which gives 3 × 2 × 4 = 24 rows. Only the row with both the press and the release
    // on the drawing expects the button to act.
    void hitArea_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QSize>("windowSize");
        QTest::addColumn<bool>("pressOnDrawing");
        QTest::addColumn<bool>("releaseOnDrawing");
        QTest::addColumn<bool>("acts");

        const QSize normal(750, 500);
        const QSize doubled(1500, 1000);
        for (const char *button : {"start", "attribute", "name"}) {
            for (const QSize &size : {normal, doubled}) {
                const QByteArray at = QByteArray(button) + (size == normal ? " 1x" : " 2x");
                QTest::newRow(at + ": click on the drawing") << button << size << true << true << true;
                QTest::newRow(at + ": click in the box beside the drawing")
                    << button << size << false << false << false;
                QTest::newRow(at + ": press on, release beside") << button << size << true << false << false;
                QTest::newRow(at + ": press beside, release on") << button << size << false << true << false;
            }
        }
    }

    void hitArea()
    {
        QFETCH(QString, button);
        QFETCH(QSize, windowSize);
        QFETCH(bool, pressOnDrawing);
        QFETCH(bool, releaseOnDrawing);
        QFETCH(bool, acts);

        WindowFixture f(13, windowSize);
        const layout::Placement place = button == QLatin1String("start") ? layout::StartButton
            : button == QLatin1String("attribute")                        ? layout::AttributeGuessButton
                                                                          : layout::NameGuessButton;
        // The guess buttons belong to the play screen, so the game is started before they are
        // tried. The start button is tried on the title screen it belongs to.
        if (button != QLatin1String("start"))
            f.startGame();

        // One point is taken on the button's drawing and one off it. A case means nothing unless
        // both points exist, so the test fails early when either is missing.
        const auto on = f.buttonPixel(place, true);
        const auto off = f.buttonPixel(place, false);
        QVERIFY(on && off);
        // Both points lie inside the button's box on the stage.
        const QRectF box = Artwork::shared().stageRect(picture::Guess, place);
        QVERIFY(box.contains(f.window->widgetToStage(*on)));
        QVERIFY(box.contains(f.window->widgetToStage(*off)));

        // The press and the release are placed independently. This lets the mixed rows show that
        // one end over the drawing is not enough.
        QTest::mousePress(f.window.get(), Qt::LeftButton, {}, pressOnDrawing ? *on : *off);
        QTest::mouseRelease(f.window.get(), Qt::LeftButton, {}, releaseOnDrawing ? *on : *off);

        if (button == QLatin1String("start")) {
            QCOMPARE(f.game().screen(), acts ? Screen::Play : Screen::Title);
        } else {
            QCOMPARE(f.game().guessCount(), acts ? 1 : 0);
            // When the guess acts, exactly one guess is counted and the message depends on which
            // button was hit. When it doesn't act, the count stays at zero and the message stays
            // empty.
            QCOMPARE(f.game().message(),
                     !acts ? std::string()
                           : button == QLatin1String("attribute") ? std::string("No, male")
                                                                  : std::string("No the person is not Milo"));
        }
    }

    // On each screen in turn, this clicks the drawing of a button that belongs to the other
    // screen. It then checks that neither the screen nor the guess count has moved.
    void buttonsBelongToTheirScreen()
    {
        // The play screen's buttons do nothing on the title screen, and the start
        // button does nothing during play.
        WindowFixture f;
        const auto attribute = f.buttonPixel(layout::AttributeGuessButton, true);
        const auto start = f.buttonPixel(layout::StartButton, true);
        QVERIFY(attribute && start);
        f.clickWidget(*attribute);
        QCOMPARE(f.game().screen(), Screen::Title);
        f.startGame();
        f.clickWidget(*start);
        QCOMPARE(f.game().screen(), Screen::Play);
        QCOMPARE(f.game().guessCount(), 0);
    }
};

QTEST_MAIN(Buttons)
#include "test_buttons.moc"
