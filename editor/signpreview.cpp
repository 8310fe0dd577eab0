/*
 * The preview keeps a route, a destination and a page number, and from these a SignPicture. build
 * shows that picture afresh on the SignStage and steps it to the current page. regrab then copies
 * the stage's front and side images into the labels and refreshes the page controls. A new record
 * or destination goes back to the first page, while a look or dot-mode change redraws what is
 * shown. Playing makes a fresh stage and lets a timer step the wipe.
 */
#include "editor/signpreview.h"

#include "data/lv3checks.h"
#include "data/lv3document.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtMath>

SignPreview::SignPreview(const BoardOptions &options, SignLook look, QWidget *parent)
    : QWidget(parent), stageOptions(options), shownLook(look),
      stage(std::make_unique<SignStage>(options, look))
{
    picFront = new QLabel(this);
    picFront->setObjectName(QStringLiteral("picFront"));
    picSide = new QLabel(this);
    picSide->setObjectName(QStringLiteral("picSide"));
    optX = new QRadioButton(QStringLiteral("目的地 &X"), this);
    optX->setObjectName(QStringLiteral("optX"));
    optY = new QRadioButton(QStringLiteral("目的地 &Y"), this);
    optY->setObjectName(QStringLiteral("optY"));
    optX->setChecked(true);
    auto *destinations = new QButtonGroup(this);
    destinations->addButton(optX);
    destinations->addButton(optY);
    cmdPrevious = new QPushButton(QStringLiteral("上一頁"), this);
    cmdPrevious->setObjectName(QStringLiteral("cmdPrevious"));
    cmdNext = new QPushButton(QStringLiteral("下一頁"), this);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    cmdPlay = new QPushButton(QStringLiteral("播放(&W)"), this);
    cmdPlay->setObjectName(QStringLiteral("cmdPlay"));
    lblPage = new QLabel(this);
    lblPage->setObjectName(QStringLiteral("lblPage"));

    auto *choices = new QHBoxLayout;
    choices->addWidget(optX);
    choices->addWidget(optY);
    choices->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdPrevious);
    buttons->addWidget(cmdNext);
    buttons->addWidget(cmdPlay);
    buttons->addWidget(lblPage, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(picFront);
    layout->addWidget(picSide);
    layout->addLayout(choices);
    layout->addLayout(buttons);
    layout->addStretch(1);

    connect(optX, &QRadioButton::toggled, this,
            [this](bool x) { setDestination(x ? Destination::X : Destination::Y); });
    connect(cmdPrevious, &QPushButton::clicked, this, &SignPreview::previousPage);
    connect(cmdNext, &QPushButton::clicked, this, &SignPreview::nextPage);
    connect(cmdPlay, &QPushButton::clicked, this, &SignPreview::play);
    // The simulator's wipe steps about 60 times a second.
    tmrPlay.setInterval(16);
    connect(&tmrPlay, &QTimer::timeout, this, &SignPreview::onPlayTick);

    // Before any record is set, the picture comes from an empty route and destination X.
    shownPicture = composePicture(route, shownDestination);
    build(false);
}

SignPreview::~SignPreview() = default;

void SignPreview::setRecord(const Lv3Record *record)
{
    route = record ? storedRoute(*record) : RouteRecord{};
    const SignPicture picture = composePicture(route, shownDestination);
    // For the same picture nothing is rebuilt, so the page stays and any running wipe goes on.
    if (picture == shownPicture)
        return;
    shownPicture = picture;
    shownPage = 0;
    build(false);
}

void SignPreview::setDestination(Destination destination)
{
    if (destination == shownDestination)
        return;
    shownDestination = destination;
    (destination == Destination::X ? optX : optY)->setChecked(true);
    shownPicture = composePicture(route, shownDestination);
    shownPage = 0;
    build(false);
}

void SignPreview::setLook(SignLook look)
{
    shownLook = look;
    // The look changes on the current stage without a rebuild, so the page on show stays.
    stage->setLook(look);
    regrab();
}

void SignPreview::setDotMode(DotMode mode)
{
    if (mode == stageOptions.dots)
        return;
    // The board works its frames out afresh in the new mode; a wipe played
    // later starts from a stage made with it.
    stageOptions.dots = mode;
    stage->board().setDotMode(mode);
    regrab();
}

int SignPreview::pageCount() const
{
    // The cap is passed in and then applied again, so the count never exceeds
    // SignStage::MaxPageChanges.
    return int(qMin(shownPicture.pageChangesPerCycle(SignStage::MaxPageChanges),
                    SignStage::MaxPageChanges));
}

void SignPreview::nextPage()
{
    const int count = pageCount();
    if (count == 0)
        return;
    tmrPlay.stop();
    shownPage = (shownPage + 1) % count;
    // Wrapping rebuilds instead of changing the page: with a count of 3, page 2 goes to page 0 and
    // shows the picture from its start.
    if (shownPage == 0) {
        build(false); // back at the start: the picture as it is first shown
        return;
    }
    // The stage already shows the page before this one, so a single page change moves it forward
    // without a rebuild.
    stage->nextPage();
    regrab();
}

void SignPreview::previousPage()
{
    const int count = pageCount();
    if (count == 0)
        return;
    // Adding count before the modulo keeps the result non-negative, so page 0 of 3 goes to page 2.
    // Going back always rebuilds from the first page.
    shownPage = (shownPage + count - 1) % count;
    build(false);
}

void SignPreview::play()
{
    // From a blank sign: a flip-dot sign shown the picture it already
    // shows would turn no disc.
    stage = std::make_unique<SignStage>(stageOptions, shownLook);
    build(true);
}

void SignPreview::onPlayTick()
{
    // The wipe's ticks, then an animating look's frames until its discs
    // settle; the page change waits for the page buttons.
    if (!stage->stepBeforePageChange())
        tmrPlay.stop();
    regrab();
}

void SignPreview::build(bool runWipe)
{
    // The preview's board never lets events run, so nothing can ask for
    // another picture while this one is built.
    tmrPlay.stop();
    stage->show(shownPicture);
    // For each page before the one on show, its wipe is finished and the board is advanced by its
    // time to the next wake, clamped so it is never negative.
    for (int i = 0; i < shownPage; ++i) {
        stage->finishWipe();
        SignBoard &board = stage->board();
        board.advance(qMax<qint64>(0, board.nextWake()));
    }
    // The timer runs only when a wipe was asked for and the board is moving; otherwise the wipe
    // ends at once, so the image shows the settled page.
    if (runWipe && stage->board().isMoving())
        tmrPlay.start();
    else
        stage->finishWipe();
    regrab();
}

void SignPreview::regrab()
{
    // The images are grabbed at the screen's pixel ratio rounded up (1.5 becomes 2) and the
    // pixmaps are marked with that ratio, so they keep their logical size.
    const int scale = qMax(1, qCeil(devicePixelRatioF()));
    front = stage->grab(SignId::Front, scale);
    side = stage->grab(SignId::Side, scale);
    QPixmap frontPixmap = QPixmap::fromImage(front);
    frontPixmap.setDevicePixelRatio(scale);
    picFront->setPixmap(frontPixmap);
    QPixmap sidePixmap = QPixmap::fromImage(side);
    sidePixmap.setDevicePixelRatio(scale);
    picSide->setPixmap(sidePixmap);
    updateControls();
}

void SignPreview::updateControls()
{
    const int count = pageCount();
    cmdPrevious->setEnabled(count > 0);
    cmdNext->setEnabled(count > 0);
    // shownPage counts from 0 but is shown counting from 1, so page 0 of 3 reads "第 1 / 3 頁".
    lblPage->setText(count > 0 ? QStringLiteral("第 %1 / %2 頁").arg(shownPage + 1).arg(count)
                               : QStringLiteral("只有一頁"));
}
