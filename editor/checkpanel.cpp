/*
 * Builds the findings list and the counting label, and refills both on each setFindings call. A
 * click or Enter on an item becomes findingChosen with that finding. Each item stores its index
 * into shown, the copy kept by setFindings, so choose looks the finding up there rather than
 * reading the item's text.
 */
#include "editor/checkpanel.h"

#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>

CheckPanel::CheckPanel(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lstFindings = new QListWidget(this);
    lstFindings->setObjectName(QStringLiteral("lstFindings"));
    lstFindings->setWordWrap(true);
    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    layout->addWidget(lstFindings, 1);
    layout->addWidget(lblSummary);
    // A click or Enter on a finding.
    connect(lstFindings, &QListWidget::itemClicked, this, &CheckPanel::choose);
    connect(lstFindings, &QListWidget::itemActivated, this, &CheckPanel::choose);
    // Starts with an empty list, so the label reads "no errors or warnings" before any check runs.
    setFindings({});
}

QString CheckPanel::findingText(const Finding &finding)
{
    return QStringLiteral("第 %1 行：%2：%3")
        .arg(finding.line)
        .arg(finding.severity == Severity::Error ? QStringLiteral("錯誤") : QStringLiteral("警告"),
             finding.text);
}

void CheckPanel::setFindings(const QList<Finding> &findings)
{
    shown = findings;
    lstFindings->clear();
    const QIcon error = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    int errors = 0;
    for (qsizetype i = 0; i < findings.size(); ++i) {
        const Finding &finding = findings[i];
        const bool isError = finding.severity == Severity::Error;
        errors += isError ? 1 : 0;
        auto *item = new QListWidgetItem(isError ? error : warning, findingText(finding));
        // The index stays valid because setFindings replaces shown and the items together.
        item->setData(Qt::UserRole, int(i));
        if (isError)
            item->setForeground(QColor(176, 0, 0));
        lstFindings->addItem(item);
    }
    // Every finding that is not an error counts as a warning: 5 findings with 2 errors read "2
    // 個錯誤，3 個警告".
    const int warnings = int(findings.size()) - errors;
    lblSummary->setText(findings.isEmpty()
                            ? QStringLiteral("沒有錯誤或警告")
                            : QStringLiteral("%1 個錯誤，%2 個警告").arg(errors).arg(warnings));
}

QString CheckPanel::summary() const
{
    return lblSummary->text();
}

void CheckPanel::choose(QListWidgetItem *item)
{
    // A null item, or an index outside shown, emits nothing.
    const int i = item ? item->data(Qt::UserRole).toInt() : -1;
    if (i >= 0 && i < shown.size())
        Q_EMIT findingChosen(shown[i]);
}
