/*
 * Lets the user pick a data file from the program's directory, listing each LV3 file by the first
 * line that readLv3FirstLine returns for it. The list rows and fleFile are filled together in the
 * same order, so a row index maps straight to a file name. OK, a double-click, Return or Enter all
 * lead to choose. choose saves the name as LastFile and clears LastCode and LastDest. frmMDI
 * reacts to the LastFile change by switching the data file, so the dialog itself loads nothing.
 */
#include "app/frmFile.h"

#include "data/lv3reader.h"
#include "widgets/dialogframe.h"
#include "widgets/labelbutton.h"
#include "widgets/settings.h"
#include "widgets/units.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScopedValueRollback>
#include <QTimer>

frmFile::frmFile(Settings &settings, const QString &programDir, QWidget *parent)
    : QDialog(parent, FixedDialogFlags), settings(settings), programDir(programDir)
{
    setObjectName(QStringLiteral("frmFile"));
    setWindowTitle(QStringLiteral("選擇資料檔"));
    setWhiteFixedSize(this, 3015, 3240);

    lblMsg = new QLabel(QStringLiteral("於程式目錄下儲存的 LV3 資料檔..."), this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setGeometry(twipRect(150, 150, 2715, 240));

    lstData = new QListWidget(this);
    lstData->setObjectName(QStringLiteral("lstData"));
    lstData->setGeometry(twipRect(150, 450, 2640, 2190));

    lblOK = new LabelButton(QStringLiteral("確定"), QStringLiteral("lblOK"),
                            QStringLiteral("shpOK"), {150, 2850, 1215, 240}, this);
    lblCancel = new LabelButton(QStringLiteral("取消"), QStringLiteral("lblCancel"),
                                QStringLiteral("shpCancel"), {1500, 2850, 1215, 240}, this);
    connect(lblOK, &LabelButton::clicked, this, &frmFile::choose);
    connect(lblCancel, &LabelButton::clicked, this, &QDialog::reject);
    connect(lstData, &QListWidget::itemDoubleClicked, this, &frmFile::choose);

    // Every *.lv3 file (any letter case), by name. A file that cannot be read
    // is listed with an empty title, so positions stay aligned.
    const QDir dir(programDir);
    // QDir::Hidden adds hidden files to the match. Sorting by name keeps the rows and fleFile in
    // the same order.
    fleFile = dir.entryList({QStringLiteral("*.lv3")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : fleFile)
        lstData->addItem(readLv3FirstLine(dir.filePath(name)));

    centreOnScreen(this);
}

void frmFile::choose()
{
    const QList<QListWidgetItem *> selected = lstData->selectedItems();
    // Saving LastFile can lead to a data-file switch that lets events run. A second click or Enter
    // arriving meanwhile finds choosing set and returns here, so the save is not repeated inside
    // the first one.
    if (choosing || selected.isEmpty())
        return;
    const int row = lstData->row(selected.first());
    // Guards against a row that has no matching file name.
    if (row < 0 || row >= fleFile.size())
        return;
    // choosing goes back to false when choose returns, whichever way it leaves.
    QScopedValueRollback<bool> busy(choosing, true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The simulator follows the stored file name: it reads the file and
    // starts its signs afresh; there is no last code to replay.
    const QString name = fleFile[row];
    settings.save(SettingKey::LastFile, name);
    settings.save(SettingKey::LastCode, QString());
    settings.save(SettingKey::LastDest, QString());
    QApplication::restoreOverrideCursor();
    accept();
}

void frmFile::keyPressEvent(QKeyEvent *event)
{
    // Both the main Return key and the keypad Enter choose. Every other key, Escape included,
    // keeps QDialog's handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        choose();
    else
        QDialog::keyPressEvent(event);
}
