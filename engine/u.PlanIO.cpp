/*
 * Reads the open plan's settings, one-off payments and debts into a TPaymentPlan, and writes the
 * two result tables back. LoadPaymentPlan reuses one query for its successive statements. It uses
 * the row counts to reserve space, then replaces them with the number of rows actually read.
 * PreparePaymentPlan always loads in priority order and then sets up the work arrays. Each writer
 * replaces its whole table inside one transaction: it deletes the old rows, inserts the new ones
 * in one batch, then commits.
 */
#include "u.PlanIO.h"

#include "u.Sql.h"

namespace {

// Returns the text after ORDER BY. Avalanche and Snowball sort descending and Priority ascending;
// any value not listed also falls back to Priority.
QString OrderText(TOrderChoice choice) {
    switch (choice) {
        case TOrderChoice::ocAvalanche:
            return QStringLiteral("Avalanche DESC");
        case TOrderChoice::ocSnowball:
            return QStringLiteral("Snowball DESC");
        case TOrderChoice::ocPriority:
            break;
    }
    return QStringLiteral("Priority");
}

}  // namespace

void LoadPaymentPlan(TSqlConnection& connection, TPaymentPlan& plan, TOrderChoice orderChoice) {
    TSqlQuery qryP(connection);
    qryP.SetSQL(QStringLiteral(
        "SELECT PlanID, PlanName, StartDate, Strategy, PledgeMoney, PlanType FROM Plan"));
    qryP.Open();
    // A plan without a settings row cannot be computed, so the load stops before anything in the
    // plan's arrays is touched.
    if (qryP.Eof())
        throw EEngineError(QStringLiteral(
            "The open plan has no settings row: start a new plan or open a saved one."));
    plan.PlanId = int(qryP.FieldAsInteger("PlanID"));
    plan.PlanName = qryP.FieldAsString("PlanName");
    // The raw text is kept because FieldAsDate gives only an invalid date, and the error message
    // should show what was stored.
    const QString startText = qryP.FieldAsString("StartDate");
    plan.StartDate = qryP.FieldAsDate("StartDate");
    plan.Strategy = qryP.FieldAsString("Strategy");
    plan.PledgeMoney = qryP.FieldAsFloat("PledgeMoney");
    plan.PlanType = qryP.FieldAsString("PlanType");
    // Every payment date is stepped from the start date; without one there is no schedule.
    if (!plan.StartDate.isValid())
        throw EEngineError(
            QStringLiteral("The plan's start date \"%1\" is not a date of the form YYYY-MM-DD.")
                .arg(startText));

    qryP.SetSQL(QStringLiteral("SELECT COUNT(*) AS n FROM OneOffPayments"));
    qryP.Open();
    plan.NumOneOffs = int(qryP.FieldAsInteger("n"));
    qryP.SetSQL(QStringLiteral("SELECT COUNT(*) AS n FROM Debts"));
    qryP.Open();
    plan.NumDebts = int(qryP.FieldAsInteger("n"));

    plan.arrOneOffs.clear();
    if (plan.NumOneOffs > 0) {
        plan.arrOneOffs.reserve(size_t(plan.NumOneOffs));
        qryP.SetSQL(QStringLiteral(
            "SELECT OneOffDate, OneOffPayment FROM OneOffPayments ORDER BY OneOffDate"));
        for (qryP.Open(); !qryP.Eof(); qryP.Next())
            plan.arrOneOffs.push_back(
                {qryP.FieldAsDate("OneOffDate"), qryP.FieldAsFloat("OneOffPayment")});
        // The count now matches the rows read, which are in date order.
        plan.NumOneOffs = int(plan.arrOneOffs.size());
    }

    plan.arrDebts.clear();
    // With no debts the one-offs stay loaded and arrDebts is left empty.
    if (plan.NumDebts <= 0) return;
    plan.arrDebts.reserve(size_t(plan.NumDebts));
    qryP.SetSQL(QStringLiteral("SELECT Priority, DebtType, CreditorName, APR, Balance, Payment, "
                               "OMI, Snowball, Avalanche "
                               "FROM Debts ORDER BY ") +
                OrderText(orderChoice) + ';');
    for (qryP.Open(); !qryP.Eof(); qryP.Next()) {
        TDebts d;
        // Truncation toward zero, so a stored 2.7 becomes 2.
        d.Priority = int(qryP.FieldAsFloat("Priority"));  // one decimal in the table; whole here
        d.DebtType = qryP.FieldAsString("DebtType");
        d.CreditorName = qryP.FieldAsString("CreditorName");
        d.APR = qryP.FieldAsFloat("APR");
        d.Balance = qryP.FieldAsFloat("Balance");
        d.Payment = qryP.FieldAsFloat("Payment");
        d.OMI = qryP.FieldAsFloat("OMI");
        d.Snowball = qryP.FieldAsFloat("Snowball");
        d.Avalanche = qryP.FieldAsFloat("Avalanche");
        plan.arrDebts.push_back(std::move(d));
    }
    plan.NumDebts = int(plan.arrDebts.size());
}

void PreparePaymentPlan(TSqlConnection& connection, TPaymentPlan& plan) {
    // The work arrays are built from the debts as loaded, so this call order is required.
    LoadPaymentPlan(connection, plan, TOrderChoice::ocPriority);
    InitializeWorkArrays(plan);
}

void WriteMinPaymentsTable(TSqlConnection& connection, const TMinPmtArray& rows) {
    std::vector<std::vector<QVariant>> params;
    params.reserve(size_t(rows.Count()));
    for (const TMinimumPayments& r : rows)
        params.push_back({r.CreditorName, r.Debt + 1, r.PmtNumber, r.PmtDate, r.Balance, r.Payment,
                          r.Interest, r.Principal, r.NewBalance});
    // The delete and the inserts share one transaction, committed only after both have run.
    TSqlTransaction transaction(connection);
    TSqlQuery qryP(connection);
    qryP.SetSQL(QStringLiteral("DELETE FROM tblMinPaymentsFromArray;"));
    qryP.ExecSQL();
    qryP.ExecArray(
        QStringLiteral(
            "INSERT INTO tblMinPaymentsFromArray ( CreditorName, Debt, PmtNumber, PmtDate, "
            "Balance, "
            "Payment, Interest, Principal, NewBalance ) VALUES ( :cn, :dt, :pn, :pd, :bal, :pmt, "
            ":int, :pri, :nbal );"),
        params);
    transaction.Commit();
}

void WriteKTPaymentsTable(TSqlConnection& connection, const TPaymentPlan& plan) {
    std::vector<std::vector<QVariant>> params;
    params.reserve(size_t(plan.KTPayments.Count()));
    for (const TKTPayment& r : plan.KTPayments)
        params.push_back({r.RecordNum, r.PaymentNumber, r.PaymentDate, r.Priority, r.CreditorName,
                          r.StartBalance, r.PaymentAmount, r.Interest, r.Principal, r.NewBalance});
    TSqlTransaction transaction(connection);
    TSqlQuery qryP(connection);
    // RecordNum is written with each row so readers can restore the schedule's order, as the CSV
    // export does with ORDER BY RecordNum.
    qryP.SetSQL(QStringLiteral("DELETE FROM tblKTPaymentsFromArray;"));
    qryP.ExecSQL();
    qryP.ExecArray(
        QStringLiteral(
            "INSERT INTO tblKTPaymentsFromArray ( RecordNum, PaymentNumber, PaymentDate, Priority, "
            "CreditorName, StartBalance, PaymentAmount, Interest, Principal, NewBalance ) VALUES ( "
            ":rn, :pn, :pd, :pri, :cn, :sb, :pa, :in, :pr, :nb );"),
        params);
    transaction.Commit();
}
