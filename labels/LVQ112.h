#pragma once

#include "platform/sql/Query.h"

#include <QDialog>

namespace Ui
{
class TfrmLVQ112;
}
class ActionMap;
class QAction;

// The promotion browser: the standard promotions of the session company and
// stock branch, highest number first. The caller creates it, shows it
// through DialogService::execModal, reads the x fields and frees it. Enter
// or a double click chooses the current promotion (an empty list stays
// open); Esc leaves with number 0 and an empty description. Typing searches
// the current column.
class TfrmLVQ112 : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLVQ112(QWidget *parent = nullptr);
    ~TfrmLVQ112() override;

    // Result.
    int xCprNo = 0;
    QString xCRPRDescription;
    QString xFromDate;
    QString xToDate;
    QString xCRPType; // never filled

    Ui::TfrmLVQ112 *ui;
    // The list's query, on the main database.
    sqlsrv::Query Query1;
    QAction *dxSelect;
    QAction *dxExit;

public slots:
    void FormShow();
    void BuildGrid();
    void dxSelectClick();
    void dxExitClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    void FormClose();

    ActionMap *m_keys;
};
