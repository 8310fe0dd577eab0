#include "signs/frmSide.h"

#include "data/signpicture.h"
#include "signs/layercache.h"
#include "signs/ledmatrix.h"
#include "signs/signcolours.h"
#include "widgets/dotgrid.h"
#include "widgets/settings.h"
#include "widgets/shape.h"
#include "widgets/units.h"

#include <QLabel>

frmSide::frmSide(Settings &settings, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSide"));
    setWindowTitle(QStringLiteral("側牌顯示"));
    setFixedSize(px(4845), px(2715));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, signcolours::Lit);
    setPalette(black);

    picLayer = new Shape(this);
    picLayer->setObjectName(QStringLiteral("picLayer"));
    picLayer->setFill(Qt::black);
    picLayer->setAttribute(Qt::WA_StaticContents); // wiped in from its left edge
    picLayer->setTwips({150, 150, 4590, 2490});

    lblNo = new QLabel(QStringLiteral("1"), picLayer);
    lblNo->setObjectName(QStringLiteral("lblNo"));
    QFont number(QStringLiteral("Arial"));
    number.setPixelSize(fontPixels(96));
    lblNo->setFont(number);
    lblNo->setAlignment(Qt::AlignCenter);
    lblNo->setAutoFillBackground(true); // opaque black
    lblNo->setGeometry(twipRect(-75, 75, 4605, 2145));

    const auto bar = [this](const char *name, const QRect &twips) {
        auto *shape = new Shape(picLayer);
        shape->setObjectName(QLatin1String(name));
        shape->setFill(signcolours::Lit);
        shape->setTwips(twips);
        return shape;
    };
    shpLine = bar("shpLine", {4575, 1800, 90, 75});
    shpLine2 = bar("shpLine2", {750, 2400, 75, 15});

    // Set-up, in order.
    QFont face = lblNo->font();
    face.setFamily(settings.sideFace(face.family()));
    lblNo->setFont(face);
    // Tiles enough to cover the window, whatever its frame adds.
    imgGrid = new DotGrid(twipsOf(width()) / DotGrid::TileTwips + 1,
                          twipsOf(height()) / DotGrid::TileTwips + 1, picLayer);
    imgGrid->setObjectName(QStringLiteral("imgGrid"));
    lblNo->lower();
    lblNo->hide();
    shpLine->lower();
    shpLine2->lower();
    new LayerCache(picLayer);
    connect(&settings, &Settings::changed, this, &frmSide::settingChanged);
}

void frmSide::settingChanged(SettingKey key, const QString &value)
{
    if (key != SettingKey::Font)
        return;
    QFont face = lblNo->font();
    face.setFamily(value);
    lblNo->setFont(face);
}

void frmSide::applyPicture(const SignPicture &picture)
{
    lblNo->setText(picture.routeNumber);
    picLayer->setTwipWidth(0);
}

void frmSide::showNumber()
{
    lblNo->show();
}

void frmSide::setLook(SignLook look)
{
    const bool classic = look == SignLook::Classic;
    if (!classic && !led)
        led = new LedMatrix({picLayer}, twipRect(150, 150, 4590, 2490), this);
    imgGrid->setVisible(classic);
    if (led) {
        led->setVisible(!classic);
        led->raise();
    }
}
