// A part's state holds everything the part draws with: whatever changes how
// a label or a shape looks changes its state, so the overlays that draw the
// parts in their place repaint where it changed, and a picture kept of the
// parts is drawn again.
#include "signs/partstate.h"
#include "widgets/shape.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QTest>

#include <functional>

namespace {

// A sign in small: a layer holding a label, a logo and a bar.
struct Parts
{
    QWidget sign;
    Shape *layer = new Shape(&sign);
    QLabel *label = new QLabel(QStringLiteral("旺角"), layer);
    QLabel *logo = new QLabel(layer);
    Shape *bar = new Shape(layer);

    Parts()
    {
        sign.resize(200, 100);
        layer->setGeometry(10, 10, 180, 80);
        layer->setFill(Qt::black);
        label->setGeometry(0, 0, 100, 40);
        label->setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
        logo->setGeometry(110, 0, 40, 40);
        QPixmap red(40, 40);
        red.fill(Qt::red);
        logo->setPixmap(red);
        bar->setGeometry(0, 50, 10, 10);
        bar->setFill(Qt::yellow);
    }
};

using Change = std::function<void(Parts &)>;

} // namespace

class tst_PartState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyDrawnPropertyCounts_data()
    {
        QTest::addColumn<QString>("change");
        for (const char *name : {"text", "font family", "font size", "bold", "stretch", "alignment",
                                 "text colour", "background", "picture", "layer fill", "bar fill",
                                 "bar border", "moved", "resized", "hidden", "restacked"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void everyDrawnPropertyCounts()
    {
        QFETCH(QString, change);
        const QHash<QString, Change> changes = {
            {"text", [](Parts &p) { p.label->setText(QStringLiteral("九龍塘")); }},
            {"font family",
             [](Parts &p) {
                 QFont font = p.label->font();
                 font.setFamily(QStringLiteral("DejaVu Serif"));
                 p.label->setFont(font);
             }},
            {"font size",
             [](Parts &p) {
                 QFont font = p.label->font();
                 font.setPixelSize(31);
                 p.label->setFont(font);
             }},
            {"bold",
             [](Parts &p) {
                 QFont font = p.label->font();
                 font.setBold(true);
                 p.label->setFont(font);
             }},
            {"stretch",
             [](Parts &p) {
                 QFont font = p.label->font();
                 font.setStretch(80);
                 p.label->setFont(font);
             }},
            {"alignment", [](Parts &p) { p.label->setAlignment(Qt::AlignRight); }},
            {"text colour",
             [](Parts &p) {
                 QPalette palette = p.label->palette();
                 palette.setColor(QPalette::WindowText, QColor(60, 50, 0));
                 p.label->setPalette(palette);
             }},
            {"background", [](Parts &p) { p.label->setAutoFillBackground(true); }},
            {"picture",
             [](Parts &p) {
                 QPixmap dim(40, 40);
                 dim.fill(Qt::darkRed);
                 p.logo->setPixmap(dim);
             }},
            {"layer fill", [](Parts &p) { p.layer->setFill(Qt::darkGray); }},
            {"bar fill", [](Parts &p) { p.bar->setFill(Qt::green); }},
            {"bar border", [](Parts &p) { p.bar->setBorder(Qt::white); }},
            {"moved", [](Parts &p) { p.label->move(3, 0); }},
            {"resized", [](Parts &p) { p.label->resize(90, 40); }},
            {"hidden", [](Parts &p) { p.logo->hide(); }},
            {"restacked", [](Parts &p) { p.bar->lower(); }},
        };
        QVERIFY(changes.contains(change));
        Parts parts;
        const QList<PartState> before = partStates(parts.sign);
        changes[change](parts);
        const QList<PartState> after = partStates(parts.sign);
        QVERIFY(!changedArea(before, after, 0).isEmpty());
        // A kept picture is keyed by the states' looks.
        const auto key = [](const QList<PartState> &states) {
            size_t key = 0;
            for (const PartState &s : states)
                key = lookKey(
                    s, qHashMulti(key, s.area.x(), s.area.y(), s.area.width(), s.area.height()));
            return key;
        };
        QVERIFY(key(before) != key(after));
    }

    // The same state set again changes nothing.
    void unchangedPartsChangeNothing()
    {
        Parts parts;
        const QList<PartState> before = partStates(parts.sign);
        parts.label->setText(parts.label->text());
        parts.label->setFont(parts.label->font());
        parts.bar->setFill(parts.bar->fill());
        QVERIFY(changedArea(before, partStates(parts.sign), 4).isEmpty());
    }

    // A layer that grows from its left edge changes only the strip it
    // uncovers.
    void wipeChangesOnlyTheStrip()
    {
        Parts parts;
        parts.layer->resize(60, 80);
        const QList<PartState> before = partStates(parts.sign);
        parts.layer->resize(80, 80);
        const QRegion changed = changedArea(before, partStates(parts.sign), 0);
        QCOMPARE(changed.boundingRect(), QRect(70, 10, 20, 80));
    }
};

QTEST_MAIN(tst_PartState)
#include "tst_partstate.moc"
