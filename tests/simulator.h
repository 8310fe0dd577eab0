#pragma once

// A whole simulator on the shipped data sets, its timers frozen, driven as a
// user drives it: keys, menus, the options dialog, and every tick of the
// signs' timers called by hand.

#include "panel.h"
#include "shellfixture.h"
#include "signparts.h"

#include "app/frmOption.h"
#include "controller/frmControl.h"
#include "controller/keyzone.h"

#include <functional>

struct Simulator
{
    Shell shell;

    // Started in the given look on default.lv3 (night.lv3 and airport.lv3
    // beside it), side sign in Arial, ERIC face, no code to replay.
    void start(const QString &look)
    {
        for (const char *name : {"default.lv3", "night.lv3", "airport.lv3"}) {
            QVERIFY(QFile::copy(QStringLiteral(LUMIVANE_BUILD_DIR "/") + name,
                                shell.programDir.filePath(name)));
        }
        QVERIFY(shell.settings->save(SettingKey::Look, look));
        QVERIFY(shell.settings->save(SettingKey::Font, QStringLiteral("Arial")));
        shell.startFrozen();
        frame().chooseFace(ControllerFace::Eric);
    }

    frmMDI &frame() { return *shell.frame; }
    frmControl &control() { return *shell.frame->controller(); }
    frmFront &front() { return *shell.frame->front(); }
    frmSide &side() { return *shell.frame->side(); }
    SignBoard &board() { return *shell.frame->board(); }

    // Ticks of the sweep or, when it does not run, of the wipe.
    void ticks(int count)
    {
        for (int n = 0; n < count; ++n) {
            if (parts(&board()).tmrLoad->isActive())
                board().onLoadTick();
            else if (parts(&board()).tmrMove->isActive())
                board().onMoveTick();
        }
    }
    void finishSweep()
    {
        for (int n = 0; n < 2000 && parts(&board()).tmrLoad->isActive(); ++n)
            board().onLoadTick();
    }
    void finishWipe()
    {
        for (int n = 0; n < 2000 && parts(&board()).tmrMove->isActive(); ++n)
            board().onMoveTick();
    }
    void key(const QString &code) { enterCode(control(), code); }
    void pressPower() { QTest::mouseClick(control().cmdOnOff, Qt::LeftButton); }

    // The options dialog as the user fills it, then OK.
    void options(const std::function<void(frmOption &)> &fill)
    {
        frmOption dialog(*shell.settings, shell.frame.get());
        dialog.load();
        fill(dialog);
        QVERIFY(dialog.confirm());
    }
};
