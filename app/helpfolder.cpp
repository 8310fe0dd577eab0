/*
 * Scans the program directory's subfolders in name order for the help page.
 */
#include "app/helpfolder.h"

#include <QDir>

QString localHelpPage(const QString &programDir)
{
    const QDir dir(programDir);
    const QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    bool found = false;
    for (const QString &name : folders) {
        // The whole path is upper-cased, so a folder named "MyHelp" also counts as a help folder.
        if (!dir.filePath(name).toUpper().endsWith(u"HELP"))
            continue;
        // A folder named help in any case returns at once; any other match only marks that the
        // fallback should be used.
        if (name.compare(u"help", Qt::CaseInsensitive) == 0)
            return dir.filePath(name + QStringLiteral("/index.htm"));
        found = true;
    }
    return found ? dir.filePath(QStringLiteral("HELP/index.htm")) : QString();
}
