// Small readers of a plan database for the test suites.
#pragma once

#include "u.Sql.h"

#include <QList>
#include <QVariant>

namespace kelvotest {

inline QList<QVariantList> Rows(TSqlConnection& con, const QString& sql) {
    TSqlQuery q(con);
    q.SetSQL(sql);
    q.Open();
    QList<QVariantList> rows;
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

inline void Exec(TSqlConnection& con, const QString& sql) {
    TSqlQuery q(con);
    q.SetSQL(sql);
    q.ExecSQL();
}

}  // namespace kelvotest
