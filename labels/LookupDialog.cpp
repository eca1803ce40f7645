/*
 * Base for lookup dialogs whose list comes from one query on the main database: loadGrid reopens
 * Query1 for each statement, showEvent defers the subclass's FormShow until the event loop runs,
 * and done closes the query.
 */
#include "labels/LookupDialog.h"

#include "data/DataULVQ.h"
#include "frame/SysFuncGlobal.h"
#include "platform/widgets/ActionMap.h"
#include "platform/widgets/DataGrid.h"

#include <QKeyEvent>
#include <QShowEvent>

// Without gData the query gets no connection.
LookupDialog::LookupDialog(QWidget *parent)
    : QDialog(parent), Query1(gData ? &gData->Lumivar : nullptr, false), m_keys(new ActionMap(this))
{
}

LookupDialog::~LookupDialog() = default;

bool LookupDialog::loadGrid(DataGrid *grid, const QString &sql, const QString &errorNo,
                            const QString &message, const QString &prgName, const QString &routine,
                            bool withReason)
{
    // Closed first so that a second load replaces the previous result.
    Query1.close();
    Query1.setSql(sql);
    if (!sfg_OpenQuery(Query1, errorNo, message, prgName, routine, withReason)) {
        grid->clear();
        return false;
    }
    grid->load(Query1);
    grid->setFocus();
    return true;
}

void LookupDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events from the window system, as when the window is restored, neither place the dialog
    // again nor reload the list.
    if (event->spontaneous())
        return;
    place();
    // Runs once the dialog's loop is up: the list may raise an error dialog.
    QMetaObject::invokeMethod(
        this, [this] { FormShow(); }, Qt::QueuedConnection);
}

void LookupDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter and Esc belong to the key table, not to QDialog's defaults.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void LookupDialog::done(int result)
{
    // Closed for every result, accepted or rejected.
    Query1.close();
    QDialog::done(result);
}
