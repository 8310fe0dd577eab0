/*
 * Builds the options dialog, in which a speed scroll bar, the read-only box showing its value and
 * a preset list are kept in step, and a font list offers installed faces together with the sign's
 * face names. load sets the scroll bar from the stored speed and shows the dialog, and only then
 * fills the font list and selects the stored face. Moving the scroll bar updates the box and
 * selects the preset that matches, and picking a preset moves the scroll bar. confirm stores both
 * values, reports a failure through storeFailed, and closes the dialog. Return or Enter also runs
 * confirm, and Cancel rejects.
 */
#include "app/frmOption.h"

#include "widgets/dialogframe.h"
#include "widgets/fonts.h"
#include "widgets/labelbutton.h"
#include "widgets/settings.h"
#include "widgets/units.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>

namespace {

// Creates a named label owned by parent and places it at the rectangle after converting it with
// twipRect.
QLabel *makeLabel(const QString &text, const char *name, const QRect &twips, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(twipRect(twips.x(), twips.y(), twips.width(), twips.height()));
    return label;
}

// The installed faces and the sign hardware's face names that stand for
// installed ones, sorted by name.
QStringList offeredFaces()
{
    QStringList faces = QFontDatabase::families();
    // Each sign face name is added only when it is not already listed; contains compares
    // case-sensitively here, so a name that differs from an installed family only in case is
    // listed as well.
    for (const QString &name : signFaceNames()) {
        if (!faces.contains(name))
            faces << name;
    }
    // Sorting without regard to case puts the sign names among the installed families rather than
    // after them.
    faces.sort(Qt::CaseInsensitive);
    return faces;
}

} // namespace

// The Settings object is held by reference, so it must outlive the dialog.
frmOption::frmOption(Settings &settings, QWidget *parent)
    : QDialog(parent, FixedDialogFlags), settings(settings)
{
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("系統微調"));
    setWhiteFixedSize(this, 4680, 3315);

    Frame1 = new QGroupBox(QStringLiteral("模擬速度"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twipRect(75, 75, 4440, 1515));
    lbl[2] =
        makeLabel(QStringLiteral("不同的作業系統可能會影響程式的模擬速度及效果，更改「模擬速度」"
                                 "能解決此問題。"),
                  "lbl_2", {450, 225, 3765, 390}, Frame1);
    lbl[2]->setWordWrap(true);
    lbl[0] = makeLabel(QStringLiteral("最佳設定："), "lbl_0", {450, 750, 1140, 240}, Frame1);
    cobDefault = new QComboBox(Frame1);
    cobDefault->setObjectName(QStringLiteral("cobDefault"));
    cobDefault->setGeometry(twipRect(1425, 675, 2865, 300));
    // The order matters: speedChanged and presetPicked take index 0 as Windows9xSpeed, index 1 as
    // Windows2000Speed and index 2 as any other value.
    cobDefault->addItems({QStringLiteral("Windows 95/98"), QStringLiteral("Windows 2000"),
                          QStringLiteral("使用者自訂")});
    lbl[1] = makeLabel(QStringLiteral("速度："), "lbl_1", {450, 1125, 990, 240}, Frame1);
    txtSpeed = new QLineEdit(QStringLiteral("10"), Frame1);
    txtSpeed->setObjectName(QStringLiteral("txtSpeed"));
    txtSpeed->setReadOnly(true);
    txtSpeed->setGeometry(twipRect(975, 1125, 615, 240));
    // Giving the box's base the button colour makes it look unlike an editable field, since only
    // the scroll bar changes it.
    QPalette buttonFace = txtSpeed->palette();
    buttonFace.setColor(QPalette::Base, buttonFace.color(QPalette::Button));
    txtSpeed->setPalette(buttonFace);
    hsrSpeed = new QScrollBar(Qt::Horizontal, Frame1);
    hsrSpeed->setObjectName(QStringLiteral("hsrSpeed"));
    hsrSpeed->setGeometry(twipRect(1725, 1125, 2565, 240));
    // QScrollBar::setValue clamps to this range, which is how load keeps a stored speed that is
    // out of range inside it.
    hsrSpeed->setRange(MinSpeed, MaxSpeed);
    // For example, one page step right from 75 gives 125, which matches neither preset, so the
    // list moves to its third entry.
    hsrSpeed->setSingleStep(10);
    hsrSpeed->setPageStep(50);

    Frame2 = new QGroupBox(QStringLiteral("字型"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(twipRect(75, 1650, 4440, 1065));
    lbl[3] =
        makeLabel(QStringLiteral("不同的車輛上使用的字型可能有所不同，更改這部份可達到最佳效果。"),
                  "lbl_3", {450, 225, 3765, 390}, Frame2);
    lbl[3]->setWordWrap(true);
    lbl[7] = makeLabel(QStringLiteral("側牌字型："), "lbl_7", {450, 675, 1140, 240}, Frame2);
    cobFont = new QComboBox(Frame2);
    cobFont->setObjectName(QStringLiteral("cobFont"));
    cobFont->setGeometry(twipRect(1425, 675, 2865, 300));

    lblOK = new LabelButton(QStringLiteral("確定"), QStringLiteral("lblOK"),
                            QStringLiteral("shpOK"), {1950, 2925, 1215, 240}, this);
    lblCancel = new LabelButton(QStringLiteral("取消"), QStringLiteral("lblCancel"),
                                QStringLiteral("shpCancel"), {3300, 2925, 1215, 240}, this);

    connect(hsrSpeed, &QScrollBar::valueChanged, this, &frmOption::speedChanged);
    // speedChanged only sets the text and the selection, so running it twice for the same drag
    // leaves the same state.
    connect(hsrSpeed, &QScrollBar::sliderMoved, this, &frmOption::speedChanged);
    // activated fires only when the user picks an entry, not on setCurrentIndex, so the selection
    // made by speedChanged does not call presetPicked again.
    connect(cobDefault, &QComboBox::activated, this, &frmOption::presetPicked);
    // The bool that confirm returns is dropped by this connection; storeFailed is how a failure
    // reaches anyone else.
    connect(lblOK, &LabelButton::clicked, this, &frmOption::confirm);
    connect(lblCancel, &LabelButton::clicked, this, &QDialog::reject);

    centreOnScreen(this);
}

// The side sign's face: the stored one, which the sign follows.
QString frmOption::currentFace() const
{
    return settings.sideFace(QStringLiteral("Arial"));
}

void frmOption::load()
{
    // A stored speed outside 10..1000 is clamped; one that is not a whole
    // number reads as 300.
    const int speed = settings.speed();
    // setValue emits valueChanged only when the value changes, so a stored speed equal to the
    // starting value (the range minimum) would otherwise leave the box and the preset unset.
    hsrSpeed->setValue(speed);
    speedChanged(hsrSpeed->value()); // also when the value was already there
    show();
    // Lets the show's paint events run now, because building the font list below keeps the event
    // loop busy.
    QCoreApplication::processEvents();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // addItems appends, so load is meant to run once for each dialog; a second call would list
    // every face again.
    cobFont->addItems(offeredFaces());
    QApplication::restoreOverrideCursor();
    // A face not offered selects nothing.
    cobFont->setCurrentIndex(cobFont->findText(currentFace(), Qt::MatchFixedString));
}

void frmOption::speedChanged(int value)
{
    txtSpeed->setText(QString::number(value));
    // Worked values: 75 selects index 1, 300 selects index 0, and 125 selects index 2.
    cobDefault->setCurrentIndex(value == Windows2000Speed ? 1 : value == Windows9xSpeed ? 0 : 2);
}

void frmOption::presetPicked(int position)
{
    // position is the index the user activated in cobDefault.
    if (position != 0 && position != 1)
        return; // "使用者自訂" leaves the speed as it is
    // For example, picking index 0 sets the scroll bar to 300.
    hsrSpeed->setValue(position == 0 ? Windows9xSpeed : Windows2000Speed);
    speedChanged(hsrSpeed->value()); // also when the value was already there
}

bool frmOption::confirm()
{
    // With no face selected, the side sign keeps the one it has.
    const QString face = cobFont->currentIndex() >= 0 ? cobFont->currentText() : currentFace();
    // The signs follow the stored values at once.
    bool stored = settings.save(SettingKey::Speed, QString::number(hsrSpeed->value()));
    // The font is saved even when saving the speed failed, because the save call is evaluated
    // before && stored.
    stored = settings.save(SettingKey::Font, face) && stored;
    if (!stored)
        Q_EMIT storeFailed(settings.lastError());
    // The dialog closes whether or not the values were stored.
    accept();
    return stored;
}

void frmOption::keyPressEvent(QKeyEvent *event)
{
    // Both the main Return key and the keypad Enter key run confirm here instead of passing to
    // QDialog's default-button handling; other keys, Escape among them, go to QDialog, which
    // rejects on Escape.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        confirm();
    else
        QDialog::keyPressEvent(event);
}
