/*
 * Holds the program's shared session routines. It sets up the global paths, machine identity and
 * hidden parameter tables; reads the encoded machine configuration into session globals; and sends
 * error and question dialogs through DialogService, the user-action repeat filter and the error
 * file. Status-bar messages live in three global text and type slots: sfg_DisplayBar stores them,
 * and sfg_StatusBarDisplay paints them through sfg_StatusPanelLook. Both shift panel numbers by
 * one when panel 1 is a button panel. sfg_InitGlobalVars must run first, because the paths, the
 * parameter tables and the error file location come from it; until it has run, sfg_LogError writes
 * to stderr.
 */
#include "frame/SysFuncGlobal.h"

#include "frame/CMN001.h"
#include "frame/CMN004.h"
#include "frame/DialogService.h"
#include "frame/Pictures.h"
#include "frame/SysAuthenticate.h"
#include "frame/SysMachine.h"
#include "platform/machine/Clock.h"
#include "platform/machine/VclText.h"
#include "platform/machine/WinIni.h"
#include "platform/machine/WinPath.h"
#include "platform/widgets/StatusBarEx.h"
#include "platform/widgets/StringGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>

#include <cfenv>
#include <iterator>
#include <cmath>
#include <cstdio>

namespace
{

// True only when a widget application object exists. Under a plain core or GUI application, errors
// go to stderr and questions are answered No.
bool haveGui()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// An error after the first of one user action: one line in the error file.
void logError(const QString &errorNo, const QString &message, const QString &prgName,
              const QString &routine, const QString &logMsg)
{
    // Writes one line in the form "Error <no> in <program>.<routine>: <message>", followed by the
    // saved log message in brackets when there is one.
    QString line = QStringLiteral("Error %1 in %2.%3: %4").arg(errorNo, prgName, routine, message);
    if (!logMsg.isEmpty())
        line += QStringLiteral(" (") + logMsg + QLatin1Char(')');
    sfg_LogError(line);
}

// Lets queued events, such as repaints of a changed status bar, run before the caller goes on; it
// is skipped when no application object exists yet.
void processPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// An environment variable can override the folder; otherwise the executable's folder is used, or
// the current directory when there is no application. The result is cleaned, made absolute and
// always ends in '/', so the names joined onto it below need no separator of their own.
QString programFolder()
{
    QString dir = qEnvironmentVariable("LABELPRINT_PROGRAM_DIR");
    if (dir.isEmpty())
        dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                           : QDir::currentPath();
    dir = QDir::cleanPath(QDir(dir).absolutePath());
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

// Each pair gives a column's title and width.
HiddenTable makeTable(std::initializer_list<std::pair<const char *, int>> columns)
{
    QVector<HiddenTable::Column> cols;
    for (const auto &c : columns)
        cols.append({QString::fromLatin1(c.first), c.second});
    return HiddenTable(cols);
}

// A hidden grid whose columns nothing in this program names: five untitled
// columns, as a new grid has.
HiddenTable unusedTable()
{
    return makeTable({{"", 64}, {"", 64}, {"", 64}, {"", 64}, {"", 64}});
}

// Each number becomes one character with that code.
QString bytes(std::initializer_list<int> codes)
{
    QString s;
    for (int c : codes)
        s += QChar(char16_t(c));
    return s;
}

} // namespace

// ======================================================================
// Session
// ======================================================================

void sfg_InitGlobalVars()
{
    // This runs first, because every path below, and the folders made at the end, are built on it.
    gEXEPath = programFolder();
    gEXEName = QCoreApplication::instance()
                   ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                   : QString();

    gMACAddress = sm_GetMACAddress();
    gSerialID = sm_GetSerialID();
    gPCName = sm_GetPCName();
    gIPAddress = sm_GetIP();

    gVersion = sm_Version();

    gDBConnector = QStringLiteral("SQLOLEDB.1");
    // Cleared so that no log message left over from before is attached to the first error of this
    // session.
    gErrorLogMsg.clear();

    gTempPath = gEXEPath + QStringLiteral("Temp\\");
    gSQLPath = gEXEPath + QStringLiteral("SQL\\");
    gReportPath = gEXEPath + QStringLiteral("ReportLayouts\\");

    psDark = bytes({0x1D, 0x42, 0x01, 0x1B, 0x45, 0x01});
    psBold = bytes({0x1B, 0x45, 0x01});
    psReset = bytes({0x1D, 0x42, 0x00, 0x1B, 0x45, 0x00});

    gHelpFile = gEXEPath + QStringLiteral("Help\\LumivarZUN.chm");

    gMemo.clear();
    gSQL.clear();
    gSQL2.clear();
    gNotes.clear();

    // Only the named tables get titled columns. sfg_GetParam and sfg_ClearGrid treat row 0 as the
    // title row and work from row 1 onward.
    grdForms = unusedTable();
    grdRepCriteria = makeTable({{"Selection Criteria", 280}, {"Value", 150}});
    grdSelectCriteria = unusedTable();
    grdVATRate = makeTable({{"VATCode", 100},
                            {"Description", 200},
                            {"VATRate", 150},
                            {"FromDate", 150},
                            {"ToDate", 150}});
    grdParams =
        makeTable({{"ModCode", 70}, {"ParamNo", 90}, {"ParamName", 250}, {"ParamValue", 250}});
    grdSuperParams = unusedTable();
    grdAccess =
        makeTable({{"ModCode", 70}, {"AccessNo", 50}, {"AccessValue", 80}, {"AccessName", 250}});
    grdSuperAccess = unusedTable();
    grdImpDocs = unusedTable();
    grdComboHdr = unusedTable();
    grdComboDetl = unusedTable();
    grdComboAlloc = unusedTable();
    grdVarPromo = unusedTable();
    grdCoinage = unusedTable();
    gPriceGrid = unusedTable();
    grdMaxCust = unusedTable();
    grdPromoFree = unusedTable();
    grdQuickSubMenu = unusedTable();

    // One level each, in this order; a folder that cannot be made is skipped.
    const char *folders[] = {"TEMP", "SQL",      "LOGS",          "PDF",
                             "Help", "Upgrades", "ReportLayouts", "Upgrades\\CAB"};
    // QDir::mkdir makes only one level at a time, so "Upgrades" must come before "Upgrades\\CAB".
    // A failed mkdir is ignored.
    for (const char *name : folders) {
        const QString path = gEXEPath + QString::fromLatin1(name);
        if (!WinPath::dirExists(path))
            QDir().mkdir(WinPath::local(path));
    }
}

// Reads grdParams by column: 0 is the module code, 1 the parameter number and 3 the value. The
// loop does not stop at a match, so when two rows match, the later row's value is returned. With
// no match the result is an empty string.
QString sfg_GetParam(const QString &xParamCode, int xParamNo)
{
    QString result;
    for (int row = 1; row < grdParams.rowCount(); ++row) {
        if (grdParams.cell(0, row) != xParamCode)
            continue;
        // strToInt throws ConvertError on text that is not a number; the catch turns that row into
        // a non-match instead of an error for the caller.
        try {
            if (VclText::strToInt(grdParams.cell(1, row)) == xParamNo)
                result = grdParams.cell(3, row);
        } catch (const ConvertError &) {
            // A row without a number matches no number.
        }
    }
    return result;
}

// A per-session INI file in the Temp folder under the program folder; a missing key reads as an
// empty string.
QString sfg_SessionIniPath()
{
    return WinPath::local(gEXEPath + QStringLiteral("Temp\\lvqZUNSession.ini"));
}

void sfg_WriteSession_INIFile(const QString &xSection, const QString &xKeyName,
                              const QString &xValue)
{
    WinIni::writeValue(sfg_SessionIniPath(), xSection, xKeyName, xValue);
}

QString sfg_ReadSession_INIFile(const QString &xSection, const QString &xKeyName)
{
    return WinIni::readValue(sfg_SessionIniPath(), xSection, xKeyName, QString());
}

// ======================================================================
// Machine configuration file
// ======================================================================

ConfigFileError::ConfigFileError(const QString &file, const QString &reason)
    : std::runtime_error(QStringLiteral("%1: %2").arg(file, reason).toStdString()), file(file),
      reason(reason)
{
}

// The message gives the key, section and file together with the decoder's reason, which names only
// character positions, so the stored value never appears in the text.
ConfigValueError::ConfigValueError(const QString &file, const QString &section, const QString &key,
                                   const QString &reason)
    : std::runtime_error(QStringLiteral("The value of \"%1\" in section [%2] of %3 cannot be "
                                        "decoded: %4")
                             .arg(key, section, file, reason)
                             .toStdString()),
      file(file), section(section), key(key), reason(reason)
{
}

// Returns the configuration file's native path, or an empty string with the first missing part
// written to `missing` when it is not null.
QString sfg_SysRegPath(QString *missing)
{
    const QString drive = WinPath::systemDrive();
    QString programFiles;
    if (WinPath::dirExists(drive + QStringLiteral("Program Files")))
        programFiles = WinPath::local(drive + QStringLiteral("Program Files"));
    // When both program folders exist, this later check wins, so the x86 folder is used.
    if (WinPath::dirExists(drive + QStringLiteral("Program Files (x86)")))
        programFiles = WinPath::local(drive + QStringLiteral("Program Files (x86)"));
    auto fail = [&](const QString &what) {
        if (missing)
            *missing = what;
        return QString();
    };
    // When neither folder exists, both candidates are named, joined by " or ".
    if (programFiles.isEmpty())
        return fail(WinPath::local(drive + QStringLiteral("Program Files (x86)")) +
                    QStringLiteral(" or ") +
                    WinPath::local(drive + QStringLiteral("Program Files")));
    const QString shared = programFiles + QStringLiteral("\\Common Files\\Microsoft Shared");
    if (!WinPath::dirExists(shared))
        return fail(WinPath::local(shared));
    const QString folder = shared + QStringLiteral("\\MSHelp16");
    if (!WinPath::dirExists(folder))
        return fail(WinPath::local(folder));
    const QString file = folder + QStringLiteral("\\MSHelp24.cnf");
    if (!WinPath::fileExists(file))
        return fail(WinPath::local(file));
    return WinPath::local(file);
}

// Returns false, with `missing` filled in, when the file is absent or unreadable. It throws
// ConfigFileError for an oversized file, and ConfigValueError for the first value that cannot be
// decoded.
bool sfg_ReadSysReg(QString *missing)
{
    const QString path = sfg_SysRegPath(missing);
    if (path.isEmpty())
        return false;
    if (!QFileInfo(path).isReadable()) {
        if (missing)
            *missing = path + QStringLiteral(" (not readable)");
        return false;
    }

    struct Entry {
        const char *section;
        const char *key;
        QString *target;
    };
    // The position of each entry indexes the `stored` and `decoded` lists below, so entries are
    // matched to their values by order alone.
    const Entry entries[] = {
        {"HelpConfig", "Connect", &gLocDBConnector},
        {"HelpConfig", "Config", &gLocHost},
        {"HelpConfig", "Identify", &gLocUser},
        {"HelpConfig", "Access", &gLocPswd},
        {"HelpConfig", "Link", &gLocDBName},
        {"HelpRemote", "Connect", &gDBConnector},
        {"HelpRemote", "Config", &gDBHost},
        {"HelpRemote", "Identify", &gDBUser},
        {"HelpRemote", "Access", &gDBPswd},
        {"HelpRemote", "Link", &gDBDBase},
        {"HelpSet", "MainCode", &gCO},
        {"HelpSet", "HelpCode", &gBranch},
        {"HelpSet", "MainHelpCode", &gHQBranch},
        {"HelpSet", "CapCode", &gIniTillNo},
        {"HelpSet", "CapName", &gIniCashierName},
        {"HelpSet", "CapMode", &gIniTillMode},
        {"HelpSet", "LinkTime", &gIniTimerCheck},
        {"HelpSet", "HelpType", &gIniPrinterType},
        {"HelpSet", "HelpLink", &gIniPoleDisplay},
        {"HelpSet", "HelpSize", &gIniScreenRatio},
        {"HelpSet", "PrtString0", &gPrtSlipPrinter},
        {"HelpSet", "PrtString1", &gPrtSalesSlip},
        {"HelpSet", "PrtString2", &gPrtReceiptSlip},
        {"HelpSet", "ErrorCode", &gIni2Screen},
        {"HelpSet", "ErrorLog", &gIni2ScreenRatio},
        {"HelpSet", "ErrorMod", &gIni2PlayVideo},
        {"HelpSet", "ErrorNo", &gIni2VideoIdle},
        {"HelpDevice", "DeviceActive", &gCGActive},
        {"HelpDevice", "DeviceIni", &gCGInitSettings},
        {"HelpDevice", "DeviceUseCP", &gCGUseComm},
        {"HelpDevice", "DeviceCP", &gCGComPort},
        {"HelpDevice", "DeviceUseIP", &gCGUseIP},
        {"HelpDevice", "DeviceIPAddr", &gCGIPAddress},
        {"HelpDevice", "DeviceIPPort", &gCGIPPort},
        {"HelpDevice", "Device4Set", &gScaleActive},
        {"HelpDevice", "Device4Path", &gScalePath},
        {"HelpDevice", "DevicePSet", &gPricerActive},
        {"HelpDevice", "DeviceM1Path", &gM1Path},
        {"HelpDevice", "DeviceI1Path", &gI1Path},
        {"HelpDevice", "DeviceR1Path", &gR1Path},
        {"HelpDevice", "RevmaxActive", &gRevmaxActive},
        {"HelpDevice", "RevmaxURL", &gRevmaxURL},
        {"HelpCD", "CIActive", &gCIActive},
        {"HelpCD", "CIConFld1", &gCIConWSDL},
        {"HelpCD", "CIConFld2", &gCIConURL},
        {"HelpCD", "CIConFld3", &gCIConService},
        {"HelpCD", "CIConFld4", &gCIConPort},
        {"HelpCD", "CIEvFld1", &gCIEventWSDL},
        {"HelpCD", "CIEvFld2", &gCIEventURL},
        {"HelpCD", "CIEvFld3", &gCIEventService},
        {"HelpCD", "CIEvFld4", &gCIEventPort},
        {"HelpCD", "CIUserFld1", &gCIUserName},
        {"HelpCD", "CIUserFld2", &gCIPassword},
        {"HelpSet", "InitPswd", &gIniInitialPswd},
    };

    constexpr qint64 kMaxBytes = 1024 * 1024;
    // The size is checked before the file is parsed, so an oversized file is rejected without
    // being read.
    if (QFileInfo(path).size() > kMaxBytes)
        throw ConfigFileError(path, QStringLiteral("the file is larger than 1 MB, far more than a "
                                                   "machine configuration holds"));
    const WinIni ini(path);
    // Decode everything first, so that a malformed value changes no session value.
    QVector<QString> stored, decoded;
    for (const Entry &e : entries) {
        const QString section = QString::fromLatin1(e.section);
        const QString key = QString::fromLatin1(e.key);
        // A missing key reads as an empty string, which decodes to an empty value.
        const QString value = ini.value(section, key, QString());
        stored.append(value);
        try {
            decoded.append(smst_Decrypt_String(value));
        } catch (const DecodeError &error) {
            // Adds the file, section and key to the decoder's position-only reason. Because this
            // happens before any target is assigned, the session globals are left as they were.
            throw ConfigValueError(path, section, key, QString::fromStdString(error.what()));
        }
    }

    // These five targets keep a default unless the file holds a non-blank value for them.
    const auto isDeferred = [](const Entry &e) {
        const QLatin1String key(e.key);
        return key == QLatin1String("ErrorCode") || key == QLatin1String("ErrorLog") ||
               key == QLatin1String("ErrorMod") || key == QLatin1String("ErrorNo") ||
               key == QLatin1String("LinkTime");
    };
    // Every other target takes its decoded value even when that value is empty, so gDBConnector as
    // set in sfg_InitGlobalVars is replaced by whatever the file holds.
    for (int i = 0; i < int(std::size(entries)); ++i)
        if (!isDeferred(entries[i]))
            *entries[i].target = decoded.at(i);

    const auto blank = [](const QString &s) { return VclText::trim(s).isEmpty(); };
    // The defaults are set on every call, so values left from an earlier read do not survive a
    // blank entry. For example, a missing LinkTime leaves gIniTimerCheck at "10".
    gIni2Screen = QStringLiteral("N");
    gIni2ScreenRatio = QStringLiteral("0");
    gIni2PlayVideo = QStringLiteral("N");
    gIni2VideoIdle = QStringLiteral("0");
    gIniTimerCheck = QStringLiteral("10");
    // Blankness is tested on the stored text, before decoding.
    for (int i = 0; i < int(std::size(entries)); ++i)
        if (isDeferred(entries[i]) && !blank(stored.at(i)))
            *entries[i].target = decoded.at(i);
    if (blank(gIniScreenRatio))
        gIniScreenRatio = QStringLiteral("0");
    return true;
}

// ======================================================================
// Message dialogs
// ======================================================================

void sfg_ErrorDlg(const QString &xErrorNo, const QString &xMessage, const QString &xPrgName,
                  const QString &xRoutine)
{
    // The pending log message is taken and cleared here, so it belongs to this error whether the
    // error is then shown or only logged.
    QString logMsg;
    if (!VclText::trim(gErrorLogMsg).isEmpty()) {
        logMsg = gErrorLogMsg;
        gErrorLogMsg.clear();
    }
    // A repeat of an error already met in the current user action goes only to the error file, and
    // no dialog is shown.
    if (!UserAction::firstMessage(xErrorNo, xMessage)) {
        logError(xErrorNo, xMessage, xPrgName, xRoutine, logMsg);
        return;
    }
    // Restores focus when the function returns, which is after the dialog closes and the pending
    // events have run.
    const FocusReturn focus;
    DialogRequest request;
    request.kind = DialogKind::Error;
    request.title = QStringLiteral("System Error Message");
    request.message = xMessage;
    request.errorNo = xErrorNo;
    request.prgName = xPrgName;
    request.routine = xRoutine;
    request.logMsg = logMsg;
    // A responder's return value is ignored for error requests, so no result pointer is passed.
    if (!DialogService::answer(request, nullptr)) {
        if (haveGui()) {
            TfrmCMN001 dlg;
            dlg.xErrorNo = xErrorNo;
            // The window's copy of the message starts with a CR, while the request keeps the
            // caller's text unchanged.
            dlg.xMessage = QLatin1Char('\r') + xMessage;
            dlg.xRoutine = xRoutine;
            dlg.xPrgName = xPrgName;
            dlg.xLogMsg = logMsg;
            dlg.exec();
        } else {
            // Without a widget application, the error becomes one line on stderr.
            std::fprintf(stderr, "Error %s in %s.%s: %s\n", qPrintable(xErrorNo),
                         qPrintable(xPrgName), qPrintable(xRoutine), qPrintable(xMessage));
        }
    }
    // Runs even after a responder has answered, so tests see the same event processing as real
    // runs.
    processPendingEvents();
}

QString sfg_ErrorFilePath()
{
    return gSQLPath + QStringLiteral("SQLError-Messages.log");
}

// Appends one line to the error file, prefixed with the local time in the form "yyyy/MM/dd
// HH:mm:ss ".
void sfg_LogError(const QString &xText)
{
    QString line = Clock::now().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss ")) + xText;
    // CR and LF become spaces, so each call adds exactly one line to the file.
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QFile file(WinPath::local(sfg_ErrorFilePath()));
    // Falls back to stderr when the paths are not yet set up, or when the file cannot be opened or
    // written.
    if (gSQLPath.isEmpty() || !file.open(QIODevice::Append | QIODevice::Text) ||
        file.write(line.toUtf8() + '\n') < 0)
        std::fprintf(stderr, "%s\n", qPrintable(line));
}

// Returns true for Yes. A responder's non-zero answer counts as Yes.
bool sfg_QuestionDlg(const QString &xTitle, const QString &xMessage)
{
    const FocusReturn focus;
    DialogRequest request;
    request.kind = DialogKind::Question;
    request.title = xTitle;
    request.message = xMessage;
    int answer = 0;
    bool result = false;
    if (DialogService::answer(request, &answer)) {
        result = answer != 0;
    } else if (haveGui()) {
        TfrmCMN004 dlg;
        dlg.xTitle = xTitle;
        dlg.xMessage = QLatin1Char('\r') + xMessage;
        dlg.exec();
        result = dlg.xResult;
    }
    processPendingEvents();
    return result;
}

// Shows one of the 31 key pictures on a button, chosen by key name, and records the choice in the
// button's "imageList" and "imageIndex" properties.
void sfg_ImageKeybd32(QAbstractButton *xButton, const QString &xKey)
{
    if (!xButton)
        return;
    // The icon is cleared first, so a button whose stored index is unusable ends up with no
    // picture.
    xButton->setIcon(QIcon());
    xButton->setProperty("imageList", QStringLiteral("MainMenuKBImages"));
    const int index = Pictures::keyIndex(xKey.toUpper());
    // An unknown name leaves the previous imageIndex in place, so the button shows its earlier
    // picture again. For example, "ctrl-p" is upper-cased and found at index 19.
    if (index >= 0)
        xButton->setProperty("imageIndex", index);
    const QVariant current = xButton->property("imageIndex");
    const int shown = current.isValid() ? current.toInt() : -1;
    if (shown >= 0 && shown < Pictures::KeyPictureCount) {
        xButton->setIcon(QIcon(Pictures::keyPicture(shown)));
        xButton->setIconSize(QSize(32, 32));
    }
}

// ======================================================================
// Status-bar messages and cursor
// ======================================================================

namespace
{

// When panel 1 is a button panel, every message panel sits one place further right.
int buttonShift(const StatusBarEx *bar)
{
    return bar && bar->isButtonPanel(1) ? 1 : 0;
}

// Slots 1 to 3 map to the three global message texts; any other number gives null.
QString *slotMessage(int slot)
{
    switch (slot) {
    case 1:
        return &gStatusMsg1;
    case 2:
        return &gStatusMsg2;
    case 3:
        return &gStatusMsg3;
    }
    return nullptr;
}

QString *slotType(int slot)
{
    switch (slot) {
    case 1:
        return &gStatusType1;
    case 2:
        return &gStatusType2;
    case 3:
        return &gStatusType3;
    }
    return nullptr;
}

} // namespace

// xPanel counts message panels from 1, leaving out any button panel. For example, with a button
// panel present, xPanel 2 means bar panel 3 and global slot 2.
void sfg_DisplayBar(const QString &xType, const QString &xMsg, StatusBarEx *StatusBar, int xPanel)
{
    if (!StatusBar)
        return;
    const int index = xPanel + buttonShift(StatusBar);
    StatusBar->setPanelStyle(index, StatusBarEx::PanelStyle::Html);
    // Taking the same shift back off makes the slot equal to xPanel.
    const int slot = index - buttonShift(StatusBar);
    // Only slots 1 to 3 store a message; for any other panel only the style is switched.
    if (QString *msg = slotMessage(slot)) {
        *msg = xMsg;
        *slotType(slot) = xType;
    }
    // The panel is left owner-drawn; sfg_ResetStatusBar sets it back to Html without touching the
    // stored text.
    StatusBar->setPanelStyle(index, StatusBarEx::PanelStyle::OwnerDraw);
    processPendingEvents();
}

// Panel is the bar's own index. The result stays default-constructed for any panel that does not
// map to slots 1 to 3.
StatusPanelLook sfg_StatusPanelLook(const StatusBarEx *StatusBar, int Panel)
{
    StatusPanelLook look;
    const int first = 1 + buttonShift(StatusBar);
    // With a button panel present, first is 2, so panel 2 gives slot 1 and panel 4 gives slot 3.
    const int slot = Panel - first + 1;
    if (slot < 1 || slot > 3)
        return look;
    look.slot = slot;
    // One line: a message's line breaks become blanks, so its words stay apart.
    look.text = *slotMessage(slot);
    // A CRLF pair is replaced first, so it becomes one blank rather than two.
    look.text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    look.text.replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
    look.type = *slotType(slot);
    struct Kind {
        const char *name;
        QRgb background, text;
        int icon;
    };
    // The type names must match exactly, case included. For any other type, `typed` stays unset
    // and the painter's colours are used. The icon numbers are those of Pictures::mainImage.
    static const Kind kinds[] = {
        {"Msg", qRgb(213, 255, 213), qRgb(0, 0, 0), 29},
        {"Info", qRgb(255, 243, 159), qRgb(0, 0, 0), 28},
        {"Error", qRgb(255, 0, 0), qRgb(255, 255, 255), 72},
        {"Warn", qRgb(255, 255, 0), qRgb(0, 0, 0), 50},
    };
    for (const Kind &k : kinds)
        if (look.type == QLatin1String(k.name)) {
            look.typed = true;
            look.background = k.background;
            look.textColor = k.text;
            look.icon = k.icon;
        }
    return look;
}

// Paints one panel of the bar from the stored slot text and type, using a 9-point font.
void sfg_StatusBarDisplay(StatusBarEx *StatusBar, int Panel, QPainter &painter, const QRect &Rect)
{
    QFont f = painter.font();
    f.setPointSize(9);
    painter.setFont(f);
    const StatusPanelLook look = sfg_StatusPanelLook(StatusBar, Panel);
    if (look.slot > 0) {
        if (look.typed) {
            painter.setBrush(QColor(look.background));
            painter.setPen(QColor(look.textColor));
        }
        // An untyped message is filled with whatever brush the painter already holds.
        painter.fillRect(Rect, painter.brush());
        // The text starts 30 px in, leaving room for the 16 px icon drawn at 6 px from the left.
        const QRect textRect(Rect.left() + 30, Rect.top() + 2, Rect.width() - 30,
                             Rect.height() - 2);
        painter.save();
        // Clipping keeps long text inside its panel; save and restore undo the clip for the icon
        // drawn after it.
        painter.setClipRect(Rect);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, look.text);
        painter.restore();
    }
    // Drawn for every panel, including ones outside the three slots, using the look's icon number.
    painter.drawPixmap(Rect.left() + 6, Rect.top() + 2, Pictures::mainImage(look.icon));
    // No event processing here: Qt does not allow painting to re-enter.
}

// xField must not be null, because it is used without a check. The function returns true when the
// field holds a NUL, after reporting it on message panel 1; it returns false when there is nothing
// to refuse.
bool sfg_RefuseNul(QLineEdit *xField, const QString &xWhat, StatusBarEx *StatusBar)
{
    if (!xField->text().contains(QChar::Null))
        return false;
    // Every read with it would fail in turn: said once, here.
    sfg_ResetStatusBar(StatusBar, 1);
    sfg_DisplayBar(QStringLiteral("Error"),
                   QStringLiteral("The %1 holds a NUL character: type or scan it again").arg(xWhat),
                   StatusBar, 1);
    // Focusing the field and selecting its text lets the next typing or scan replace the bad
    // value.
    xField->setFocus();
    xField->selectAll();
    return true;
}

// Sets the panel back to Html style; the stored message and type remain for the next call to
// sfg_DisplayBar.
void sfg_ResetStatusBar(StatusBarEx *StatusBar, int xPanel)
{
    if (!StatusBar)
        return;
    StatusBar->setPanelStyle(xPanel + buttonShift(StatusBar), StatusBarEx::PanelStyle::Html);
}

namespace
{
// The last accepted cursor name; it starts as "RESET" before any call.
QString &cursorName()
{
    static QString name = QStringLiteral("RESET");
    return name;
}
} // namespace

// Names are not case-sensitive: "busy" becomes "BUSY" and gives the wait cursor. Unknown names
// change neither the cursor nor the recorded name.
void sfg_SetCursor(const QString &xType)
{
    const QString name = xType.toUpper();
    Qt::CursorShape shape = Qt::ArrowCursor;
    bool known = true;
    if (name == QLatin1String("BUSY"))
        shape = Qt::WaitCursor;
    else if (name == QLatin1String("HAND"))
        shape = Qt::PointingHandCursor;
    else if (name == QLatin1String("SQL"))
        shape = Qt::BusyCursor;
    else if (name != QLatin1String("RESET"))
        known = false;
    if (known) {
        cursorName() = name;
        // Unlike haveGui, this accepts any GUI application, since override cursors need only that.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            // One override at most, so a reset always gives the normal arrow back.
            if (name == QLatin1String("RESET")) {
                // RESET pops every override, including any pushed elsewhere. Other names change
                // the single override in place instead of pushing another one.
                while (QGuiApplication::overrideCursor())
                    QGuiApplication::restoreOverrideCursor();
            } else if (QGuiApplication::overrideCursor()) {
                QGuiApplication::changeOverrideCursor(QCursor(shape));
            } else {
                QGuiApplication::setOverrideCursor(QCursor(shape));
            }
        }
    }
    // Runs even for an unknown name.
    processPendingEvents();
}

QString sfg_CurrentCursor()
{
    return cursorName();
}

// ======================================================================
// Shared routines
// ======================================================================

QString sfg_Date(int xAddDays)
{
    // Gives today's date plus xAddDays (negative values go back) as "yyyy/MM/dd", with the month
    // and day padded to two digits.
    const QDate d = Clock::today().addDays(xAddDays);
    return QString::asprintf("%d/%02d/%02d", d.year(), d.month(), d.day());
}

QString sfg_DTOS(const QString &xDate)
{
    // Expects exactly the layout sfg_Date produces: it takes characters 0-3, 5-6 and the last two,
    // so "yyyy/MM/dd" becomes "yyyyMMdd". Any other length gives mixed-up pieces.
    return xDate.left(4) + xDate.mid(5, 2) + xDate.right(2);
}

// For example, ("AB 12 - Apples", "-", "N") gives "AB12", while with xKeepSpace "Y" it gives "AB
// 12".
QString sfg_StripCode(const QString &xString, const QString &xCheckChar, const QString &xKeepSpace)
{
    QString code;
    const bool dropBlanks = xKeepSpace == QLatin1String("N");
    for (const QChar c : xString) {
        // The cut-off applies only when xCheckChar is exactly one character; otherwise the whole
        // string is kept.
        if (xCheckChar.size() == 1 && c == xCheckChar.at(0))
            break;
        // With "N", every code unit at or below 0x20 is dropped, which covers spaces and control
        // characters alike.
        if (dropBlanks && c.unicode() <= 0x20)
            continue;
        code += c;
    }
    return VclText::trim(code);
}

// Returns the first matching row, or -1 when there is none. The wanted text is only trimmed, so
// with stripping on, "AB 12" cannot match an item that strips to "AB12".
int sfg_FindComboIndex(const QString &xString, const QComboBox *xComboBox, bool xStripCode)
{
    if (!xComboBox)
        return -1;
    const QString wanted = VclText::trim(xString);
    for (int i = 0; i < xComboBox->count(); ++i) {
        const QString item = xComboBox->itemText(i);
        const QString code =
            xStripCode ? sfg_StripCode(item, QStringLiteral("-"), QStringLiteral("N")) : item;
        if (VclText::trim(code) == wanted)
            return i;
    }
    return -1;
}

namespace
{
// Reads a cell from any column of the combo's model under its root index, not only the displayed
// column.
QString columnText(const QComboBox *combo, int row, int col)
{
    const QAbstractItemModel *model = combo->model();
    return model->index(row, col, combo->rootModelIndex()).data(Qt::DisplayRole).toString();
}
} // namespace

// Returns an empty string when nothing is selected or there is no combo box.
QString sfg_StripColCode(const QComboBox *xComboBox, int xColNo)
{
    if (!xComboBox || xComboBox->currentIndex() < 0)
        return QString();
    return VclText::trim(columnText(xComboBox, xComboBox->currentIndex(), xColNo));
}

// The loop does not stop at a match, so the last matching row wins. The result is 0 both when row
// 0 is the only match and when nothing matches or there is no combo box.
int sfg_FindColComboIndex(const QString &xString, const QComboBox *xComboBox, int xCol)
{
    int result = 0;
    if (!xComboBox)
        return result;
    const QString wanted = VclText::trim(xString);
    for (int i = 0; i < xComboBox->count(); ++i)
        if (VclText::trim(columnText(xComboBox, i, xCol)) == wanted)
            result = i;
    return result;
}

QString sfg_PADL(const QString &xString, QChar xChar, int xLength)
{
    // Pads on the left only, and never shortens: ("7", '0', 3) gives "007", while "1234" stays as
    // it is.
    return xString.size() >= xLength ? xString : xString.rightJustified(xLength, xChar);
}

// An empty type resets all four groups; "S", "I", "D" or "B" resets one group, and any other value
// resets nothing.
void sfg_ResetParamFields(const QString &xType)
{
    const bool all = xType.isEmpty();
    if (all || xType == QLatin1String("S"))
        for (QString *s : {&gSParam1, &gSParam2, &gSParam3, &gSParam4, &gSParam5, &gSParam6,
                           &gSParam7, &gSParam8, &gSParam9, &gSParam10, &gSParam11, &gSParam12,
                           &gSParam13, &gSParam14, &gSParam15})
            s->clear();
    if (all || xType == QLatin1String("I"))
        for (int *i : {&gIParam1, &gIParam2, &gIParam3, &gIParam4, &gIParam5, &gIParam6, &gIParam7,
                       &gIParam8, &gIParam9, &gIParam10, &gIParam11, &gIParam12})
            *i = 0;
    if (all || xType == QLatin1String("D"))
        for (double *d : {&gDParam1, &gDParam2, &gDParam3, &gDParam4, &gDParam5, &gDParam6,
                          &gDParam7, &gDParam8, &gDParam9, &gDParam10, &gDParam11, &gDParam12})
            *d = 0;
    // The flags reset to true, not false.
    if (all || xType == QLatin1String("B"))
        for (bool *b : {&gBParam1, &gBParam2, &gBParam3, &gBParam4, &gBParam5, &gBParam6})
            *b = true;
}

// Row 0 is kept. With a totals row, the last row is left out of the loop, then the table is cut to
// title, one blank row and totals, and row 2 is blanked. For example, 10 rows with totals: rows 1
// to 8 are cleared, the count becomes 3, and row 2 is cleared again.
void sfg_ClearGrid(HiddenTable &xGrid, bool xTotalsRow, bool /*xFooter*/)
{
    const int rows = xGrid.rowCount() - (xTotalsRow ? 2 : 1);
    for (int row = 1; row <= rows; ++row) {
        xGrid.setRowColor(row, QColor());
        for (int col = 0; col < xGrid.colCount(); ++col)
            xGrid.setCell(col, row, QString());
    }
    if (!xTotalsRow) {
        xGrid.setRowCount(2);
    } else {
        xGrid.setRowCount(3);
        for (int col = 0; col < xGrid.colCount(); ++col)
            xGrid.setCell(col, 2, QString());
    }
}

void sfg_ClearGrid(StringGrid *xGrid, bool xTotalsRow, bool)
{
    if (!xGrid)
        return;
    StringGridModel *grid = xGrid->gridModel();
    // beginUpdate and endUpdate bracket all the changes, so the grid model sees them as one batch;
    // the steps match those of the table version above.
    grid->beginUpdate();
    const int rows = grid->gridRowCount() - (xTotalsRow ? 2 : 1);
    for (int row = 1; row <= rows; ++row) {
        grid->setRowColor(row, QColor());
        for (int col = 0; col < grid->colCount(); ++col)
            grid->setCells(col, row, QString());
    }
    grid->setRowCount(xTotalsRow ? 3 : 2);
    if (xTotalsRow)
        for (int col = 0; col < grid->colCount(); ++col)
            grid->setCells(col, 2, QString());
    grid->endUpdate();
}

// Throws RangeError for more than 20 places.
double sfg_RoundTo(double xValue, int xDecimal)
{
    // The sign of xDecimal is ignored, so -2 and 2 both round to two decimals.
    const int places = std::abs(xDecimal);
    if (places > 20)
        throw RangeError("sfg_RoundTo: more than 20 decimal places");
    static const long double up[21] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                       1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                       1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L};
    static const long double down[21] = {1e-0L,  1e-1L,  1e-2L,  1e-3L,  1e-4L,  1e-5L,  1e-6L,
                                         1e-7L,  1e-8L,  1e-9L,  1e-10L, 1e-11L, 1e-12L, 1e-13L,
                                         1e-14L, 1e-15L, 1e-16L, 1e-17L, 1e-18L, 1e-19L, 1e-20L};
    // The rounding mode is set to round-to-nearest just for this call and then restored. Under
    // that mode nearbyintl rounds halves to even, so 2.5 at 0 places gives 2 and 3.5 gives 4.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long double result =
        nearbyintl(static_cast<long double>(xValue) * up[places]) * down[places];
    std::fesetround(mode);
    return static_cast<double>(result);
}

// Turns "a+b" into " AND (T0.<field> LIKE '%a%') AND (T0.<field> LIKE '%b%')", with xField
// inserted as given. Blank input gives an empty string.
QString sfg_SplitPlusKeyWords(const QString &xString, const QString &xField)
{
    // Only the first five pieces are kept, and blank pieces count toward the five, so in "a++b"
    // the empty middle piece uses one of them.
    const QStringList words = VclText::trim(xString).split(QLatin1Char('+')).mid(0, 5);
    QStringList conditions;
    for (const QString &word : words) {
        if (VclText::trim(word).isEmpty())
            continue;
        // Words are not trimmed, so "red+ wine" searches for "% wine%". A % or _ inside a word
        // keeps its LIKE meaning.
        QString pattern = QLatin1Char('%') + word + QLatin1Char('%');
        // A single quote is doubled so that it stays part of the SQL string literal.
        pattern.replace(QLatin1Char('\''), QStringLiteral("''"));
        conditions.append(QStringLiteral("(T0.") + xField + QStringLiteral(" LIKE '") + pattern +
                          QStringLiteral("')"));
    }
    if (conditions.isEmpty())
        return QString();
    return QStringLiteral(" AND ") + conditions.join(QStringLiteral(" AND "));
}
