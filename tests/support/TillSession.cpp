/*
 * Prepares the program's global state for a till that is not yet logged in. TillSession fixes the
 * clock, copies a cached database pair into its own folder and points the global host and database
 * settings at it. It then resets every session global and installs its own TtData and TgData as
 * tData and gData. The till connection opens at construction, while connectMain opens the main one
 * on demand, as LabelDesk does after log-in. The destructor nulls a global only while it still
 * points at this session's object, so a later session's objects are left alone.
 */
#include "tests/support/TillSession.h"

#include "data/DataULVQ.h"
#include "data/DataUTIL.h"
#include "frame/SysFuncGlobal.h"
#include "frame/SysInitUser.h"
#include "frame/SysTillLogIn.h"
#include "platform/machine/Clock.h"
#include "tests/support/SqlTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

// Clears every string global that log-in or user setup fills, zeroes the counters and limits, and
// resets the three global grids, so one test's session does not carry into the next.
void clearLoggedInSession()
{
    for (QString *s : {&gCOName,
                       &gCOBusAdd1,
                       &gCOBusAdd2,
                       &gCOBusAdd3,
                       &gCOBusAdd4,
                       &gCOPostAdd1,
                       &gCOPostAdd2,
                       &gCOPostAdd3,
                       &gCOPostAdd4,
                       &gCOPhone,
                       &gCOFax,
                       &gCOEMail,
                       &gCORegNo,
                       &gCOVatNo,
                       &gCOWebSite,
                       &gBRName,
                       &gBRShortName,
                       &gBRBusAdd1,
                       &gBRBusAdd2,
                       &gBRBusAdd3,
                       &gBRBusAdd4,
                       &gBRPostAdd1,
                       &gBRPostAdd2,
                       &gBRPostAdd3,
                       &gBRPostAdd4,
                       &gBRPhone,
                       &gBRFax,
                       &gBREMail,
                       &gBRWebSite,
                       &gBRCategory,
                       &gBRType,
                       &gBRPoleDisplay,
                       &gBROnline,
                       &gSTKBranch,
                       &gCRDBranch,
                       &gDEBBranch,
                       &gGLGBranch,
                       &gVIPBranch,
                       &gCashierName,
                       &gCashierID,
                       &gTillStatus,
                       &gReturnTill,
                       &gReliefTill,
                       &gReturnVouchers,
                       &gAdminTill,
                       &gParkSalesOnly,
                       &gExpressTill,
                       &gTillCardTerminalID,
                       &gTillCardSerialNo,
                       &gTillCardIssuer,
                       &gTillCardUniqueID,
                       &gTillCardHostAddress,
                       &gTillCardStatus,
                       &gTender1Name,
                       &gTender2Name,
                       &gTender3Name,
                       &gTender4Name,
                       &gAPFrom,
                       &gAPTo,
                       &gUserCode,
                       &gLogInUser,
                       &gUserName,
                       &gUserStatus,
                       &gUserGroup,
                       &gGroupType,
                       &gDefCO,
                       &gDefBranch,
                       &gDefWH,
                       &gDefSalesRep,
                       &gDefAccount,
                       &gDefTillNo,
                       &gDefCOFTillNo,
                       &gSupervisor,
                       &gSuperCardNo,
                       &gAllowCash,
                       &gAllowCheques,
                       &gAllowCreditCards,
                       &gAllowVouchers,
                       &gAllowTransfers,
                       &gAllowTenderType1,
                       &gAllowTenderType2,
                       &gAllowTenderType3,
                       &gAllowTenderType4,
                       &gTenderType1,
                       &gTenderType2,
                       &gTenderType3,
                       &gTenderType4,
                       &gTenderForm1,
                       &gTenderForm2,
                       &gTenderForm3,
                       &gTenderForm4,
                       &gAllowViewCost,
                       &gAllowViewProfit,
                       &gDefaultPrinter,
                       &gCmbCO,
                       &gCmbBranch,
                       &gErrorMsg,
                       &sli_UserCode,
                       &sli_UserPswd,
                       &sli_UserName,
                       &sli_ReturnMsg,
                       &siu_UserCode,
                       &siu_ReturnMsg})
        s->clear();
    gCashUpNo = 0;
    gAP = 0;
    gPrtCol = gPrtWCol = 0;
    gLimitCash = gLimitCheques = gLimitCreditCards = gLimitVouchers = gLimitTransfers = 0;
    gLimitTenderType1 = gLimitTenderType2 = gLimitTenderType3 = gLimitTenderType4 = 0;
    grdParams.reset();
    grdAccess.reset();
    grdVATRate.reset();
}

namespace
{

// Building the demo data takes a while: each test program builds a pair once
// per kind and day, and every session works on its own copy.
QString builtDatabases(bool demo, const QDate &today)
{
    // The statics last for the whole test program, and a failed build is stored as false too, so
    // it is not retried for that key.
    static QTemporaryDir cache;
    static QHash<QString, bool> built;
    // The key, which is also the folder name, is demo- or empty- followed by the day in yyyyMMdd
    // form.
    const QString key =
        (demo ? QStringLiteral("demo-") : QStringLiteral("empty-")) + today.toString("yyyyMMdd");
    const QString folder = cache.path() + QLatin1Char('/') + key;
    if (!built.contains(key)) {
        built.insert(key, QDir().mkpath(folder) && TestSupport::createDatabases(folder, demo));
    }
    return built.value(key) ? folder : QString();
}

bool copyDatabases(const QString &from, const QString &to)
{
    // QFile::copy does not overwrite, so the target must not already hold either file; the first
    // failed copy ends the loop with false.
    for (const QString &name : {DemoSeed::tillDatabaseName(), DemoSeed::mainDatabaseName()})
        if (!QFile::copy(DemoSeed::databaseFile(from, name), DemoSeed::databaseFile(to, name)))
            return false;
    return true;
}

} // namespace

TillSession::TillSession(bool demo, const QDate &today)
{
    // Returns before any global is touched.
    if (!m_dir.isValid())
        return;
    // The clock is fixed before the databases are built, since the demo data takes its dates from
    // the clock and the cache is keyed by the same day.
    Clock::setFixed(QDateTime(today, QTime(10, 30)));
    const QString source = builtDatabases(demo, today);
    if (source.isEmpty() || !copyDatabases(source, m_dir.path())) {
        qWarning() << "TillSession: the test databases could not be built";
        return;
    }

    // Set in the process environment, so code that reads LABELPRINT_PROGRAM_DIR finds this
    // session's folder.
    qputenv("LABELPRINT_PROGRAM_DIR", m_dir.path().toLocal8Bit());
    // The till and main settings name the same sqlite: folder, which holds both database files
    // side by side.
    const QString server = QStringLiteral("sqlite:") + m_dir.path();
    gLocHost = server;
    gLocDBName = QStringLiteral("LumivarTILL");
    gLocUser = QStringLiteral("sa");
    gLocPswd.clear();
    gDBHost = server;
    gDBDBase = QStringLiteral("Lumivar");
    gDBUser = QStringLiteral("sa");
    gDBPswd.clear();
    gCO = QStringLiteral("01");
    gBranch = QStringLiteral("01");
    gIniTillNo = QStringLiteral("01");
    gIniTillMode.clear();
    gIniPrinterType.clear();
    gPrtSlipPrinter.clear();
    gIniInitialPswd.clear();
    // clearLoggedInSession runs after sfg_InitGlobalVars, so every global it lists ends up empty
    // whatever the initializer or an earlier session left in it.
    sfg_InitGlobalVars();
    clearLoggedInSession();

    // The session owns both data objects and the globals only borrow them, which is why the
    // destructor checks before nulling them.
    m_till = std::make_unique<TtData>();
    m_main = std::make_unique<TgData>();
    tData = m_till.get();
    gData = m_main.get();
    // An exception is logged and not rethrown, so the constructor always completes, and m_ok is
    // not assigned in that case.
    try {
        m_ok = tData->ConnectDB_TIL();
    } catch (const std::exception &e) {
        qWarning().noquote() << "TillSession:" << e.what();
    }
}

TillSession::~TillSession()
{
    if (tData == m_till.get())
        tData = nullptr;
    if (gData == m_main.get())
        gData = nullptr;
}

QString TillSession::tillFile() const
{
    return DemoSeed::databaseFile(m_dir.path(), DemoSeed::tillDatabaseName());
}

void TillSession::exec(const QString &sql)
{
    m_till->LumivarTILL.execute(sql);
}

void TillSession::execRaw(const QString &sql)
{
    // Runs the text directly on the underlying Qt database handle instead of the connection's
    // execute, and a failure is only logged.
    QSqlQuery q(m_till->LumivarTILL.database());
    if (!q.exec(sql))
        qWarning().noquote() << "TillSession::execRaw:" << q.lastError().text();
}

QString TillSession::rows(const QString &sql)
{
    return SqlTestSupport::rows(m_till->LumivarTILL, sql);
}

bool TillSession::connectMain()
{
    // Reads the host, database and user globals that the constructor set, through whatever gData
    // points at when it is called.
    return gData->ConnectDB_LVQ(gDBConnector, gDBHost, gDBDBase, gDBUser, gDBPswd,
                                QStringLiteral("N"));
}
