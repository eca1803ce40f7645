#pragma once

#include "platform/sql/Query.h"

#include <QDialog>

class ActionMap;
class DataGrid;

// What the lookup dialogs share: the list's query on the main database, a
// key table that owns Enter and Esc, the list built once the dialog's loop
// is up, and the query closed when the dialog closes. A dialog adds its
// columns, its statement and its searches.
class LookupDialog : public QDialog
{
    Q_OBJECT
public:
    ~LookupDialog() override;

    // The list's query, on the main database.
    sqlsrv::Query Query1;

    // Fills the list; runs each time the dialog is shown, once its loop is up.
    virtual void FormShow() = 0;

protected:
    explicit LookupDialog(QWidget *parent);

    // Opens Query1 on `sql` and shows its rows in `grid`, focused. A
    // statement the server rejects leaves the grid empty and shows the error
    // dialog (see sfg_OpenQuery); then false.
    bool loadGrid(DataGrid *grid, const QString &sql, const QString &errorNo,
                  const QString &message, const QString &prgName, const QString &routine,
                  bool withReason = true);
    // Where the dialog stands when first shown; the default leaves it.
    virtual void place() {}

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

    ActionMap *m_keys;
};
