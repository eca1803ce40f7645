/*
 * Browses goods-received vouchers and returns the chosen GRV number. BuildGrid builds one query
 * joining STKGRVHead to its creditor in CRDMaster, capped at 1000 rows, narrowed by xAccount and
 * an optional extra condition. FormShow and Ctrl+R load it with no condition, highest GRV first.
 * F2 and F3 open a draggable search panel whose label records which search runs; btnSearchClick
 * turns the typed text into a LIKE condition and reloads. While the panel shows, Enter searches
 * and Esc only hides it. Otherwise Enter accepts a row with a non-zero GRV number and Esc cancels,
 * and xReturn tells the caller which happened.
 */
#include "labels/LVQ200.h"

#include "data/DataULVQ.h"
#include "frame/SysFuncGlobal.h"
#include "platform/machine/VclText.h"
#include "platform/sql/SqlText.h"
#include "platform/widgets/ActionMap.h"
#include "ui_LVQ200.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QShowEvent>

namespace
{
// The search labels also name the search kind: btnSearchClick compares the panel's label with
// these to choose the column.
const QString kGrvNo = QStringLiteral("GRV No.");
const QString kDocNo = QStringLiteral("Supp.Doc.No.");
} // namespace

TfrmLVQ200::TfrmLVQ200(QWidget *parent)
    : LookupDialog(parent), ui(std::make_unique<Ui::TfrmLVQ200>())
{
    ui->setupUi(this);
    setFixedSize(872, 512);

    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignCenter;
    auto column = [&](const char *caption, const char *field, int width,
                      Qt::Alignment cells = Qt::AlignLeft | Qt::AlignVCenter,
                      Qt::Alignment header = Qt::AlignLeft | Qt::AlignVCenter) {
        GridColumn c;
        c.header = QString::fromLatin1(caption);
        c.field = QString::fromLatin1(field);
        c.width = width;
        c.alignment = cells;
        c.headerAlignment = header;
        return c;
    };
    // The status names and dates need a little more room than on the till:
    // the fonts here are wider than Tahoma.
    GridColumn status = column("Status", "GRVSTATUS", 100);
    // Status letters are shown through the static lookup below instead of as stored.
    status.display = &TfrmLVQ200::cxGrid1DBTableView1GRVSTATUSGetDisplayText;
    GridColumn docTotal = column("Supp.Total (Incl)", "DOCTOTALINCL", 100, right, centre);
    docTotal.displayFormat = QStringLiteral(",0.00;-,0.00");
    GridColumn grvTotal = column("GRV Total (Incl)", "GRVTOTALINCL", 100, right, centre);
    grvTotal.displayFormat = docTotal.displayFormat;
    GridColumn autoGlog = column("Auto-GLOG", "GRVAutoGLOG", 70, centre, centre);
    // The creditor's Auto-GLOG flag shows as a check box rather than as text.
    autoGlog.checkBox = true;
    ui->cxGrid1->setColumns({
        status,
        column("Account", "ACCOUNT", 70),
        column("Creditor Name", "Name", 220),
        column("GRV Date", "GRVDATE", 80, centre, centre),
        column("GRV.No.", "GRVNO", 70, centre, centre),
        column("Supp.Doc.No", "DOCNO", 110),
        docTotal,
        grvTotal,
        column("Doc.Reference", "DOCREFERENCE", 100, left),
        autoGlog,
    });

    dxSelect = new QAction(QStringLiteral("Select GRV"), this);
    dxExit = new QAction(QStringLiteral("Exit"), this);
    dxF2 = new QAction(QStringLiteral("GRV No."), this);
    dxF3 = new QAction(QStringLiteral("Supplier Doc.No"), this);
    NavBar *nav = ui->dxNavBar1;
    const int options = nav->addGroup(QStringLiteral("Options"));
    nav->addItem(options, QStringLiteral("dxSelect"), dxSelect, QStringLiteral("Enter"));
    nav->addItem(options, QStringLiteral("dxExit"), dxExit, QStringLiteral("Esc"));
    const int search = nav->addGroup(QStringLiteral("Search"));
    nav->addItem(search, QStringLiteral("dxF2"), dxF2, QStringLiteral("F2"));
    nav->addItem(search, QStringLiteral("dxF3"), dxF3, QStringLiteral("F3"));
    connect(dxSelect, &QAction::triggered, this, &TfrmLVQ200::dxSelectClick);
    connect(dxExit, &QAction::triggered, this, &TfrmLVQ200::dxExitClick);
    connect(dxF2, &QAction::triggered, this, &TfrmLVQ200::dxF2Click);
    connect(dxF3, &QAction::triggered, this, &TfrmLVQ200::dxF3Click);
    connect(ui->cxGrid1, &QAbstractItemView::doubleClicked, this, &TfrmLVQ200::dxSelectClick);
    connect(ui->btnSearch, &QPushButton::clicked, this, &TfrmLVQ200::btnSearchClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmLVQ200::btnCancelClick);

    m_keys->bind(QStringLiteral("acSelect"), Qt::Key_Return, dxSelect);
    // Esc goes through acExitExecute rather than straight to the exit action, so it can close the
    // search panel first.
    m_keys->bind(QStringLiteral("acExit"), Qt::Key_Escape, [this] { acExitExecute(); });
    m_keys->bind(QStringLiteral("acF2"), Qt::Key_F2, dxF2);
    m_keys->bind(QStringLiteral("acF3"), Qt::Key_F3, dxF3);
    // Ctrl+R reloads the full ordered list, dropping any search.
    m_keys->bind(QStringLiteral("acRestore"), QKeySequence(Qt::CTRL | Qt::Key_R),
                 [this] { dxRestoreClick(); });

    ui->edSearchText->setUpperCase(true);
    ui->edSearchText->setKeyPressHandler(
        [this](QKeyEvent *key) { return edSearchTextKeyPress(key); });
    // The search panel starts hidden. Its title label is watched by eventFilter so the panel can
    // be dragged by it.
    ui->pnlSearch->hide();
    ui->lblSearchTitle->installEventFilter(this);

    StatusBarEx *bar = ui->StatusBar1;
    bar->addPanel(QStringLiteral("LVQ200"), 80, Qt::AlignCenter, true);
    bar->addPanel(QStringLiteral("Select a GRV"), 100, Qt::AlignCenter);
}

TfrmLVQ200::~TfrmLVQ200() = default;

QString TfrmLVQ200::cxGrid1DBTableView1GRVSTATUSGetDisplayText(const QString &AText)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("O"), QStringLiteral("GRV Open")},
        {QStringLiteral("W"), QStringLiteral("Waiting Pins")},
        {QStringLiteral("P"), QStringLiteral("Pin Imported")},
        {QStringLiteral("V"), QStringLiteral("Pins Verified")},
        {QStringLiteral("R"), QStringLiteral("Ready.Auth")},
        {QStringLiteral("S"), QStringLiteral("Scanning")},
        {QStringLiteral("T"), QStringLiteral("Scan Done/Open")},
        {QStringLiteral("X"), QStringLiteral("Parked")},
        {QStringLiteral("C"), QStringLiteral("Authorised")},
    };
    // Unknown letters, an empty status included, are shown unchanged.
    return names.value(AText, AText);
}

void TfrmLVQ200::place()
{
    // Centres the dialog over the parent's top-level window frame, or over the primary screen's
    // available area when there is no parent. If neither gives a valid rectangle, the dialog is
    // not moved.
    QRect over;
    if (parentWidget())
        over = parentWidget()->window()->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        over = screen->availableGeometry();
    if (over.isValid())
        move(over.center() - rect().center());
}

void TfrmLVQ200::FormShow()
{
    BuildGrid(QString());
}

void TfrmLVQ200::BuildGrid(const QString &xSearch)
{
    // The creditor join matches company and account but uses the creditors' branch, while the GRVs
    // come from the stock branch. TOP(1000) caps the rows returned.
    QString sql = QStringLiteral("SELECT TOP(1000) T0.*, T1.[Name], T1.[GRVAutoGLOG] FROM "
                                 "STKGRVHead T0 WITH (NOLOCK) INNER JOIN CRDMaster T1 WITH "
                                 "(NOLOCK) ON T1.[CO] = T0.[CO] AND T1.[Branch] = ") +
                  sqlsrv::quoteString(gCRDBranch) +
                  QStringLiteral(" AND T1.[Account] = T0.[Account] WHERE T0.[CO] = ") +
                  sqlsrv::quoteString(gCO) + QStringLiteral(" AND T0.[Branch] = ") +
                  sqlsrv::quoteString(gSTKBranch);
    // A blank or all-space account means every creditor; otherwise only that account's GRVs are
    // listed.
    if (!VclText::trim(xAccount).isEmpty())
        sql += QStringLiteral(" AND T0.[Account] = ") + sqlsrv::quoteString(xAccount);
    sql += QStringLiteral(" AND T0.[TxTp] = ") + sqlsrv::quoteString(QStringLiteral("STKGRV"));
    // A search lists any 1000 that match; only the full list is ordered.
    if (!VclText::trim(xSearch).isEmpty())
        sql += xSearch;
    else
        sql += QStringLiteral(" ORDER BY T0.[GRVNo] DESC");

    loadGrid(ui->cxGrid1, sql, QStringLiteral("200A-001"),
             sfg_TableErrorMsg(QStringLiteral("STKGRVHead")), QStringLiteral("LVQ200"),
             QStringLiteral("BuildGrid"));
}

void TfrmLVQ200::dxSelectClick()
{
    // Enter while the search panel shows runs the search instead of choosing a row.
    if (ui->pnlSearch->isVisible()) {
        btnSearchClick();
        return;
    }
    if (ui->cxGrid1->isEmpty())
        return;
    xGRVNo = ui->cxGrid1->value(QStringLiteral("GRVNo")).toInt();
    // A row whose GRV number reads as 0 does not close the dialog, though xGRVNo has already been
    // set to 0.
    if (xGRVNo != 0) {
        xReturn = QStringLiteral("OK");
        accept();
    }
}

void TfrmLVQ200::dxExitClick()
{
    xReturn = QStringLiteral("CANCEL");
    reject();
}

// Esc works in two stages: it first hides an open search panel, and only with the panel closed
// does it cancel the dialog.
void TfrmLVQ200::acExitExecute()
{
    if (ui->pnlSearch->isVisible())
        ui->pnlSearch->hide();
    else
        dxExitClick();
}

// Shared by F2 and F3. The label both titles the panel and names the search that btnSearchClick
// will run; raising the panel keeps it above the grid.
void TfrmLVQ200::showSearch(const QString &label)
{
    ui->lblSearch->setText(label);
    ui->pnlSearch->show();
    ui->pnlSearch->raise();
    ui->edSearchText->setFocus();
}

void TfrmLVQ200::dxF2Click()
{
    showSearch(kGrvNo);
}

void TfrmLVQ200::dxF3Click()
{
    showSearch(kDocNo);
}

bool TfrmLVQ200::edSearchTextKeyPress(QKeyEvent *key)
{
    // Return or Enter with non-blank text runs the search and is consumed. Blank text or any other
    // key returns false, so normal handling goes on.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        !VclText::trim(ui->edSearchText->text()).isEmpty()) {
        btnSearchClick();
        return true;
    }
    return false;
}

void TfrmLVQ200::btnSearchClick()
{
    // If sfg_RefuseNul returns true, the search stops here and the panel stays open.
    if (sfg_RefuseNul(ui->edSearchText, QStringLiteral("search text"), ui->StatusBar1))
        return;
    const QString text = VclText::trim(ui->edSearchText->text());
    // Blank text only closes the panel and leaves the list as it is.
    if (text.isEmpty()) {
        ui->pnlSearch->hide();
        return;
    }
    QString condition;
    // GRV numbers match by prefix and document numbers anywhere: typing 123 gives GRVNo LIKE the
    // quoted 123% after F2, and DocNo LIKE the quoted %123% after F3. If neither label matches,
    // the condition stays empty and BuildGrid reloads the full ordered list.
    if (ui->lblSearch->text() == kGrvNo)
        condition = QStringLiteral(" AND T0.GRVNo LIKE ") + sqlsrv::quoteString(text + u'%');
    else if (ui->lblSearch->text() == kDocNo)
        condition = QStringLiteral(" AND T0.DocNo LIKE ") +
                    sqlsrv::quoteString(QLatin1Char('%') + text + QLatin1Char('%'));
    ui->pnlSearch->hide();
    BuildGrid(condition);
}

void TfrmLVQ200::btnCancelClick()
{
    ui->pnlSearch->hide();
    ui->cxGrid1->setFocus();
}

void TfrmLVQ200::dxRestoreClick()
{
    BuildGrid(QString());
}

bool TfrmLVQ200::eventFilter(QObject *watched, QEvent *event)
{
    // The search panel is moved by its title.
    if (watched == ui->lblSearchTitle) {
        // The pointer is used only after the event type has been checked as a press or a move, so
        // the null case never reaches it.
        auto *mouse = dynamic_cast<QMouseEvent *>(event); // null for any other event
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            // Remembers where inside the panel the press landed, so the panel follows the cursor
            // without jumping.
            m_dragFrom = mouse->globalPosition().toPoint() - ui->pnlSearch->pos();
            return true;
        }
        if (event->type() == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) {
            QPoint to = mouse->globalPosition().toPoint() - m_dragFrom;
            // Keeps the whole panel inside the dialog: in this 872-wide dialog, a 300-wide panel
            // can sit at any x from 0 to 572.
            to.setX(qBound(0, to.x(), width() - ui->pnlSearch->width()));
            to.setY(qBound(0, to.y(), height() - ui->pnlSearch->height()));
            ui->pnlSearch->move(to);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
