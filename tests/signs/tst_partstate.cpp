// A part's state holds everything the part draws with: whatever changes how
// a text, a logo or a rectangle looks changes its state, so the views that
// draw the signs repaint where it changed, and a picture kept of a layer is
// drawn again.
#include "signs/partstate.h"
#include "signs/signscene.h"

#include <QGuiApplication>
#include <QTest>

#include <functional>

namespace {

// A sign in small: a layer holding a bar, a logo and a text, bottom up.
struct Parts
{
    SignRect layer{"layer"};
    SignText label{"label"};
    SignLogo logo{"logo"};
    SignRect bar{"bar"};
    QList<const BoardPart *> order{&bar, &logo, &label};

    Parts()
    {
        layer.setGeometry({10, 10, 180, 80});
        layer.setFill(Qt::black);
        label.setText(QStringLiteral("旺角"));
        label.setGeometry({0, 0, 100, 40});
        label.setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
        label.setColour(qRgb(255, 255, 0));
        logo.setGeometry({110, 0, 40, 40});
        QImage red(40, 40, QImage::Format_RGB32);
        red.fill(Qt::red);
        logo.setPixmap(red);
        bar.setGeometry({0, 50, 10, 10});
        bar.setFill(Qt::yellow);
    }

    SignScene scene() const
    {
        SignScene s;
        s.size = QSize(200, 100);
        s.module = QRect(10, 10, 180, 80);
        s.layers = {{&layer, order}};
        return s;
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
        for (const char *name :
             {"text", "font family", "font size", "bold", "stretch", "text colour", "background",
              "picture", "layer fill", "bar fill", "bar border", "moved", "resized", "hidden",
              "layer hidden", "restacked"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void everyDrawnPropertyCounts()
    {
        QFETCH(QString, change);
        const QHash<QString, Change> changes = {
            {"text", [](Parts &p) { p.label.setText(QStringLiteral("九龍塘")); }},
            {"font family",
             [](Parts &p) {
                 QFont font = p.label.font();
                 font.setFamily(QStringLiteral("DejaVu Serif"));
                 p.label.setFont(font);
             }},
            {"font size",
             [](Parts &p) {
                 QFont font = p.label.font();
                 font.setPixelSize(31);
                 p.label.setFont(font);
             }},
            {"bold",
             [](Parts &p) {
                 QFont font = p.label.font();
                 font.setBold(true);
                 p.label.setFont(font);
             }},
            {"stretch",
             [](Parts &p) {
                 QFont font = p.label.font();
                 font.setStretch(80);
                 p.label.setFont(font);
             }},
            {"text colour", [](Parts &p) { p.label.setColour(qRgb(60, 50, 0)); }},
            {"background", [](Parts &p) { p.label.setOpaque(true); }},
            {"picture",
             [](Parts &p) {
                 QImage dim(40, 40, QImage::Format_RGB32);
                 dim.fill(Qt::darkRed);
                 p.logo.setPixmap(dim);
             }},
            {"layer fill", [](Parts &p) { p.layer.setFill(Qt::darkGray); }},
            {"bar fill", [](Parts &p) { p.bar.setFill(Qt::green); }},
            {"bar border", [](Parts &p) { p.bar.setBorder(Qt::white); }},
            {"moved", [](Parts &p) { p.label.move(3, 0); }},
            {"resized", [](Parts &p) { p.label.resize(90, 40); }},
            {"hidden", [](Parts &p) { p.logo.hide(); }},
            {"layer hidden", [](Parts &p) { p.layer.hide(); }},
            {"restacked",
             [](Parts &p) {
                 p.order = {&p.logo, &p.bar, &p.label};
             }},
        };
        QVERIFY(changes.contains(change));
        Parts parts;
        const QList<PartState> before = partStates(parts.scene());
        changes[change](parts);
        const QList<PartState> after = partStates(parts.scene());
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
        const QList<PartState> before = partStates(parts.scene());
        parts.label.setText(parts.label.text());
        parts.label.setFont(parts.label.font());
        parts.bar.setFill(parts.bar.fill());
        QVERIFY(changedArea(before, partStates(parts.scene()), 4).isEmpty());
    }

    // A layer that grows from its left edge changes only the strip it
    // uncovers.
    void wipeChangesOnlyTheStrip()
    {
        Parts parts;
        parts.layer.resize(60, 80);
        const QList<PartState> before = partStates(parts.scene());
        parts.layer.resize(80, 80);
        const QRegion changed = changedArea(before, partStates(parts.scene()), 0);
        QCOMPARE(changed.boundingRect(), QRect(70, 10, 20, 80));
    }

    // A part with a border, or with text centred in it, changes all over
    // when it is resized: its border or its text moves with its edges.
    void resizedBorderOrTextRedrawsWhole_data()
    {
        QTest::addColumn<QString>("part");
        QTest::newRow("bar with a border") << "bar";
        QTest::newRow("text") << "label";
    }

    void resizedBorderOrTextRedrawsWhole()
    {
        QFETCH(QString, part);
        Parts parts;
        parts.bar.setBorder(Qt::black);
        BoardPart &resized = part == u"bar" ? static_cast<BoardPart &>(parts.bar)
                                            : static_cast<BoardPart &>(parts.label);
        const QRect before = resized.geometry();
        const QList<PartState> was = partStates(parts.scene());
        resized.resize(before.width() - 4, before.height());
        const QRegion changed = changedArea(was, partStates(parts.scene()), 0);
        QVERIFY(changed.contains(before.translated(parts.layer.pos())));
    }
};

QTEST_MAIN(tst_PartState)
#include "tst_partstate.moc"
