/*
 * Checks the two character cycles and the zero count in keycycles. walk follows a step function
 * from a start character and records the path, so each test compares a whole cycle as one string.
 * letterStep moves through small groups in either direction, routeStep moves through one long
 * cycle that skips some letters, and leadingZeros counts zeros at the front of a text, up to five.
 */
#include "data/keycycles.h"

#include <QTest>

using namespace keycycles;

class tst_KeyCycles : public QObject
{
    Q_OBJECT

    // Follows a cycle from start until it comes back, or gives up.
    template<typename Next> static QString walk(QChar start, Next next)
    {
        QString seen(start);
        std::optional<QChar> c = next(start);
        // The 40-character cap stops a step function that loops without coming back to start. A
        // nullopt step ends the walk and adds '!', so a broken chain shows up in the compared
        // string.
        while (c && *c != start && seen.size() < 40) {
            seen += *c;
            c = next(*c);
        }
        return c ? seen : seen + u'!';
    }

private Q_SLOTS:
    void letterGroups_data()
    {
        QTest::addColumn<QChar>("start");
        QTest::addColumn<QString>("down");
        const char *groups[] = {"1ADO", "2BEQ", "3CFR", "4LGT", "5MHU",
                                "6PIV", "7SJY", "8WKZ", "9XN"};
        for (const char *group : groups)
            QTest::newRow(group) << QChar(group[0]) << QString::fromLatin1(group);
    }

    void letterGroups()
    {
        QFETCH(QChar, start);
        QFETCH(QString, down);
        QCOMPARE(walk(start, [](QChar c) { return letterStep(c, Step::Forward); }), down);
        QString up = down;
        // Backward visits the same group in reverse after the start: for "9XN" the expected walk
        // is "9NX".
        std::reverse(up.begin() + 1, up.end());
        QCOMPARE(walk(start, [](QChar c) { return letterStep(c, Step::Backward); }), up);
    }

    void everyCapitalIsInOneGroup()
    {
        for (char c = 'A'; c <= 'Z'; ++c)
            QVERIFY2(letterStep(QChar(c), Step::Forward), qPrintable(QString(QChar(c))));
        // '0', lower case, punctuation, space and a CJK character belong to no group.
        for (QChar c : {u'0', u'a', u'#', u' ', u'字'})
            QCOMPARE(letterStep(c, Step::Forward), std::nullopt);
    }

    void routeCycle()
    {
        QCOMPARE(walk(u'0', routeStep), QStringLiteral("0123456789ABCDEFHKMNPRSTUXYZ"));
        // Z steps back to 0, which closes the cycle that walk stops on.
        QCOMPARE(routeStep(u'Z'), std::optional<QChar>(u'0'));
        for (QChar c : {u'G', u'I', u'J', u'L', u'O', u'Q', u'V', u'W', u'a'})
            QCOMPARE(routeStep(c), std::nullopt);
    }

    void leadingZeros_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("zeros");
        QTest::newRow("none") << "10" << 0;
        QTest::newRow("one") << "010" << 1;
        QTest::newRow("all five") << "00000" << 5;
        QTest::newRow("no further than five") << "0000000" << 5;
        QTest::newRow("stops at a letter") << "00A0" << 2;
        QTest::newRow("empty") << "" << 0;
    }

    void leadingZeros()
    {
        QFETCH(QString, text);
        QFETCH(int, zeros);
        QCOMPARE(keycycles::leadingZeros(text), zeros);
    }
};

QTEST_APPLESS_MAIN(tst_KeyCycles)
#include "tst_keycycles.moc"
