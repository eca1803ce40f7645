#pragma once

#include "labels/LabelLine.h"
#include "platform/sql/Query.h"

#include <QDialog>
#include <memory>

class ActionMap;
class EditEx;
class QAction;
class QKeyEvent;
class QPainter;
class QRect;
class StatusBarEx;
class LabelList;
namespace Ui
{
class TfrmSTK910A;
}

// One label line by hand: the modal "Price Label : Detail Lines" window. The
// caller sets the public fields, shows it (DialogService::execModal) and
// frees it; Save writes the whole line straight into the list xGrid.
//
//   TfrmSTK910A detail(this);
//   detail.xFunction = 1;              // 1 add, 2 update, 3 delete, 4 view
//   detail.xGrid = &list;              // the window's LabelList
//   detail.xRow = 0;                   // the line's row; 0 for add, then the row added
//   detail.xPriceCode01 = sPriceCode01;
//   detail.xPriceCode02 = sPriceCode02;
//   DialogService::execModal(&detail);
//
// In add mode the item is found from the typed or scanned code when the
// focus leaves the stock code field (stock code, barcode, supplier code...),
// or picked in the stock item browser (its button, or "?" and Enter). Keys:
// F10 save, Esc exit, Enter in the number of labels saves when above 0.
class TfrmSTK910A : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSTK910A(QWidget *parent = nullptr);
    ~TfrmSTK910A() override;

    std::unique_ptr<Ui::TfrmSTK910A> ui;

    int xFunction = 0;
    LabelList *xGrid = nullptr;
    int xRow = 0;
    QString xPriceCode01, xPriceCode02;

    // The window's own query, on the main database.
    sqlsrv::Query Query1;

    QAction *acSave, *acExit;
    ActionMap *keys() const { return m_keys; }

    // STKMaster.RecID of the chosen item; 0 until one is chosen.
    int itemRecID() const { return sItemRecID; }
    // True once the start-up of the window (FormShow) has run.
    bool isShown() const { return m_shown; }

public slots:
    void FormShow();
    void dxExitClick();
    void dxSaveClick();
    void edStockCodeExit();
    void edStockCodeClickBtn();

public:
    void FormClose();
    void StatusBar1DrawPanel(StatusBarEx *StatusBar, int Panel, QPainter &painter,
                             const QRect &Rect);
    bool edStockCodeKeyPress(QKeyEvent *event);
    bool edNumofLablesKeyPress(QKeyEvent *event);
    bool ExtractData();
    int BrowseSTKMaster();
    bool GetStockDetails();
    bool Validation();
    bool AddData();
    bool UpdateData();
    bool DeleteData();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void setStockCodeEditable(bool editable);
    // The line with the fields of the window written into it.
    LabelLine writeLine(LabelLine line, bool withItem) const;

    int sItemRecID = 0;
    // The stock code of the item sItemRecID was read for.
    QString m_itemStockCode;
    ActionMap *m_keys = nullptr;
    bool m_started = false;
    bool m_shown = false;
    bool m_closed = false;
};
