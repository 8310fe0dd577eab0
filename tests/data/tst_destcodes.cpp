/*
 * Checks the destination-code helpers one table at a time: command words, keyed codes with a
 * trailing Z, layout codes at the end of an upper text, page splitting at "#", logo codes, padding
 * and dropping characters. Each _data function lists inputs with their expected results, and its
 * test calls the helper once per row and compares. describe turns each LayoutStep into a single
 * line so a whole sequence of steps compares as one string list, count and order included.
 */
#include "data/destcodes.h"
#include "data/keyedcode.h"

#include <QTest>

using namespace destcodes;

// Lets Logo serve as a QTest column type through addColumn<Logo> and QFETCH in the logos test.
Q_DECLARE_METATYPE(destcodes::Logo)

namespace {

// A layout step as one line of text, so a table can list them.
QString describe(const LayoutStep &step)
{
    // Indexed by the code's integer value, so this list must keep the order of Layout's values; a
    // layout step of ^F reads "F".
    static const char *const Names[] = {"T", "A", "D", "S", "F"};
    QString text = QString::fromLatin1(Names[int(step.code)]) + u':' + step.upperText;
    // Only the custom-font step adds its two sizes, and an absent size prints as "-". "大埔^F3624"
    // becomes "F:大埔/36/24".
    if (step.code == Layout::CustomFont) {
        const auto size = [](const std::optional<int> &points) {
            return points ? QString::number(*points) : QStringLiteral("-");
        };
        text += u'/' + size(step.upperPoints) + u'/' + size(step.lowerPoints);
    }
    return text;
}

} // namespace

class tst_DestCodes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The command words are whole, exact and case-sensitive.
    void commandWords_data()
    {
        QTest::addColumn<QString>("text");
        // The int column uses -1 for "no command word", since an enum value cannot be empty.
        QTest::addColumn<int>("word"); // -1: none
        QTest::newRow("WINTERPLOVER") << "WINTERPLOVER" << int(CommandWord::WinterPlover);
        QTest::newRow("MOONKITE") << "MOONKITE" << int(CommandWord::MoonKite);
        QTest::newRow("PAPERLY") << "PAPERLY" << int(CommandWord::Paperly);
        QTest::newRow("DOT") << "DOT" << int(CommandWord::Dot);
        QTest::newRow("CLOCK") << "CLOCK" << int(CommandWord::Clock);
        // Matching is exact: lower case, an extra letter or a trailing Z all give no word.
        QTest::newRow("small letters") << "dot" << -1;
        QTest::newRow("longer") << "DOTS" << -1;
        QTest::newRow("with Z") << "CLOCKZ" << -1;
        QTest::newRow("empty") << "" << -1;
    }

    void commandWords()
    {
        QFETCH(QString, text);
        QFETCH(int, word);
        const std::optional<CommandWord> found = commandWord(text);
        // A missing result maps to -1, so a row expecting none compares against it directly.
        QCOMPARE(found ? int(*found) : -1, word);
    }

    // A trailing "Z" asks for destination Y of the code before it.
    void keyedCodes_data()
    {
        QTest::addColumn<QString>("keyed");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("y");
        // Only the last Z is taken off: "8ZZ" keys "8Z" with destination Y. "Z" alone leaves an
        // empty code with Y, and a Z that is not last stays part of the code.
        QTest::newRow("X") << "12"
                           << "12" << false;
        QTest::newRow("Y") << "12Z"
                           << "12" << true;
        QTest::newRow("Z alone") << "Z"
                                 << "" << true;
        QTest::newRow("two Z") << "8ZZ"
                               << "8Z" << true;
        QTest::newRow("Z inside") << "Z8"
                                  << "Z8" << false;
        QTest::newRow("empty") << ""
                               << "" << false;
    }

    void keyedCodes()
    {
        QFETCH(QString, keyed);
        QFETCH(QString, code);
        QFETCH(bool, y);
        const KeyedCode parsed = parseKeyedCode(keyed);
        QCOMPARE(parsed.code, code);
        QCOMPARE(parsed.destination, y ? Destination::Y : Destination::X);
    }

    void layoutCodes_data()
    {
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QStringList>("steps");

        // The expected steps run from the outermost code at the end inward, and each keeps the
        // text before its code. "大埔^F4826^D^A" gives A with "大埔^F4826^D", then D with "大埔^F4826",
        // then F with "大埔" at 48 and 26.
        QTest::newRow("none") << "大埔" << QStringList{};
        QTest::newRow("^T keeps its code") << "大埔^T" << QStringList{"T:大埔^T"};
        QTest::newRow("^T alone") << "^T" << QStringList{"T:^T"};
        QTest::newRow("^A") << "大埔^A" << QStringList{"A:大埔"};
        QTest::newRow("^D") << "大埔^D" << QStringList{"D:大埔"};
        QTest::newRow("^S") << "大埔^S" << QStringList{"S:大埔"};
        QTest::newRow("^F") << "大埔^F3624" << QStringList{"F:大埔/36/24"};
        // ^F needs exactly four size digits after it. "^F482" has only three, so it gives no step.
        // An unreadable or zero pair prints as "-".
        QTest::newRow("^F alone, six characters") << "^F4826" << QStringList{"F:/48/26"};
        QTest::newRow("^F in five characters") << "^F482" << QStringList{};
        QTest::newRow("^F unreadable upper pair") << "X^Fxx24" << QStringList{"F:X/-/24"};
        QTest::newRow("^F unreadable lower pair") << "X^F36a1" << QStringList{"F:X/36/-"};
        QTest::newRow("^F zero size") << "X^F0024" << QStringList{"F:X/-/24"};
        QTest::newRow("allowed combination")
            << "大埔^F4826^D^A" << QStringList{"A:大埔^F4826^D", "D:大埔^F4826", "F:大埔/48/26"};
        QTest::newRow("^S inside ^A") << "X^S^A" << QStringList{"A:X^S", "S:X"};
        // In an order the combinations do not allow, only the last code counts and the earlier one
        // stays in the text.
        QTest::newRow("out of order stays") << "大埔^A^D" << QStringList{"D:大埔^A"};
        // ^T keeps its own code in the text and ends the peeling, so the ^A before it is not read.
        QTest::newRow("^T stops the others") << "X^A^T" << QStringList{"T:X^A^T"};
        QTest::newRow("lower case is text") << "X^a" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
    }

    void layoutCodes()
    {
        QFETCH(QString, upper);
        QFETCH(QStringList, steps);
        QStringList found;
        // The whole list is compared, so both the number of steps and their order must match.
        for (const LayoutStep &step : layoutSteps(upper))
            found << describe(step);
        QCOMPARE(found, steps);
    }

    void pages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pages");
        // Each "#" ends a page. Text after the last "#" is dropped, a text with none yields no
        // pages, and empty pages are kept.
        QTest::newRow("no page") << "Tai Po" << QStringList{};
        QTest::newRow("two pages") << "A#B#" << QStringList{"A", "B"};
        QTest::newRow("text after the last #") << "A#B" << QStringList{"A"};
        QTest::newRow("empty pages") << "##A#" << QStringList{"", "", "A"};
        // Layout and logo codes are not read here; they stay inside their page.
        QTest::newRow("codes stay in pages") << "甲^M#乙#^T" << QStringList{"甲^M", "乙"};
    }

    void pages()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pages);
        QCOMPARE(splitPages(text), pages);
    }

    void logos_data()
    {
        QTest::addColumn<QString>("text");
        // True runs pageLogo, false runs logoCode on the same text.
        QTest::addColumn<bool>("page"); // a page at a page change, not the shown line
        QTest::addColumn<Logo>("logo");
        QTest::addColumn<QString>("rest");
        // logoCode strips a trailing ^M or ^K, but a bare trailing M is text.
        QTest::newRow("^M") << "旺角^M" << false << Logo::Mtr << "旺角";
        QTest::newRow("^K") << "紅磡^K" << false << Logo::Kcr << "紅磡";
        QTest::newRow("none") << "旺角" << false << Logo::None << "旺角";
        QTest::newRow("M alone is text") << "旺角M" << false << Logo::None << "旺角M";
        QTest::newRow("^M alone") << "^M" << false << Logo::Mtr << "";
        // pageLogo takes a bare trailing capital M or K. In "旺角^M" it takes only the M and leaves
        // the caret, and a lower-case ending gives no logo.
        QTest::newRow("page M") << "旺角M" << true << Logo::Mtr << "旺角";
        QTest::newRow("page K") << "紅磡K" << true << Logo::Kcr << "紅磡";
        QTest::newRow("page ^M keeps ^") << "旺角^M" << true << Logo::Mtr << "旺角^";
        QTest::newRow("page lower case") << "Tom" << true << Logo::None << "Tom";
        QTest::newRow("empty page") << "" << true << Logo::None << "";
    }

    void logos()
    {
        QFETCH(QString, text);
        QFETCH(bool, page);
        QFETCH(Logo, logo);
        QFETCH(QString, rest);
        const LogoText found = page ? pageLogo(text) : logoCode(text);
        QCOMPARE(found.logo, logo);
        QCOMPARE(found.text, rest);
    }

    void paddingAndShortTexts()
    {
        // Codes are zero-padded on the left to five characters; longer ones come back unchanged.
        QCOMPARE(paddedCode("7"), QStringLiteral("00007"));
        QCOMPARE(paddedCode("12Z"), QStringLiteral("0012Z"));
        QCOMPARE(paddedCode(""), QStringLiteral("00000"));
        QCOMPARE(paddedCode("12345"), QStringLiteral("12345"));
        QCOMPARE(paddedCode("1234567"), QStringLiteral("1234567"));
        // Dropping exactly as many characters as the text holds gives an empty string, while
        // asking for more than it holds gives nullopt.
        QCOMPARE(dropLast("ab", 2), std::optional<QString>(QString()));
        QCOMPARE(dropLast("a", 2), std::nullopt);
        QCOMPARE(dropLast("abc", 1), std::optional<QString>("ab"));
    }
};

// No application object is created; these helpers need no event loop.
QTEST_APPLESS_MAIN(tst_DestCodes)
#include "tst_destcodes.moc"
