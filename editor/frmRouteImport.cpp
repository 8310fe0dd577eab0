/*
 * The route data import dialog: one or more chosen files, a route list or GTFS archives, are read
 * into a route source and summarised. The import settings are then gathered: operators in priority
 * order, English case, special services and title. loadFiles reads the files and calls update.
 * update asks error for the first problem and enables the import button only when there is none.
 * Only the operator field re-runs update as the user types, because the case, variants and title
 * choices never make the import invalid.
 */
#include "editor/frmRouteImport.h"

#include "editor/importparts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

frmRouteImport::frmRouteImport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRouteImport"));
    setWindowTitle(QStringLiteral("匯入路線資料"));

    const SourceRow source =
        makeSourceRow(this, QStringLiteral("來源檔案："), QStringLiteral("txtFiles"));
    txtFiles = source.field;
    lblSummary = new QLabel(QStringLiteral("請選擇路線清單 (routeFareList.json)，或一至兩個 GTFS "
                                           "檔 (中文及英文 zip)。"),
                            this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setWordWrap(true);
    lblError = makeErrorLabel(this, QStringLiteral("lblError"));
    // Starts from the default operators, joined with commas, the separator the field is parsed by
    // through operatorList.
    txtOperators = new QLineEdit(defaultOperators().join(u','), this);
    txtOperators->setObjectName(QStringLiteral("txtOperators"));
    cboCase = new QComboBox(this);
    cboCase->setObjectName(QStringLiteral("cboCase"));
    cboCase->addItems({QStringLiteral("照來源"), QStringLiteral("首字母大楷 (Title Case)")});
    chkVariants = new QCheckBox(QStringLiteral("包括特別班次(&V)"), this);
    chkVariants->setObjectName(QStringLiteral("chkVariants"));
    txtTitle = new QLineEdit(this);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    buttons = makeImportButtons(this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("營辦商（優先次序）(&O)："), txtOperators);
    form->addRow(QStringLiteral("英文大小楷(&C)："), cboCase);
    form->addRow(QString(), chkVariants);
    form->addRow(QStringLiteral("資料檔名稱(&T)："), txtTitle);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(source.layout);
    layout->addWidget(lblSummary);
    layout->addWidget(lblError);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(source.browse, &QPushButton::clicked, this, &frmRouteImport::browse);
    // Every keystroke in the operator list re-checks whether the source has routes of those
    // operators.
    connect(txtOperators, &QLineEdit::textChanged, this, &frmRouteImport::update);
    resize(560, 300);
}

void frmRouteImport::browse()
{
    const QStringList paths =
        QFileDialog::getOpenFileNames(this, QStringLiteral("選擇路線資料"), QDir::homePath(),
                                      QStringLiteral("路線資料 (*.json *.zip);;所有檔案 (*)"));
    if (!paths.isEmpty())
        loadFiles(paths);
}

bool frmRouteImport::loadFiles(const QStringList &paths)
{
    txtFiles->setText(paths.join(QStringLiteral("; ")));
    // A read failure is reported through readError, not the return value.
    routes = readRouteSource(paths, &readError);
    if (readError.isEmpty()) {
        lblSummary->setText(summary());
    } else {
        // On failure the routes are dropped, so nothing from a bad or earlier read can be
        // summarised or imported.
        routes = {};
        lblSummary->clear();
    }
    update();
    return readError.isEmpty();
}

QString frmRouteImport::summary() const
{
    // A QMap, so the operators are listed sorted by name, each with the number of distinct route
    // numbers it runs.
    QMap<QString, QSet<QString>> routesOf; // operator → route numbers
    QSet<QString> variants;
    for (const RouteDirection &d : routes.directions) {
        for (const QString &op : d.operators)
            routesOf[op].insert(d.route);
        // Service types from 2 up count as special services, keyed by route and type. Route 1 with
        // service type 2 in both directions counts once, as 1/2.
        if (d.serviceType >= 2)
            variants.insert(d.route + u'/' + QString::number(d.serviceType));
    }
    QStringList operators;
    for (auto it = routesOf.cbegin(); it != routesOf.cend(); ++it)
        operators << QStringLiteral("%1 %2 條").arg(it.key()).arg(it.value().size());
    QString text = QStringLiteral("%1：%2 個方向，%3 個特別班次。營辦商：%4。")
                       .arg(routes.name)
                       .arg(routes.directions.size())
                       .arg(variants.size())
                       .arg(operators.join(QStringLiteral("、")));
    if (routes.oneLanguage)
        text += QStringLiteral("只有一個 GTFS 檔：中英文都用它的名稱。");
    return text;
}

QString frmRouteImport::error() const
{
    // Checks run in order: the read error, then the operator list, then whether the source has
    // routes of those operators. Only the first problem found is reported.
    if (!readError.isEmpty())
        return readError;
    const QStringList operators = options().operators;
    const OperatorProblem problem = checkOperators(operators);
    if (problem.kind == OperatorProblem::NoOperator)
        return QStringLiteral("請在「營辦商」輸入至少一個營辦商");
    if (problem.kind == OperatorProblem::NotABus)
        return QStringLiteral("「%1」不是可以匯入的巴士營辦商（%2）；渡輪及鐵路沒有路線牌")
            .arg(problem.name, importableOperators());
    return hasRoutesOf(routes, operators) ? QString() : QStringLiteral("來源沒有這些營辦商的路線");
}

void frmRouteImport::update()
{
    const QString why = error();
    lblError->setText(why);
    // The reason is not shown while no file is named, so the first prompt does not look like an
    // error, though the reason still keeps the import button disabled.
    lblError->setVisible(!why.isEmpty() && !txtFiles->text().isEmpty());
    buttons->button(QDialogButtonBox::Ok)->setEnabled(why.isEmpty());
}

RouteImportOptions frmRouteImport::options() const
{
    RouteImportOptions options;
    options.operators = operatorList(txtOperators->text());
    // Box index 1 is Title Case; any other index keeps the source's case.
    options.englishCase = cboCase->currentIndex() == 1 ? EnglishCase::Title : EnglishCase::Keep;
    options.variants = chkVariants->isChecked();
    // Names the checkbox so that a message elsewhere can point the user to it.
    options.variantsControl = QStringLiteral("「包括特別班次」");
    options.title = txtTitle->text();
    return options;
}

void frmRouteImport::setOperators(const QString &list)
{
    txtOperators->setText(list);
}

void frmRouteImport::setTitleCase(bool title)
{
    cboCase->setCurrentIndex(title ? 1 : 0);
}

void frmRouteImport::setVariants(bool variants)
{
    chkVariants->setChecked(variants);
}
