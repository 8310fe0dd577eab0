#include "app/frmMDI.h"

#include "app/apptitle.h"
#include "app/settings.h"

#include <QMdiArea>

frmMDI::frmMDI(Settings &settings, const QString &programDir, QWidget *parent)
    : QMainWindow(parent), settings(settings), programDir(programDir)
{
    setObjectName(QStringLiteral("frmMDI"));
    setWindowTitle(applicationTitle());
    area = new QMdiArea(this);
    area->setObjectName(QStringLiteral("mdiArea"));
    area->setBackground(QColor(64, 64, 64));
    setCentralWidget(area);
    resize(800, 600);

    if (!settings.save(SettingKey::Directory, programDir))
        qWarning("lumivane: %s", qPrintable(settings.lastError()));
}
