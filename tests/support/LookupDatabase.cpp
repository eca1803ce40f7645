/*
 * Keeps one temporary folder of databases per fixture. create and createDemo build the files
 * there, then open installs a new global gData and points its Lumivar connection at the main
 * database. The destructor deletes gData and sets it back to null.
 */
#include "tests/support/LookupDatabase.h"

#include "data/DataULVQ.h"
#include "frame/SysFuncGlobal.h"
#include "tests/support/SqlTestSupport.h"
#include "tests/support/TestSupport.h"

LookupDatabase::~LookupDatabase()
{
    delete gData;
    gData = nullptr;
}

bool LookupDatabase::create(const QString &rows)
{
    if (!m_dir.isValid() || !TestSupport::createDatabases(m_dir.path()) || !open())
        return false;
    gData->Lumivar.execute(rows);
    return true;
}

bool LookupDatabase::createDemo(int items)
{
    DemoSeed::Options options;
    options.items = items;
    return m_dir.isValid() && TestSupport::createDatabases(m_dir.path(), options) && open();
}

bool LookupDatabase::open()
{
    gData = new TgData;
    reconnect();
    return true;
}

void LookupDatabase::reconnect()
{
    SqlTestSupport::connect(gData->Lumivar, m_dir.path(), DemoSeed::mainDatabaseName());
}

void LookupDatabase::selectBranch(bool withPriceCode)
{
    gCO = QStringLiteral("01");
    gSTKBranch = QStringLiteral("01");
    if (!withPriceCode)
        return;
    // Replaces grdParams with a one-row table. Cells are addressed by column index, so 0, 1 and 3
    // fill ModCode, ParamNo and ParamValue, and ParamName stays empty.
    grdParams = HiddenTable({{QStringLiteral("ModCode")},
                             {QStringLiteral("ParamNo")},
                             {QStringLiteral("ParamName")},
                             {QStringLiteral("ParamValue")}});
    const int row = grdParams.addDataRow();
    grdParams.setCell(0, row, QStringLiteral("CO"));
    grdParams.setCell(1, row, QStringLiteral("33"));
    grdParams.setCell(3, row, QStringLiteral("01"));
}
