#pragma once

#include <QString>

class QDialog;
class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The pieces the two import dialogs share.

// A hidden, word-wrapped label in red, for why the import cannot go on.
QLabel *makeErrorLabel(QWidget *parent, const QString &name);

// "匯入" (disabled until there is something to import) and "取消", wired to
// the dialog's accept and reject.
QDialogButtonBox *makeImportButtons(QDialog *dialog);

// The source row: a caption, the read-only field with the chosen file(s)
// and the browse button.
struct SourceRow
{
    QHBoxLayout *layout;
    QLineEdit *field;
    QPushButton *browse;
};
SourceRow makeSourceRow(QWidget *parent, const QString &caption, const QString &fieldName);
