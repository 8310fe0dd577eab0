/*
 * Tests the debug watcher: PT appends a line to one in-memory log, each line preceded by CR LF,
 * returns the whole log and mirrors it in a read-only text box that fills the window. While shown,
 * appending also lets pending events run, and an optional log file gets each line, ending in LF,
 * after what it already held.
 */
#include "app/frmDebug.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

class tst_frmDebug : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void logIsOneTextWithEveryLinePrecededByCrLf()
    {
        frmDebug debug;
        QCOMPARE(debug.log(), QString());
        QCOMPARE(debug.PT("first"), QStringLiteral("\r\nfirst"));
        // An empty line still adds its CR LF, so the log now ends with one.
        QCOMPARE(debug.PT(""), QStringLiteral("\r\nfirst\r\n"));
        QCOMPARE(debug.PT(QString::fromUtf8("第三 third")),
                 QString::fromUtf8("\r\nfirst\r\n\r\n第三 third"));
        // The text box shows the same lines, the first one empty, with the
        // caret after the last line.
        QCOMPARE(debug.txt->toPlainText(), QString::fromUtf8("\nfirst\n\n第三 third"));
        QVERIFY(debug.txt->textCursor().atEnd());
        QVERIFY(debug.txt->isReadOnly());
    }

    // Appending lets pending events run only while the watcher is on screen.
    void yieldsOnlyWhileVisible()
    {
        frmDebug debug;
        bool ran = false;
        QMetaObject::invokeMethod(
            this, [&ran] { ran = true; }, Qt::QueuedConnection);
        // The watcher is hidden, so the queued call is still pending after PT returns.
        debug.PT("hidden");
        QVERIFY(!ran);

        debug.show();
        QVERIFY(QTest::qWaitForWindowExposed(&debug));
        ran = false;
        QMetaObject::invokeMethod(
            this, [&ran] { ran = true; }, Qt::QueuedConnection);
        debug.PT("shown");
        QVERIFY(ran);
    }

    void textBoxFillsTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("design") << QSize(386, 200);
        QTest::newRow("small") << QSize(30, 20);
        QTest::newRow("large") << QSize(1200, 900);
        // A zero size still leaves the text box at the window's full size.
        QTest::newRow("empty") << QSize(0, 0);
    }
    void textBoxFillsTheWindow()
    {
        QFETCH(QSize, size);
        frmDebug debug;
        debug.resize(size);
        debug.show();
        QCOMPARE(debug.txt->geometry(), QRect(QPoint(0, 0), debug.size()));
    }

    void logFileGetsEveryLine()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("watch.log");
        {
            QFile earlier(path);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            // This earlier content must survive: the log file is appended to, not truncated.
            earlier.write("earlier run\n");
        }
        frmDebug debug;
        QVERIFY(debug.setLogFile(path));
        debug.PT("one");
        debug.PT(QString::fromUtf8("二 two"));
        // Flushed at once: readable while the program still runs.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 QString::fromUtf8("earlier run\none\n二 two\n"));
    }

    void unwritableLogFileIsReported()
    {
        frmDebug debug;
        QString error;
        // Opening fails under /proc; the error names the path, and logging carries on in memory
        // only.
        QVERIFY(!debug.setLogFile("/proc/no-such-dir/x.log", &error));
        QVERIFY(error.contains("/proc/no-such-dir/x.log"));
        debug.PT("still works");
        QCOMPARE(debug.log(), QStringLiteral("\r\nstill works"));
    }
};

QTEST_MAIN(tst_frmDebug)
#include "tst_frmDebug.moc"
