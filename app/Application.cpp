#include "app/Application.h"

#include "frame/SysFuncGlobal.h"

#include <exception>

namespace
{

void showUncaught(QObject *receiver, const QString &message)
{
    const QString unit = receiver ? QString::fromLatin1(receiver->metaObject()->className())
                                  : QStringLiteral("labelprint");
    try {
        sfg_ErrorDlg(QStringLiteral("999999"), message, unit, QStringLiteral("HandleException"));
    } catch (...) {
        // Nothing more can be told; the program still goes on.
    }
}

} // namespace

LvqApplication::LvqApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool LvqApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        showUncaught(receiver, QString::fromUtf8(e.what()));
    } catch (...) {
        showUncaught(receiver, QStringLiteral("Unknown error."));
    }
    return false;
}
