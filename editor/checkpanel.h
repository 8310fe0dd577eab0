#pragma once

#include "data/lv3checks.h"

#include <QList>
#include <QWidget>

class QLabel;
class QListWidget;
class QListWidgetItem;

// The findings of the data checks as a list, errors and warnings told apart
// by their icons, with a line counting them. A click on one asks for its
// record and cell.
class CheckPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CheckPanel(QWidget *parent = nullptr);

    void setFindings(const QList<Finding> &findings);
    const QList<Finding> &findings() const { return shown; }

    QListWidget *list() const { return lstFindings; }
    QString summary() const; // what the counting line says

    // "第 N 行：錯誤：..." as the list shows a finding.
    static QString findingText(const Finding &finding);

Q_SIGNALS:
    void findingChosen(const Finding &finding);

private:
    void choose(QListWidgetItem *item);

    QListWidget *lstFindings;
    QLabel *lblSummary;
    QList<Finding> shown;
};
