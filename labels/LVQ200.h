#pragma once

#include "labels/LookupDialog.h"

#include <memory>

namespace Ui
{
class TfrmLVQ200;
}
class QAction;

// The GRV browser: the first 1000 goods-received vouchers of the stock
// branch with their creditors, highest number first, narrowed by a GRV
// number prefix (F2) or a part of the supplier's document number (F3);
// Ctrl+R lists them all again. The caller creates it, may set xAccount,
// shows it through DialogService::execModal, reads xGRVNo and xReturn and
// frees it. Enter or a double click chooses (runs the search while the
// search panel is shown); Esc hides the search panel, else leaves with
// xGRVNo 0 and xReturn "CANCEL".
class TfrmLVQ200 : public LookupDialog
{
    Q_OBJECT
public:
    explicit TfrmLVQ200(QWidget *parent = nullptr);
    ~TfrmLVQ200() override;

    // Input: only the GRVs of this creditor when not blank.
    QString xAccount;
    // Result.
    int xGRVNo = 0;
    QString xReturn; // "OK", "CANCEL", or empty when closed another way

    std::unique_ptr<Ui::TfrmLVQ200> ui;
    QAction *dxSelect;
    QAction *dxExit;
    QAction *dxF2;
    QAction *dxF3;

    // The status letter of a GRV as the list shows it.
    static QString cxGrid1DBTableView1GRVSTATUSGetDisplayText(const QString &AText);

public slots:
    void FormShow() override;
    void BuildGrid(const QString &xSearch);
    void dxSelectClick();
    void dxExitClick();
    void acExitExecute();
    void dxF2Click();
    void dxF3Click();
    void btnSearchClick();
    void btnCancelClick();
    void dxRestoreClick();

protected:
    void place() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool edSearchTextKeyPress(QKeyEvent *key);
    void showSearch(const QString &label);

    QPoint m_dragFrom;
};
