#include "labels/LVQ112.h"

#include "data/DataULVQ.h"
#include "frame/SysFuncGlobal.h"
#include "platform/sql/SqlError.h"
#include "platform/sql/SqlText.h"
#include "platform/widgets/ActionMap.h"
#include "ui_LVQ112.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>

TfrmLVQ112::TfrmLVQ112(QWidget *parent)
    : QDialog(parent), ui(new Ui::TfrmLVQ112), Query1(gData ? &gData->Lumivar : nullptr, false),
      m_keys(new ActionMap(this))
{
    ui->setupUi(this);
    setFixedSize(785, 509);

    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignCenter;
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

TfrmLVQ112::~TfrmLVQ112()
{
    delete ui;
}

void TfrmLVQ112::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Runs once the dialog's loop is up: the list may raise an error dialog.
    QMetaObject::invokeMethod(this, &TfrmLVQ112::FormShow, Qt::QueuedConnection);
}

void TfrmLVQ112::FormShow()
{
    xCprNo = 0;
    xCRPRDescription.clear();
    BuildGrid();
}

void TfrmLVQ112::BuildGrid()
{
    Query1.close();
    Query1.clearSql();
    Query1.addSql(QStringLiteral("SELECT * FROM STKCPRHDR WITH (NOLOCK) "));
    Query1.addSql(QStringLiteral(" WHERE CO = ") + sqlsrv::quoteString(gCO) +
                  QStringLiteral(" AND BRANCH = ") + sqlsrv::quoteString(gSTKBranch) +
                  QStringLiteral(" ORDER BY CPRNO DESC"));
    try {
        Query1.open();
    } catch (const sqlsrv::SqlError &e) {
        Query1.close();
        ui->cxGrid1->load(Query1);
        sfg_ErrorDlg(QStringLiteral("999999"),
                     QStringLiteral("SQL Error on Table: STKCPRHDR :-") + QChar(13) + e.message(),
                     QStringLiteral("STK300"), QStringLiteral("BuildGrid"));
        return;
    }
    ui->cxGrid1->load(Query1);
    ui->cxGrid1->setFocus();
}

void TfrmLVQ112::dxSelectClick()
{
    if (ui->cxGrid1->isEmpty())
        return;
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

void TfrmLVQ112::keyPressEvent(QKeyEvent *event)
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

void TfrmLVQ112::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfrmLVQ112::FormClose()
{
    Query1.close();
}
