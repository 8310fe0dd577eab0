#pragma once

#include "data/routefile.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

// Importing real route data: a route list or one or two GTFS feeds, what
// they hold (operators, routes, directions, special services) shown before
// anything is imported, and the options: operators in order of priority,
// English casing, special services, the data set's title.
class frmRouteImport : public QDialog
{
    Q_OBJECT

public:
    explicit frmRouteImport(QWidget *parent = nullptr);

    // Reads the source; false, and the dialog says why, when it cannot.
    bool loadFiles(const QStringList &paths);
    const RouteSource &source() const { return routes; }
    QString summary() const; // what the source holds, as the dialog shows it
    QString error() const;   // why the last source could not be read, or the options are wrong

    RouteImportOptions options() const;
    void setOperators(const QString &list);
    void setTitleCase(bool title);
    void setVariants(bool variants);

private:
    void browse();
    void update();

    QLineEdit *txtFiles;
    QLabel *lblSummary;
    QLabel *lblError;
    QLineEdit *txtOperators;
    QComboBox *cboCase;
    QCheckBox *chkVariants;
    QLineEdit *txtTitle;
    QDialogButtonBox *buttons;
    RouteSource routes;
    QString readError;
};
