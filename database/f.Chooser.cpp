#include "f.Chooser.h"

#include "dm.SQLite.h"
#include "u.AppInfo.h"
#include "u.Messages.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Money and dates are shown the way the user's locale writes them; a bare C locale (no locale
// configured at all) falls back to US English, the program's home format.
QLocale DisplayLocale() {
    const QLocale system = QLocale::system();
    return system.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : system;
}

QString DateCell(const QString& iso, const QString& format) {
    const QDate date = ParseISODate(iso);
    return date.isValid() ? DisplayLocale().toString(date, format) : iso;
}

}  // namespace

TfChooser::TfChooser(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint), qryC(dmSQLite->conSQLite) {
    setObjectName(QStringLiteral("fChooser"));
    setWindowTitle(QStringLiteral("Open Existing Plan"));
    setSizeGripEnabled(true);

    sgChooser = new QTableWidget(0, ColumnCount, this);
    sgChooser->setObjectName(QStringLiteral("sgChooser"));
    sgChooser->setAccessibleName(QStringLiteral("Saved plans"));
    sgChooser->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgChooser->setSelectionMode(QAbstractItemView::SingleSelection);
    sgChooser->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgChooser->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    sgChooser->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    sgChooser->setShowGrid(true);
    sgChooser->verticalHeader()->hide();
    sgChooser->setHorizontalHeaderLabels({QString(), QString(), QStringLiteral("Plan Name"), QStringLiteral("Start Date"),
                                          QStringLiteral("Strategy"), QStringLiteral("Total Debts"), QStringLiteral("Cards"),
                                          QStringLiteral("Loans"), QStringLiteral("One-Offs"), QStringLiteral("Last Updated")});
    const int widths[ColumnCount] = {20, 16, 240, 80, 80, 100, 60, 60, 60, 90};
    for (int c = 0; c < ColumnCount; ++c) sgChooser->setColumnWidth(c, widths[c]);
    sgChooser->setColumnHidden(colPlanId, true);
    sgChooser->horizontalHeader()->setSectionResizeMode(colDelete, QHeaderView::Fixed);
    sgChooser->horizontalHeader()->setStretchLastSection(true);
    sgChooser->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    mnuSelect = PopupMenu1->addAction(style()->standardIcon(QStyle::SP_MediaPlay), QStringLiteral("Select Payment Plan"));
    mnuSelect->setObjectName(QStringLiteral("mnuSelect"));
    mnuCancel = PopupMenu1->addAction(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancel"));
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

    connect(sgChooser, &QTableWidget::cellClicked, this, &TfChooser::sgChooserCellClick);
    connect(sgChooser, &QTableWidget::cellDoubleClicked, this, &TfChooser::sgChooserCellDblClick);
    connect(sgChooser, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(sgChooser->viewport()->mapToGlobal(at)); });
    connect(mnuSelect, &QAction::triggered, this, [this] {
        if (sgChooser->currentRow() < 0) return;
        SelectPlan();
        done(mrOk);
    });
    connect(mnuCancel, &QAction::triggered, this, [this] { done(mrCancel); });
    connect(Button2, &QPushButton::clicked, this, [this] {
        if (sgChooser->currentRow() < 0) return;  // nothing to open
        SelectPlan();
        done(mrOk);
    });
    connect(Button1, &QPushButton::clicked, this, [this] { done(mrCancel); });

    setMinimumSize(836, 351);
    resize(808, 454);
    LoadPlanList();
}

void TfChooser::LoadPlanList() {
    sgChooser->setRowCount(0);
    qryC.SetSQL(QStringLiteral(
        "SELECT PlanId, Name, StartDate, Balance, Payment, Strategy, CreditCards, Loans, OneOffs, PledgeMoney, "
        "DateLastUpdated FROM vPlanChooser WHERE PlanID <> :pid ORDER BY Name;"));
    qryC.Bind(":pid", TAppinfo::PlanID);
    qryC.Open();
    const QLocale locale = DisplayLocale();
    const QIcon deleteIcon(QStringLiteral(":/icons/delete.svg"));
    for (int row = 0; !qryC.Eof(); qryC.Next(), ++row) {
        sgChooser->insertRow(row);
        auto set = [&](int column, const QString& text, Qt::Alignment align) {
            auto* item = new QTableWidgetItem(text);
            item->setTextAlignment(align | Qt::AlignVCenter);
            sgChooser->setItem(row, column, item);
        };
        auto* del = new QTableWidgetItem(deleteIcon, QString());
        del->setToolTip(QStringLiteral("Delete this plan"));
        sgChooser->setItem(row, colDelete, del);
        set(colPlanId, qryC.FieldAsString("PlanId"), Qt::AlignRight);
        set(colName, qryC.FieldAsString("Name"), Qt::AlignLeft);
        set(colStartDate, DateCell(qryC.FieldAsString("StartDate"), QStringLiteral("MMM yyyy")), Qt::AlignHCenter);
        set(colStrategy, qryC.FieldAsString("Strategy"), Qt::AlignLeft);
        set(colBalance, locale.toCurrencyString(qryC.FieldAsFloat("Balance")), Qt::AlignRight);
        set(colCards, qryC.FieldAsString("CreditCards"), Qt::AlignRight);
        set(colLoans, qryC.FieldAsString("Loans"), Qt::AlignRight);
        set(colOneOffs, qryC.FieldAsString("OneOffs"), Qt::AlignRight);
        set(DateColumn1, DateCell(qryC.FieldAsString("DateLastUpdated"), QStringLiteral("MM-dd-yyyy")), Qt::AlignHCenter);
    }
    qryC.Close();
    if (sgChooser->rowCount() > 0) {
        sgChooser->selectRow(0);
        sgChooser->scrollToItem(sgChooser->item(0, colName));
    }
    UpdateButtons();
}

void TfChooser::UpdateButtons() {
    const bool any = sgChooser->rowCount() > 0;
    Button2->setEnabled(any);
    mnuSelect->setEnabled(any);
}

int TfChooser::PlanIdOfRow(int Row) const {
    const QTableWidgetItem* item = sgChooser->item(Row, colPlanId);
    return item ? item->text().toInt() : 0;
}

void TfChooser::SelectPlan() { TAppinfo::SetPlanID(PlanIdOfRow(sgChooser->currentRow())); }

void TfChooser::DeletePlan(int PlanID) {
    TSqlTransaction transaction(dmSQLite->conSQLite);
    qryC.SetSQL(QStringLiteral("DELETE FROM hist_OneOffPayments WHERE PlanId = :pid; DELETE FROM hist_Debts WHERE PlanId "
                               "= :pid; DELETE FROM hist_Plan WHERE PlanId = :pid;"));
    qryC.ClearParams();
    qryC.Bind(":pid", PlanID);
    qryC.ExecSQL();
    transaction.Commit();
}

void TfChooser::sgChooserCellClick(int Column, int Row) {
    if (Column != colDelete || Row < 0 || Row >= sgChooser->rowCount()) return;
    if (KtMsgDialogYN(QStringLiteral("Are you sure you want to permanently delete this item?\r\n"
                                     "( Warning, this action cannot be undone. )"),
                      0) != mrYes)
        return;
    DeletePlan(PlanIdOfRow(Row));
    LoadPlanList();
}

void TfChooser::sgChooserCellDblClick(int Column, int Row) {
    if (Column == colDelete || Row < 0) return;
    sgChooser->selectRow(Row);
    done(mrOk);
    SelectPlan();
}
