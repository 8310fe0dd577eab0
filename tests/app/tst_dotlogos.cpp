#include "widgets/art.h"

#include <QStringList>
#include <QTest>

#include <functional>

namespace {

using DotPicture = std::function<QImage()>;

// The picture as rows of text: '#' a white (lit) pixel, '.' a black (dark) one, '?' any
// other colour. Printed when a check fails, so the failure shows the picture itself.
QStringList dotRows(const QImage &image)
{
    QStringList rows;
    for (int y = 0; y < image.height(); ++y) {
        QString row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            row += p == qRgb(255, 255, 255) ? u'#' : p == qRgb(0, 0, 0) ? u'.' : u'?';
        }
        rows << row;
    }
    return rows;
}

QString column(const QStringList &rows, int x)
{
    QString dots;
    for (const QString &row : rows)
        dots += row.at(x);
    return dots;
}

} // namespace

class tst_DotLogos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picture_data()
    {
        QTest::addColumn<DotPicture>("dots");
        QTest::newRow("mtr") << DotPicture(art::mtrDots);
        QTest::newRow("kcr") << DotPicture(art::kcrDots);
    }

    // Each logo stands on the 16-dot line as drawn: exactly 16 rows, every pixel a lit or
    // a dark dot, and no blank margin (a dark first or last row or column would show as a
    // gap beside the text that the sign's layout did not ask for).
    void picture()
    {
        QFETCH(DotPicture, dots);
        const QImage image = dots();
        QVERIFY(!image.isNull());
        QVERIFY(!image.hasAlphaChannel());
        QCOMPARE(image.height(), 16);

        const QStringList rows = dotRows(image);
        const QString picture = QLatin1Char('\n') + rows.join(QLatin1Char('\n'));
        QVERIFY2(!picture.contains(u'?'), qPrintable(picture));
        QVERIFY2(rows.first().contains(u'#'), qPrintable(picture));
        QVERIFY2(rows.last().contains(u'#'), qPrintable(picture));
        QVERIFY2(column(rows, 0).contains(u'#'), qPrintable(picture));
        QVERIFY2(column(rows, image.width() - 1).contains(u'#'), qPrintable(picture));

        // Both logos are lit strokes on a dark ground, like the sign's text; a picture
        // with its colours swapped (a one-bit file read with its palette the wrong way
        // round) lights most of its dots.
        const int lit = int(picture.count(u'#'));
        QVERIFY2(lit * 2 < image.width() * image.height(), qPrintable(picture));

        // The same picture every time it is asked for.
        QCOMPARE(dots(), image);
    }

    void logosDiffer()
    {
        const QImage mtr = art::mtrDots();
        const QImage kcr = art::kcrDots();
        QVERIFY(!mtr.isNull());
        QVERIFY(mtr != kcr);
    }
};

QTEST_MAIN(tst_DotLogos)
#include "tst_dotlogos.moc"
