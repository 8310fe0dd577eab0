#pragma once

#include "data/fontfit.h"
#include "data/lv3document.h"
#include "data/routefile.h"
#include "data/tableimport.h"

#include <QList>
#include <QString>

// What the editor window tells its user after an import, a fitting, or a
// file that cannot be opened or saved as it is: the texts, made from the
// results, so that the window only shows them.

struct EditorMessage
{
    QString text;
    bool warning = false; // something was left out or left as it was
};

// "U+4E2D": a character's first code point.
QString codePoint(const QString &character);

EditorMessage importedMessage(const ImportResult &result);
EditorMessage routeImportedMessage(const RouteDocument &result);
EditorMessage fitMessage(const FittedRecords &fitted);

// Why a file that exists cannot be opened, in the window's words.
QString openFailure(const QString &path, const QString &error);

// A character the file cannot hold and that has no stand-in: the save is
// refused.
QString unrepairableMessage(const Unencodable &problem);
// The question that offers the stand-ins of the characters the file
// cannot hold.
QString repairQuestion(const QList<Unencodable> &problems);
