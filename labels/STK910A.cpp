/*
 * Edits one line of the label list in a modal dialog. xFunction picks the mode: add (1), change
 * (2), delete (3) or view (4). xGrid is the list and xRow the 1-based row. After the first show,
 * FormShow fills the fields from the row (in every mode but add) and sets up the panel. For add,
 * leaving the stock code looks the item up in STKMaster and reads its prices and on-hand quantity.
 * F10 runs dxSaveClick, which validates (except for delete), writes the line into xGrid through
 * the kLineFields table and accepts; Esc rejects, and every close passes done.
 */
#include "labels/STK910A.h"

#include "data/DataULVQ.h"
#include "frame/DialogService.h"
#include "frame/SysFuncGlobal.h"
#include "labels/LVQ010.h"
#include "labels/LabelList.h"
#include "labels/SysSTKFindItem.h"
#include "platform/machine/VclText.h"
#include "platform/sql/SqlText.h"
#include "platform/widgets/ActionMap.h"
#include "platform/widgets/StatusBarEx.h"
#include "ui_STK910A.h"

#include <QAction>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace
{
// Null when gData is not set; Query1 is built on this connection in the constructor.
sqlsrv::Connection *mainConnection()
{
    return gData ? &gData->Lumivar : nullptr;
}

// Takes Return or keypad Enter with no modifier but the keypad flag, so Shift+Enter or Ctrl+Enter
// is not Enter here.
bool isEnter(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The edit of each cell of a line, and how the cell reads: text, a decimal
// or a whole number.
enum class Kind { Text, Number, Whole };
// One row of kLineFields: a LabelLine column, the member of Ui::TfrmSTK910A that edits it (a
// pointer to member, applied as (*ui).*edit), and how the cell is read and written.
struct LineField {
    int column;
    EditEx *Ui::TfrmSTK910A::*edit;
    Kind kind;
};
// The one mapping between line columns and edits: ExtractData uses it to fill the dialog and
// writeLine to store it back, so a field added here moves both ways. edOnhand is not in it, so the
// on-hand quantity is shown but never stored on the line.
const LineField kLineFields[] = {
    {LabelLine::StockCode, &Ui::TfrmSTK910A::edStockCode, Kind::Text},
    {LabelLine::LinkCode, &Ui::TfrmSTK910A::edLinkCode, Kind::Text},
    {LabelLine::Description, &Ui::TfrmSTK910A::edDescription1, Kind::Text},
    {LabelLine::NoOfLabels, &Ui::TfrmSTK910A::edNumofLables, Kind::Whole},
    {LabelLine::MinBuy, &Ui::TfrmSTK910A::edMinBuy, Kind::Number},
    {LabelLine::SellIncl, &Ui::TfrmSTK910A::edIncl01, Kind::Number},
    {LabelLine::SellExcl, &Ui::TfrmSTK910A::edExcl01, Kind::Number},
    {LabelLine::Units, &Ui::TfrmSTK910A::edUnits, Kind::Whole},
    {LabelLine::PackSize, &Ui::TfrmSTK910A::edPackSize, Kind::Text},
    {LabelLine::ValidFrom, &Ui::TfrmSTK910A::edValidFrom, Kind::Text},
    {LabelLine::ValidTo, &Ui::TfrmSTK910A::edValidTo, Kind::Text},
    {LabelLine::Barcode, &Ui::TfrmSTK910A::edBarcode, Kind::Text},
    {LabelLine::SuppCode, &Ui::TfrmSTK910A::edSuppCode, Kind::Text},
    {LabelLine::PromoCode, &Ui::TfrmSTK910A::edPromoCode, Kind::Text},
    {LabelLine::PromoDesc, &Ui::TfrmSTK910A::edPromoDesc, Kind::Text},
    {LabelLine::DCItem, &Ui::TfrmSTK910A::edDCItem, Kind::Text},
    {LabelLine::Status, &Ui::TfrmSTK910A::edStatus, Kind::Text},
    {LabelLine::PrintDate, &Ui::TfrmSTK910A::edPrintDate, Kind::Text},
    {LabelLine::BinLocation, &Ui::TfrmSTK910A::edBinlocation, Kind::Text},
    {LabelLine::CostCode, &Ui::TfrmSTK910A::edCostCode, Kind::Text},
    {LabelLine::Express, &Ui::TfrmSTK910A::edExpress, Kind::Text},
    {LabelLine::TileItem, &Ui::TfrmSTK910A::edTile, Kind::Text},
    {LabelLine::SQMBox, &Ui::TfrmSTK910A::edSQMBox, Kind::Number},
    {LabelLine::SecondIncl, &Ui::TfrmSTK910A::edIncl02, Kind::Number},
    {LabelLine::SecondExcl, &Ui::TfrmSTK910A::edExcl02, Kind::Number},
    {LabelLine::Description3, &Ui::TfrmSTK910A::edDescription3, Kind::Text},
    {LabelLine::AvgSaleQty, &Ui::TfrmSTK910A::edAvgSalesQty, Kind::Number},
};

} // namespace

// Sets up the edits, the F10 and Esc commands, the navigation items and the status bar; nothing is
// read from the list or the database until FormShow.
TfrmSTK910A::TfrmSTK910A(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmSTK910A>()), Query1(mainConnection(), false)
{
    ui->setupUi(this);
    QFont f = font();
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(12);
    setFont(f);
    resize(644, 396);

    // Only the stock code and the number of labels are typed; the rest shows
    // the item.
    for (EditEx *e : findChildren<EditEx *>())
        if (e != ui->edStockCode && e != ui->edNumofLables)
            e->setLocked(true);

    ui->edStockCode->setUpperCase(true);
    ui->edStockCode->setMaxLength(25);
    ui->edStockCode->setReturnIsTab(true);
    ui->edStockCode->addLookupButton();
    // Float, so that a typed "." stays in the field for the check to refuse
    // instead of vanishing ("2.5" is no 25).
    ui->edNumofLables->setKind(EditEx::Kind::Float);
    ui->edNumofLables->setAlignment(Qt::AlignCenter);
    ui->edNumofLables->setReturnIsTab(true);
    // Starts at one label; edNumofLablesKeyPress and Validation refuse anything below 1.
    ui->edNumofLables->setText(QStringLiteral("1"));
    ui->edMinBuy->setAlignment(Qt::AlignCenter);
    // AddData also puts 1 back when the field reads 0.
    ui->edMinBuy->setText(QStringLiteral("1"));
    // Two-decimal money fields starting at zero; an item with no second price code keeps its
    // second price at zero.
    for (EditEx *e : {ui->edIncl01, ui->edExcl01, ui->edIncl02, ui->edExcl02, ui->edAvgSalesQty,
                      ui->edOnhand}) {
        e->setKind(EditEx::Kind::Money, 2);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setFloatValue(0);
    }
    ui->edSQMBox->setKind(EditEx::Kind::Float, 2);
    ui->edSQMBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui->edSQMBox->setFloatValue(0);
    ui->edUnits->setKind(EditEx::Kind::Whole);
    ui->edUnits->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui->edUnits->setText(QStringLiteral("0"));
    // Room for the longest description and bin location the item file holds,
    // in capitals, as the suite stores them.
    const int capital = fontMetrics().horizontalAdvance(QLatin1Char('N'));
    // With an 'N' 9 pixels wide the field gets 9 * 60 + 16 = 556 pixels; 280 is the floor for
    // narrow fonts.
    ui->edDescription1->setMinimumWidth(qMax(280, capital * 60 + 16));
    ui->edBinlocation->setMinimumWidth(capital * 25 + 16);

    // Leaving the stock code runs the item lookup; the lookup button, or "?" followed by Enter,
    // opens the browse instead.
    connect(ui->edStockCode, &EditEx::exited, this, &TfrmSTK910A::edStockCodeExit);
    connect(ui->edStockCode, &EditEx::buttonClicked, this, &TfrmSTK910A::edStockCodeClickBtn);
    // The handlers return true when they consumed the key.
    ui->edStockCode->setKeyPressHandler([this](QKeyEvent *e) { return edStockCodeKeyPress(e); });
    ui->edNumofLables->setKeyPressHandler(
        [this](QKeyEvent *e) { return edNumofLablesKeyPress(e); });

    acSave = new QAction(QStringLiteral("Save"), this);
    acSave->setObjectName(QStringLiteral("acSave"));
    acExit = new QAction(QStringLiteral("Exit"), this);
    acExit->setObjectName(QStringLiteral("acExit"));
    connect(acSave, &QAction::triggered, this, &TfrmSTK910A::dxSaveClick);
    connect(acExit, &QAction::triggered, this, &TfrmSTK910A::dxExitClick);
    // The navigation items below show the same keys for the same two actions.
    m_keys = new ActionMap(this);
    m_keys->bind(QStringLiteral("acSave"), Qt::Key_F10, acSave);
    m_keys->bind(QStringLiteral("acExit"), Qt::Key_Escape, acExit);

    NavBar *nav = ui->dxNavBar1;
    const int options = nav->addGroup(QStringLiteral("Options"));
    nav->addItem(options, QStringLiteral("dxSave"), acSave, QStringLiteral("F10"));
    nav->addItem(options, QStringLiteral("dxExit"), acExit, QStringLiteral("Esc"));

    StatusBarEx *bar = ui->StatusBar1;
    bar->addPanel(QStringLiteral("STK910A"), 80, Qt::AlignCenter, true);
    bar->addPanel(QStringLiteral("Price Labels : Detail Lines"), 400, Qt::AlignCenter);
    bar->setDrawPanelHandler([this](StatusBarEx *b, int panel, QPainter &p, const QRect &r) {
        StatusBar1DrawPanel(b, panel, p, r);
    });
}

TfrmSTK910A::~TfrmSTK910A() = default;

void TfrmSTK910A::StatusBar1DrawPanel(StatusBarEx *StatusBar, int Panel, QPainter &painter,
                                      const QRect &Rect)
{
    sfg_StatusBarDisplay(StatusBar, Panel, painter, Rect);
}

// Centres the dialog on its screen on the first show only, then queues FormShow behind the show.
void TfrmSTK910A::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        if (const QScreen *screen = this->screen()) {
            QRect r = frameGeometry();
            r.moveCenter(screen->availableGeometry().center());
            move(r.topLeft());
        }
        // A dialog must not be closed from inside its first show.
        QTimer::singleShot(0, this, &TfrmSTK910A::FormShow);
    }
}

// xFunction, xGrid, xRow and both price codes must be set before the dialog is shown. The price
// labels name the codes, as "Price INCL [" + code + "]".
void TfrmSTK910A::FormShow()
{
    m_started = true;
    StatusBarEx *bar = ui->StatusBar1;
    sfg_ResetStatusBar(bar, 1);
    const QString close = QStringLiteral("]");
    ui->lblIncl01->setText(QStringLiteral("Price INCL [") + xPriceCode01 + close);
    ui->lblExcl01->setText(QStringLiteral("Price EXCL [") + xPriceCode01 + close);
    ui->lblIncl02->setText(QStringLiteral("Price INCL [") + xPriceCode02 + close);
    ui->lblExcl02->setText(QStringLiteral("Price EXCL [") + xPriceCode02 + close);

    // For change, delete and view the row is loaded and its stock code locked, so a change can
    // only alter the number of labels.
    if (xFunction != 1) {
        ExtractData();
        setStockCodeEditable(false);
    }
    switch (xFunction) {
    // Delete disables the panel and relabels Save as DELETE; dxSaveClick then skips Validation.
    case 3:
        ui->pnlMain->setEnabled(false);
        sfg_DisplayBar(QStringLiteral("Error"), QStringLiteral("Press [F10] to DELETE"), bar, 1);
        acSave->setText(QStringLiteral("DELETE"));
        break;
    // View hides and disables Save, so F10 does nothing and only Esc closes.
    case 4:
        ui->pnlMain->setEnabled(false);
        sfg_DisplayBar(QStringLiteral("Warn"), QStringLiteral("VIEW Line Details Only"), bar, 1);
        acSave->setVisible(false);
        acSave->setEnabled(false);
        break;
    case 1:
        ui->edStockCode->setFocus();
        break;
    default:
        ui->edNumofLables->setFocus();
        break;
    }
    m_shown = true;
}

// Copies the row's cells into the edits by kind. With no list it returns at once; a row outside
// 1..count fills the edits from a blank LabelLine. Always returns true.
bool TfrmSTK910A::ExtractData()
{
    if (!xGrid)
        return true;
    const LabelLine line =
        xRow >= 1 && xRow <= xGrid->count() ? xGrid->line(xRow - 1) : LabelLine();
    for (const LineField &f : kLineFields) {
        EditEx *edit = (*ui).*f.edit;
        if (f.kind == Kind::Number)
            edit->setFloatValue(line.number(f.column));
        else if (f.kind == Kind::Whole)
            edit->setIntValue(line.integer(f.column));
        else
            edit->setText(line.cell(f.column));
    }
    return true;
}

void TfrmSTK910A::setStockCodeEditable(bool editable)
{
    ui->edStockCode->setLocked(!editable);
}

void TfrmSTK910A::edStockCodeExit()
{
    // Only a new line looks its item up; elsewhere the line keeps its item.
    if (xFunction != 1 || m_closed || ui->edStockCode->isReadOnly())
        return;
    StatusBarEx *bar = ui->StatusBar1;
    sfg_ResetStatusBar(bar, 1);
    // Search options set before sfi_FindStockItem runs.
    sfi_AllowKit = true;
    sfi_AllowArchive = false;
    sfi_PickChild = true;

    const QString code = VclText::trim(ui->edStockCode->text());
    if (code.isEmpty()) {
        sfg_DisplayBar(QStringLiteral("Error"), QStringLiteral("Enter a Valid Stock Code"), bar, 1);
        ui->edStockCode->setFocus();
        return;
    }
    // When sfg_RefuseNul returns true the lookup stops without a search.
    if (sfg_RefuseNul(ui->edStockCode, QStringLiteral("code"), bar))
        return;
    // A code typed over the chosen item's starts a new search; what was read
    // for the old item must not stay behind.
    if (sItemRecID != 0 && code != m_itemStockCode) {
        sItemRecID = 0;
        m_itemStockCode.clear();
        for (EditEx *e : {ui->edExcl01, ui->edIncl01, ui->edExcl02, ui->edIncl02, ui->edOnhand})
            e->setFloatValue(0);
        ui->edValidFrom->clear();
        ui->edValidTo->clear();
    }
    // An item already found by the browse, with the same code, skips the search; otherwise the
    // typed code is looked up, 0 meaning not found.
    if (sItemRecID == 0)
        sItemRecID = sfi_FindStockItem(ui->edStockCode->text());
    if (sItemRecID == 0) {
        sfg_DisplayBar(QStringLiteral("Error"), QStringLiteral("Please enter a Valid Stock Code"),
                       bar, 1);
        ui->edStockCode->setFocus();
        return;
    }
    // False here means the query failed or found no record for the ID.
    if (GetStockDetails()) {
        ui->edNumofLables->setFocus();
    } else {
        sfg_DisplayBar(QStringLiteral("Error"), QStringLiteral("The Stock Code entered is Invalid"),
                       bar, 1);
        ui->edStockCode->setFocus();
    }
}

// Reads the item by sItemRecID into the fields, then the first price, the second price when a
// second code is set, and the on-hand quantity. Returns false only when the query fails or finds
// no row. With no first price it still returns true after saying so, leaving the prices as they
// were and the stock code unlocked; Validation's zero-price check then stops the save.
bool TfrmSTK910A::GetStockDetails()
{
    sqlsrv::Query &q = Query1;
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("SELECT StockCode, LinkCode, Description1, Description3, Status, "
                            "DCItem, Express, TileItem, Units, PackSize, BarCode, SuppCode, "
                            "BinLocation, CostCode, SQMBox, AvgSalesQty"));
    q.addSql(QStringLiteral("FROM STKMaster WITH (NOLOCK)"));
    // The record ID goes into the SQL as a quoted string.
    q.addSql(QStringLiteral("WHERE RecID = ") + sqlsrv::quoteString(QString::number(sItemRecID)));
    if (!sfg_OpenQuery(q, QStringLiteral("999999"), sfg_TableErrorMsg(QStringLiteral("STKMaster")),
                       QStringLiteral("STK910A"), QStringLiteral("GetStockDetails")))
        return false;
    if (q.recordCount() == 0) {
        q.close();
        return false;
    }
    auto text = [&q](const char *name) { return q.fieldByName(QLatin1String(name)).asString(); };
    ui->edStockCode->setText(text("StockCode"));
    ui->edLinkCode->setText(text("LinkCode"));
    ui->edDescription1->setText(text("Description1"));
    ui->edDescription3->setText(text("Description3"));
    ui->edUnits->setText(text("Units"));
    ui->edPackSize->setText(text("PackSize"));
    ui->edBarcode->setText(text("BarCode"));
    ui->edSuppCode->setText(text("SuppCode"));
    ui->edDCItem->setText(text("DCItem"));
    ui->edStatus->setText(text("Status"));
    ui->edBinlocation->setText(text("BinLocation"));
    ui->edCostCode->setText(text("CostCode"));
    ui->edExpress->setText(text("Express"));
    ui->edTile->setText(text("TileItem"));
    ui->edSQMBox->setFloatValue(q.fieldByName(QStringLiteral("SQMBox")).asFloat());
    ui->edAvgSalesQty->setFloatValue(q.fieldByName(QStringLiteral("AvgSalesQty")).asFloat());
    q.close();
    // Remembered so edStockCodeExit can tell a code typed over the item from the item's own.
    m_itemStockCode = VclText::trim(ui->edStockCode->text());

    const QString stockCode = ui->edStockCode->text();
    const QString linkCode = ui->edLinkCode->text();
    // The results are read from gPExcl, gPIncl, gPFromDate and gPToDate right after the call.
    sfi_GetSellPrice(stockCode, linkCode, xPriceCode01, QString(), QString());
    // A zero exclusive price counts as no price for the first code.
    if (gPExcl == 0) {
        sfg_ResetStatusBar(ui->StatusBar1, 1);
        sfg_DisplayBar(QStringLiteral("Error"),
                       QStringLiteral("No Price Found for Price Code : ") + xPriceCode01,
                       ui->StatusBar1, 1);
        return true;
    }
    ui->edExcl01->setFloatValue(gPExcl);
    ui->edIncl01->setFloatValue(gPIncl);
    ui->edValidFrom->setText(gPFromDate);
    ui->edValidTo->setText(gPToDate);
    // Without a second code the second price fields are left as they are.
    if (!VclText::trim(xPriceCode02).isEmpty()) {
        sfi_GetSellPrice(stockCode, linkCode, xPriceCode02, QString(), QString());
        ui->edExcl02->setFloatValue(gPExcl);
        ui->edIncl02->setFloatValue(gPIncl);
    }

    // An item counted in single units (Units 0) shows its quantity as it is.
    double onhand = sfi_GetOnhandStock(stockCode, QString(), QString(), QString());
    const int units = ui->edUnits->intValue();
    // Example: 48 on hand with Units 12 shows 4.
    if (units != 0)
        onhand /= units;
    ui->edOnhand->setFloatValue(onhand);

    // The item is now fixed; only Validation's zero-price failure unlocks the field again.
    setStockCodeEditable(false);
    return true;
}

// Consumes only Enter on a field holding "?" and opens the browse as the lookup button does; any
// other key returns false and is handled as usual.
bool TfrmSTK910A::edStockCodeKeyPress(QKeyEvent *event)
{
    if (!isEnter(event) || VclText::trim(ui->edStockCode->text()) != QLatin1String("?"))
        return false;
    edStockCodeClickBtn();
    return true;
}

// A locked code (change, delete, view or an item already read) ignores the button. m_itemStockCode
// follows the browse, so edStockCodeExit skips the search for the chosen item.
void TfrmSTK910A::edStockCodeClickBtn()
{
    if (ui->edStockCode->isReadOnly())
        return;
    sItemRecID = BrowseSTKMaster();
    m_itemStockCode = sItemRecID != 0 ? VclText::trim(ui->edStockCode->text()) : QString();
    if (sItemRecID == 0)
        ui->edStockCode->setFocus();
}

// The browse's stock code, link code and first description are copied into the fields whatever it
// ends with, and its xRecID is returned.
int TfrmSTK910A::BrowseSTKMaster()
{
    TfrmLVQ010 browser(this);
    browser.xSpecialStkType = QString();
    DialogService::execModal(&browser);
    ui->edStockCode->setText(browser.xStockCode);
    ui->edLinkCode->setText(browser.xLinkCode);
    ui->edDescription1->setText(browser.xDescription1);
    return browser.xRecID;
}

// Enter with "3" saves at once. With "2.5" or "abc" it reports the error and keeps the focus. With
// an empty field or "0" it returns false, so Enter moves on as Tab.
bool TfrmSTK910A::edNumofLablesKeyPress(QKeyEvent *event)
{
    if (!isEnter(event))
        return false;
    bool ok = false;
    const int labels = ui->edNumofLables->intValue(&ok);
    if (!ok && !VclText::trim(ui->edNumofLables->text()).isEmpty()) {
        // Not a whole number in range: said so, not passed over.
        sfg_DisplayBar(QStringLiteral("Error"),
                       QStringLiteral("Select the Number of Labels to Print"), ui->StatusBar1, 1);
        ui->edNumofLables->setFocus();
        return true;
    }
    if (!ok || labels <= 0)
        return false; // moves on to the next field
    dxSaveClick();
    return true;
}

// Checks in order: a stock code, a whole number of labels from 1 up, a first inclusive price above
// zero, and for add no line with the same stock and link code. The first failure is shown on panel
// 1 and returns false.
bool TfrmSTK910A::Validation()
{
    StatusBarEx *bar = ui->StatusBar1;
    sfg_ResetStatusBar(bar, 1);
    const QString error = QStringLiteral("Error");
    if (VclText::trim(ui->edStockCode->text()).isEmpty()) {
        sfg_DisplayBar(error, QStringLiteral("Select the Stock Item"), bar, 1);
        ui->edStockCode->setFocus();
        return false;
    }
    // Anything but a whole number from 1 up (a barcode scanned into the
    // field, say) is no number of labels.
    bool ok = false;
    const int labels = ui->edNumofLables->intValue(&ok);
    if (!ok || labels <= 0) {
        sfg_DisplayBar(error, QStringLiteral("Select the Number of Labels to Print"), bar, 1);
        ui->edNumofLables->setFocus();
        return false;
    }
    if (ui->edIncl01->floatValue() <= 0) {
        sfg_DisplayBar(error, QStringLiteral("Price CANNOT be ZERO"), bar, 1);
        // The stock code is unlocked so that another item can be chosen.
        setStockCodeEditable(true);
        ui->edStockCode->setFocus();
        return false;
    }
    // The codes are compared as the fields hold them, against every line of the list.
    if (xFunction == 1 && xGrid) {
        const QString stockCode = ui->edStockCode->text();
        const QString linkCode = ui->edLinkCode->text();
        for (const LabelLine &line : xGrid->lines()) {
            if (line.stockCode() == stockCode && line.linkCode() == linkCode) {
                sfg_DisplayBar(error, QStringLiteral("Item Already Exists on Print List"), bar, 1);
                return false;
            }
        }
    }
    return true;
}

// Copies the edits into line. When withItem is false (a change), it skips each column numbered up
// to LabelLine::Description, so a change does not rewrite those cells.
LabelLine TfrmSTK910A::writeLine(LabelLine line, bool withItem) const
{
    // Every edit, the second price shown too: it is the one the label prints.
    for (const LineField &f : kLineFields) {
        const EditEx *edit = (*ui).*f.edit;
        if (f.column <= LabelLine::Description && !withItem)
            continue;
        if (f.kind == Kind::Number)
            line.setNumber(f.column, edit->floatValue());
        else if (f.kind == Kind::Whole)
            line.setInteger(f.column, edit->intValue());
        else
            line.setCell(f.column, edit->text());
    }
    // MinBuy is rounded half to even, so 2.5 becomes 2 and 3.5 becomes 4. A new line stores it as
    // a number and a changed line as an integer, over what the table loop wrote.
    const int minBuy = int(VclText::roundHalfEven(ui->edMinBuy->floatValue()));
    if (withItem)
        line.setNumber(LabelLine::MinBuy, minBuy);
    else
        line.setInteger(LabelLine::MinBuy, minBuy);
    // The print date cell gets sfg_Date(0), not the edit's text.
    line.setCell(LabelLine::PrintDate, sfg_Date(0));
    return line;
}

// xGrid->add returns the 0-based index of the new line, so an index of 4 sets xRow to 5.
bool TfrmSTK910A::AddData()
{
    if (!xGrid)
        return true;
    if (ui->edMinBuy->floatValue() == 0)
        ui->edMinBuy->setText(QStringLiteral("1"));
    xRow = xGrid->add(writeLine(LabelLine(), true)) + 1;
    return true;
}

// Starts from the row's current line, so cells outside the table survive the change; a row outside
// 1..count changes nothing.
bool TfrmSTK910A::UpdateData()
{
    if (xGrid && xRow >= 1 && xRow <= xGrid->count())
        xGrid->set(xRow - 1, writeLine(xGrid->line(xRow - 1), false));
    return true;
}

// When the list holds one line, that line is replaced by a blank LabelLine instead of being
// removed, so the list keeps one line.
bool TfrmSTK910A::DeleteData()
{
    if (!xGrid || xRow < 1 || xRow > xGrid->count())
        return true;
    if (xGrid->count() == 1)
        xGrid->set(0, LabelLine());
    else
        xGrid->remove(xRow - 1);
    return true;
}

// Does nothing once the dialog has closed. For view or any other function, a valid save only
// accepts, without writing.
void TfrmSTK910A::dxSaveClick()
{
    if (m_closed)
        return;
    if (xFunction != 3 && !Validation())
        return;
    switch (xFunction) {
    case 1:
        AddData();
        break;
    case 2:
        UpdateData();
        break;
    case 3:
        DeleteData();
        break;
    default:
        break;
    }
    accept();
}

void TfrmSTK910A::dxExitClick()
{
    reject();
}

// Every close passes here: accept, reject or closing the window. m_closed is set first, so exit
// and save events that arrive while closing do nothing; then the query is closed.
void TfrmSTK910A::done(int result)
{
    m_closed = true;
    FormClose();
    QDialog::done(result);
}

void TfrmSTK910A::FormClose()
{
    Query1.close();
}
