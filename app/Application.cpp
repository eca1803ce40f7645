/*
 * Turns any exception that escapes an event handler into an error dialog, so the event loop keeps
 * running. The notify override wraps every dispatch, and both catch branches report through
 * showUncaught.
 */
#include "app/Application.h"

#include "frame/DialogService.h"
#include "frame/SysFuncGlobal.h"

#include <exception>
#include <optional>

namespace
{

void showUncaught(QObject *receiver, const QString &message)
{
    // An event without a receiver is reported under the program's name instead of a class name.
    const QString unit = receiver ? QString::fromLatin1(receiver->metaObject()->className())
                                  : QStringLiteral("labelprint");
    // The dialog itself may throw. Swallowing that here keeps notify from throwing out of the
    // event loop.
    try {
        sfg_ErrorDlg(QStringLiteral("999999"), message, unit, QStringLiteral("HandleException"));
    } catch (...) {
        // Nothing more can be told; the program still goes on.
    }
}

} // namespace

LvqApplication::LvqApplication(int &argc, char **argv) : QApplication(argc, argv)
{
}

bool LvqApplication::notify(QObject *receiver, QEvent *event)
{
    // Set up only for input, timer and queued-call events, and it lives until notify returns.
    std::optional<UserAction> action;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Timer:
    case QEvent::MetaCall: // a zero-delay timer's call, a queued signal
        action.emplace();
        break;
    default:
        break;
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        showUncaught(receiver, QString::fromUtf8(e.what()));
    } catch (...) {
        showUncaught(receiver, QStringLiteral("Unknown error."));
    }
    // After a caught exception, the event counts as not handled.
    return false;
}
