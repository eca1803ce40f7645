/*
 * Wires the data modules into the main window's start-up hooks. Install creates the modules before
 * setting the hooks that call into them. Remove clears the hooks before destroying the modules, so
 * no hook is left calling a freed module.
 */
#include "app/DataHooks.h"

#include "app/MAIN000.h"
#include "data/DataModules.h"
#include "data/DataULVQ.h"
#include "data/DataUTIL.h"

void installDataModules()
{
    DataModules::create();
    gMainHooks.connectTill = [] { return tData->ConnectDB_TIL(); };
    gMainHooks.connectMain = [](const QString &connector, const QString &host,
                                const QString &database, const QString &user,
                                const QString &password, const QString &azure) {
        return gData->ConnectDB_LVQ(connector, host, database, user, password, azure);
    };
    gMainHooks.closeMain = [] { gData->Lumivar.disconnect(); };
    gMainHooks.closeTill = [] { tData->LumivarTILL.disconnect(); };
}

void removeDataModules()
{
    gMainHooks.connectTill = nullptr;
    gMainHooks.connectMain = nullptr;
    gMainHooks.closeMain = nullptr;
    gMainHooks.closeTill = nullptr;
    DataModules::destroy();
}
