#include "app/screensaver.h"

#include "data/keyedcode.h"
#include "data/lv3reader.h"
#include "data/signpicture.h"
#include "signs/boardtimer.h"
#include "signs/signboard.h"
#include "signs/signdrawing.h"
#include "signs/signexport.h"
#include "widgets/settings.h"

#include <QDir>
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
    const QString file = userSettings.value(SettingKey::LastFile);
    Lv3Contents read = readLv3File(QDir(programDir).filePath(file));
    if (read.error) {
        loadError =
            QStringLiteral("錯誤 %1(%2)\n建議解決辦法：%3")
                .arg(read.error->number)
                .arg(read.error->description, lverror::remedy(*read.error, file, programDir));
    }
    routes = std::move(read.routes);
    signs = std::make_unique<SignBoard>(boardOptions(userSettings));
    for (SignId sign : {SignId::Front, SignId::Side, SignId::Rear}) {
        auto *drawing = new SignDrawing(*signs, sign, userSettings.look(), this);
        drawing->inView = [this, sign] { return shownSigns().contains(sign); };
        connect(drawing, &SignDrawing::needsDrawing, this,
                [this, sign](const QRegion &area) { signChanged(sign, area); });
        drawings[size_t(sign)] = drawing;
    }
    clock = new BoardTimer(*signs, this);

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
    if (cycle.isEmpty() || !signs)
        return;
    shown = cycle[next % cycle.size()];
    next = (next + 1) % cycle.size();
    const KeyedCode keyed = parseKeyedCode(shown);
    const qsizetype i = routes.indexOfCode(keyed.code);
    if (i >= 0)
        signs->show(composePicture(routes.record(i), keyed.destination));
    else
        signs->showBadDestination();
    update();
    dwell->start(DwellMs);
}

QList<SignId> ScreenSaver::shownSigns() const
{
    if (signs && signs->rearShown())
        return {SignId::Front, SignId::Side, SignId::Rear};
    return {SignId::Front, SignId::Side};
}

// The front sign across the screen's width; below it, the side sign and,
// when shown, the rear sign beside it, as large as the room left allows.
// The signs stand together in the middle of the screen.
QRectF ScreenSaver::placeOf(SignId sign) const
{
    const QSizeF front = SignBoard::signSize(SignId::Front);
    const QSizeF back = SignBoard::signSize(SignId::Side);
    const int backs = shownSigns().size() - 1;
    const double frontScale = width() / front.width();
    const double frontHeight = front.height() * frontScale;
    const double room = height() - frontHeight;
    const double rowWidth = back.width() * backs;
    const double backScale =
        qMin(qMin(frontScale, width() / rowWidth), qMax(0.1, room * 0.9 / back.height()));
    const double top = qMax(0.0, (height() - frontHeight - back.height() * backScale) / 2);
    if (sign == SignId::Front)
        return QRectF(QPointF(0, top), front * frontScale);
    const int at = sign == SignId::Rear ? 1 : 0;
    const double left = (width() - rowWidth * backScale) / 2 + at * back.width() * backScale;
    return QRectF(QPointF(left, top + frontHeight), back * backScale);
}

// Only what a tick changed on a sign is drawn again, scaled to the screen:
// a wipe or a sweep bar moves a few pixels a frame.
void ScreenSaver::signChanged(SignId sign, const QRegion &area)
{
    if (area.isEmpty())
        return;
    const QRectF place = placeOf(sign);
    const double scale = place.width() / SignBoard::signSize(sign).width();
    QRegion changed;
    for (const QRect &r : area) {
        const QRectF scaled(place.topLeft() + QPointF(r.topLeft()) * scale,
                            QSizeF(r.size()) * scale);
        changed += scaled.toAlignedRect().adjusted(-1, -1, 1, 1);
    }
    update(changed);
}

void ScreenSaver::resizeEvent(QResizeEvent *)
{
    update();
}

void ScreenSaver::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Qt::black);
    if (!signs)
        return;
    if (cycle.isEmpty() && !loadError.isEmpty()) {
        p.setPen(Qt::gray);
        p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, loadError);
        return;
    }
    // Drawn to scale without smoothing, so every dot of the grid stays a
    // sharp square.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect area = event->rect();
    for (SignId sign : shownSigns()) {
        const QRectF place = placeOf(sign);
        const QSize size = SignBoard::signSize(sign);
        const double scale = place.width() / size.width();
        // The part of the sign under the repainted area, in whole pixels.
        const QRectF under((QPointF(area.topLeft()) - place.topLeft()) / scale,
                           QSizeF(area.size()) / scale);
        const QRect source = under.toAlignedRect().adjusted(-1, -1, 1, 1) & QRect(QPoint(), size);
        if (source.isEmpty())
            continue;
        p.save();
        p.translate(place.topLeft());
        p.scale(scale, scale);
        p.setClipRect(source);
        drawings[size_t(sign)]->paint(p, source);
        p.restore();
    }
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
