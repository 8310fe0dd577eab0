#pragma once

// A whole simulator in the test's own process: a temporary program
// directory with a route data file of the test's making, and a temporary
// settings file.

#include "app/frmDebug.h"
#include "app/frmMDI.h"
#include "widgets/settings.h"

#include <QApplication>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

struct Shell
{
    QTemporaryDir programDir;
    QTemporaryDir configDir;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<frmMDI> frame;
    frmMDI::Options options;

    Shell() { settings = std::make_unique<Settings>(configDir.filePath("Lumivane.ini")); }

    // Writes lines (CR LF) as Big5 into the program directory.
    void writeLv3(const QString &name, const QStringList &lines)
    {
        QStringEncoder encoder("Big5-HKSCS");
        const QByteArray bytes = encoder.encode(lines.join("\r\n") + "\r\n");
        QFile file(programDir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    static QStringList records(int count)
    {
        QStringList lines;
        for (int i = 1; i <= count; ++i)
            lines << QStringLiteral("%1|上行%1|下行%1|Up %1|Down %1|R%1|").arg(i);
        return lines;
    }

    frmMDI &build()
    {
        frame = std::make_unique<frmMDI>(*settings, programDir.path(), options);
        return *frame;
    }

    frmMDI &start()
    {
        build();
        frame->startUp();
        return *frame;
    }

    // Starts the simulator with its timers frozen: they start and stop as
    // the program says, but never fire by themselves, so a test drives
    // every tick by calling its handler, even while the program lets
    // pending events run.
    frmMDI &startFrozen()
    {
        start();
        freezeTimers();
        return *frame;
    }

    void freezeTimers() { freezeTimersOf(frame.get()); }

    static void freezeTimersOf(QObject *root)
    {
        static TimerFreezer freezer;
        for (QTimer *timer : root->findChildren<QTimer *>())
            timer->installEventFilter(&freezer);
    }

    struct TimerFreezer : QObject
    {
        bool eventFilter(QObject *, QEvent *event) override
        {
            return event->type() == QEvent::Timer;
        }
    };

    // Closes the modal dialog that the next step opens, once it is up;
    // nothing once context is gone.
    static void closeNextModal(QObject *context)
    {
        QTimer::singleShot(0, context, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
    }

    // The watcher's lines, without the empty first line.
    QStringList logLines() const
    {
        QStringList lines = frame->debug()->log().split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.first().isEmpty())
            lines.removeFirst();
        return lines;
    }
};
