#pragma once

#include "labels/LookupDialog.h"

#include <memory>

namespace Ui
{
class TfrmLVQ010;
}
class QAction;

// The stock item browser "Select a Stock Item": up to 1000 items of the
// session company and stock branch, ordered by description, with their
// selling price for the price code of parameter CO 33 and their on-hand
// quantity. The caller creates it, sets the inputs, shows it through
// DialogService::execModal and reads the results:
//
//   TfrmLVQ010 browser(this);
//   DialogService::execModal(&browser);
//   if (browser.xRecID > 0) ... browser.xStockCode, browser.xLinkCode ...
//
// Keys: F2 stock or link code, F3 description (start, or "+" words),
// Ctrl+F3 description anywhere (and any case from then on), F4 department
// (start of the code), F5 barcode, F6 supplier's code, Ctrl+R the starting
// list again, Enter or a double click selects (a parent item asks for a
// linked item), Esc closes the search panel, else the browser. Left without
// a choice, xRecID is 0 and the texts are empty.
class TfrmLVQ010 : public LookupDialog
{
    Q_OBJECT
public:
    explicit TfrmLVQ010(QWidget *parent = nullptr);
    ~TfrmLVQ010() override;

    // Input.
    QString xStartText;      // description filter from the start; "?" counts as none
    QString xSupplier;       // when not blank: only items of this supplier
    QString xSpecialStkType; // when not blank: only this stock type; else all but parents
    QString xShowCosts;      // "Y" shows the cost columns
    // Result.
    int xRecID = 0;
    QString xStockCode, xLinkCode, xDescription1, xDescription2, xStockType;
    // The fixed pieces of the list statement, built at show.
    QString sMainSQL, sMainGroupBy, sMainOrd;

    std::unique_ptr<Ui::TfrmLVQ010> ui;
    // The commands of the side strip and the keys.
    QAction *acSelect, *acExit, *acSearchF2, *acSearchF3, *acSearchCtrlF3, *acSearchF4, *acSearchF5,
        *acSearchF6, *acRestoreGrid, *acGridCustom;

    // The search edit takes any case (after Ctrl+F3).
    bool searchAnyCase() const { return m_anyCase; }

public slots:
    void FormShow() override;
    void BuildGrid(const QString &xSQL);
    void dxSelectClick();
    bool ShowChildren();
    void btnSearchClick();
    void btnCancelClick();
    void dxExitClick();
    void acExitExecute();
    void dxRestoreGridClick();
    void dxSearchF2Click();
    void dxSearchF3Click();
    void dxSearchCtrlF3Click();
    void dxSearchF4Click();
    void dxSearchF5Click();
    void dxSearchF6Click();

protected:
    void place() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void resetResult();
    void openSearch(const QString &label, bool hint);
    void hideSearch();
    // Enter in the search edit and in the list.
    bool edSearchTextKeyPress(QKeyEvent *event);
    bool cxGrid1DBTableView1KeyPress(QKeyEvent *event);

    bool m_anyCase = false;
};
