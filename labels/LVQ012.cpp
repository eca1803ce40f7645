/*
 * Picks one linked item of a parent stock item. The caller must set xStockCode before showing,
 * since FormShow and BuildGrid both read it. FormShow copies the stock code and description into
 * the locked header edits, resets the results and loads the list. Selecting copies the current
 * row's LinkCode, RecID and Units into the result fields and accepts. Exiting resets those fields
 * and rejects.
 */
#include "labels/LVQ012.h"

#include "data/DataULVQ.h"
#include "frame/SysFuncGlobal.h"
#include "platform/sql/SqlText.h"
#include "platform/widgets/ActionMap.h"
#include "platform/widgets/NavBar.h"
#include "ui_LVQ012.h"

#include <QAction>
#include <QKeyEvent>
#include <QShowEvent>

TfrmLVQ012::TfrmLVQ012(QWidget *parent)
    : LookupDialog(parent), ui(std::make_unique<Ui::TfrmLVQ012>())
{
    ui->setupUi(this);
    setFixedSize(810, 413);

    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Each column's field names a result column of the query. RecID is hidden, but dxSelectClick
    // still reads it.
    ui->cxGrid1->setColumns({
        {QStringLiteral("RecID"), QStringLiteral("RecID"), 60, false, right, {}},
        {QStringLiteral("LinkCode"), QStringLiteral("LinkCode"), 100, true, left, {}},
        {QStringLiteral("Description1"), QStringLiteral("Description1"), 284, true, left, {}},
        {QStringLiteral("Units"), QStringLiteral("Units"), 65, true, right, {}},
        {QStringLiteral("BarCode"), QStringLiteral("BarCode"), 110, true, left, {}},
        {QStringLiteral("SuppCode"), QStringLiteral("SuppCode"), 110, true, left, {}},
        {QStringLiteral("Variant"), QStringLiteral("Variant"), 70, true, left, {}},
        {QStringLiteral("Singles"), QStringLiteral("Singles"), 70, true, left, {}},
    });

    StatusBarEx *bar = ui->StatusBar1;
    bar->addPanel(QStringLiteral("LVQ012"), 80, Qt::AlignCenter, true);
    bar->addPanel(QStringLiteral("STOCK MASTER : Linked Item Selection "), 300,
                  Qt::AlignLeft | Qt::AlignVCenter);

    // The header edits only display the parent item, so the user cannot change what the list is
    // built from.
    ui->edStockCode->setLocked(true);
    ui->edDescription1->setLocked(true);

    acSelect = new QAction(QStringLiteral("Select Item"), this);
    acExit = new QAction(QStringLiteral("Exit"), this);
    connect(acSelect, &QAction::triggered, this, &TfrmLVQ012::dxSelectClick);
    connect(acExit, &QAction::triggered, this, &TfrmLVQ012::dxExitClick);
    NavBar *nav = ui->dxNavBar1;
    const int options = nav->addGroup(QStringLiteral("Options"));
    nav->addItem(options, QStringLiteral("dxSelect"), acSelect, QStringLiteral("Enter"));
    nav->addItem(options, QStringLiteral("dxExit"), acExit, QStringLiteral("Esc"));
    // Return and Escape drive the same actions as the navigation bar items, so keys, bar and
    // double click all end in dxSelectClick or dxExitClick.
    m_keys->bind(QStringLiteral("acSelect"), Qt::Key_Return, acSelect);
    m_keys->bind(QStringLiteral("acExit"), Qt::Key_Escape, acExit);
    connect(ui->cxGrid1, &QAbstractItemView::doubleClicked, this, &TfrmLVQ012::dxSelectClick);
}

TfrmLVQ012::~TfrmLVQ012() = default;

void TfrmLVQ012::FormShow()
{
    ui->edStockCode->setText(xStockCode);
    ui->edDescription1->setText(xDescription1);
    // Results are reset before the list loads, so values from an earlier run do not carry into
    // this one.
    xReturnCode.clear();
    xReturnRecID = 0;
    xReturnUnits = 1;
    BuildGrid();
}

void TfrmLVQ012::BuildGrid()
{
    // Rows of the session company and stock branch that share the parent's stock code, leaving out
    // StockType 'P' and Status 'X', with the largest Units first. Every value is quoted through
    // sqlsrv::quoteString.
    const QString sql =
        QStringLiteral("SELECT RecID, StockCode, LinkCode, Description1, Units, Barcode, "
                       "SuppCode, Variant, Singles FROM STKMaster WHERE CO = ") +
        sqlsrv::quoteString(gCO) + QStringLiteral(" AND Branch = ") +
        sqlsrv::quoteString(gSTKBranch) + QStringLiteral(" AND StockCode = ") +
        sqlsrv::quoteString(xStockCode) +
        QStringLiteral(" AND StockType <> 'P' AND Status <> 'X' ORDER BY Units DESC");
    loadGrid(ui->cxGrid1, sql, QStringLiteral("999999"),
             sfg_TableErrorMsg(QStringLiteral("STKMaster")), QStringLiteral("LVQ012"),
             QStringLiteral("BuildGrid"));
}

void TfrmLVQ012::dxSelectClick()
{
    // With nothing to choose the dialog stays open. Code and record id are cleared, but units keep
    // the 1 that FormShow set.
    if (ui->cxGrid1->isEmpty()) {
        xReturnCode.clear();
        xReturnRecID = 0;
        return;
    }
    xReturnCode = ui->cxGrid1->text(QStringLiteral("LinkCode"));
    xReturnRecID = ui->cxGrid1->value(QStringLiteral("RecID")).toInt();
    xReturnUnits = ui->cxGrid1->value(QStringLiteral("Units")).toInt();
    accept();
}

// Resets every result to "no choice": empty code, record id 0, units 1.
void TfrmLVQ012::dxExitClick()
{
    xReturnCode.clear();
    xReturnRecID = 0;
    xReturnUnits = 1;
    reject();
}
