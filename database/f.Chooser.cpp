/*
 * Dialog that lists the saved plans other than the open one, read from the vPlanChooser view on
 * the store's connection. The user opens a plan with OK, the menu or a double click, any of which
 * records its id for ChosenPlanID, or deletes one through the delete column, after which the list
 * is read again. OK and Select are enabled only while the list has rows.
 */
#include "f.Chooser.h"

#include "dm.SQLite.h"
#include "u.AppInfo.h"
#include "u.Grid.Utils.h"
#include "u.Messages.h"
#include "u.SlotGuard.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// qryC runs on the store's connection, so the list sees the same database that the store edits.
TfChooser::TfChooser(TdmSQLite& store, int openPlanId, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      FStore(store),
      FOpenPlanID(openPlanId),
      qryC(store.conSQLite) {
    setObjectName(QStringLiteral("fChooser"));
    setWindowTitle(QStringLiteral("Open Existing Plan"));
    setSizeGripEnabled(true);

    sgChooser = new QTableWidget(this);
    sgChooser->setObjectName(QStringLiteral("sgChooser"));
    sgChooser->setAccessibleName(QStringLiteral("Saved plans"));
    // The column list follows the order of the Columns enum, whose values serve as column indices,
    // so the two must change together.
    SetupGrid(sgChooser,
              {ActionColumn(QStringLiteral("colDelete"), iiDelete, QStringLiteral("Delete")),
               KeyColumn(QStringLiteral("colPlanId"), QString(), QStringLiteral("PlanId")),
               DataColumn(QStringLiteral("colName"), QStringLiteral("Plan Name"), TColumnKind::Text, QStringLiteral("Name"), 240),
               DataColumn(QStringLiteral("colStartDate"), QStringLiteral("Start Date"), TColumnKind::MonthYear,
                          QStringLiteral("StartDate"), 80),
               DataColumn(QStringLiteral("colStrategy"), QStringLiteral("Strategy"), TColumnKind::Text,
                          QStringLiteral("Strategy"), 80),
               DataColumn(QStringLiteral("colBalance"), QStringLiteral("Total Debts"), TColumnKind::Money2,
                          QStringLiteral("Balance"), 100),
               DataColumn(QStringLiteral("colCards"), QStringLiteral("Cards"), TColumnKind::Integer,
                          QStringLiteral("CreditCards"), 60),
               DataColumn(QStringLiteral("colLoans"), QStringLiteral("Loans"), TColumnKind::Integer, QStringLiteral("Loans"), 60),
               DataColumn(QStringLiteral("colOneOffs"), QStringLiteral("One-Offs"), TColumnKind::Integer,
                          QStringLiteral("OneOffs"), 60),
               DataColumn(QStringLiteral("DateColumn1"), QStringLiteral("Last Updated"), TColumnKind::DateDash,
                          QStringLiteral("DateLastUpdated"), 90)},
              true);
    sgChooser->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    mnuSelect = PopupMenu1->addAction(QIcon(QStringLiteral(":/menu/select.svg")), QStringLiteral("Select Payment Plan"));
    mnuSelect->setObjectName(QStringLiteral("mnuSelect"));
    mnuCancel = PopupMenu1->addAction(imlSmall32(iiCancel), QStringLiteral("Cancel"));
    mnuCancel->setObjectName(QStringLiteral("mnuCancel"));

    Button2 = new QPushButton(QStringLiteral("OK"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sgChooser, 1);
    auto* strip = new QHBoxLayout();
    strip->setContentsMargins(8, 6, 8, 6);
    strip->addStretch(1);
    strip->addWidget(Button2);
    strip->addWidget(Button1);
    layout->addLayout(strip);

    // The click handler passes a column name, and only the delete column is mapped to its index,
    // so clicks on other columns do nothing here.
    OnGridCellClick(sgChooser, [this](const QString& column, int row) {
        if (column == QLatin1String("colDelete")) sgChooserCellClick(colDelete, row);
    });
    connect(sgChooser, &QTableWidget::cellDoubleClicked, this,
            Guarded([this](int row, int column) { sgChooserCellDblClick(column, row); }));
    connect(sgChooser, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(sgChooser->viewport()->mapToGlobal(at)); });
    // Both Select and OK ignore the request when no row is selected, and the dialog stays open.
    connect(mnuSelect, &QAction::triggered, this, Guarded([this] {
        if (GridSelectedRow(sgChooser) < 0) return;
        SelectPlan();
        done(mrOk);
    }));
    connect(mnuCancel, &QAction::triggered, this, [this] { done(mrCancel); });
    connect(Button2, &QPushButton::clicked, this, Guarded([this] {
        if (GridSelectedRow(sgChooser) < 0) return;  // nothing to open
        SelectPlan();
        done(mrOk);
    }));
    connect(Button1, &QPushButton::clicked, this, [this] { done(mrCancel); });

    setMinimumSize(836, 351);
    resize(808, 454);
    LoadPlanList();
}

void TfChooser::LoadPlanList() {
    // The open plan is excluded through :pid, so from here it can be neither reopened nor deleted.
    qryC.SetSQL(QStringLiteral(
        "SELECT PlanId, Name, StartDate, Balance, Payment, Strategy, CreditCards, Loans, OneOffs, PledgeMoney, "
        "DateLastUpdated FROM vPlanChooser WHERE PlanID <> :pid ORDER BY Name;"));
    qryC.ClearParams();
    qryC.Bind(":pid", FOpenPlanID);
    // The current cell goes to the name, so Enter opens the plan instead of reaching the delete cell.
    if (FillGridFromQuery(sgChooser, qryC, TFillSelect::FirstRow) > 0) SelectGridRow(sgChooser, 0, colName);
    UpdateButtons();
}

// Called after every load, so deleting the last listed plan disables OK and Select.
void TfChooser::UpdateButtons() {
    const bool any = sgChooser->rowCount() > 0;
    Button2->setEnabled(any);
    mnuSelect->setEnabled(any);
}

// Reads the hidden key column. An empty or non-numeric cell gives 0, the same value ChosenPlanID
// holds when nothing was chosen.
int TfChooser::PlanIdOfRow(int Row) const { return GridCellValue(sgChooser, Row, colPlanId).toInt(); }

void TfChooser::SelectPlan() { FChosenPlanID = PlanIdOfRow(GridSelectedRow(sgChooser)); }

void TfChooser::DeletePlan(int PlanID) { FStore.DeletePlan(PlanID); }

// Rows out of range are ignored, and nothing is deleted unless the user confirms. The list is then
// reloaded, so the deleted plan disappears.
void TfChooser::sgChooserCellClick(int Column, int Row) {
    if (Column != colDelete || Row < 0 || Row >= sgChooser->rowCount()) return;
    if (!AskDeleteItem()) return;
    DeletePlan(PlanIdOfRow(Row));
    LoadPlanList();
}

// Double clicks on the delete column are left to the single-click handler. The row is selected
// first, so SelectPlan reads the clicked row rather than the earlier selection.
void TfChooser::sgChooserCellDblClick(int Column, int Row) {
    if (Column == colDelete || Row < 0) return;
    SelectGridRow(sgChooser, Row);
    done(mrOk);
    SelectPlan();
}
