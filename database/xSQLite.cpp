/*
 * Refines the field kind the base dataset picks for a column: a declared date, time or datetime,
 * in any case, gets its own kind, and numeric(n,0) becomes a large integer; every other type keeps
 * the base kind.
 */
#include "database/xSQLite.h"

void TxSQLiteQuery::DoInitFieldDef(const SqliteColumnInfo& AColumn, SqliteFieldDef& AFieldDef) {
    SqliteDataSet::DoInitFieldDef(AColumn, AFieldDef);
    const QString& declared = AColumn.DeclaredType;
    // For "numeric(18,0)", 13 characters, the slice takes characters 10 and 11, ",0";
    // "NUMERIC(18,0)" fails the case-sensitive startsWith.
    if (declared.compare(QLatin1String("date"), Qt::CaseInsensitive) == 0)
        AFieldDef.Kind = FieldKind::Date;
    else if (declared.compare(QLatin1String("time"), Qt::CaseInsensitive) == 0)
        AFieldDef.Kind = FieldKind::Time;
    else if (declared.compare(QLatin1String("datetime"), Qt::CaseInsensitive) == 0)
        AFieldDef.Kind = FieldKind::DateTime;
    // numeric(18,0) holds whole numbers; the test is on the exact spelling, as the type is declared.
    else if (declared.startsWith(QLatin1String("numeric")) && declared.size() >= 3 &&
             QStringView(declared).sliced(declared.size() - 3, 2) == QLatin1String(",0"))
        AFieldDef.Kind = FieldKind::LargeInt;
}
