#pragma once

struct sqlite3;

namespace sqlsrv {

// Text comparison of the suite's SQL Server databases: case folded, trailing
// blanks ignored, accents kept. Declared on every text column of the embedded
// schema as COLLATE MSSQL_CI.
int compareText(const char *a, int aLen, const char *b, int bLen);

// Registers MSSQL_CI on an open embedded connection; false when SQLite refuses.
bool registerCollation(sqlite3 *db);

} // namespace sqlsrv
