#pragma once

#include "data/lv3checks.h"
#include "data/tableimport.h"
#include "widgets/settings.h"

#include <QString>
#include <QStringList>

// The editor's command line: a window on a file, or one of the modes that
// run without a window.
struct EditorCommand
{
    enum class Action
    {
        Window, // file: the file to open; empty: the simulator's data file
        Check,  // files
        Import, // the import fields
        Help,
        Version,
        Fail // error says why
    };

    Action action = Action::Window;
    QString file;
    QStringList files;
    QString table;           // the source to import (a table, a route list)
    QStringList moreSources; // a second source, after the first
    QString columns;
    QString operators;   // --operator: empty for the default list
    QString englishCase; // --case: keep or title
    bool variants = false;
    QString out;
    bool header = true;
    QString title;
    bool fit = false;
    // --dots real: --check also tells the texts a real sign cuts.
    DotMode dots = DotMode::Fine;
    QString error;
};

EditorCommand parseEditorCommand(const QStringList &argumentsAfterProgram);
QString editorUsage();

// --check: the findings of each file, one a line, on out; files that cannot
// be read on err. 2 when one could not be read, 1 when one has an error,
// 0 otherwise. With cuts, also the texts they find cut (warnings).
int runCheck(const QStringList &files, const TextWidth &width, QString *out, QString *err,
             const DotCuts &cuts = {});

// --import: the source written as an LV3 file, its format found from its
// content: a route list (JSON) or a table. Rows, routes and directions left
// out, repairs and records the fitting left alone are reported on err. 2
// when nothing could be written (or the command is wrong), 1 when rows,
// routes or directions were left out, 0 otherwise.
int runImport(const EditorCommand &command, const TextWidth &width, QString *err);
