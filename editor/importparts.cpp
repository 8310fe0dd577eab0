/*
 * Builds the widgets both import dialogs share, each given the parent or dialog passed in so that
 * Qt's parent ownership deletes it; the dialog places them in its own layouts and reacts to them.
 */
#include "editor/importparts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QLabel *makeErrorLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    // The red goes into the label's own palette, so the parent's colours are left as they are.
    QPalette red = label->palette();
    red.setColor(QPalette::WindowText, QColor(176, 0, 0));
    label->setPalette(red);
    label->hide();
    return label;
}

QDialogButtonBox *makeImportButtons(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("匯入"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    // Left for the dialog to enable once there is something to import.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

SourceRow makeSourceRow(QWidget *parent, const QString &caption, const QString &fieldName)
{
    SourceRow row;
    row.field = new QLineEdit(parent);
    row.field->setObjectName(fieldName);
    row.field->setReadOnly(true);
    row.browse = new QPushButton(QStringLiteral("瀏覽(&B)..."), parent);
    row.browse->setObjectName(QStringLiteral("cmdBrowse"));
    // The layout has no parent yet: the caller takes it over by adding it to a layout of its own.
    row.layout = new QHBoxLayout;
    row.layout->addWidget(new QLabel(caption, parent));
    row.layout->addWidget(row.field, 1);
    row.layout->addWidget(row.browse);
    return row;
}
