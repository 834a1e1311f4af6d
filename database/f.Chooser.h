// Lists the saved plans other than the open one; the user picks one to open or deletes plans.
#pragma once

#include "u.Sql.h"

#include <QDialog>

class QMenu;
class QAction;
class QPushButton;
class QTableWidget;

class TfChooser : public QDialog {
    Q_OBJECT
public:
    explicit TfChooser(QWidget* parent = nullptr);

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

    TSqlQuery qryC;
};
