/*
 * Checks the fixed suspect data: which suspects, numbered 1 to 16, hold each attribute; the order
 * of the attribute and name lists; the shape of each record; and how recordContains matches text.
 * As checked here, a record holds the name first, then male or female, then further attributes
 * from the attribute list, with four to seven entries in all. The holder lists are the same ones
 * the guess tests use to predict which faces remain.
 */
#include "suspects.h"

#include <QtTest>

#include <set>

using namespace suspectra;

class SuspectData : public QObject
{
    Q_OBJECT
private slots:
    void everyAttributeHasItsHolders_data()
    {
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QList<int>>("holders");
        QTest::newRow("male") << "male" << QList<int>{1, 2, 4, 7, 8, 9, 11, 12, 14};
        QTest::newRow("female") << "female" << QList<int>{3, 5, 6, 10, 13, 15, 16};
        QTest::newRow("smiling") << "smiling" << QList<int>{1, 2, 3, 5, 6, 9, 11, 12, 13, 14, 16};
        QTest::newRow("dark hair") << "dark hair" << QList<int>{1, 8, 13, 14, 16};
        QTest::newRow("blonde hair") << "blonde hair" << QList<int>{5, 7, 12, 15};
        QTest::newRow("red hair") << "red hair" << QList<int>{3, 6, 10};
        QTest::newRow("bald") << "bald" << QList<int>{2, 4, 11};
        QTest::newRow("brown eyes") << "brown eyes" << QList<int>{2, 6, 7, 9};
        QTest::newRow("blue eyes") << "blue eyes" << QList<int>{1, 5, 12, 15};
        QTest::newRow("moustache") << "moustache" << QList<int>{1, 11};
        QTest::newRow("freckles") << "freckles" << QList<int>{4, 6, 7, 13};
        QTest::newRow("beard") << "beard" << QList<int>{4, 14};
        QTest::newRow("glasses") << "glasses" << QList<int>{2, 3, 10, 11, 13};
        QTest::newRow("hat") << "hat" << QList<int>{3, 5, 8, 9};
        QTest::newRow("earings") << "earings" << QList<int>{6, 8, 9, 12, 15, 16};
        QTest::newRow("pony tail") << "pony tail" << QList<int>{12, 13, 16};
    }
    void everyAttributeHasItsHolders()
    {
        QFETCH(QString, attribute);
        QFETCH(QList<int>, holders);
        QList<int> found;
        // Suspects are visited in ascending number, so found comes out sorted, matching the order
        // of holders.
        for (int k = 1; k <= SuspectCount; ++k) {
            if (recordContains(suspectRecord(k), attribute.toStdString()))
                found << k;
        }
        QCOMPARE(found, holders);
    }

    void theListsHoldTheirItemsInOrder()
    {
        const std::vector<std::string> attributes = {
            "male", "female", "smiling", "dark hair", "blonde hair", "red hair", "bald", "brown eyes",
            "blue eyes", "moustache", "freckles", "beard", "glasses", "hat", "earings", "pony tail"};
        QVERIFY(attributeList() == attributes);
        const std::vector<std::string> names = {
            "Milo", "Cosmo", "Wanda", "Hugo", "Greta", "Nadia", "Vernon", "Rupert",
            "Yusuf", "Edith", "Clive", "Lionel", "Ingrid", "Jasper", "Fiona", "Mei-Ling"};
        QVERIFY(nameList() == names);
    }

    void recordsAreWellFormedAndDistinct()
    {
        std::set<std::set<std::string>> attributeSets;
        // The labels allowed after the name in any record.
        const std::set<std::string> attributes(attributeList().begin(), attributeList().end());
        for (int k = 1; k <= SuspectCount; ++k) {
            const Record &r = suspectRecord(k);
            QVERIFY(r.size() >= 4 && r.size() <= 7);
            QCOMPARE(r[0], nameList()[static_cast<size_t>(k - 1)]);
            QVERIFY(r[1] == "male" || r[1] == "female");
            // Starting at 1 also checks the gender entry against the attribute list.
            for (size_t p = 1; p < r.size(); ++p)
                QVERIFY2(attributes.count(r[p]), r[p].c_str());
            // Only the attributes are collected, not the name. Equal sets would collapse into one
            // entry, so a size of sixteen requires every suspect to be distinguishable by
            // attributes alone.
            attributeSets.insert(std::set<std::string>(r.begin() + 1, r.end()));
        }
        QCOMPARE(attributeSets.size(), size_t(SuspectCount));
        QVERIFY(suspectRecord(13) == Record({"Ingrid", "female", "dark hair", "glasses", "freckles", "smiling", "pony tail"}));
    }

    void recordContainsComparesWholeTextsExactly_data()
    {
        QTest::addColumn<QStringList>("record");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("contains");
        const QStringList milo{"Milo", "male", "moustache", "dark hair", "smiling", "blue eyes"};
        QTest::newRow("attribute") << milo << "smiling" << true;
        QTest::newRow("first name takes part") << milo << "Milo" << true;
        QTest::newRow("capital letter differs") << milo << "Male" << false;
        QTest::newRow("part of an entry") << milo << "dark" << false;
        QTest::newRow("absent") << milo << "hat" << false;
        // Matching is by whole entry, so an empty text could only match an empty entry, and Milo's
        // record has none.
        QTest::newRow("empty text never matches a missing entry") << milo << "" << false;
        QStringList ten;
        for (int i = 1; i <= 10; ++i)
            ten << QStringLiteral("e%1").arg(i);
        // Ten entries, e1 to e10. The rows expect recordContains to look at the first nine only,
        // so e10 is reported as absent.
        QTest::newRow("entry 9 is examined") << ten << "e9" << true;
        QTest::newRow("entry 10 is not") << ten << "e10" << false;
    }
    void recordContainsComparesWholeTextsExactly()
    {
        QFETCH(QStringList, record);
        QFETCH(QString, text);
        QFETCH(bool, contains);
        Record r;
        for (const QString &s : record)
            r.push_back(s.toStdString());
        QCOMPARE(recordContains(r, text.toStdString()), contains);
    }

    void aFirstNameMatchesItsOwnRecordAlone()
    {
        for (int k = 1; k <= SuspectCount; ++k) {
            for (int j = 1; j <= SuspectCount; ++j)
                QCOMPARE(recordContains(suspectRecord(j), suspectName(k)), j == k);
        }
    }
};

QTEST_APPLESS_MAIN(SuspectData)
#include "test_suspects.moc"
