#pragma once

#include <QString>
#include <QTemporaryDir>

// The main database that a lookup dialog's test reads: built in a temporary
// folder of its own and opened as gData->Lumivar; the fixture frees gData.
class LookupDatabase
{
public:
    LookupDatabase() = default;
    ~LookupDatabase();
    LookupDatabase(const LookupDatabase &) = delete;
    LookupDatabase &operator=(const LookupDatabase &) = delete;

    // Empty tables, then `rows` run on them.
    bool create(const QString &rows);
    // The demo data with `items` stock items (fix the clock first).
    bool createDemo(int items);
    // Opens gData->Lumivar afresh.
    void reconnect();

    // Company and stock branch "01", and (withPriceCode) parameter CO 33,
    // the browser's price code, "01".
    static void selectBranch(bool withPriceCode = false);

private:
    bool open();

    QTemporaryDir m_dir;
};
