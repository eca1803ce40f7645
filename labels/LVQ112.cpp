/*
 * Lets the user pick one standard promotion of the session company and stock branch from
 * STKCPRHDR. The constructor builds the columns through a small helper and wires Enter, Escape,
 * double click and the navigation bar to dxSelectClick and dxExitClick. FormShow clears the number
 * and description, then loads the list. Selecting copies the current row's number, description and
 * dates into the result fields and accepts. Exiting rejects, leaving those fields as FormShow set
 * them.
 */
#include "labels/LVQ112.h"

#include "data/DataULVQ.h"
#include "frame/SysFuncGlobal.h"
#include "platform/sql/SqlText.h"
#include "platform/widgets/ActionMap.h"
#include "ui_LVQ112.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>

TfrmLVQ112::TfrmLVQ112(QWidget *parent)
    : LookupDialog(parent), ui(std::make_unique<Ui::TfrmLVQ112>())
{
    ui->setupUi(this);
    setFixedSize(785, 509);

    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignCenter;
    // Every cell is left-aligned; only the header alignment varies, left by default, so the date
    // and type columns pass centre.
    auto column = [&](const char *caption, const char *field, int width, bool visible,
                      Qt::Alignment header = Qt::AlignLeft | Qt::AlignVCenter) {
        GridColumn c;
        c.header = QString::fromLatin1(caption);
        c.field = QString::fromLatin1(field);
        c.width = width;
        c.visible = visible;
        c.alignment = left;
        c.headerAlignment = header;
        return c;
    };
    // The record id, time stamp and debtor columns are set up but hidden.
    ui->cxGrid1->setColumns({
        column("RecID", "RECID", 75, false),
        column("Promo.No.", "CPRNO", 75, true),
        column("Description", "DESCRIPTION", 300, true),
        column("Valid From", "FROMDATE", 75, true, centre),
        column("Valid To", "TODATE", 75, true, centre),
        column("Type", "CPRTYPE", 100, true, centre),
        column("TimeStamp: Date", "DTODATE", 110, false),
        column("TimeStamp: Time", "DTOTIME", 110, false),
        column("TimeStamp: User", "DTOUSER", 110, false),
        column("TimeStamp: Machine", "DTOMACID", 110, false),
        column("Debtors Comp.", "DEBCOMPANY", 90, false),
        column("Debtors Branch", "DEBBRANCH", 90, false),
    });

    dxSelect = new QAction(QStringLiteral("Select"), this);
    dxExit = new QAction(QStringLiteral("Exit"), this);
    const int options = ui->dxNavBar1->addGroup(QStringLiteral("Options"));
    ui->dxNavBar1->addItem(options, QStringLiteral("dxSelect"), dxSelect, QStringLiteral("Enter"));
    ui->dxNavBar1->addItem(options, QStringLiteral("dxExit"), dxExit, QStringLiteral("Esc"));
    connect(dxSelect, &QAction::triggered, this, &TfrmLVQ112::dxSelectClick);
    connect(dxExit, &QAction::triggered, this, &TfrmLVQ112::dxExitClick);
    connect(ui->cxGrid1, &QAbstractItemView::doubleClicked, this, &TfrmLVQ112::dxSelectClick);
    m_keys->bind(QStringLiteral("acSelect"), Qt::Key_Return, dxSelect);
    m_keys->bind(QStringLiteral("acExit"), Qt::Key_Escape, dxExit);

    StatusBarEx *bar = ui->StatusBar1;
    bar->addPanel(QStringLiteral("LVQ112"), 80, Qt::AlignCenter, true);
    bar->addPanel(QStringLiteral("Stock : Standard Promotion Selection "), 450,
                  Qt::AlignLeft | Qt::AlignVCenter);
}

TfrmLVQ112::~TfrmLVQ112() = default;

// Centres the dialog on the primary screen's available area rather than on its parent. With no
// primary screen it is not moved.
void TfrmLVQ112::place()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmLVQ112::FormShow()
{
    // Number and description are reset before loading, so leaving with Esc reports number 0 and an
    // empty description.
    xCprNo = 0;
    xCRPRDescription.clear();
    BuildGrid();
}

void TfrmLVQ112::BuildGrid()
{
    // Every column of every promotion of the company and branch, highest number first. WITH
    // (NOLOCK) reads without waiting on locks held by other sessions.
    loadGrid(ui->cxGrid1,
             QStringLiteral("SELECT * FROM STKCPRHDR WITH (NOLOCK) \r\n WHERE CO = ") +
                 sqlsrv::quoteString(gCO) + QStringLiteral(" AND BRANCH = ") +
                 sqlsrv::quoteString(gSTKBranch) + QStringLiteral(" ORDER BY CPRNO DESC"),
             QStringLiteral("999999"), sfg_TableErrorMsg(QStringLiteral("STKCPRHDR")),
             QStringLiteral("STK300"), QStringLiteral("BuildGrid"));
}

void TfrmLVQ112::dxSelectClick()
{
    // An empty list leaves the dialog open and the results untouched.
    if (ui->cxGrid1->isEmpty())
        return;
    // Each value is read from the current grid row by field name; the two dates are kept as text.
    xCprNo = ui->cxGrid1->value(QStringLiteral("CprNo")).toInt();
    xCRPRDescription = ui->cxGrid1->text(QStringLiteral("Description"));
    xFromDate = ui->cxGrid1->text(QStringLiteral("FromDate"));
    xToDate = ui->cxGrid1->text(QStringLiteral("ToDate"));
    accept();
}

void TfrmLVQ112::dxExitClick()
{
    reject();
}
