// One-off payments editor: extra lump sums on given dates, in the left column under the plan
// settings, so a change here refreshes the dashboard at once when it is shown.
#pragma once

#include "u.Grid.Utils.h"

#include <QDate>
#include <QWidget>

#include <memory>

class QLabel;
class QTableWidget;
class QToolButton;
class TdmSQLite;
class TSqlQuery;

class TfOneoffs : public QWidget {
    Q_OBJECT
public:
    explicit TfOneoffs(TdmSQLite& store, QWidget* parent = nullptr);
    ~TfOneoffs() override;
    // Loads the working plan into the screen; run once its signals are connected.
    void FormCreate();

    // Reloads the grid in date order with no row selected.
    void SQLDataToGrid();

    int RowID() const { return FRowID; }
    TEditorMode Mode() const { return FMode; }

    // Column indexes of sgPayments.
    enum { colDelete, colRowID, colStartDate, colAmount, colEdit };

    QLabel* lblTitle = nullptr;
    TDateField* dtOneOffDate = nullptr;
    TNumberBox* nbOneOffAmount = nullptr;
    QToolButton* btnAddUpdate = nullptr;
    QToolButton* btnCancel = nullptr;
    QTableWidget* sgPayments = nullptr;

signals:
    // A line for the diagnostic log.
    void LogLine(const QString& text);
    // A payment was added, changed or deleted (after the modified mark, before its log line).
    void PaymentsChanged();

private:
    void CreateControls();
    void ResetEditor(TEditorMode mode);
    void LoadEditorFromRow(int row);
    void SetRowID(int value);
    void SetDate(const QDate& value);
    void SetAmount(double value);
    void btnAddUpdateClick();
    void btnCancelClick();
    void sgPaymentsCellClick(const QString& column, int row);
    void SetModifiedToTrue(const QString& sender);
    void WriteLog(const QString& text);

    TdmSQLite& FStore;
    std::unique_ptr<TSqlQuery> qryO;
    int FRowID = 0;
    TEditorMode FMode = TEditorMode::Add;
};
