#pragma once

#include <QDialog>

class ClickLabel;
class LabelButton;
class QLabel;
class QPlainTextEdit;
class Shape;

// The about box: the splash picture behind one of three texts, the
// program's about text, the data set's header or a hidden text.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget *parent = nullptr);

    // Shows the data set's header in place of the about text.
    void showDataSet(const QString &title, const QString &author, const QString &versionNo,
                     const QString &copyright);
    // Shows the hidden text in front of the others.
    void showEaster();

    static QString aboutText();
    static QString easterText(); // 23 lines, each ended by CR LF

    QLabel *lblBeta = nullptr;
    QPlainTextEdit *txt = nullptr;
    QPlainTextEdit *txtVer = nullptr;
    QPlainTextEdit *txtEaster = nullptr;
    Shape *lne = nullptr;
    ClickLabel *lblURL = nullptr;
    LabelButton *lblOK = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
};
