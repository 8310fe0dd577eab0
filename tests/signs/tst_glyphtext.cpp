// A sign text is drawn the same wherever it is drawn: moved by the painter,
// inside a widget that stands inside another, on a device of twice the
// density, and measured as wide as it is drawn. Characters no face of its
// chain has are drawn as U+FFFD, and line breaks as spaces.
#include "signs/boardparts.h"
#include "signs/glyphtext.h"
#include "signs/signlook.h"
#include "widgets/fonts.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QWidget>

namespace {

const QSize Box(220, 60);

SignText label(const QString &text, const QString &face = QStringLiteral("Arial"))
{
    SignText part("label");
    part.setText(text);
    QFont font(face);
    font.setPixelSize(32);
    font.setBold(true);
    part.setFont(font);
    part.setColour(qRgb(255, 255, 0));
    part.setGeometry(QRect(QPoint(0, 0), Box));
    return part;
}

// The text drawn alone at the top left of a black picture.
QImage drawnAlone(const SignText &part, qreal ratio = 1)
{
    QImage image((QSizeF(Box) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    QPainter painter(&image);
    drawPart(painter, part);
    painter.end();
    image.setDevicePixelRatio(1);
    return image;
}

// Draws its text as a sign layer does, standing inside another widget.
class TextWidget : public QWidget
{
public:
    explicit TextWidget(const SignText &part, QWidget *parent) : QWidget(parent), part(part)
    {
        setFixedSize(Box);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        drawPart(painter, part);
    }

private:
    const SignText &part;
};

// Where a picture is lit.
QRect litBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qRed(image.pixel(x, y)) > 128)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

bool lights(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qRed(image.pixel(x, y)) > 128)
                return true;
        }
    }
    return false;
}

} // namespace

class tst_GlyphText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerFontSubstitutes(); }

    void drawnTheSameWherever_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Latin") << "Tai Po Central";
        QTest::newRow("Chinese") << "屯門碼頭";
        QTest::newRow("mixed") << "機場 Airport 2";
    }
    void drawnTheSameWherever()
    {
        QFETCH(QString, text);
        const SignText part = label(text);
        const QImage alone = drawnAlone(part);
        QVERIFY(lights(alone));

        // Moved by the painter.
        QImage moved(Box + QSize(37, 23), QImage::Format_RGB32);
        moved.fill(Qt::black);
        QPainter painter(&moved);
        painter.translate(37, 23);
        drawPart(painter, part);
        painter.end();
        QCOMPARE(moved.copy(QRect(QPoint(37, 23), Box)), alone);

        // A widget inside another, drawn through its parent.
        QWidget parent;
        parent.resize(Box + QSize(80, 60));
        TextWidget child(part, &parent);
        child.move(50, 40);
        QImage whole(parent.size(), QImage::Format_RGB32);
        whole.fill(Qt::black);
        parent.render(&whole);
        QCOMPARE(whole.copy(QRect(QPoint(50, 40), Box)), alone);

        // Twice the density: the same text at twice the size, in place (not
        // moved by its place a second time).
        const QImage dense = drawnAlone(part, 2);
        QVERIFY(lights(dense));
        const QRect plain = litBounds(alone);
        const QRect twice = litBounds(dense);
        const QRect halved(twice.topLeft() / 2, twice.size() / 2);
        for (const auto &[a, b] :
             {std::pair{plain.left(), halved.left()}, std::pair{plain.top(), halved.top()},
              std::pair{plain.right(), halved.right()}, std::pair{plain.bottom(), halved.bottom()}})
            QVERIFY2(qAbs(a - b) <= 2, qPrintable(QStringLiteral("lit within %1,%2 %3x%4 at 1x, "
                                                                 "%5,%6 %7x%8 at 2x")
                                                      .arg(plain.x())
                                                      .arg(plain.y())
                                                      .arg(plain.width())
                                                      .arg(plain.height())
                                                      .arg(twice.x())
                                                      .arg(twice.y())
                                                      .arg(twice.width())
                                                      .arg(twice.height())));
    }

    // What the chain lacks, and line breaks, are drawn and measured alike.
    void textAsDrawn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("drawn");
        QTest::newRow("plain") << "12A"
                               << "12A";
        QTest::newRow("Chinese") << "鰂魚涌"
                                 << "鰂魚涌";
        QTest::newRow("outside every face") << "A\U0001F68CB"
                                            << "A\uFFFDB";
        QTest::newRow("line breaks") << "12\n3\u20284"
                                     << "12 3 4";
    }
    void textAsDrawn()
    {
        QFETCH(QString, text);
        QFETCH(QString, drawn);
        const QFont font = drawnFont(label(text).font());
        QCOMPARE(drawnText(text, font), drawn);
        QCOMPARE(drawnAlone(label(text)), drawnAlone(label(drawn)));
        QCOMPARE(textBoxSize(label(text).font(), text), textBoxSize(label(drawn).font(), drawn));
    }
};

QTEST_MAIN(tst_GlyphText)
#include "tst_glyphtext.moc"
