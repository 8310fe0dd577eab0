// The shipped data set is what a new user sees first: it must load cleanly
// and show every feature of the sign.
#include "data/lv3reader.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// Characters of the DERIC+ step key's cycle; a code keyed there has at most
// five characters and no leading zero (FE strips them).
const QString DericCharacters = QStringLiteral("0123456789ABCDEFHKMNPRSTUXYZ");

// Empty input fails at the first check, so a blank code is never keyable. Each remaining character
// must appear in DericCharacters: "12Z" passes, "012" fails on its leading zero and "12G" fails
// because G is not in the cycle.
bool keyableOnDeric(const QString &code)
{
    if (code.isEmpty() || code.size() > 5 || code.startsWith(u'0'))
        return false;
    for (QChar c : code) {
        if (!DericCharacters.contains(c))
            return false;
    }
    return true;
}

// The ERIC face types digits and, through the letter cycles, capitals.
bool keyableOnEric(const QString &code)
{
    // Static, so the pattern is compiled once and shared by every call. It is anchored at both
    // ends and "+" needs one character, so "" and "12z" fail while "12Z" passes.
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Z]+$"));
    return pattern.match(code).hasMatch();
}

} // namespace

// Holds the default set, read once in initTestCase. The helpers and most tests read that member;
// shippedSets and shippedTitlesDiffer read their own files.
class tst_DefaultData : public QObject
{
    Q_OBJECT

    Lv3Contents read;

    // Gathers one column's text for every route, in record order; with no routes the list is
    // empty.
    QStringList column(RouteColumn c) const
    {
        QStringList texts;
        for (qsizetype i = 0; i < read.routes.size(); ++i)
            texts << read.routes.text(i, c);
        return texts;
    }

    int countEndingIn(const QString &suffix) const
    {
        int n = 0;
        for (RouteColumn c : {RouteColumn::D1, RouteColumn::D2}) {
            for (const QString &t : column(c))
                n += t.endsWith(suffix) ? 1 : 0;
        }
        return n;
    }

private Q_SLOTS:
    // Runs before any test, so read is filled before column() is used. The path is joined at
    // compile time from the LUMIVANE_BUILD_DIR macro, so the file must be in the build directory.
    void initTestCase() { read = readLv3File(QStringLiteral(LUMIVANE_BUILD_DIR "/default.lv3")); }

    // Every shipped data set: the default one and the two the picker offers.
    void shippedSets_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("records");
        // The number is a minimum record count, not an exact one.
        QTest::newRow("default") << "default.lv3" << 80;
        QTest::newRow("night") << "night.lv3" << 30;
        QTest::newRow("airport") << "airport.lv3" << 30;
    }

    void shippedSets()
    {
        QFETCH(QString, file);
        QFETCH(int, records);
        const Lv3Contents set = readLv3File(QStringLiteral(LUMIVANE_BUILD_DIR "/") + file);
        // The ternary reads error->description only when an error is set, so a clean read never
        // dereferences an empty error.
        QVERIFY2(!set.error, set.error ? qPrintable(set.error->description) : "");
        QVERIFY(set.header);
        QVERIFY(set.header->title.contains("Lumivane"));
        QVERIFY(set.header->author.contains("Lumivane"));
        QVERIFY(!set.header->copyright.isEmpty());
        QVERIFY(!set.header->versionNo.isEmpty());
        QCOMPARE(set.invalidChars, 0);
        QVERIFY(set.shortRecords.isEmpty());
        // On failure the message shows the actual record count.
        QVERIFY2(set.routes.size() >= records, qPrintable(QString::number(set.routes.size())));

        QStringList codes;
        for (qsizetype i = 0; i < set.routes.size(); ++i)
            codes << set.routes.text(i, RouteColumn::Code);
        // The set drops repeats, so its size equals the list's only when every code is unique:
        // {"1","2","1"} gives 2 against 3 and fails.
        QCOMPARE(QSet<QString>(codes.begin(), codes.end()).size(), codes.size());
        for (qsizetype i = 0; i < codes.size(); ++i) {
            const QString &code = codes[i];
            QVERIFY2(keyableOnEric(code), qPrintable(code));
            QVERIFY2(keyableOnDeric(code), qPrintable(code));
            QVERIFY2(!code.endsWith(u'Z'), qPrintable(code)); // Z selects destination Y
            // When destination Y is filled the code plus "Z" must still fit DERIC's five
            // characters, so such a code has at most four: "1234Z" passes, "12345Z" fails.
            if (!set.routes.text(i, RouteColumn::D2).isEmpty())
                QVERIFY2(keyableOnDeric(code + u'Z'), qPrintable(code));
            // D1 and D3 must be filled on every record, while D2 may stay empty.
            for (RouteColumn c : {RouteColumn::D1, RouteColumn::D3})
                QVERIFY2(!set.routes.text(i, c).isEmpty(), qPrintable(code)); // not screened
        }
    }

    // The picker lists the sets by title: each title is its own.
    void shippedTitlesDiffer()
    {
        QSet<QString> titles;
        // Only each file's first line is read. Three distinct titles give a set of three, and two
        // equal titles shrink it and fail.
        for (const char *file : {"default.lv3", "night.lv3", "airport.lv3"})
            titles << readLv3FirstLine(QStringLiteral(LUMIVANE_BUILD_DIR "/") + file);
        QCOMPARE(titles.size(), 3);
        // An empty first line would count as a title of its own, so it is refused separately.
        QVERIFY(!titles.contains(QString()));
    }

    // Screening empties a field silently; the shipped texts must not trip it.
    void noFieldWasScreened()
    {
        // D2 is left out because an empty destination Y is allowed.
        for (RouteColumn c : {RouteColumn::Code, RouteColumn::D1, RouteColumn::D3}) {
            for (const QString &text : column(c))
                QVERIFY(!text.isEmpty());
        }
    }

    void destinationYOnMostRecords()
    {
        const QStringList d2 = column(RouteColumn::D2);
        const auto withY =
            std::count_if(d2.begin(), d2.end(), [](auto &t) { return !t.isEmpty(); });
        // Integer form of "at least three quarters" with no division: 80 records need withY of at
        // least 60, since 60 * 4 = 240 >= 240.
        QVERIFY(withY * 4 >= d2.size() * 3);
    }

    void routeNumbersOfOneToFourCharactersWithLetters()
    {
        QSet<qsizetype> lengths;
        bool withLetter = false;
        for (const QString &no : column(RouteColumn::No)) {
            lengths.insert(no.size());
            withLetter |= no.contains(QRegularExpression(QStringLiteral("[A-Z]")));
        }
        // Each length from one to four must occur at least once; longer numbers are not refused.
        for (qsizetype n = 1; n <= 4; ++n)
            QVERIFY2(lengths.contains(n), qPrintable(QString::number(n)));
        // At least one route number must contain a capital letter.
        QVERIFY(withLetter);
    }

    void everyParameterCodeIsUsed_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("atLeast");
        // Each row pairs a pattern with the fewest D1 and D2 texts that must match it. Most
        // patterns end in "$", so the code must close the text. "#$" is a text ending in a page
        // mark. The last row needs a page ending in M with no caret before it, followed by at
        // least one more page.
        QTest::newRow("pages") << "#$" << 5;
        QTest::newRow("^T") << "\\^T$" << 2;
        QTest::newRow("^A") << "\\^A$" << 2;
        QTest::newRow("^D") << "\\^D$" << 2;
        QTest::newRow("^S") << "\\^S$" << 2;
        QTest::newRow("^F alone") << "\\^F\\d{4}$" << 2;
        QTest::newRow("^F with ^D") << "\\^F\\d{4}\\^D$" << 1;
        QTest::newRow("^F with ^S") << "\\^F\\d{4}\\^S$" << 1;
        QTest::newRow("^D with ^A") << "\\^D\\^A$" << 1;
        QTest::newRow("pages with a layout code") << "#\\^[ADST]$" << 1;
        QTest::newRow("MTR logo") << "\\^M$" << 3;
        QTest::newRow("KCR logo") << "\\^K$" << 3;
        QTest::newRow("logo before a layout code") << "\\^[MK](\\^F\\d{4})?\\^[DST]$" << 2;
        QTest::newRow("logo on a page other than the last") << "[^^]M#.+#(\\^F\\d{4})?$" << 1;
    }
    void everyParameterCodeIsUsed()
    {
        QFETCH(QString, pattern);
        QFETCH(int, atLeast);
        const QRegularExpression re(pattern);
        int n = 0;
        for (RouteColumn c : {RouteColumn::D1, RouteColumn::D2}) {
            for (const QString &t : column(c))
                n += re.match(t).hasMatch() ? 1 : 0;
        }
        // The failure message gives how many texts matched.
        QVERIFY2(n >= atLeast, qPrintable(QStringLiteral("%1 texts").arg(n)));
    }

    void lowerTextsLongEnoughToRoll()
    {
        // The panel shows route number, a blank and the lower text; from 15
        // characters on it rolls.
        int rolling = 0;
        for (qsizetype i = 0; i < read.routes.size(); ++i) {
            const QString panel =
                read.routes.text(i, RouteColumn::No) + u' ' + read.routes.text(i, RouteColumn::D3);
            // Example: "101", a blank and an eleven-character lower text make 15 characters, so
            // that record counts as rolling.
            rolling += panel.size() >= 15 ? 1 : 0;
        }
        // At least 20 records of the default set must roll.
        QVERIFY(rolling >= 20);
    }
};

// QTEST_APPLESS_MAIN creates no application object, so these tests run without a GUI or event
// loop.
QTEST_APPLESS_MAIN(tst_DefaultData)
#include "tst_defaultdata.moc"
