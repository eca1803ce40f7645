#pragma once

#include <QString>

// Connection-local temporary tables ("#name") on the till database, for
// report data that stands in no table: the label copies of a print run, the
// lines of a GRV document. Every statement runs through the SQL batch buffer
// on the till connection, so the table is seen by the report queries and
// batches that follow on that connection, and by nothing else.
//
// One table is built at a time:
//   stt_TempTable("STK910R");              // drops a leftover table first
//   stt_AddField("StockCode", "C", 25);
//   stt_AddField("Qty", "F", 0);
//   if (!stt_CreateTempTable()) ...         // reason in gErrorMsg
//   ... fill it, run the report ...
//   stt_DropTempTable("STK910R");
//
// Column types: "C" nvarchar(length) NOT NULL, "F" float, "M" money and "I"
// int (each DEFAULT 0 NOT NULL), "P" Image (nullable). Every table starts
// with the identity column RecID, numbering rows 1, 2, 3 ... in insertion
// order. Table names are program constants, never user input.

// The CREATE TABLE statement under construction; after stt_CreateTempTable
// the finished statement.
inline QString stt_SQL;

void stt_TempTable(const QString &xTable);
void stt_AddField(const QString &xFieldName, const QString &xFieldType, int xFieldLength);
// Runs the statement; false when the server refused it (reason in gErrorMsg;
// when a table of the name was left over and could not be dropped, the reason
// of that drop). Any statements waiting in the SQL batch buffer are discarded.
bool stt_CreateTempTable();
// True when the statement ran, also when there was no such table.
bool stt_DropTempTable(const QString &xTableName);

// The statement texts, as they are sent.
QString stt_DropTempTableSQL(const QString &xTableName);
