#pragma once

// The sign windows' parts, found by their object names, for tests that look
// at what the signs show.

#include "signs/frmFront.h"
#include "signs/frmSide.h"
#include "widgets/dotgrid.h"
#include "widgets/shape.h"

#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QTimer>

template<typename T> T *partOf(QObject *window, const char *name)
{
    T *part = window->findChild<T *>(QLatin1String(name));
    Q_ASSERT_X(part, "partOf", name);
    return part;
}

struct FrontParts
{
    QPointer<QObject> window;
    Shape *picLayer1 = nullptr, *picLayer2 = nullptr;
    QLabel *lblText1 = nullptr, *lblText2 = nullptr, *lblText3 = nullptr;
    QLabel *lblText4 = nullptr, *lblText5 = nullptr, *lblText6 = nullptr;
    QLabel *imgMTR1 = nullptr, *imgKCR1 = nullptr, *imgMTR2 = nullptr, *imgKCR2 = nullptr;
    DotGrid *imgGrid = nullptr, *imgGrid2 = nullptr;
    Shape *shpLine = nullptr, *shpLine2 = nullptr;
    QTimer *tmrLoad = nullptr, *tmrMove = nullptr, *tmrSlash = nullptr;

    FrontParts() = default;
    explicit FrontParts(frmFront *w)
        : window(w), picLayer1(partOf<Shape>(w, "picLayer1")),
          picLayer2(partOf<Shape>(w, "picLayer2")), lblText1(partOf<QLabel>(w, "lblText1")),
          lblText2(partOf<QLabel>(w, "lblText2")), lblText3(partOf<QLabel>(w, "lblText3")),
          lblText4(partOf<QLabel>(w, "lblText4")), lblText5(partOf<QLabel>(w, "lblText5")),
          lblText6(partOf<QLabel>(w, "lblText6")), imgMTR1(partOf<QLabel>(w, "imgMTR1")),
          imgKCR1(partOf<QLabel>(w, "imgKCR1")), imgMTR2(partOf<QLabel>(w, "imgMTR2")),
          imgKCR2(partOf<QLabel>(w, "imgKCR2")), imgGrid(partOf<DotGrid>(w, "imgGrid")),
          imgGrid2(partOf<DotGrid>(w, "imgGrid2")), shpLine(partOf<Shape>(w, "shpLine")),
          shpLine2(partOf<Shape>(w, "shpLine2")), tmrLoad(partOf<QTimer>(w, "tmrLoad")),
          tmrMove(partOf<QTimer>(w, "tmrMove")), tmrSlash(partOf<QTimer>(w, "tmrSlash"))
    {}
};

struct SideParts
{
    QPointer<QObject> window;
    Shape *picLayer = nullptr;
    QLabel *lblNo = nullptr;
    Shape *shpLine = nullptr, *shpLine2 = nullptr;
    DotGrid *imgGrid = nullptr;

    SideParts() = default;
    explicit SideParts(frmSide *w)
        : window(w), picLayer(partOf<Shape>(w, "picLayer")), lblNo(partOf<QLabel>(w, "lblNo")),
          shpLine(partOf<Shape>(w, "shpLine")), shpLine2(partOf<Shape>(w, "shpLine2")),
          imgGrid(partOf<DotGrid>(w, "imgGrid"))
    {}
};

// Looked up once per window: the tests that run many thousands of steps
// read the parts at every step.
template<typename Parts, typename Window> const Parts &cachedParts(Window *window)
{
    static QHash<const void *, Parts> cache;
    auto it = cache.find(window);
    if (it == cache.end() || it->window != window)
        it = cache.insert(window, Parts(window));
    return *it;
}

inline const FrontParts &parts(const frmFront *front)
{
    return cachedParts<FrontParts>(const_cast<frmFront *>(front));
}

inline const SideParts &parts(const frmSide *side)
{
    return cachedParts<SideParts>(const_cast<frmSide *>(side));
}
