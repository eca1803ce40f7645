/*
 * A stock lookup dialog. FormShow resets the results, shows or hides the cost columns and builds
 * the fixed pieces of one statement: the filters taken from the inputs, then GROUP BY and ORDER
 * BY. BuildGrid joins those pieces around an optional extra condition and loads the grid. The
 * search panel takes its kind from the command that opened it, and btnSearchClick turns the typed
 * text into a condition by reading that kind back from the panel's label. Selecting fills the x
 * result fields from the current row; a parent item first asks TfrmLVQ012 for a linked item and
 * reloads that item's row by record id.
 */
#include "labels/LVQ010.h"

#include "data/DataULVQ.h"
#include "frame/DialogService.h"
#include "frame/SysFuncGlobal.h"
#include "labels/LVQ012.h"
#include "platform/machine/VclText.h"
#include "platform/sql/SqlText.h"
#include "platform/widgets/ActionMap.h"
#include "platform/widgets/NavBar.h"
#include "ui_LVQ010.h"

#include <QAction>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>

namespace
{

QString quoted(const QString &value)
{
    return sqlsrv::quoteString(value);
}

// Text made only of spaces counts as blank.
bool blank(const QString &s)
{
    return VclText::trim(s).isEmpty();
}

bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Built once. These names must match the field names given to the grid columns in the constructor,
// because FormShow finds the columns by them.
const QStringList &costFields()
{
    static const QStringList fields = {
        QStringLiteral("LastCostExcl"), QStringLiteral("LastCostIncl"),
        QStringLiteral("AvgCostExcl"), QStringLiteral("AvgCostIncl")};
    return fields;
}

} // namespace

TfrmLVQ010::TfrmLVQ010(QWidget *parent)
    : LookupDialog(parent), ui(std::make_unique<Ui::TfrmLVQ010>())
{
    ui->setupUi(this);
    setFixedSize(984, 511);

    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const QString money = QStringLiteral(",0.00;-,0.00");
    // Columns are bound by field name. FormShow and dxSelectClick reach the data through these
    // names, so renaming a field here breaks both.
    ui->cxGrid1->setColumns({
        {QStringLiteral("Stock Code"), QStringLiteral("StockCode"), 90, true, left, {}},
        {QStringLiteral("Link Code"), QStringLiteral("LinkCode"), 90, true, left, {}},
        {QStringLiteral("Stock Type"), QStringLiteral("StockType"), 40, false, left, {}},
        {QStringLiteral("Description #1"), QStringLiteral("Description1"), 280, true, left, {}},
        {QStringLiteral("Description #2"), QStringLiteral("Description2"), 280, false, left, {}},
        {QStringLiteral("Onhand"), QStringLiteral("Onhand"), 68, true, Qt::AlignCenter, {}},
        {QStringLiteral("Selling Excl."), QStringLiteral("Excl"), 75, true, right, money},
        {QStringLiteral("Selling Incl."), QStringLiteral("Incl"), 75, true, right, money},
        {QStringLiteral("L/Cost Excl."), QStringLiteral("LastCostExcl"), 75, false, right, money},
        {QStringLiteral("L/Cost Incl."), QStringLiteral("LastCostIncl"), 75, false, right, money},
        {QStringLiteral("A/Cost Excl."), QStringLiteral("AvgCostExcl"), 75, false, right, money},
        {QStringLiteral("A/Cost Incl."), QStringLiteral("AvgCostIncl"), 75, false, right, money},
        {QStringLiteral("Suppliers Code"), QStringLiteral("SuppCode"), 90, true, left, {}},
        {QStringLiteral("BarCode"), QStringLiteral("BarCode"), 100, true, left, {}},
        {QStringLiteral("Dept.Code"), QStringLiteral("DeptCode"), 67, true, left, {}},
    });

    // The panel starts hidden and appears only through the search commands.
    ui->pnlSearch->hide();
    ui->edSearchText->setUpperCase(true);
    ui->edSearchText->setKeyPressHandler([this](QKeyEvent *e) { return edSearchTextKeyPress(e); });
    // The grid's key presses pass through eventFilter, which uses Enter to select.
    ui->cxGrid1->installEventFilter(this);

    StatusBarEx *bar = ui->StatusBar1;
    bar->addPanel(QStringLiteral("LVQ010"), 80, Qt::AlignCenter, true);
    bar->addPanel(QStringLiteral("Select a Stock Item"), 300, Qt::AlignLeft | Qt::AlignVCenter);

    // Each command is a QAction owned by the dialog; a null slot leaves the action connected to
    // nothing.
    const auto action = [this](const char *text, void (TfrmLVQ010::*slot)()) {
        auto *a = new QAction(QLatin1String(text), this);
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        return a;
    };
    acSelect = action("Select", &TfrmLVQ010::dxSelectClick);
    acExit = action("Exit", &TfrmLVQ010::acExitExecute);
    acSearchF2 = action("Stock Code", &TfrmLVQ010::dxSearchF2Click);
    acSearchF3 = action("Description", &TfrmLVQ010::dxSearchF3Click);
    acSearchCtrlF3 = action("Generic Desc", &TfrmLVQ010::dxSearchCtrlF3Click);
    acSearchF4 = action("Department", &TfrmLVQ010::dxSearchF4Click);
    acSearchF5 = action("Barcode", &TfrmLVQ010::dxSearchF5Click);
    acSearchF6 = action("Suppliers Code", &TfrmLVQ010::dxSearchF6Click);
    acRestoreGrid = action("Restore Grid", &TfrmLVQ010::dxRestoreGridClick);
    // The grid customisation has no command, so the hidden cost columns stay hidden.
    acGridCustom = action("Customise Grid", nullptr);

    NavBar *nav = ui->dxNavBar1;
    const int options = nav->addGroup(QStringLiteral("Options"));
    nav->addItem(options, QStringLiteral("dxSelect"), acSelect, QStringLiteral("Enter"));
    nav->addItem(options, QStringLiteral("dxExit"), acExit, QStringLiteral("Esc"));
    const int search = nav->addGroup(QStringLiteral("Search"));
    nav->addItem(search, QStringLiteral("dxSearchF2"), acSearchF2, QStringLiteral("F2"));
    nav->addItem(search, QStringLiteral("dxSearchF3"), acSearchF3, QStringLiteral("F3"));
    nav->addItem(search, QStringLiteral("dxSearchCtrlF3"), acSearchCtrlF3,
                 QStringLiteral("Ctrl+F3"));
    nav->addItem(search, QStringLiteral("dxSearchF4"), acSearchF4, QStringLiteral("F4"));
    nav->addItem(search, QStringLiteral("dxSearchF5"), acSearchF5, QStringLiteral("F5"));
    nav->addItem(search, QStringLiteral("dxSearchF6"), acSearchF6, QStringLiteral("F6"));
    nav->addItem(search, QStringLiteral("dxRestoreGrid"), acRestoreGrid, QStringLiteral("Ctrl+R"));
    const int utils = nav->addGroup(QStringLiteral("Grid Utils"));
    nav->addItem(utils, QStringLiteral("dxGridCustom"), acGridCustom, QStringLiteral("F11"));

    // The side strip and these keys share the same actions, so both run the same slot. Enter is
    // not bound here, because the search edit and the grid handle it themselves.
    m_keys->bind(QStringLiteral("acExit"), Qt::Key_Escape, acExit);
    m_keys->bind(QStringLiteral("acSearchF2"), Qt::Key_F2, acSearchF2);
    m_keys->bind(QStringLiteral("acSearchF3"), Qt::Key_F3, acSearchF3);
    m_keys->bind(QStringLiteral("acSearchCtrlF3"), Qt::CTRL | Qt::Key_F3, acSearchCtrlF3);
    m_keys->bind(QStringLiteral("acSearchF4"), Qt::Key_F4, acSearchF4);
    m_keys->bind(QStringLiteral("acSearchF5"), Qt::Key_F5, acSearchF5);
    m_keys->bind(QStringLiteral("acSearchF6"), Qt::Key_F6, acSearchF6);
    m_keys->bind(QStringLiteral("acRestoreGrid"), Qt::CTRL | Qt::Key_R, acRestoreGrid);
    m_keys->bind(QStringLiteral("acGridCustom"), Qt::Key_F11, acGridCustom);

    connect(ui->btnSearch, &QPushButton::clicked, this, &TfrmLVQ010::btnSearchClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmLVQ010::btnCancelClick);
    // A double click selects just as Enter in the grid does.
    connect(ui->cxGrid1, &QAbstractItemView::doubleClicked, this, &TfrmLVQ010::dxSelectClick);
}

TfrmLVQ010::~TfrmLVQ010() = default;

void TfrmLVQ010::place()
{
    // Centres the dialog on its screen's available area; with no screen it stays where it is.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TfrmLVQ010::resetResult()
{
    // Zero and empty texts make up the no-choice result that callers test.
    xRecID = 0;
    xStockCode.clear();
    xLinkCode.clear();
    xDescription1.clear();
    xDescription2.clear();
    xStockType.clear();
}

void TfrmLVQ010::FormShow()
{
    resetResult();
    // Only exactly "Y" shows the costs; anything else, blank included, hides them.
    const bool costs = xShowCosts == QLatin1String("Y");
    for (const QString &field : costFields())
        ui->cxGrid1->setColumnVisible(field, costs);
    // A start text of "?", after trimming, means no filter, so the full list shows.
    if (VclText::trim(xStartText) == QLatin1String("?"))
        xStartText.clear();

    // Excl and Incl come from the STKPrice row for this price code; an item without such a row
    // shows 0.00.
    const QString priceCode = sfg_GetParam(QStringLiteral("CO"), 33);
    // An item with Units 0 shows its on-hand quantity undivided instead of
    // failing the whole list.
    sMainSQL =
        QStringLiteral(
            "SELECT TOP 1000 T0.RecID, T0.StockCode, T0.LinkCode, T0.StockType, T0.Description1, "
            "T0.Description2, T0.DeptCode, T0.SuppCode, T0.Barcode, T0.LastCostExcl, "
            "T0.LastCostIncl, T0.AvgCostExcl, T0.AvgCostIncl, T0.Units, "
            "ISNULL(T1.Excl, 0.00) AS Excl, ISNULL(T1.Incl, 0.00) AS Incl, "
            "FORMAT(ROUND(CASE WHEN T0.Units = 0 THEN SUM(T2.Onhand) "
            "ELSE SUM(T2.Onhand) / T0.Units END, 0), "
            "'N' + CAST(T0.QtyDecimal AS nvarchar(1))) AS Onhand "
            "FROM STKMaster T0 WITH (NOLOCK) "
            "LEFT OUTER JOIN STKPrice T1 WITH (NOLOCK) ON T1.CO = T0.CO AND T1.Branch = T0.Branch "
            "AND T1.StockCode = T0.StockCode AND T1.LinkCode = T0.LinkCode AND T1.PriceCode = ") +
        quoted(priceCode) +
        QStringLiteral(" LEFT OUTER JOIN STKBalance T2 WITH (NOLOCK) ON T2.CO = T0.CO "
                       "AND T2.Branch = T0.Branch AND T2.StockCode = T0.StockCode "
                       "WHERE T0.CO = ") +
        quoted(gCO) + QStringLiteral(" AND T0.Branch = ") + quoted(gSTKBranch);
    // With a blank special type every type except parents ("P") is listed; a given type lists only
    // that type, even "P".
    if (!blank(xSpecialStkType))
        sMainSQL += QStringLiteral(" AND T0.StockType = ") + quoted(VclText::trim(xSpecialStkType));
    else
        sMainSQL += QStringLiteral(" AND T0.StockType <> 'P'");
    if (!blank(xSupplier))
        sMainSQL += QStringLiteral(" AND T0.Supplier = ") + quoted(xSupplier);
    // The start text is matched anywhere in Description1: "BOLT" becomes the pattern %BOLT%.
    if (!blank(xStartText))
        sMainSQL += QStringLiteral(" AND T0.Description1 LIKE ") +
                    quoted(QLatin1Char('%') + VclText::trim(xStartText) + QLatin1Char('%'));
    // Items with status "X" are always left out.
    sMainSQL += QStringLiteral(" AND T0.Status <> 'X'");
    // Ordered by description; ties by record id and price, so the same 1000
    // rows come every time. Grouping in the same order lets the server read the
    // items in description order and stop after the first 1000.
    const QString groups = QStringLiteral(
        "T0.Description1, T0.RecID, T0.StockCode, T0.LinkCode, T0.StockType, T0.Description2, "
        "T0.DeptCode, T0.SuppCode, T0.Barcode, T0.LastCostExcl, T0.LastCostIncl, T0.AvgCostExcl, "
        "T0.AvgCostIncl, T0.Units, T0.QtyDecimal, T1.Excl, T1.Incl");
    // The three pieces are kept apart so that BuildGrid can put an extra condition between the
    // WHERE filters and GROUP BY.
    sMainGroupBy = QStringLiteral(" GROUP BY ") + groups;
    sMainOrd = QStringLiteral(" ORDER BY ") + groups;

    ui->pnlSearch->hide();
    // The starting list has no extra condition; dxRestoreGridClick makes the same call to bring it
    // back.
    BuildGrid(QString());
}

void TfrmLVQ010::BuildGrid(const QString &xSQL)
{
    QString sql = sMainSQL;
    // Each condition built in btnSearchClick starts with " AND", so it extends the WHERE clause at
    // the end of sMainSQL.
    if (!blank(xSQL))
        sql += xSQL;
    sql += sMainGroupBy + sMainOrd;
    if (!loadGrid(ui->cxGrid1, sql, QStringLiteral("800001"),
                  QStringLiteral("SQL Error Reading STKMASTER"), QStringLiteral("LVQ010"),
                  QStringLiteral("BuildGrid"), false))
        ui->cxGrid1->setFocus();
}

void TfrmLVQ010::openSearch(const QString &label, bool hint)
{
    ui->lblSearchText->setText(label);
    // The hint label shows only for the description searches, F3 and Ctrl+F3.
    ui->lblDescText->setVisible(hint);
    ui->pnlSearch->show();
    ui->edSearchText->setFocus();
    // The cursor goes after any text left from the last search, without selecting it.
    ui->edSearchText->end(false);
}

void TfrmLVQ010::hideSearch()
{
    ui->pnlSearch->hide();
    ui->cxGrid1->setFocus();
}

void TfrmLVQ010::dxSearchF2Click()
{
    openSearch(QStringLiteral("Stock Code"), false);
}

void TfrmLVQ010::dxSearchF3Click()
{
    openSearch(QStringLiteral("Description"), true);
}

void TfrmLVQ010::dxSearchCtrlF3Click()
{
    // Only Ctrl+F3 empties the edit; the other search commands keep the last text.
    ui->edSearchText->clear();
    // From now on, for the rest of this showing, whatever case is typed.
    m_anyCase = true;
    // Upper case stays off for the rest of this dialog's life, because no other command turns it
    // back on.
    ui->edSearchText->setUpperCase(false);
    openSearch(QStringLiteral("Generic Desc."), true);
}

void TfrmLVQ010::dxSearchF4Click()
{
    openSearch(QStringLiteral("Department."), false);
}

void TfrmLVQ010::dxSearchF5Click()
{
    openSearch(QStringLiteral("Barcode"), false);
}

void TfrmLVQ010::dxSearchF6Click()
{
    openSearch(QStringLiteral("Suppliers Code"), false);
}

void TfrmLVQ010::btnSearchClick()
{
    // A NUL in the text stops the search, and the panel stays open.
    if (sfg_RefuseNul(ui->edSearchText, QStringLiteral("search text"), ui->StatusBar1))
        return;
    const QString raw = ui->edSearchText->text();
    const QString t = VclText::trim(raw);
    // Empty text just closes the panel and keeps the current list.
    if (t.isEmpty()) {
        hideSearch();
        return;
    }
    // The search kind is read back from the label openSearch set, so these texts must match those
    // passed there exactly, dots included ("Generic Desc.", "Department.").
    const QString label = VclText::trim(ui->lblSearchText->text());
    // Matches anywhere: "123" becomes the pattern %123%.
    const QString anywhere = quoted(QLatin1Char('%') + t + QLatin1Char('%'));
    QString condition;
    // Stock code searches look in both the stock code and the link code, joined by OR inside
    // brackets so the AND filters before them still apply.
    if (label == QLatin1String("Stock Code")) {
        condition = QStringLiteral(" AND (T0.StockCode LIKE ") + anywhere +
                    QStringLiteral(" OR T0.LinkCode LIKE ") + anywhere + QLatin1Char(')');
    } else if (label == QLatin1String("Description") || label == QLatin1String("Generic Desc.")) {
        // This is decided on the untrimmed text. A "+" anywhere switches to sfg_SplitPlusKeyWords,
        // whose result becomes the whole condition; a blank result leaves no condition and the
        // list unchanged.
        if (!raw.contains(QLatin1Char('+'))) {
            // F3 matches the start ("BOLT" gives BOLT%), while Ctrl+F3 matches anywhere (%BOLT%).
            const QString pattern =
                label == QLatin1String("Description") ? quoted(t + QLatin1Char('%')) : anywhere;
            condition = QStringLiteral(" AND T0.Description1 LIKE ") + pattern;
        } else {
            const QString words = sfg_SplitPlusKeyWords(raw, QStringLiteral("Description1"));
            if (!blank(words))
                condition = words;
        }
    } else if (label == QLatin1String("Barcode")) {
        condition = QStringLiteral(" AND T0.Barcode LIKE ") + anywhere;
    } else if (label == QLatin1String("Suppliers Code")) {
        condition = QStringLiteral(" AND T0.SuppCode LIKE ") + anywhere;
    } else if (label == QLatin1String("Department.")) {
        // Department codes are short: what is typed is the start of the code.
        condition = QStringLiteral(" AND T0.DeptCode LIKE ") + quoted(t + QLatin1Char('%'));
    }
    // The panel closes before loading. A search that produces no condition leaves the list as it
    // was.
    hideSearch();
    if (!blank(condition))
        BuildGrid(condition);
}

void TfrmLVQ010::btnCancelClick()
{
    hideSearch();
}

void TfrmLVQ010::dxRestoreGridClick()
{
    BuildGrid(QString());
}

void TfrmLVQ010::dxSelectClick()
{
    // Enter or Select while the search panel is open runs the search instead of choosing.
    if (!ui->pnlSearch->isHidden()) {
        btnSearchClick();
        return;
    }
    // With no row to choose, the browser closes with the empty result.
    if (ui->cxGrid1->isEmpty() || ui->cxGrid1->currentRow() < 0) {
        resetResult();
        reject();
        return;
    }
    DataGrid *grid = ui->cxGrid1;
    // The results are read from the current row by field name.
    xRecID = grid->value(QStringLiteral("RecID")).toInt();
    xStockCode = grid->text(QStringLiteral("StockCode"));
    xLinkCode = grid->text(QStringLiteral("LinkCode"));
    xDescription1 = grid->text(QStringLiteral("Description1"));
    xDescription2 = grid->text(QStringLiteral("Description2"));
    xStockType = grid->text(QStringLiteral("StockType"));
    // Only parent items ("P") need a linked item; any other type is chosen as it is.
    if (VclText::trim(xStockType) != QLatin1String("P")) {
        accept();
        return;
    }
    // When no linked item comes back, the browser stays open.
    if (ShowChildren())
        accept();
}

bool TfrmLVQ010::ShowChildren()
{
    int recId = 0;
    {
        // The picker exists only inside this block and is destroyed before the query runs; it gets
        // the parent's code and description.
        TfrmLVQ012 picker(this);
        picker.xStockCode = ui->cxGrid1->text(QStringLiteral("StockCode"));
        picker.xDescription1 = ui->cxGrid1->text(QStringLiteral("Description1"));
        DialogService::execModal(&picker);
        recId = picker.xReturnRecID;
    }
    // Zero or less means no linked item was picked.
    if (recId <= 0)
        return false;

    // The query is shared, so it is closed before the new statement is set.
    sqlsrv::Query &query = gData->vLoadQuery1;
    query.close();
    query.setSql(QStringLiteral("SELECT * FROM STKMaster WITH (NOLOCK) WHERE RecID = ") +
                 quoted(QString::number(recId)));
    if (!sfg_OpenQuery(query, QStringLiteral("800001"),
                       QStringLiteral("SQL Error Reading : STKMaster"), QStringLiteral("LVQ010"),
                       QStringLiteral("ShowChildren"), false))
        return false;
    // A record id with no row gives false, the same as no choice.
    if (query.recordCount() == 0) {
        query.close();
        return false;
    }
    query.first();
    // Every result field is replaced by the linked item's own row.
    xRecID = query.fieldByName(QStringLiteral("RecID")).asInteger();
    xStockCode = query.fieldByName(QStringLiteral("StockCode")).asString();
    xLinkCode = query.fieldByName(QStringLiteral("LinkCode")).asString();
    xDescription1 = query.fieldByName(QStringLiteral("Description1")).asString();
    xDescription2 = query.fieldByName(QStringLiteral("Description2")).asString();
    xStockType = query.fieldByName(QStringLiteral("StockType")).asString();
    query.close();
    return true;
}

void TfrmLVQ010::acExitExecute()
{
    dxExitClick();
}

void TfrmLVQ010::dxExitClick()
{
    // Esc first closes the search panel; only a second Esc closes the browser.
    if (!ui->pnlSearch->isHidden()) {
        hideSearch();
        return;
    }
    reject();
}

bool TfrmLVQ010::edSearchTextKeyPress(QKeyEvent *event)
{
    // Enter in a blank search edit is consumed but runs nothing; other keys go on to the edit.
    if (!isEnter(event))
        return false;
    if (!blank(ui->edSearchText->text()))
        btnSearchClick();
    return true;
}

bool TfrmLVQ010::cxGrid1DBTableView1KeyPress(QKeyEvent *event)
{
    if (!isEnter(event))
        return false;
    // Enter in the grid is always consumed; it selects only when a row is current.
    if (ui->cxGrid1->currentRow() >= 0)
        dxSelectClick();
    return true;
}

bool TfrmLVQ010::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only the grid's key presses are taken here, since the grid is the one object the
        // constructor installs this filter on.
        if (watched == ui->cxGrid1)
            return cxGrid1DBTableView1KeyPress(key);
    }
    return QDialog::eventFilter(watched, event);
}
