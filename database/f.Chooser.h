// Lists the saved plans other than the open one; the user picks one to open or deletes plans.
#pragma once

#include "u.Sql.h"

class TdmSQLite;

#include <QDialog>

class QMenu;
class QAction;
class QPushButton;
class QTableWidget;

class TfChooser : public QDialog {
    Q_OBJECT
public:
    // Lists the saved plans of `store` other than the open one, openPlanId.
    TfChooser(TdmSQLite& store, int openPlanId, QWidget* parent = nullptr);
    // The plan chosen by OK or a double click (0 while none was chosen).
    int ChosenPlanID() const { return FChosenPlanID; }

    enum Columns {
        colDelete,
        colPlanId,
        colName,
        colStartDate,
        colStrategy,
        colBalance,
        colCards,
        colLoans,
        colOneOffs,
        DateColumn1,
        ColumnCount
    };

    QTableWidget* sgChooser = nullptr;
    QPushButton* Button2 = nullptr;  // OK
    QPushButton* Button1 = nullptr;  // Cancel
    QMenu* PopupMenu1 = nullptr;
    QAction* mnuSelect = nullptr;
    QAction* mnuCancel = nullptr;

    void sgChooserCellClick(int Column, int Row);
    void sgChooserCellDblClick(int Column, int Row);

private:
    void LoadPlanList();
    int PlanIdOfRow(int Row) const;
    void SelectPlan();
    void DeletePlan(int PlanID);
    void UpdateButtons();

    TdmSQLite& FStore;
    int FOpenPlanID;
    int FChosenPlanID = 0;
    TSqlQuery qryC;
};
