#include "editor/frmEditor.h"

#include <QFileInfo>

frmEditor::frmEditor(Settings &settings, QWidget *parent) : QMainWindow(parent), settings(settings)
{
}

bool frmEditor::openFile(const QString &file)
{
    path = file;
    setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" - 顯示牌資料檔編輯器"));
    return true;
}
