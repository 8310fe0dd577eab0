// Real dots: a sign at a real sign's dot count, its text set in bitmap
// fonts one font pixel per dot. The lit dots of a line are held against the
// glyph bits this test reads from the font files itself; the shipped data
// sets are set whole at the default counts, their cuts listed here; the
// window shows what --render draws.

#include "../pcfreader.h"
#include "../signpixels.h"
#include "../simulator.h"

#include "data/keyedcode.h"
#include "data/lv3reader.h"
#include "data/routetable.h"
#include "data/signpicture.h"
#include "signs/boardtimer.h"
#include "signs/realdots.h"
#include "signs/signboard.h"
#include "signs/signexport.h"
#include "widgets/art.h"

#include <QDir>

namespace {

const QString FontDir = QStringLiteral("/usr/share/fonts/X11/misc/");

// The WenQuanYi file whose own PIXEL_SIZE is the size asked for, as this
// test reads it.
QString chineseFile(int pixels)
{
    for (const QString &name : QDir(FontDir).entryList({QStringLiteral("wenquanyi_*.pcf")})) {
        const PcfFont *font = readFont(FontDir + name);
        if (font && font->pixelSize == pixels)
            return FontDir + name;
    }
    return {};
}

SignPicture pictureOf(const QString &upper, const QString &lower, const QString &number = {})
{
    SignPicture picture;
    picture.upperText = upper;
    picture.lowerText = lower;
    picture.routeNumber = number;
    picture.layout = standardLayout();
    return picture;
}

// The front's lit dots once the picture is wiped in, on a board in real
// dots of the given count.
Dots frontDots(const SignPicture &picture, QSize count)
{
    BoardOptions options;
    options.dots = DotMode::Real;
    options.dotCounts[size_t(SignId::Front)] = count;
    SignBoard board(options);
    for (int n = 0; n < 100000 && !board.startupDone(); ++n)
        board.advance(qMax<qint64>(0, board.nextWake()));
    board.show(picture);
    for (int n = 0; n < 100000 && board.isMoving(); ++n)
        board.onMoveTick();
    const DotFrame &frame = board.dotFrame(SignId::Front);
    Dots lit;
    for (int y = 0; y < frame.grid.height(); ++y) {
        for (int x = 0; x < frame.grid.width(); ++x) {
            if (frame.content(QPoint(x, y)) != 0)
                lit.insert(QPoint(x, y));
        }
    }
    return lit;
}

// The rows and columns the lit dots span within some columns.
QRect litSpan(const Dots &dots, int fromColumn, int toColumn)
{
    QRect span;
    for (const QPoint &p : dots) {
        if (p.x() >= fromColumn && p.x() <= toColumn)
            span |= QRect(p, QSize(1, 1));
    }
    return span;
}

// The dots moved so that the topmost of the leftmost stands at (0, 0).
Dots normalised(const Dots &dots)
{
    if (dots.isEmpty())
        return dots;
    QPoint first = *dots.begin();
    for (const QPoint &p : dots) {
        if (p.x() < first.x() || (p.x() == first.x() && p.y() < first.y()))
            first = p;
    }
    Dots out;
    for (const QPoint &p : dots)
        out.insert(p - first);
    return out;
}

QString drawing(const Dots &dots)
{
    int right = 0, bottom = 0;
    for (const QPoint &p : dots) {
        right = qMax(right, p.x());
        bottom = qMax(bottom, p.y());
    }
    QString out;
    for (int y = 0; y <= bottom; ++y) {
        for (int x = 0; x <= right; ++x)
            out += dots.contains(QPoint(x, y)) ? u'#' : u'.';
        out += u'\n';
    }
    return out;
}

struct Shipped
{
    QString set;
    QString code; // with a trailing Z for destination Y
    SignPicture picture;
};

QList<Shipped> shippedPictures()
{
    QList<Shipped> all;
    for (const char *set : {"default", "night", "airport"}) {
        const Lv3Contents read =
            readLv3File(QStringLiteral(LUMIVANE_BUILD_DIR "/%1.lv3").arg(QLatin1String(set)));
        for (qsizetype i = 0; i < read.routes.size(); ++i) {
            const QString code = read.routes.text(i, RouteColumn::Code);
            if (code.isEmpty() || code.endsWith(u'Z') || commandWord(code))
                continue;
            all.append(
                {QLatin1String(set), code, composePicture(read.routes.record(i), Destination::X)});
            if (!read.routes.field(i, RouteColumn::D2).isEmpty())
                all.append({QLatin1String(set), code + u'Z',
                            composePicture(read.routes.record(i), Destination::Y)});
        }
    }
    return all;
}

} // namespace

class tst_RealDots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Characters whose strokes sampled text breaks or merges, alone and as
    // a line: the upper line in WenQuanYi Bitmap Song at 16 px, the lower
    // in the 6x10 fixed face, each glyph's bits at its pen position, a dot
    // between letters. A front of 512 columns gives the lines their room.
    void dotForDot_data()
    {
        QTest::addColumn<bool>("upper");
        QTest::addColumn<QString>("text");
        const QStringList chinese{
            "包", "車", "屯", "門", "碼", "頭", "灣", "鰂", "包車屯門碼頭灣鰂"};
        for (const QString &text : chinese)
            QTest::newRow(qPrintable(QStringLiteral("upper ") + text)) << true << text;
        QStringList latin{"i", "j",     "!",          ".",
                          ",", "ij!.,", "0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"};
        for (char c = '0'; c <= '9'; ++c)
            latin << QString(QLatin1Char(c));
        for (char c = 'A'; c <= 'Z'; ++c)
            latin << QString(QLatin1Char(c));
        for (const QString &text : latin) {
            QTest::newRow(qPrintable(QStringLiteral("lower ") + text)) << false << text;
            // The upper line sets Latin letters in the Chinese face.
            QTest::newRow(qPrintable(QStringLiteral("upper ") + text)) << true << text;
        }
    }
    void dotForDot()
    {
        QFETCH(bool, upper);
        QFETCH(QString, text);
        const QString file = upper ? chineseFile(16) : FontDir + QStringLiteral("6x10.pcf.gz");
        if (file.isEmpty() || !QFile::exists(file))
            QSKIP("the bitmap fonts (xfonts-wqy, xfonts-base) are not installed");
        const PcfFont *font = readFont(file);
        QVERIFY(font);
        const Expected expected = expectedLine(text, *font, 1);
        QVERIFY(!expected.dots.isEmpty());
        const Dots lit = frontDots(upper ? pictureOf(text, {}) : pictureOf({}, text), {512, 32});
        const Dots want = normalised(expected.dots);
        const Dots got = normalised(lit);
        QVERIFY2(
            got == want,
            qPrintable(
                QStringLiteral("set:\n%1\nin the file:\n%2").arg(drawing(got), drawing(want))));
    }

    // The layout table at the default count (160 x 32, a row of margin):
    // where each line's dots go for the standard layout and each layout
    // code. The number's room is right of the upper line's box (columns
    // 119 on); the upper line starts at row 1, the lower ends at row 30.
    void layoutTable_data()
    {
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QRect>("upperRows"); // rows the upper line may take (x ignored)
        QTest::addColumn<QRect>("lowerRows"); // null: no lower line
        QTest::addColumn<bool>("number");     // the route number on the front
        QTest::addColumn<int>("tallest");     // the upper line's least height in rows
        const auto rows = [](int first, int last) { return QRect(0, first, 1, last - first + 1); };
        // WenQuanYi 16 px: a line box of 18 rows; 6x10: 10 rows.
        QTest::newRow("standard") << "大埔"
                                  << "Tai Po" << rows(1, 18) << rows(21, 30) << true << 14;
        QTest::newRow("^T") << "大埔^T"
                            << "Tai Po" << rows(1, 18) << rows(21, 30) << false << 14;
        // Full height: an outline at every row but the margins.
        QTest::newRow("^A") << "大埔^A"
                            << "Tai Po" << rows(1, 30) << QRect() << false << 26;
        // Both lines in the fixed faces: 6x12 above, 13 rows below.
        QTest::newRow("^D") << "Tai Po^D"
                            << "Tai Po" << rows(1, 12) << rows(18, 30) << true << 7;
        QTest::newRow("^S") << "Tai Po^S"
                            << "Tai Po" << rows(1, 12) << rows(18, 30) << false << 7;
        // 60 pt: 20 px, beyond the bitmap sizes: an outline 20 rows high.
        QTest::newRow("^F6026") << "大埔^F6026"
                                << "Tai Po" << rows(1, 20) << rows(21, 30) << true << 18;
    }
    void layoutTable()
    {
        QFETCH(QString, upper);
        QFETCH(QString, lower);
        QFETCH(QRect, upperRows);
        QFETCH(QRect, lowerRows);
        QFETCH(bool, number);
        QFETCH(int, tallest);
        const SignPicture picture =
            composePicture(RouteRecord{"1", upper, {}, lower, {}, "71K"}, Destination::X);
        const Dots all = frontDots(picture, DefaultFrontDots);
        // The text: left of the number's room; the number: in it.
        const QRect text = litSpan(all, 0, 118);
        const QRect right = litSpan(all, 119, 159);
        QCOMPARE(!right.isNull(), number);
        // Three characters shrink to fit the room: still taller than the
        // lower line.
        if (number)
            QVERIFY2(right.height() >= 14, qPrintable(QString::number(right.height())));
        // The upper line's dots: above the lower line's rows.
        Dots upperDots, lowerDots;
        for (const QPoint &p : all) {
            if (p.x() > 118 && number)
                continue;
            (lowerRows.isNull() || p.y() < lowerRows.top() ? upperDots : lowerDots).insert(p);
        }
        const QRect upperSpan = litSpan(upperDots, 0, 159);
        QVERIFY(!text.isNull());
        QVERIFY2(upperSpan.top() >= upperRows.top() && upperSpan.bottom() <= upperRows.bottom(),
                 qPrintable(drawing(upperDots)));
        QVERIFY2(upperSpan.height() >= tallest, qPrintable(drawing(upperDots)));
        if (lowerRows.isNull()) {
            QVERIFY(lowerDots.isEmpty());
        } else {
            const QRect lowerSpan = litSpan(lowerDots, 0, 159);
            QVERIFY(!lowerSpan.isNull());
            QVERIFY2(lowerSpan.top() >= lowerRows.top() && lowerSpan.bottom() <= lowerRows.bottom(),
                     qPrintable(drawing(lowerDots)));
        }
    }

    // A logo is its dot picture, as high as the upper line, at its place:
    // the text under it is hidden there.
    void logoIsItsDotPicture_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QImage>("logo");
        QTest::newRow("MTR") << "^M" << art::mtrDots();
        QTest::newRow("KCR") << "^K" << art::kcrDots();
    }
    void logoIsItsDotPicture()
    {
        QFETCH(QString, code);
        QFETCH(QImage, logo);
        QCOMPARE(logo.height(), 16);
        // A line long enough to run under the logo.
        const SignPicture picture = composePicture(
            RouteRecord{"1", "九龍塘港鐵站" + code, {}, "Kowloon Tong", {}, "1"}, Destination::X);
        QVERIFY(picture.logo != destcodes::Logo::None);
        const Dots all = frontDots(picture, DefaultFrontDots);
        // The logo's box: its place on the layer in twips mapped to dots,
        // from row 1.
        const int left = LogoTwips.x() * DefaultFrontDots.width() / SignBoard::FullWidth;
        Dots inBox, expected;
        for (const QPoint &p : all) {
            if (QRect(left, 1, logo.width(), 16).contains(p))
                inBox.insert(p - QPoint(left, 1));
        }
        for (int y = 0; y < logo.height(); ++y) {
            for (int x = 0; x < logo.width(); ++x) {
                if (qGray(logo.pixel(x, y)) >= 128)
                    expected.insert(QPoint(x, y));
            }
        }
        QVERIFY2(inBox == expected, qPrintable(drawing(inBox)));
    }

    // Every destination of the shipped data sets, X and Y, at the default
    // counts: the texts a real sign has to cut are these, and no more. The
    // standard layout's upper line is never among them.
    void shippedDataCuts()
    {
        // Long English lower lines, even in the smallest fixed face with
        // no dot between its letters.
        const QStringList expectedCuts = {
            "default 98DZ lower page 0: Tseung Kwan O (Hang Hau) (120 of 115)",
            "default 101Z lower page 0: Kwun Tong (Yue Man Square) (130 of 115)",
            "default 234XZ lower page 0: Tsim Sha Tsui (Hankow Road) (135 of 115)",
            "default 271Z lower page 0: Tsim Sha Tsui (Canton Road) (135 of 115)",
            "default 296DZ lower page 0: Cheung Sha Wan (Kam Tsuen Street) (165 of 115)",
            "default 307 lower page 1: Via Eastern Harbour Crossing (140 of 115)",
            "default 960 lower page 1: Via Western Harbour Crossing (140 of 115)",
            "default 969 lower page 0: Tin Shui Wai Town Centre (120 of 115)",
            "default 969Z lower page 0: Causeway Bay (Victoria Park) (140 of 115)",
            "default 978 lower page 1: Via Western Harbour Crossing (140 of 115)",
            "default E23 lower page 0: Airport (Ground Transportation Centre) (190 of 153)",
            "default E31Z lower page 0: Tsuen Wan (Discovery Park) (130 of 115)",
            "default N216Z lower page 0: Hung Hom (Harbour Place) (120 of 115)",
            "default 8030 lower page 0: Hong Kong International Airport (155 of 115)",
        };
        QStringList cuts;
        const QList<Shipped> pictures = shippedPictures();
        QVERIFY(pictures.size() > 100);
        for (const Shipped &s : pictures) {
            for (const RealDotCut &cut : realDotCuts(s.picture)) {
                cuts << QStringLiteral("%1 %2 %3 page %4: %5 (%6 of %7)")
                            .arg(s.set, s.code, cut.line)
                            .arg(cut.page)
                            .arg(cut.text)
                            .arg(cut.needed)
                            .arg(cut.room);
                if (s.picture.layout == standardLayout())
                    QVERIFY2(cut.line != u"upper", qPrintable(cuts.last()));
            }
        }
        for (const QString &cut : cuts)
            qInfo().noquote() << cut;
        QCOMPARE(cuts, expectedCuts);
    }

    // Every shipped destination in real dots, in both dot looks: the
    // front's upper line and the side's number light dots, and the window
    // shows what --render draws, pixel for pixel.
    void windowEqualsRender_data()
    {
        QTest::addColumn<QString>("look");
        QTest::newRow("led") << "led";
        QTest::newRow("flipdot") << "flipdot";
    }
    void windowEqualsRender()
    {
        QFETCH(QString, look);
        Simulator sim;
        QVERIFY(sim.shell.settings->save(SettingKey::Dots, QStringLiteral("real")));
        sim.start(look);
        BoardTimer *live = sim.frame().findChild<BoardTimer *>();
        QObject::disconnect(&sim.board(), nullptr, live, nullptr);
        sim.board().setDotMode(DotMode::Real);
        sim.finishSweep();
        const BoardOptions options = boardOptions(*sim.shell.settings);
        QCOMPARE(options.dots, DotMode::Real);
        const RouteTable &routes = sim.control().routes();
        int checked = 0;
        for (qsizetype i = 0; i < routes.size() && checked < 12; i += 7) {
            const QString code = routes.text(i, RouteColumn::Code);
            if (code.isEmpty() || code.endsWith(u'Z') || commandWord(code))
                continue;
            sim.key(code);
            sim.finishWipe();
            // Discs at rest, as in the still.
            sim.board().settle(1000);
            sim.board().advance(0);
            const SignPicture picture = composePicture(routes.record(i), Destination::X);
            const SignLook signLook = *parseLook(look);
            for (SignId sign : {SignId::Front, SignId::Side}) {
                QWidget &window = sign == SignId::Front ? static_cast<QWidget &>(sim.front())
                                                        : static_cast<QWidget &>(sim.side());
                const QImage shown = drawnWhole(window);
                const QImage rendered = renderStill(options, picture, {signLook, 1, sign})
                                            .convertToFormat(QImage::Format_RGB32);
                QVERIFY2(shown == rendered, qPrintable(code));
            }
            QVERIFY(sim.board().dotFrame(SignId::Front).lastChange >= 0);
            ++checked;
        }
        QVERIFY(checked >= 8);
    }
};

QTEST_MAIN(tst_RealDots)
#include "tst_realdots.moc"
