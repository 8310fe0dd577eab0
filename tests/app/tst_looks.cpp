// A record of what the signs look like, pixel for pixel, in every look: the
// start-up sweep tick by tick, every destination of the shipped data sets
// (X and Y) in the middle of its wipe and once wiped in, its page changes,
// a bad destination, the power switched off and on, and a new side sign
// font. Each state is kept as a hash of the front and the side sign drawn
// whole, so any change to how the signs draw shows up here, naming every
// state that changed.
//
// To record them afresh after a deliberate change:
//   make record-looks
// (LUMIVANE_RECORD_LOOKS=tests/app/looks build/tests/tst_looks)

#include "../signpixels.h"
#include "../simulator.h"

#include "data/keyedcode.h"
#include "data/routetable.h"
#include "signs/boardtimer.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace {

QByteArray hashOf(const QImage &image)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(
        QByteArrayView(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
    return hash.result().toHex().left(16);
}

// The states in the order they were reached: a name and the hashes of both
// signs.
struct Record
{
    QList<QPair<QByteArray, QByteArray>> states;
    // Every font the signs have drawn with, kept in use. Qt drops a font's
    // glyph cache once nothing uses the font and the cache grows large (on
    // a timer, so after a time that depends on the machine), and a cache
    // made anew may place a glyph a fraction of a pixel differently: a
    // record of pixels must not depend on how fast it was made.
    QHash<QString, QFont> fonts;

    // Each state is drawn this much board time after the one before: a
    // flip-dot disc takes some 80 ms to turn over, so the discs of a state
    // stand part way, the same in every run.
    static constexpr qint64 StepMs = 40;

    void add(Simulator &sim, const QString &name)
    {
        sim.board().settle(StepMs);
        for (SignId sign : {SignId::Front, SignId::Side}) {
            for (const SceneLayer &layer : sim.board().scene(sign).layers) {
                for (const BoardPart *part : layer.parts) {
                    if (part->kind() == BoardPart::Kind::Text) {
                        const QFont &font = static_cast<const SignText *>(part)->font();
                        fonts.insert(font.key(), font);
                    }
                }
            }
        }
        states.append({name.toUtf8(),
                       hashOf(drawnWhole(sim.front())) + ' ' + hashOf(drawnWhole(sim.side()))});
    }

    QByteArray text() const
    {
        QByteArray all;
        for (const auto &[name, hashes] : states)
            all += name + '\t' + hashes + '\n';
        return all;
    }
};

// Every page change until the picture comes back (at most four), each
// wiped in.
void recordPages(Simulator &sim, Record &record, const QString &name, qint64 changes)
{
    for (qint64 change = 1; change <= qMin<qint64>(changes, 4); ++change) {
        sim.board().onSlashTick();
        sim.finishWipe();
        record.add(sim, QStringLiteral("%1 page %2").arg(name).arg(change));
    }
}

void recordDestination(Simulator &sim, Record &record, const QString &name, const QString &code)
{
    const KeyedCode keyed = parseKeyedCode(code);
    const RouteTable &routes = sim.control().routes();
    const SignPicture picture =
        composePicture(routes.record(routes.indexOfCode(keyed.code)), keyed.destination);
    sim.key(code);
    const SignRect *layer = parts(&sim.board()).picLayer2;
    for (int n = 0;
         n < 2000 && sim.board().isMoving() && layer->twips().width() < SignBoard::FullWidth / 2;
         ++n)
        sim.board().onMoveTick();
    record.add(sim, name + QStringLiteral(" mid-wipe"));
    sim.finishWipe();
    record.add(sim, name);
    recordPages(sim, record, name, picture.pageChangesPerCycle(4));
}

void recordDataSet(Simulator &sim, Record &record, const QString &dataSet)
{
    sim.frame().switchDataFile(dataSet + QStringLiteral(".lv3"));
    sim.finishSweep();
    sim.finishWipe();
    const RouteTable &routes = sim.control().routes();
    for (qsizetype i = 0; i < routes.size(); ++i) {
        const QString code = routes.text(i, RouteColumn::Code);
        // No key sequence reaches these.
        if (code.isEmpty() || code.endsWith(u'Z') || commandWord(code))
            continue;
        recordDestination(sim, record, dataSet + u' ' + code, code);
        if (!routes.field(i, RouteColumn::D2).isEmpty())
            recordDestination(sim, record, dataSet + u' ' + code + u'Z', code + u'Z');
    }
}

void recordLook(Simulator &sim, Record &record)
{
    for (int tick = 1; tick <= 2000 && sim.board().isSweeping(); ++tick) {
        sim.board().onLoadTick();
        record.add(sim, QStringLiteral("sweep %1").arg(tick, 4, 10, QLatin1Char('0')));
    }
    for (const char *dataSet : {"default", "night", "airport"})
        recordDataSet(sim, record, QString::fromLatin1(dataSet));

    sim.frame().switchDataFile(QStringLiteral("default.lv3"));
    sim.finishSweep();
    sim.key(QStringLiteral("999"));
    for (int tick = 1; tick <= 40; ++tick) {
        sim.board().onLoadTick();
        if (tick % 4 == 0)
            record.add(sim, QStringLiteral("bad destination tick %1").arg(tick));
    }

    sim.key(QStringLiteral("12"));
    sim.ticks(10);
    sim.pressPower();
    record.add(sim, QStringLiteral("power off mid-wipe"));
    sim.pressPower();
    record.add(sim, QStringLiteral("power on mid-wipe"));
    sim.finishWipe();
    sim.pressPower();
    record.add(sim, QStringLiteral("power off"));
    sim.board().onSlashTick(); // halted: nothing changes
    record.add(sim, QStringLiteral("power off, page change due"));
    sim.pressPower();
    sim.finishWipe();
    record.add(sim, QStringLiteral("power on"));

    sim.options([](frmOption &dialog) {
        const int other = dialog.cobFont->findText(QStringLiteral("DejaVu Serif"));
        QVERIFY(other >= 0);
        dialog.cobFont->setCurrentIndex(other);
    });
    record.add(sim, QStringLiteral("side font DejaVu Serif"));
}

// "front", "side" or "front and side": the signs whose hashes differ.
QString whichSigns(const QByteArray &was, const QByteArray &now)
{
    const QList<QByteArray> a = was.split(' '), b = now.split(' ');
    QStringList signs;
    if (a.value(0) != b.value(0))
        signs << QStringLiteral("front");
    if (a.value(1) != b.value(1))
        signs << QStringLiteral("side");
    return signs.join(QStringLiteral(" and "));
}

QMap<QByteArray, QByteArray> parse(const QByteArray &text)
{
    QMap<QByteArray, QByteArray> states;
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab > 0)
            states.insert(line.left(tab), line.mid(tab + 1));
    }
    return states;
}

} // namespace

class tst_Looks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shippedData_data()
    {
        QTest::addColumn<QString>("look");
        QTest::newRow("classic") << "classic";
        QTest::newRow("led") << "led";
        QTest::newRow("flipdot") << "flipdot";
    }

    void shippedData()
    {
        QFETCH(QString, look);
        Simulator sim;
        sim.start(look);
        // The board's time moves only as the record says, never with the
        // wall clock: a flip-dot disc's turn depends on it.
        BoardTimer *live = sim.frame().findChild<BoardTimer *>();
        QVERIFY(live);
        QObject::disconnect(&sim.board(), nullptr, live, nullptr);
        Record record;
        recordLook(sim, record);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(record.states.size() > 500);

        const QString file = look + QStringLiteral(".txt");
        const QByteArray recordTo = qgetenv("LUMIVANE_RECORD_LOOKS");
        if (!recordTo.isEmpty()) {
            QFile out(QDir(QString::fromLocal8Bit(recordTo)).filePath(file));
            QVERIFY2(out.open(QIODevice::WriteOnly | QIODevice::Truncate),
                     qPrintable(out.fileName()));
            out.write(record.text());
            return;
        }
        QFile expected(QStringLiteral(LUMIVANE_SOURCE_DIR "/tests/app/looks/") + file);
        QVERIFY2(expected.open(QIODevice::ReadOnly), qPrintable(expected.fileName()));
        const QMap<QByteArray, QByteArray> want = parse(expected.readAll());
        QStringList differences;
        QSet<QByteArray> seen;
        for (const auto &[name, hashes] : record.states) {
            seen.insert(name);
            if (!want.contains(name))
                differences << QStringLiteral("new state: ") + QString::fromUtf8(name);
            else if (want.value(name) != hashes)
                differences << QStringLiteral("changed (%1): %2")
                                   .arg(whichSigns(want.value(name), hashes),
                                        QString::fromUtf8(name));
        }
        for (auto it = want.keyBegin(); it != want.keyEnd(); ++it) {
            if (!seen.contains(*it))
                differences << QStringLiteral("no longer reached: ") + QString::fromUtf8(*it);
        }
        for (const QString &difference : differences)
            qInfo().noquote() << look << difference;
        QVERIFY2(differences.isEmpty(), qPrintable(QStringLiteral("%1 of %2 states differ from %3")
                                                       .arg(differences.size())
                                                       .arg(record.states.size())
                                                       .arg(expected.fileName())));
    }
};

QTEST_MAIN(tst_Looks)
#include "tst_looks.moc"
