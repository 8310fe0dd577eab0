#include "app/screensaver.h"

#include "controller/frmControl.h"
#include "data/keyedcode.h"
#include "data/routetable.h"
#include "signs/frmFront.h"
#include "signs/frmSide.h"
#include "signs/partstate.h"
#include "widgets/settings.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// A mouse that moves no further than this is the desktop settling, not the
// user.
constexpr int MouseSlack = 8;

} // namespace

ScreenSaver::ScreenSaver(const Settings &userSettings, const QString &programDir)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), userSettings(userSettings),
      programDir(programDir)
{
    setObjectName(QStringLiteral("ScreenSaver"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::BlankCursor);
    dwell = new QTimer(this);
    dwell->setObjectName(QStringLiteral("dwell"));
    dwell->setSingleShot(true);
    dwell->setInterval(DwellMs);
    connect(dwell, &QTimer::timeout, this, &ScreenSaver::showNext);
}

ScreenSaver::~ScreenSaver() = default;

bool ScreenSaver::start()
{
    if (!scratchDir.isValid())
        return false;
    scratch = std::make_unique<Settings>(scratchDir.filePath(QStringLiteral("Lumivane.ini")));
    for (SettingKey key :
         {SettingKey::LastFile, SettingKey::Speed, SettingKey::Font, SettingKey::Look})
        scratch->save(key, userSettings.value(key));
    control = std::make_unique<frmControl>(*scratch, programDir);
    connect(control.get(), &frmControl::loadFailed, this,
            [this](const LvError &error, const QString &remedy) {
                loadError = QStringLiteral("錯誤 %1(%2)\n建議解決辦法：%3")
                                .arg(error.number)
                                .arg(error.description, remedy);
            });
    control->loadRoutes(scratch->value(SettingKey::LastFile));
    sideSign = std::make_unique<frmSide>(*scratch);
    frontSign = std::make_unique<frmFront>(*scratch, *sideSign);
    control->attachSigns(frontSign.get(), sideSign.get());
    connect(frontSign.get(), &frmFront::pictureChanged, this, &ScreenSaver::signsChanged);

    const RouteTable &routes = control->routes();
    for (qsizetype i = 0; i < routes.size(); ++i) {
        const QString code = routes.text(i, RouteColumn::Code);
        // No key sequence reaches these; a hidden word would act as one.
        if (code.isEmpty() || code.endsWith(u'Z') || commandWord(code))
            continue;
        cycle << code;
        if (!routes.field(i, RouteColumn::D2).isEmpty())
            cycle << code + u'Z';
    }
    // The start-up sweep runs first; the first destination follows it.
    dwell->start(3000);
    return true;
}

void ScreenSaver::showNext()
{
    if (cycle.isEmpty())
        return;
    shown = cycle[next % cycle.size()];
    next = (next + 1) % cycle.size();
    control->setKeyedText(shown);
    control->setEditMode2(true);
    control->enter();
    update();
    dwell->start(DwellMs);
}

ScreenSaver::Layout ScreenSaver::layout() const
{
    Layout at;
    const frmFront *front = frontSign.get();
    const frmSide *side = sideSign.get();
    at.frontScale = double(width()) / front->width();
    const double frontHeight = front->height() * at.frontScale;
    const double room = height() - frontHeight;
    at.sideScale = qMin(at.frontScale, qMax(0.1, room * 0.9 / side->height()));
    const QSizeF sideSize = QSizeF(side->size()) * at.sideScale;
    // The signs stand together in the middle of the screen.
    const double top = qMax(0.0, (height() - frontHeight - sideSize.height()) / 2);
    at.frontAt = QPointF(0, top);
    at.sideAt = QPointF((width() - sideSize.width()) / 2, top + frontHeight);
    return at;
}

// Only what a tick changed on either sign is drawn again, scaled to the
// screen: a wipe or a sweep bar moves a few pixels a frame.
void ScreenSaver::signsChanged()
{
    if (!frontSign)
        return;
    const Layout at = layout();
    QList<PartState> front = partStates(*frontSign);
    QList<PartState> side = partStates(*sideSign);
    QRegion changed;
    const auto toScreen = [&changed](const QRegion &area, QPointF where, double scale) {
        for (const QRect &r : area) {
            const QRectF scaled(where + QPointF(r.topLeft()) * scale, QSizeF(r.size()) * scale);
            changed += scaled.toAlignedRect().adjusted(-1, -1, 1, 1);
        }
    };
    toScreen(changedArea(frontParts, front, 4), at.frontAt, at.frontScale);
    toScreen(changedArea(sideParts, side, 4), at.sideAt, at.sideScale);
    frontParts = std::move(front);
    sideParts = std::move(side);
    update(changed);
}

void ScreenSaver::resizeEvent(QResizeEvent *)
{
    update();
}

void ScreenSaver::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    if (!frontSign)
        return;
    if (cycle.isEmpty() && !loadError.isEmpty()) {
        painter.setPen(Qt::gray);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, loadError);
        return;
    }
    // Drawn to scale without smoothing, so every dot of the grid stays a
    // sharp square.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const Layout at = layout();
    const QRect area = event->rect();
    const auto draw = [&painter, &area](QWidget *sign, QPointF where, double scale) {
        // The part of the sign under the repainted area, in whole pixels.
        const QRectF under((QPointF(area.topLeft()) - where) / scale, QSizeF(area.size()) / scale);
        const QRect source = under.toAlignedRect().adjusted(-1, -1, 1, 1) & sign->rect();
        if (source.isEmpty())
            return;
        painter.save();
        painter.translate(where);
        painter.scale(scale, scale);
        sign->render(&painter, source.topLeft(), QRegion(source), QWidget::DrawChildren);
        painter.restore();
    };
    draw(frontSign.get(), at.frontAt, at.frontScale);
    draw(sideSign.get(), at.sideAt, at.sideScale);
}

void ScreenSaver::keyPressEvent(QKeyEvent *)
{
    if (!host)
        close();
}

void ScreenSaver::mousePressEvent(QMouseEvent *)
{
    if (!host)
        close();
}

void ScreenSaver::mouseMoveEvent(QMouseEvent *event)
{
    if (host)
        return; // the window's owner decides when it ends
    const QPoint at = event->globalPosition().toPoint();
    if (!cursorSeen) {
        cursorSeen = true;
        firstCursor = at;
        return;
    }
    if ((at - firstCursor).manhattanLength() > MouseSlack)
        close();
}

namespace {

xcb_connection_t *xConnection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The size of an X window, or an invalid size when there is no such window.
QSize xWindowSize(unsigned long window)
{
    xcb_connection_t *connection = xConnection();
    if (!connection)
        return {};
    xcb_generic_error_t *error = nullptr;
    xcb_get_geometry_reply_t *reply = xcb_get_geometry_reply(
        connection, xcb_get_geometry(connection, xcb_drawable_t(window)), &error);
    std::free(error);
    if (!reply)
        return {};
    const QSize size(reply->width, reply->height);
    std::free(reply);
    return size;
}

} // namespace

unsigned long ScreenSaver::rootWindow()
{
    xcb_connection_t *connection = xConnection();
    if (!connection)
        return 0;
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

bool ScreenSaver::embedInto(unsigned long window, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!xConnection())
        return fail(QStringLiteral("drawing into another window needs an X server"));
    const QSize size = xWindowSize(window);
    if (!size.isValid())
        return fail(QStringLiteral("there is no window 0x%1").arg(window, 0, 16));
    host.reset(QWindow::fromWinId(WId(window)));
    setWindowFlags(Qt::Widget);
    setAttribute(Qt::WA_NativeWindow);
    winId();
    windowHandle()->setParent(host.get());
    setGeometry(QRect(QPoint(0, 0), size));
    setMouseTracking(false);
    unsetCursor();
    // The window's owner may resize it (XScreenSaver's preview): follow it,
    // and end with it.
    auto *follow = new QTimer(this);
    follow->setObjectName(QStringLiteral("followHost"));
    connect(follow, &QTimer::timeout, this, [this, window] {
        const QSize now = xWindowSize(window);
        if (!now.isValid())
            close();
        else if (now != this->size())
            resize(now);
    });
    follow->start(1000);
    return true;
}
