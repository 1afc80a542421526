#include "tickschedule.h"

#include <QtTest>

using namespace suspectra;

class TickTiming : public QObject
{
    Q_OBJECT
private slots:
    void ticksFallOnFixedDeadlinesWhateverTheLateness()
    {
        TickSchedule schedule(500);
        QCOMPARE(schedule.nextDeadline(), 583);
        QCOMPARE(schedule.takeDue(582), 0);
        // A tick served 40 ms late does not push the next one back.
        QCOMPARE(schedule.takeDue(623), 1);
        QCOMPARE(schedule.nextDeadline(), 666);
        QCOMPARE(schedule.takeDue(666), 1);
        QCOMPARE(schedule.nextDeadline(), 750);
        // After twelve ticks exactly one second has passed.
        for (int n = 3; n <= 12; ++n)
            QCOMPARE(schedule.takeDue(schedule.nextDeadline()), 1);
        QCOMPARE(schedule.ticksTaken(), 12);
        QCOMPARE(schedule.nextDeadline(), 500 + 1000 + 83);
    }

    void aSlowFrameIsCaughtUpAndALongStallIsDropped()
    {
        TickSchedule schedule(0);
        QCOMPARE(schedule.takeDue(250), 3); // ticks 1, 2 and 3 were all due
        QCOMPARE(schedule.nextDeadline(), 333);
        QCOMPARE(schedule.takeDue(60000), 3); // a minute's stall runs 3, not 716
        QCOMPARE(schedule.ticksTaken(), 720);
        QCOMPARE(schedule.nextDeadline(), 60083);
    }
};

QTEST_APPLESS_MAIN(TickTiming)
#include "test_tickschedule.moc"
