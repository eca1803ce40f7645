#include "app/Allocator.h"
#include "app/Application.h"
#include "app/DataHooks.h"
#include "app/MAIN000.h"
#include "frame/Fonts.h"
#include "frame/SysMDI.h"
#include "frame/ZUN999K.h"
#include "labels/STK910.h"
#include "platform/machine/SystemLocale.h"
#include "platform/machine/VclText.h"
#include "reports/RepSys.h"

int main(int argc, char *argv[])
{
    keepFreedPageBuffers();
    LvqApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("labelprint"));
    Fonts::registerFallbacks();

    // The program keeps the decimal separator the machine had when it started.
    const QString decimal = SystemLocale::current().read(QStringLiteral("sDecimal"));
    if (decimal.size() == 1)
        FormatSettings::program().decimalSeparator = decimal.at(0);

    // Every report layout may call the program's own script functions.
    rep_RegisterFunctions();

    TfrmMAIN000 mainWindow;
    frmMAIN000 = &mainWindow;

    // The data modules are created here, after the main window (sData, cfgData,
    // gData, mData, tData), and fill gMainHooks for start-up.
    installDataModules();

    gMainHooks.showLogIn = [] { zun_ShowLogIn(); };
    // The print button and the start-up timer open the label list, or bring
    // the open one forward.
    gMainHooks.showPrintForm = [] { smdi_ShowMDIChild<TfrmSTK910>(false, QString()); };

    mainWindow.showMaximized();
    const int code = app.exec();
    removeDataModules();
    return code;
}
