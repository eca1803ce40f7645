#pragma once

#include "labels/LabelList.h"
#include "labels/STK910Import.h"

#include <functional>
#include <memory>

#include "platform/sql/Query.h"

#include <QPoint>
#include <QWidget>

class ActionMap;
class QAction;
class QKeyEvent;
class QPainter;
class QRect;
class StatusBarEx;
namespace Ui
{
class TfrmSTK910;
}

// The label list: the working window in which the user gathers the label
// lines to print, picks the label type and the two price codes shown on the
// labels, and starts the print run. A child of the main window, opened by
// smdi_ShowMDIChild<TfrmSTK910>; closing it destroys it and its list.
//
// Lines are added and changed through the line detail window (TfrmSTK910A),
// which writes the whole line into labelList, the model grdLines shows (grid
// row r is line r - 1). A blank stock code marks an empty line, and the list
// always keeps at least one line.
//
// Keys: Ins add, Ctrl+Enter (and Enter or a double click in the list)
// change, Esc exit, F8 price updates, F10 print; F5, F6 and F7 do nothing.
class TfrmSTK910 : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSTK910(QWidget *parent = nullptr);
    ~TfrmSTK910() override;

    std::unique_ptr<Ui::TfrmSTK910> ui;
    // The label lines that grdLines shows.
    LabelList labelList;

    // Price codes of the first price (columns 3, 4) and the second price
    // (columns 23, 24); the second is empty when none is chosen.
    QString sPriceCode01, sPriceCode02;
    // Exit guard: true when the next Exit closes the window.
    bool sFormCode = false;
    // "Y" or "N": print the date on the labels; set by each print run.
    QString sShowDate;
    // The GRV chosen for import and document print.
    QString sGRVAccount;
    int sGRVNo = 0;
    QString sGRVTxTp;
    // Written by the promotion browse.
    QString sCPRNo, sFromDate, sToDate, sCPRType;
    // The last price-change range, from the session settings file.
    QString sLastFromDate, sLastFromTime, sLastToDate, sLastToTime;

    // The window's own queries, on the main database.
    sqlsrv::Query qryContracts, qryPromo, qryPriceData, qryGRV, qryBulkImport;

    // Commands (the navigation items and keys run these).
    QAction *acAdd, *acUpdate, *acDelete, *acExit, *acPriceImportDate, *acGrdPrint, *acBulkImport,
        *acPromoImport, *acPriceImport, *acPrcImport, *acFormShow;
    ActionMap *keys() const { return m_keys; }

    // True once the start-up of the window (FormShow) has run.
    bool isShown() const { return m_shown; }
    // Lines added, changed or imported since the last print run are listed.
    bool holdsUnprinted() const;
    // Widens the list's columns to what they hold.
    void fitColumns();

    QSize sizeHint() const override;

public slots:
    void FormShow();
    void dxExitClick();
    void dxAddClick();
    void dxUpdateClick();
    void dxDeleteClick();
    void dxPrintClick();
    void dxPriceImportDateClick();
    // GRV, promotion and price-change imports.
    void edGRVNoClickBtn();
    void btnImportGRVLinesClick();
    void btnPrintGRVClick();
    void edCPRNoClickBtn();
    void edCPRNoExit();
    void btnImportPromoLinesClick();
    void btnCancelClick();
    void btnEnterClick();
    void cmbPriceCode01Change();
    void cmbPriceCode02Change();

public:
    void FormClose();
    void StatusBar1DrawPanel(StatusBarEx *StatusBar, int Panel, QPainter &painter,
                             const QRect &Rect);
    // Enter in the date and time edits of the price-date panel moves on.
    bool EditKeyPress(QWidget *Sender, QKeyEvent *event);
    void grdLinesKeyPress();
    void ShowDetailForm(int xFunction);
    bool DeleteMultipleRows();
    bool grdLinesGetFloatFormat(int ACol, int ARow, QString *FloatFormat) const;
    bool LoadColumnCombo();
    bool Refresh_Prices_On_Grid(int xPrice);
    // Imports the lines of the GRV in sGRVAccount / sGRVNo.
    bool Load_GRV();
    // Key presses in the GRV and promotion fields; true when consumed.
    bool edGRVNoKeyPress(QKeyEvent *event);
    bool edCPRNoKeyPress(QKeyEvent *event);
    // The GRV of the field, found for the stock branch: sGRVNo, sGRVAccount
    // and sGRVTxTp follow it.
    bool Validate_GRV();
    // The promotion of the field; its description goes beside it.
    bool GetContractDetails();
    void BrowseContracts();
    bool ExtractPromo();
    bool Extract_Price_Data();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ImportContext importContext();
    void buildGrid();
    void buildCommands();
    void buildStatusBar();
    // Grows the window to what its controls want, within the client area;
    // `placeAgain` places a grown window as a new one is placed.
    void growToContents(bool placeAgain);
    // Lines with a stock code.
    int listedLines() const;
    // Runs an import; when it changed the list the exit guard is armed.
    void guardImport(const std::function<void()> &import);
    // Closes the window, or the sub-window that holds it, past the exit guard.
    void closeWindow();
    void afterDelete(int row);
    // The buttons after a GRV check, or the "not found" message; false when
    // the field keeps the focus.
    bool showGRVCheck(bool found);
    // The promotion's description and import button follow the promotion
    // the field holds: shown for a checked one, gone for any other text.
    void showPromoCheck(bool found);
    void edCPRNoChange();

    ActionMap *m_keys = nullptr;
    bool m_started = false;
    bool m_shown = false;
    bool m_closing = false;
    // Set by Exit, which has passed the guard already.
    bool m_leaving = false;
    // Lines were added, changed or imported since the last print run.
    bool m_unprinted = false;
    // The promotion number (trimmed) whose check succeeded; empty for none.
    QString m_checkedCPRNo;
    QPoint m_dragFrom;
};
