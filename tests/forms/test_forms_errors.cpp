// How failures travel: a step with errors ignored ends alone, and a handler that
// catches nothing hands its failure to the one place that shows it.

#include "formserror.h"

#include <QtTest>

#include <stdexcept>

using suspectra::forms::FormsError;

class TestFormsErrors : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every slot and resets the reporter, so a lambda capturing one slot's local list
    // is not left installed.
    void cleanup() { suspectra::forms::setUncaughtReporter({}); }

    void aFailingStepEndsAloneAndTheNextStepRuns()
    {
        QStringList ran;
        // errorsIgnored stops the callable at the throw and returns false, so "after the failure"
        // is never added; the next call still runs and returns true.
        const bool first = suspectra::forms::errorsIgnored([&] {
            ran << "first";
            throw FormsError(91, "Object variable not set");
            ran << "after the failure";
        });
        const bool second = suspectra::forms::errorsIgnored([&] { ran << "second"; });
        QVERIFY(!first);
        QVERIFY(second);
        QCOMPARE(ran, QStringList({"first", "second"}));
    }

    void anUncaughtFailureIsReportedWithItsNumberAndDescription_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint32>("number");
        QTest::addColumn<QString>("description");
        QTest::newRow("forms error") << 0 << qint32(-2147467259) << "Unspecified error";
        QTest::newRow("empty description") << 0 << qint32(0) << "";
        // Kind 1 throws a std::runtime_error; the row expects it reported as number 51, with
        // "Internal error: " before its text.
        QTest::newRow("other exception") << 1 << qint32(51) << "Internal error: broken";
    }

    void anUncaughtFailureIsReportedWithItsNumberAndDescription()
    {
        QFETCH(int, kind);
        QFETCH(qint32, number);
        QFETCH(QString, description);
        QList<QPair<qint32, QString>> reported;
        suspectra::forms::setUncaughtReporter([&](const FormsError &e) {
            reported.append({e.number(), e.description()});
        });
        bool after = false;
        // runHandler must catch the throw and call the reporter exactly once, then return normally
        // so that the line after it runs.
        suspectra::forms::runHandler([&] {
            if (kind == 0)
                throw FormsError(number, description);
            throw std::runtime_error("broken");
        });
        after = true;
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported.first().first, number);
        QCOMPARE(reported.first().second, description);
        QVERIFY(after);
    }

    void aFailingReporterDoesNotEndTheProgram()
    {
        suspectra::forms::setUncaughtReporter([](const FormsError &) {
            throw std::runtime_error("the box failed too");
        });
        // The reporter throws as well; the slot passes only if runHandler lets neither exception
        // escape.
        suspectra::forms::runHandler([] { throw FormsError(5, "Invalid procedure call"); });
    }
};

QTEST_MAIN(TestFormsErrors)
#include "test_forms_errors.moc"
