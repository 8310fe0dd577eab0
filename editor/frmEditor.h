#pragma once

#include "data/lv3checks.h"
#include "data/routefile.h"
#include "data/tableimport.h"
#include "editor/recordmodel.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

#include <array>
#include <functional>
#include <optional>

class CheckPanel;
class QLineEdit;
class QSortFilterProxyModel;
class QTableView;
class Settings;
class SignPreview;

// The route data editor's main window: a data file's header and records,
// the checks' findings, and the selected record on the two signs.
class frmEditor : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmEditor(Settings &settings, QWidget *parent = nullptr);
    ~frmEditor() override;

    // Opens an LV3 file; false (and a message) when it cannot be read, the
    // document on show kept. A file that does not exist yet starts an empty
    // document to be saved there.
    bool openFile(const QString &path);
    // Writes the document to its file, or to another one; false when it was
    // not written (refused, cancelled or failed), the file untouched.
    bool save();
    bool saveAs();
    bool saveTo(const QString &path);
    // Whether the document may be put aside: saved, or the user lets it go.
    bool maybeSave();

    // A table's records as a new document, not yet saved anywhere; the rows
    // left out are listed.
    void showImported(const ImportResult &result);
    // A data set imported from real route data, shown unsaved, and its
    // report; an import without records says so and leaves the document
    // on show.
    void showRouteImported(const RouteDocument &result);

    // The edit actions, on the selected records.
    void copyRecords();
    void pasteRecords();
    void addRecord();
    void duplicateRecords();
    void deleteRecords();
    void moveRecords(int by);
    // Fits the font sizes of every record, or of the selected ones when
    // more than one is selected: one step of the history.
    void fitFonts();
    // The selected record's destination in the simulator.
    void showInSimulator();

    // Runs the checks now; changes schedule it on a short timer, so a burst
    // of them runs the checks once.
    void runChecks();
    // The checks' timer: lines not checked before are checked a slice at a
    // time (a large file never holds the window up), then the findings shown.
    void onCheckTick();

    static constexpr int CheckSlice = 2000;     // record lines a tick, some 20 ms
    static constexpr int RealDotCheckSlice = 4; // with a real sign's cuts, some 50 ms
    static constexpr int CheckDelayMs = 300;
    // Selects a record's cell in the table, clearing the filter when it
    // hides the record; a header line (record -1) focuses its field.
    void selectCell(qsizetype record, int cell);

    // Source rows of the selected records (the current one when none is
    // selected), ascending.
    QList<int> selectedRows() const;
    int currentRow() const; // source row, or -1

    RecordModel &records() { return model; }
    QString filePath() const { return path; }
    QTableView *table() const { return tblRecords; }
    QLineEdit *headerField(int index) const { return txtHeader[size_t(index)]; }
    QLineEdit *findField() const { return txtFind; }
    CheckPanel *checks() const { return pnlChecks; }
    SignPreview *preview() const { return pnlPreview; }
    QTimer &checkTimer() { return tmrChecks; }

    // The questions, messages and choices the window puts to the user.
    // Tests replace them, so that nothing waits on a modal dialog.
    std::function<QMessageBox::StandardButton(const QString &text,
                                              QMessageBox::StandardButtons buttons)>
        ask;
    std::function<void(QMessageBox::Icon icon, const QString &text)> tell;
    // A file to open (save false) or to write (save true); empty when none.
    std::function<QString(bool save)> chooseFile;
    // The import dialog's result; nothing when it was cancelled.
    std::function<std::optional<ImportResult>()> chooseImport;
    // The route data import dialog's result; nothing when it was cancelled.
    std::function<std::optional<RouteDocument>()> chooseRouteImport;
    std::function<bool(const QString &program, const QStringList &arguments)> startProgram;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildHeader(QWidget *parent);
    void documentChanged();
    void updateTitle();
    void updatePreview();
    void setDocument(const Lv3Document &document, const QString &file, bool unsaved);
    // Every line checked again, at once or a slice at a time.
    void checkAfresh();
    int checkSlice() const;
    // The preview and the checks follow the dots the preview's look draws:
    // with real dots chosen, the LED and flip-dot looks show a real sign
    // and the checks tell what its fonts cut.
    void applyDots();
    void openChosen();
    void importChosen();
    void importRoutesChosen();
    void selectRows(int first, int count);
    // A cell being edited in the table is written to the document, so that
    // what was typed there is saved, copied or shown too.
    void commitEdit();
    // Replaces the characters the file's encoding cannot hold by their
    // NFKC forms, after asking; false when some have none, or the user
    // declines.
    bool repairUnencodable();

    Settings &settings;
    RecordModel model;
    QString path;
    bool unsavedNew = false; // a document made here (imported), never saved

    QSortFilterProxyModel *proxy;
    QTableView *tblRecords;
    std::array<QLineEdit *, 4> txtHeader{};
    QLineEdit *txtFind;
    CheckPanel *pnlChecks;
    SignPreview *pnlPreview;
    QTimer tmrChecks;
    qsizetype checkedUpTo = 0; // the lines before it are checked
    // How wide the sign draws a text: for the checks and the fitting. The
    // checker remembers what each line gave, so a check after an edit looks
    // at the changed lines only.
    TextWidth width;
    Lv3Checker checker;
    bool checksRealDots = false; // the checker is given a real sign's cuts
};
