/*
 * Builds the about dialog by hand, placing widgets at fixed positions given in twips over a white
 * background; paintEvent draws the splash picture. Three read-only text boxes sit in nearly the
 * same spot. Only txt shows at first; showDataSet swaps it for txtVer, and showEaster raises
 * txtEaster over both. The link label opens the program's home page and the OK button accepts the
 * dialog.
 */
#include "app/frmAbout.h"

#include "app/weblinks.h"
#include "widgets/apptitle.h"
#include "widgets/art.h"
#include "widgets/clicklabel.h"
#include "widgets/dialogframe.h"
#include "widgets/labelbutton.h"
#include "widgets/shape.h"
#include "widgets/units.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>

namespace {

// The rectangle comes in twips and is converted with twipRect. With scrolls set, the vertical bar
// shows even for short text; otherwise it appears only when needed. A white base with black text
// overrides the style's colours.
QPlainTextEdit *makeText(const char *name, const QRect &twips, bool scrolls, QWidget *parent)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->setGeometry(twipRect(twips.x(), twips.y(), twips.width(), twips.height()));
    box->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    QPalette white = box->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    box->setPalette(white);
    return box;
}

} // namespace

frmAbout::frmAbout(QWidget *parent) : QDialog(parent, FixedDialogFlags)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("關於"));
    setFixedSize(px(5985), px(6000));
    setModal(true);

    lblBeta = new QLabel(editionLine(), this);
    lblBeta->setObjectName(QStringLiteral("lblBeta"));
    lblBeta->setFont(tahomaFont(true));
    lblBeta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblBeta->setGeometry(twipRect(2700, 300, 3090, 240));

    txt = makeText("txt", {150, 3225, 5640, 2115}, false, this);
    txt->setPlainText(aboutText());
    // txtVer and txtEaster share one rectangle that starts 75 twips above txt and ends 75 twips
    // below it, so either one covers txt when shown.
    txtVer = makeText("txtVer", {150, 3150, 5640, 2265}, true, this);
    txtVer->hide();
    txtEaster = makeText("txtEaster", {150, 3150, 5640, 2265}, true, this);
    // easterText ends each line with CR LF; the box wants plain line feeds, so they are replaced
    // on a copy.
    txtEaster->setPlainText(
        QString(easterText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    txtEaster->hide();

    lne = new Shape(this);
    lne->setObjectName(QStringLiteral("lne"));
    lne->setFill(QColor(128, 128, 128));
    // A bar one pixel high that runs from px(150) to px(5775) inclusive, hence the +1 on the
    // width.
    lne->setGeometry(px(150), px(5550), px(5775) - px(150) + 1, 1);

    lblURL = new ClickLabel(weblinks::programHome().toString(), this);
    lblURL->setObjectName(QStringLiteral("lblURL"));
    QFont link(QStringLiteral("新細明體"));
    link.setPixelSize(fontPixels(9));
    link.setUnderline(true);
    lblURL->setFont(link);
    QPalette blue = lblURL->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    lblURL->setPalette(blue);
    lblURL->setCursor(Qt::PointingHandCursor);
    lblURL->setGeometry(twipRect(150, 5700, 3390, 240));
    // The lambda captures nothing and asks weblinks for the address again on each click.
    connect(lblURL, &ClickLabel::clicked, this,
            [] { QDesktopServices::openUrl(weblinks::programHome()); });

    lblOK = new LabelButton(QStringLiteral("確定"), QStringLiteral("lblOK"),
                            QStringLiteral("shpOK"), {4500, 5700, 1215, 240}, this);
    connect(lblOK, &LabelButton::clicked, this, &QDialog::accept);

    // Called last, after setFixedSize, so the centring uses the final size.
    centreOnScreen(this);
}

// White, with the splash picture from the top-left corner.
void frmAbout::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.drawPixmap(0, 0, art::splash());
}

void frmAbout::showDataSet(const QString &title, const QString &author, const QString &versionNo,
                           const QString &copyright)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString text = QStringLiteral("電子牌資料名稱：") + title + crlf +
                         QStringLiteral("電子牌資料作者：") + author + crlf +
                         QStringLiteral("電子牌資料版本：") + versionNo + crlf +
                         QStringLiteral("電子牌資料著作權：") + copyright + crlf;
    // The box shows lines; the text keeps its CR LF line ends.
    txtVer->setPlainText(QString(text).replace(crlf, QStringLiteral("\n")));
    txtVer->show();
    // Hidden so it cannot show through. txtEaster, made after txtVer and raised when shown, still
    // stays in front.
    txt->hide();
}

void frmAbout::showEaster()
{
    txtEaster->show();
    // raise puts it above every sibling, whatever has been shown since.
    txtEaster->raise();
}

QString frmAbout::aboutText()
{
    return applicationTitle() + QStringLiteral("\n版本 3.0\n\n") +
           QStringLiteral("巴士點陣式電子路線牌及其控制器的模擬程式。\n"
                          "A simulator of a bus's dot-matrix destination sign and its "
                          "controller.\n\n"
                          "程式設計：Lumivane 專案的開發人員\n"
                          "路線資料：Lumivane 專案的巴士愛好者\n"
                          "鳴謝：每一位為本程式提供意見及測試的用家\n\n") +
           rightsLine();
}

QString frmAbout::easterText()
{
    static const char *const Lines[] = {
        "幕後花絮 Behind the Sign",
        "",
        "每一塊點陣牌都由一粒一粒的小燈組成。",
        "Every dot-matrix sign is made of tiny lamps, one dot at a time.",
        "",
        "司機每天在控制器上按下的代碼，",
        "The codes a driver keys each morning",
        "帶着乘客由屋邨走到碼頭，由碼頭走到機場。",
        "take riders from estate to pier, from pier to airport.",
        "",
        "本程式的每一個點，都是我們一筆一筆畫出來的。",
        "Every dot in this program was drawn by our own hand.",
        "抹入的速度、分頁的五秒、黃色的燈光，",
        "The speed of the wipe, the five seconds of a page, the amber glow:",
        "我們盡量做到與真實的路線牌一樣。",
        "we made them as close to a real sign as we could.",
        "",
        "多謝您一直陪伴着這塊小小的路線牌。",
        "Thank you for keeping this little sign company.",
        "下一站，總站。",
        "Next stop: the terminus.",
        "祝您旅途愉快！",
        "Have a pleasant journey!",
    };
    QString text;
    // Each of the lines, the empty ones included, gets its own CR LF, so the text also ends with
    // one.
    for (const char *line : Lines)
        text += QString::fromUtf8(line) + QStringLiteral("\r\n");
    return text;
}
