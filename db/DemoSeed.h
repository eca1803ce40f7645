#pragma once

#include <QDate>
#include <QString>

class SqliteFile;

// Builds the till and main databases of the embedded engine from the schema scripts in
// db/ and, on request, fills them with the demo data: users, company, branches, till,
// parameters, label types, price codes, stock items with prices and balances, GRVs,
// promotions, price-change audit rows, creditors, label images and report layouts.
//
// The data is a pure function of the options: the same options give the same rows.
namespace DemoSeed
{

// Database names of the demo configuration; the files are <folder>/<name>.db.
QString tillDatabaseName(); // "LumivarTILL"
QString mainDatabaseName(); // "Lumivar"
QString databaseFile(const QString &folder, const QString &databaseName);

// Stored password of the demo user NEWUSER, who still holds the initial password. The
// marker that recognises it is an installation setting, never read from here: the demo
// configuration sets it to this value.
QString demoInitialPassword();

struct Options {
    bool demo = true;    // false: the schema only, no rows
    int items = 5000;    // rows of STKMaster in the main database (fixed items included)
    QDate today;         // dates are laid out around this day; invalid: Clock::today()
    QString reportsDir;  // folder of <ReportName>.json layouts; empty or missing: none
    quint64 seed = 4711; // pseudo-random seed of the generated items
};

// Creates both database files from <schemaDir>/till.sql and <schemaDir>/main.sql and,
// with options.demo, seeds them. Refuses to touch a file that already exists. On any
// failure nothing is left behind and `error` says why.
bool createDatabases(const QString &tillFile, const QString &mainFile, const QString &schemaDir,
                     const Options &options, QString *error = nullptr);

// Loads every <ReportName>.json of `reportsDir` into the SysRepTemplates table of an existing
// till database, a row of the same name replaced, all in one transaction. The count of
// layouts loaded, or -1 with `error` saying why (nothing is changed then).
int loadReportTemplates(const QString &tillFile, const QString &reportsDir,
                        QString *error = nullptr);

// The two halves of the seed, each in one transaction on an open database that holds
// the schema. On failure the transaction is rolled back and `error` says why.
bool seedTill(SqliteFile &till, const Options &options, QString *error = nullptr);
bool seedMain(SqliteFile &main, const Options &options, QString *error = nullptr);

// EAN-13: check digit of 12 digits (-1 when the text is not 12 digits), and whether a
// 13-character text is digits with the right check digit.
int ean13CheckDigit(const QString &twelveDigits);
bool isValidEan13(const QString &code);

} // namespace DemoSeed
