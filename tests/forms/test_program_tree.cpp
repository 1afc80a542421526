// Finding the tree a program of ours sits in: the installation prefix, or the
// build folder laid out alike.

#include "programtree.h"

#include <QtTest>

using namespace suspectra::forms;

class ProgramTreeTest : public QObject
{
    Q_OBJECT

private slots:
    void theRootIsFoundFromEitherProgramsFolderAndOnlyFromThose_data();
    void theRootIsFoundFromEitherProgramsFolderAndOnlyFromThose();
    void aProgramOutsideAnyTreeFindsNothingInIt();
};

void ProgramTreeTest::theRootIsFoundFromEitherProgramsFolderAndOnlyFromThose_data()
{
    QTest::addColumn<QString>("programFile");
    QTest::addColumn<QString>("root");

    const QString bin = programFolder();
    const QString helpers = helperFolder();
    QTest::newRow("installed title program")
        << QStringLiteral("/usr/local/%1/suspectra").arg(bin) << QStringLiteral("/usr/local");
    QTest::newRow("installed browser program")
        << QStringLiteral("/opt/quibb/%1/quibb-navitto").arg(helpers) << QStringLiteral("/opt/quibb");
    QTest::newRow("build tree") << QStringLiteral("/home/me/src/build/%1/suspectra").arg(bin)
                                << QStringLiteral("/home/me/src/build");
    QTest::newRow("prefix at the root") << QStringLiteral("/%1/suspectra").arg(bin) << QStringLiteral("/");
    QTest::newRow("a folder that only ends like ours")
        << QStringLiteral("/home/me/x%1/suspectra").arg(bin) << QString();
    QTest::newRow("another helper folder")
        << QStringLiteral("/opt/quibb/%1-old/quibb-navitto").arg(helpers) << QString();
    QTest::newRow("a test program of the build")
        << QStringLiteral("/home/me/src/build/tests/forms/test_program_tree") << QString();
    QTest::newRow("a relative path") << QStringLiteral("build/%1/suspectra").arg(bin) << QString();
    QTest::newRow("no path") << QString() << QString();
}

void ProgramTreeTest::theRootIsFoundFromEitherProgramsFolderAndOnlyFromThose()
{
    QFETCH(QString, programFile);
    QFETCH(QString, root);
    QCOMPARE(programTreeRoot(programFile), root);
}

void ProgramTreeTest::aProgramOutsideAnyTreeFindsNothingInIt()
{
    // This test program sits in the build's tests folder, not where programs
    // of ours go: nothing is looked for beside it, nor in the working folder.
    QVERIFY(QDir::setCurrent(QCoreApplication::applicationDirPath()));
    QCOMPARE(programTreePath(configFolder() + QStringLiteral("/registry.reg")), QString());
}

QTEST_GUILESS_MAIN(ProgramTreeTest)
#include "test_program_tree.moc"
