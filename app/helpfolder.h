#pragma once

#include <QString>

// The local help page under the program's directory, or an empty text when
// there is none. A help folder is any subfolder whose path, upper-cased, ends
// in "HELP"; the page is index.htm in the folder named HELP in any case (the
// file system is case-sensitive), else in DIR/HELP.
QString localHelpPage(const QString &programDir);
