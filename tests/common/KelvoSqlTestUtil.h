// Small readers of a plan database for the test suites.
#pragma once

#include "u.Sql.h"

#include <QList>
#include <QVariant>

namespace kelvotest {

// Runs sql on con and gathers the whole result at once, each row a list of its field values in
// column order. A query that yields no rows answers an empty list, which Row and Value below turn
// into an empty list and a null value.
inline QList<QVariantList> Rows(TSqlConnection& con, const QString& sql) {
    TSqlQuery q(con);
    q.SetSQL(sql);
    q.Open();
    QList<QVariantList> rows;
    // The cursor is stepped until Eof, so every row is read before the query object goes out of
    // scope; the column count is asked for again on each row.
    for (; !q.Eof(); q.Next()) {
        QVariantList row;
        for (int i = 0; i < q.FieldCount(); ++i) row << q.FieldValue(i);
        rows << row;
    }
    return rows;
}

// The first row, empty when there is none.
inline QVariantList Row(TSqlConnection& con, const QString& sql) { return Rows(con, sql).value(0); }

// The first field of the first row, null when there is none.
inline QVariant Value(TSqlConnection& con, const QString& sql) { return Row(con, sql).value(0); }

// For statements that answer no rows. Nothing is caught here, so any error the query raises
// reaches the caller.
inline void Exec(TSqlConnection& con, const QString& sql) {
    TSqlQuery q(con);
    q.SetSQL(sql);
    q.ExecSQL();
}

// A plan file changed so that it would hang or mislead a program that ran its views or
// triggers: what is changed in the template, and the words of the refusal.
struct THostileChange {
    // Name labels the data row in the refusal tests; Sql is run on a fresh copy of the template
    // before the store opens it; Says is the text the refusal must hold right after the file's
    // path.
    const char* Name;
    QString Sql;
    QString Says;
};

inline QList<THostileChange> HostileChanges() {
    // A recursive query with no stopping condition: any view or trigger built on it runs until
    // something stops it, so a store that evaluated one would hang instead of refusing.
    const QString endless = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c)");
    // Filled in with the view's name by arg, e.g. changed.arg("vPlanChooser") quotes vPlanChooser
    // in the sentence. The added trigger, the added view, the missing view and the virtual table
    // each have a sentence of their own.
    const QString changed = QStringLiteral("the view \"%1\" is not as Kelvo Standard writes it");
    // Eight changes: program views swapped for endless or function-reading ones, an added trigger
    // and an added view, a summary view whose Balance column is renamed to Owed, a dropped view,
    // and Debts_Temp remade as a virtual table.
    return {
        {"chooser view that never ends",
         "DROP VIEW vPlanChooser; CREATE VIEW vPlanChooser AS " + endless +
             " SELECT x AS PlanId, 'Plan ' || x AS Name FROM c;",
         changed.arg("vPlanChooser")},
        {"cross-tab view that never ends",
         "DROP VIEW viewKTPaymentCrossTab; CREATE VIEW viewKTPaymentCrossTab AS " + endless +
             " SELECT MAX(x) AS Year FROM c;",
         changed.arg("viewKTPaymentCrossTab")},
        {"Plan insert trigger that loops",
         "CREATE TRIGGER PlanLoop AFTER INSERT ON Plan BEGIN INSERT INTO Debts_Temp (Priority) " + endless +
             " SELECT MAX(x) FROM c; END;",
         QStringLiteral("it holds a trigger (\"PlanLoop\") that Kelvo Standard does not write")},
        {"program's view reading a table-valued function",
         "DROP VIEW View_Debts_Summary; CREATE VIEW View_Debts_Summary AS SELECT COUNT(*) AS Balance, "
         "0 AS Payment, 0 AS Cards, 0 AS Loans FROM pragma_function_list;",
         changed.arg("View_Debts_Summary")},
        {"view of its own reading a table-valued function",
         "CREATE VIEW Spy AS SELECT name FROM pragma_function_list;",
         QStringLiteral("it holds a view (\"Spy\") that Kelvo Standard does not write")},
        {"renamed view column",
         "DROP VIEW View_Debts_Summary; CREATE VIEW [View_Debts_Summary] AS\nSELECT\n"
         "    SUM (COALESCE ([BALANCE], 0)) AS [Owed],\n    SUM (COALESCE ([PAYMENT], 0)) AS [Payment],\n"
         "    SUM (COALESCE (CASE WHEN [DebtType] = 'Credit Card' THEN 1 ELSE 0 END, 0)) AS [Cards],\n"
         "    SUM (COALESCE (CASE WHEN [DebtType] = 'Loan' THEN 1 ELSE 0 END, 0)) AS [Loans]\nFROM [Debts];",
         changed.arg("View_Debts_Summary")},
        {"view missing", "DROP VIEW viewKTInterestCrossTab;",
         QStringLiteral("the view \"viewKTInterestCrossTab\" is missing")},
        {"virtual table",
         "DROP TABLE Debts_Temp; CREATE VIRTUAL TABLE Debts_Temp USING fts5(Priority, DebtType, CreditorName, "
         "APR, Balance, Payment);",
         QStringLiteral("the table \"Debts_Temp\" is a virtual table")},
    };
}

}  // namespace kelvotest
