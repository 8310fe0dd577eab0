// Every destination of the shipped data sets, X and Y, confirmed on a whole
// simulator: the watcher's lines (as --log writes them) and what the signs'
// labels hold must match the recorded ones line for line. A change to what
// Enter reports or puts on the signs shows up here.
//
// To record them afresh after a deliberate change:
//   LUMIVANE_RECORD_WATCHER=tests/app/watcherlines build/tests/tst_watcherlines
#include "../panel.h"
#include "../shellfixture.h"

#include "controller/frmControl.h"
#include "data/keyedcode.h"
#include "data/routetable.h"
#include "signs/signboard.h"

#include <QDir>
#include <QFile>

namespace {

// One line of what both signs' texts hold after an Enter.
QByteArray signState(const SignBoard &board)
{
    // Each of the six front labels gives its name, text, font family, pixel size, bold flag,
    // position, size and hidden flag, so a change to any of them changes the recorded line.
    QStringList parts;
    const FrontSign &front = board.front();
    for (const SignText *l : {&front.lblText1, &front.lblText2, &front.lblText3, &front.lblText4,
                              &front.lblText5, &front.lblText6}) {
        const QString name = l->objectName();
        const QFont f = l->font();
        // After the first call fills %1 to %3, each further arg fills the lowest placeholder left,
        // so a visible label reads like "lblText1=[Twelve] Sans 24px bold 10,20 300x40".
        parts << QStringLiteral("%1=[%2] %3 %4px%5 %6,%7 %8x%9%10")
                     .arg(name, l->text(), f.family())
                     .arg(f.pixelSize())
                     .arg(f.bold() ? QStringLiteral(" bold") : QString())
                     .arg(l->x())
                     .arg(l->y())
                     .arg(l->width())
                     .arg(l->height())
                     .arg(l->isHidden() ? QStringLiteral(" hidden") : QString());
    }
    // A shown logo gets '+' and a hidden one '-'.
    for (const SignLogo *logo : {&front.imgMTR1, &front.imgKCR1})
        parts << logo->objectName() + (logo->isHidden() ? u'-' : u'+');
    const SignText *number = &board.side().lblNo;
    parts << QStringLiteral("lblNo=[%1]%2")
                 .arg(number->text(), number->isHidden() ? QStringLiteral(" hidden") : QString());
    // The trailing newline makes each entered code exactly one line of the .signs file.
    return parts.join(u' ').toUtf8() + '\n';
}

} // namespace

class tst_WatcherLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row needs its .lv3 in the build directory and its recorded .log and .signs files in the
    // source tree.
    void shippedData_data()
    {
        QTest::addColumn<QString>("dataSet");
        for (const char *name : {"default", "night", "airport"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void shippedData()
    {
        QFETCH(QString, dataSet);
        const QString fileName = dataSet + QStringLiteral(".lv3");
        Shell shell;
        // The shell is given the data set as its last file, so the simulator opens it when it
        // starts.
        QVERIFY(QFile::copy(QStringLiteral(LUMIVANE_BUILD_DIR "/") + fileName,
                            shell.programDir.filePath(fileName)));
        QVERIFY(shell.settings->save(SettingKey::LastFile, fileName));
        const QString logPath = shell.programDir.filePath(QStringLiteral("watcher.log"));
        // The log path is set before startFrozen, so the watcher's lines cover every Enter below.
        shell.options.logFile = logPath;
        shell.startFrozen();
        frmControl &control = *shell.frame->controller();

        const RouteTable &routes = control.routes();
        QVERIFY(routes.size() > 10);
        QStringList codes;
        // Codes that commandWord accepts are left out; each other code is entered both plain and
        // with a 'Z' added.
        for (qsizetype i = 0; i < routes.size(); ++i) {
            const QString code = routes.text(i, RouteColumn::Code);
            if (!commandWord(code))
                codes << code << code + u'Z';
        }
        // Two more codes go in after the table's, and their outcomes are recorded like all the
        // others.
        codes << QStringLiteral("NOSUCH") << QStringLiteral("7Z");
        QByteArray signs;
        for (const QString &code : codes) {
            enterCode(control, code);
            signs += code.toUtf8() + ": " + signState(*shell.frame->board());
        }

        QFile log(logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray lines = log.readAll();
        // The log must average more than eight lines per code: with 40 codes, over 320 lines. An
        // empty or cut-short log then fails before the comparison.
        QVERIFY(lines.count('\n') > codes.size() * 8);
        compareWithRecorded(lines, dataSet + QStringLiteral(".log"));
        compareWithRecorded(signs, dataSet + QStringLiteral(".signs"));
    }

private:
    static void compareWithRecorded(const QByteArray &lines, const QString &golden)
    {
        const QByteArray recordTo = qgetenv("LUMIVANE_RECORD_WATCHER");
        // In record mode the bytes are written into the given directory under the golden name, and
        // nothing is compared.
        if (!recordTo.isEmpty()) {
            QFile out(QDir(QString::fromLocal8Bit(recordTo)).filePath(golden));
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(lines);
            return;
        }
        QFile expected(QStringLiteral(LUMIVANE_SOURCE_DIR "/tests/app/watcherlines/") + golden);
        QVERIFY2(expected.open(QIODevice::ReadOnly), qPrintable(expected.fileName()));
        const QList<QByteArray> want = expected.readAll().split('\n');
        const QList<QByteArray> got = lines.split('\n');
        // Lines are compared one by one first, so a failure shows the first line that differs. The
        // counts are compared only afterwards.
        for (qsizetype i = 0; i < qMin(want.size(), got.size()); ++i)
            QCOMPARE(QString::fromUtf8(got[i]), QString::fromUtf8(want[i]));
        QCOMPARE(got.size(), want.size());
    }
};

QTEST_MAIN(tst_WatcherLines)
#include "tst_watcherlines.moc"
