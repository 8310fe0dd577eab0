#pragma once

#include "data/tableimport.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTableWidget;

// Importing a table: the file, its first rows, what each of its columns
// fills, whether its first row names the columns, and the data set's title.
class frmImport : public QDialog
{
    Q_OBJECT

public:
    explicit frmImport(QWidget *parent = nullptr);

    // Reads a UTF-8 table; false, and the dialog says why, when it cannot.
    bool loadFile(const QString &path);
    const QList<TableRow> &rows() const { return tableRows; }
    int columnCount() const { return int(cboColumns.size()); }

    ImportOptions options() const;
    // What the column's box can choose, by index: 略過, 代號, ... 代號+路線號碼.
    static QList<ColumnTarget> targets();
    void setColumn(int column, const ColumnTarget &target);
    void setHeaderRow(bool header);
    void setTitle(const QString &title);

    QString error() const; // why the last file could not be read; empty when it could
    // Why the chosen columns cannot be imported (two fill the same field);
    // empty when they can. The import button waits until it is empty.
    QString mappingError() const;

private:
    void browse();
    void showRows();
    void checkMapping();

    QLineEdit *txtFile;
    QLabel *lblError;
    QLabel *lblMapping;
    QTableWidget *tblRows;
    QGridLayout *columnsLayout;
    QCheckBox *chkHeader;
    QLineEdit *txtTitle;
    QDialogButtonBox *buttons;
    QList<QComboBox *> cboColumns;
    QList<TableRow> tableRows;
    qsizetype rowsShown = 0;
};
