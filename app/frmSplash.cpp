/*
 * Builds the start-up box: a picture, a status line, a grey frame with a fill bar inside it, a
 * rights line and an edition line, centred on the screen. setProgress widens the fill to its share
 * of the frame and repaints it at once, because the caller reads the data without returning to the
 * event loop.
 */
#include "app/frmSplash.h"

#include "widgets/apptitle.h"
#include "widgets/art.h"
#include "widgets/dialogframe.h"
#include "widgets/shape.h"
#include "widgets/units.h"

#include <QLabel>

#include <algorithm>

frmSplash::frmSplash(QWidget *parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("載入中"));
    setFixedSize(px(5985), px(3885));

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picSplash"));
    picture->setPixmap(art::splash());
    // The picture is placed in plain pixels, whereas the other widgets are placed through px or
    // twipRect.
    picture->setGeometry(0, 0, 400, 200);

    lbl = new QLabel(QStringLiteral("啟動中..."), this);
    lbl->setObjectName(QStringLiteral("lbl"));
    lbl->setFont(tahomaFont());
    lbl->move(px(1425), px(3150));
    // Sizes the label to fit its text, since only its position is given.
    lbl->adjustSize();

    shpBorder = new Shape(this);
    shpBorder->setObjectName(QStringLiteral("shpBorder"));
    shpBorder->setBorder(QColor(128, 128, 128));
    shpBorder->setGeometry(twipRect(2250, 3150, 2940, 200));

    shpFill = new Shape(this);
    shpFill->setObjectName(QStringLiteral("shpFill"));
    shpFill->setFill(QColor(128, 128, 128));
    shpFill->setBorder(Qt::white);
    shpFill->setGeometry(twipRect(2250, 3150, 90, 195));

    lblRights = new QLabel(QStringLiteral("© 2026 Lumivane 專案 · 自由軟件，歡迎分享"), this);
    lblRights->setObjectName(QStringLiteral("lblRights"));
    lblRights->setFont(tahomaFont());
    lblRights->setAlignment(Qt::AlignCenter);
    lblRights->setGeometry(twipRect(75, 3525, 5790, 240));

    lblBeta = new QLabel(editionLine(), this);
    lblBeta->setObjectName(QStringLiteral("lblBeta"));
    lblBeta->setFont(tahomaFont(true));
    lblBeta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblBeta->setGeometry(twipRect(2700, 375, 3090, 240));

    centreOnScreen(this);
}

void frmSplash::setProgress(qint64 scanned, qint64 total)
{
    const int full = shpBorder->width();
    // The product full * scanned is computed in qint64, so large byte counts do not overflow int.
    // For example, full 196 with 50 of 200 scanned gives 49; scanned past total clamps to 196, and
    // total 0 gives 0.
    const int width = total > 0 ? int(std::clamp<qint64>(full * scanned / total, 0, full)) : 0;
    shpFill->resize(width, shpFill->height());
    // The load does not yield; paint the bar now so the user sees it move.
    if (shpFill->isVisible())
        shpFill->repaint();
}
