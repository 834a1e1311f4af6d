-- Plan database: every table and view of the plan file. Identifiers are bracket-quoted as the
-- stored schema text shows them. No indexes, triggers or foreign keys.

-- Working plan: the one plan being edited. Plain rowid tables: the program addresses rows by rowid
-- and relies on rowids restarting at 1 once a table has been emptied.
CREATE TABLE [Plan] (
    [PlanID] INT DEFAULT 0,
    [PlanName] VARCHAR(50) DEFAULT 'Plan Name Goes Here',
    [StartDate] DATE DEFAULT (DATE ('now')),
    [Strategy] VARCHAR(20) DEFAULT 'Avalanche',
    [PledgeMoney] DECIMAL(19, 4) DEFAULT 0,
    [PlanType] VARCHAR(20) DEFAULT 'Immediate'
);

CREATE TABLE [Debts] (
    [Priority] DECIMAL(7, 1),
    [DebtType] VARCHAR(20),
    [CreditorName] VARCHAR(50),
    [APR] DECIMAL(19, 4),
    [Balance] DECIMAL(19, 4),
    [Payment] DECIMAL(19, 4),
    [OMI] DECIMAL(19, 4) GENERATED ALWAYS AS (ROUND ([Balance] * [APR] / 1200.0000, 2)) VIRTUAL,
    [Snowball] DECIMAL(19, 12) GENERATED ALWAYS AS (ROUND ([Payment] / ([Balance] + [OMI] + 0.01), 12)) VIRTUAL,
    [Avalanche] DECIMAL(19, 12) GENERATED ALWAYS AS (ROUND ([APR] + [Snowball], 12)) VIRTUAL
);

CREATE TABLE [OneOffPayments] (
    [OneOffDate] DATE,
    [OneOffPayment] DECIMAL(19, 4)
);

-- Scratch copy of the debts while the priorities are renumbered.
CREATE TABLE [Debts_Temp] (
    [Priority] DECIMAL(7, 1),
    [DebtType] VARCHAR(20),
    [CreditorName] VARCHAR(50),
    [APR] DECIMAL(19, 4),
    [Balance] DECIMAL(19, 4),
    [Payment] DECIMAL(19, 4)
);

-- Saved plans.
CREATE TABLE [hist_Plan] (
    [PlanID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [PlanName] VARCHAR(50),
    [StartDate] DATE,
    [Strategy] VARCHAR(20),
    [PledgeMoney] DECIMAL(19, 4),
    [PlanType] VARCHAR(20),
    [DateCreated] DATE DEFAULT (DATE ('now')),
    [DateLastUpdated] DATE DEFAULT (DATE ('now'))
);

CREATE TABLE [hist_Debts] (
    [PlanID] INT,
    [Priority] DECIMAL(7, 1),
    [DebtType] VARCHAR(20),
    [CreditorName] VARCHAR(50),
    [APR] DECIMAL(19, 4),
    [Balance] DECIMAL(19, 4),
    [Payment] DECIMAL(19, 4),
    [OMI] DECIMAL(19, 4) GENERATED ALWAYS AS (ROUND ([Balance] * [APR] / 1200.0000, 2)) VIRTUAL,
    [Snowball] DECIMAL(19, 12) GENERATED ALWAYS AS (ROUND ([Payment] / ([Balance] + [OMI] + 0.01), 12)) VIRTUAL,
    [Avalanche] DECIMAL(19, 12) GENERATED ALWAYS AS (ROUND ([APR] + [Snowball], 12)) VIRTUAL
);

CREATE TABLE [hist_OneOffPayments] (
    [PlanId] INT,
    [OneOffDate] DATE,
    [OneOffPayment] DECIMAL(19, 4)
);

-- Schedules of the working plan.
CREATE TABLE [tblMinPaymentsFromArray] (
    [CreditorName] VARCHAR(50),
    [Debt] INTEGER,
    [PmtNumber] INTEGER,
    [PmtDate] DATE,
    [Balance] DECIMAL(19, 4),
    [Payment] DECIMAL(19, 4),
    [Interest] DECIMAL(19, 4),
    [Principal] DECIMAL(19, 4),
    [NewBalance] DECIMAL(19, 4)
);

CREATE TABLE [tblKTPaymentsFromArray] (
    [RecordNum] INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
    [PaymentNumber] INTEGER,
    [PaymentDate] DATE,
    [Priority] INTEGER,
    [CreditorName] VARCHAR(50),
    [StartBalance] DECIMAL(19, 4),
    [PaymentAmount] DECIMAL(19, 4),
    [Interest] DECIMAL(19, 4),
    [Principal] DECIMAL(19, 4),
    [NewBalance] DECIMAL(19, 4)
);

-- One row per saved plan with the totals of its debts.
CREATE VIEW [viewPlanChooser] AS
SELECT
    [P].[PlanId] AS [PlanId],
    [P].[PlanName] AS [Name],
    [P].[StartDate] AS [StartDate],
    SUM (COALESCE ([D].[Balance], 0)) AS [Balance],
    SUM (COALESCE ([D].[Payment], 0)) AS [Payment],
    [P].[Strategy] AS [Strategy],
    SUM (CASE WHEN [D].[DebtType] = 'Credit Card' THEN 1 ELSE 0 END) AS [CreditCards],
    SUM (CASE WHEN [D].[DebtType] = 'Loan' THEN 1 ELSE 0 END) AS [Loans],
    [P].[PledgeMoney] AS [PledgeMoney],
    [P].[DateLastUpdated] AS [DateLastUpdated]
FROM [hist_Plan] AS [P]
    LEFT OUTER JOIN [hist_Debts] AS [D] ON [D].[PlanId] = [P].[PlanId]
GROUP BY [P].[Planid], [P].[PlanName], [P].[StartDate], [P].[Strategy], [P].[PledgeMoney],
    [P].[DateLastUpdated];

-- The one-offs are counted only after the debts were summed, so neither multiplies the other.
CREATE VIEW [vPlanChooser] AS
SELECT
    [V].[PlanId] AS [PlanId],
    [V].[Name] AS [Name],
    [V].[StartDate] AS [StartDate],
    [V].[Balance] AS [Balance],
    [V].[Payment] AS [Payment],
    [V].[Strategy] AS [Strategy],
    [V].[CreditCards] AS [CreditCards],
    [V].[Loans] AS [Loans],
    [V].[PledgeMoney] AS [PledgeMoney],
    [V].[DateLastUpdated] AS [DateLastUpdated],
    COUNT ([p].[PlanId]) AS [OneOffs]
FROM [viewPlanChooser] AS [V]
    LEFT JOIN [hist_OneOffPayments] [P] ON [V].[PlanId] = [P].[PlanId]
GROUP BY [V].[PlanId], [V].[Name], [V].[StartDate], [V].[Balance], [V].[Payment], [V].[Strategy],
    [V].[CreditCards], [V].[Loans], [V].[PledgeMoney], [V].[DateLastUpdated];

CREATE VIEW [View_Debts_Summary] AS
SELECT
    SUM (COALESCE ([BALANCE], 0)) AS [Balance],
    SUM (COALESCE ([PAYMENT], 0)) AS [Payment],
    SUM (COALESCE (CASE WHEN [DebtType] = 'Credit Card' THEN 1 ELSE 0 END, 0)) AS [Cards],
    SUM (COALESCE (CASE WHEN [DebtType] = 'Loan' THEN 1 ELSE 0 END, 0)) AS [Loans]
FROM [Debts];

CREATE VIEW [view_PayoffSummary] AS
SELECT
    [D].[Priority] AS [Priority],
    [D].[DebtType] AS [DebtType],
    [D].[CreditorName] AS [CreditorName],
    [D].[APR] AS [APR],
    [D].[Balance] AS [Balance],
    [D].[Payment] AS [Payment],
    [K].[ktMoneyPaid] AS [ktMoneyPaid],
    [K].[ktInterestPaid] AS [ktInterestPaid],
    [K].[ktMonths] AS [ktMonths],
    [M].[minMoneyPaid] AS [minMoneyPaid],
    [M].[minInterestPaid] AS [minInterestPaid],
    [M].[minMonths] AS [minMonths]
FROM [Debts] AS [D]
    LEFT JOIN (
        SELECT [Priority],
            SUM ([PaymentAmount]) AS [ktMoneyPaid],
            SUM ([Interest]) AS [ktInterestPaid],
            MAX ([PaymentNumber]) AS [ktMonths]
        FROM [tblKTPaymentsFromArray]
        GROUP BY [Priority]) AS [K] ON [D].[Priority] = [K].[Priority]
    LEFT JOIN (
        SELECT [Debt],
            SUM ([Payment]) AS [minMoneyPaid],
            SUM ([Interest]) AS [minInterestPaid],
            MAX ([PmtNumber]) AS [minMonths]
        FROM [tblMinPaymentsFromArray]
        GROUP BY [Debt]) AS [M] ON [D].[Priority] = [M].[Debt]
ORDER BY [D].[Priority];

-- Payments per creditor, year and month, each payment rounded up to whole units.
CREATE VIEW [viewKTPaymentCrossTab] AS
SELECT
    STRFTIME ('%Y', [PaymentDate]) AS [Year],
    [CreditorName] AS [CreditorName],
    SUM (COALESCE (CASE WHEN STRFTIME ('%m', [PaymentDate]) = '01' THEN CAST (([PaymentAmount] + 0.999999) AS [INTEGER]) END, 0)) AS [Jan],
    SUM (COALESCE (CASE WHEN STRFTIME ('%m', [PaymentDate]) = '02' THEN CAST (([PaymentAmount] + 0.999999) AS [INTEGER]) END, 0)) AS [Feb],
    SUM (COALESCE (CASE WHEN STRFTIME ('%m', [PaymentDate]) = '03' THEN CAST (([PaymentAmount] + 0.999999) AS [INTEGER]) END, 0)) AS [Mar],
    SUM (COALESCE (CASE WHEN STRFTIME ('%m', [PaymentDate]) = '04' THEN CAST (([PaymentAmount] + 0.999999) AS [INTEGER]) END, 0)) AS [Apr],
    SUM (COALESCE (CASE WHEN STRFTIME ('%m', [PaymentDate]) = '05' THEN CAST (([PaymentAmount] + 0.999999) AS [INTEGER]) END, 0)) AS [May],
    SUM (COALESCE (CASE WHEN STRFTIME ('%m', [PaymentDate]) = '06' THEN CAST (([PaymentAmount] + 0.999999) AS [INTEGER]) END, 0)) AS [Jun],
    SUM (COALESCE (CASE WHEN STRFTIME ('%m', [PaymentDate]) = '07' THEN CAST (([PaymentAmount] + 0.999999) AS [INTEGER]) END, 0)) AS [Jul],
    SUM (COALESCE (CASE WHEN STRFTIME ('%m', [PaymentDate]) = '08' THEN CAST (([PaymentAmount] + 0.999999) AS [INTEGER]) END, 0)) AS [Aug],
    SUM (COALESCE (CASE WHEN STRFTIME ('%m', [PaymentDate]) = '09' THEN CAST (([PaymentAmount] + 0.999999) AS [INTEGER]) END, 0)) AS [Sep],
    SUM (COALESCE (CASE WHEN STRFTIME ('%m', [PaymentDate]) = '10' THEN CAST (([PaymentAmount] + 0.999999) AS [INTEGER]) END, 0)) AS [Oct],
    SUM (COALESCE (CASE WHEN STRFTIME ('%m', [PaymentDate]) = '11' THEN CAST (([PaymentAmount] + 0.999999) AS [INTEGER]) END, 0)) AS [Nov],
    SUM (COALESCE (CASE WHEN STRFTIME ('%m', [PaymentDate]) = '12' THEN CAST (([PaymentAmount] + 0.999999) AS [INTEGER]) END, 0)) AS [Dec]
FROM [tblKTPaymentsFromArray]
GROUP BY STRFTIME ('%Y', [PaymentDate]), [CreditorName]
ORDER BY STRFTIME ('%Y', [PaymentDate]), [RecordNum];

-- Opening balances per creditor, year and month, rounded up to whole units.
CREATE VIEW [viewKTBalanceCrossTab] AS
SELECT
    STRFTIME ('%Y', [PaymentDate]) AS [Year],
    [CreditorName] AS [CreditorName],
    SUM (COALESCE (CASE WHEN STRFTIME ('%m', [PaymentDate]) = '01' THEN CAST (([StartBalance] + 0.999999) AS [INTEGER]) END, 0)) AS [Jan],
    SUM (COALESCE (CASE WHEN STRFTIME ('%m', [PaymentDate]) = '02' THEN CAST (([StartBalance] + 0.999999) AS [INTEGER]) END, 0)) AS [Feb],
    SUM (COALESCE (CASE WHEN STRFTIME ('%m', [PaymentDate]) = '03' THEN CAST (([StartBalance] + 0.999999) AS [INTEGER]) END, 0)) AS [Mar],
    SUM (COALESCE (CASE WHEN STRFTIME ('%m', [PaymentDate]) = '04' THEN CAST (([StartBalance] + 0.999999) AS [INTEGER]) END, 0)) AS [Apr],
    SUM (COALESCE (CASE WHEN STRFTIME ('%m', [PaymentDate]) = '05' THEN CAST (([StartBalance] + 0.999999) AS [INTEGER]) END, 0)) AS [May],
    SUM (COALESCE (CASE WHEN STRFTIME ('%m', [PaymentDate]) = '06' THEN CAST (([StartBalance] + 0.999999) AS [INTEGER]) END, 0)) AS [Jun],
    SUM (COALESCE (CASE WHEN STRFTIME ('%m', [PaymentDate]) = '07' THEN CAST (([StartBalance] + 0.999999) AS [INTEGER]) END, 0)) AS [Jul],
    SUM (COALESCE (CASE WHEN STRFTIME ('%m', [PaymentDate]) = '08' THEN CAST (([StartBalance] + 0.999999) AS [INTEGER]) END, 0)) AS [Aug],
    SUM (COALESCE (CASE WHEN STRFTIME ('%m', [PaymentDate]) = '09' THEN CAST (([StartBalance] + 0.999999) AS [INTEGER]) END, 0)) AS [Sep],
    SUM (COALESCE (CASE WHEN STRFTIME ('%m', [PaymentDate]) = '10' THEN CAST (([StartBalance] + 0.999999) AS [INTEGER]) END, 0)) AS [Oct],
    SUM (COALESCE (CASE WHEN STRFTIME ('%m', [PaymentDate]) = '11' THEN CAST (([StartBalance] + 0.999999) AS [INTEGER]) END, 0)) AS [Nov],
    SUM (COALESCE (CASE WHEN STRFTIME ('%m', [PaymentDate]) = '12' THEN CAST (([StartBalance] + 0.999999) AS [INTEGER]) END, 0)) AS [Dec]
FROM [tblKTPaymentsFromArray]
GROUP BY STRFTIME ('%Y', [PaymentDate]), [CreditorName]
ORDER BY STRFTIME ('%Y', [PaymentDate]), [RecordNum];

-- Interest per creditor, year and month, cents kept.
CREATE VIEW [viewKTInterestCrossTab] AS
select
    strftime ('%Y', paymentdate) as Year,
    creditorname as CreditorName,
    sum (coalesce (case when strftime ('%m', paymentdate) = '01' then interest end, 0)) as Jan,
    sum (coalesce (case when strftime ('%m', paymentdate) = '02' then interest end, 0)) as Feb,
    sum (coalesce (case when strftime ('%m', paymentdate) = '03' then interest end, 0)) as Mar,
    sum (coalesce (case when strftime ('%m', paymentdate) = '04' then interest end, 0)) as Apr,
    sum (coalesce (case when strftime ('%m', paymentdate) = '05' then interest end, 0)) as May,
    sum (coalesce (case when strftime ('%m', paymentdate) = '06' then interest end, 0)) as Jun,
    sum (coalesce (case when strftime ('%m', paymentdate) = '07' then interest end, 0)) as Jul,
    sum (coalesce (case when strftime ('%m', paymentdate) = '08' then interest end, 0)) as Aug,
    sum (coalesce (case when strftime ('%m', paymentdate) = '09' then interest end, 0)) as Sep,
    sum (coalesce (case when strftime ('%m', paymentdate) = '10' then interest end, 0)) as Oct,
    sum (coalesce (case when strftime ('%m', paymentdate) = '11' then interest end, 0)) as Nov,
    sum (coalesce (case when strftime ('%m', paymentdate) = '12' then interest end, 0)) as Dec
from tblktpaymentsfromarray
group by strftime ('%Y', paymentdate), creditorname
order by strftime ('%Y', paymentdate), recordnum;
