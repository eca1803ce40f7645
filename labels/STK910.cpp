/*
 * Runs the label printing window: a grid bound to labelList holds the lines, which the detail
 * dialog, the price, GRV and promotion imports and the deletes change, and which the print command
 * hands to stk910_PrintLabels. Start-up is deferred from the first show to FormShow, which loads
 * the combos and restores the last price-date range. sFormCode and m_unprinted form the exit
 * guard: leaving a changed list takes a second Esc or close, and guardImport, ShowDetailForm and a
 * finished print set them. GRV and promotion numbers are checked before their import buttons show,
 * and each import uses the checked value.
 */
#include "labels/STK910.h"

#include "data/DataULVQ.h"
#include "data/DataUTIL.h"
#include "frame/DialogService.h"
#include "frame/SysFuncGlobal.h"
#include "frame/SysLoadData.h"
#include "frame/SysMDI.h"
#include "labels/LabelLine.h"
#include "labels/STK910A.h"
#include "labels/STK910Import.h"
#include "labels/STK910Print.h"
#include "labels/SysSTKFindItem.h"
#include "platform/machine/Clock.h"
#include "platform/machine/VclText.h"
#include "platform/sql/SqlText.h"
#include "platform/widgets/ActionMap.h"
#include "platform/widgets/StatusBarEx.h"
#include "reports/repSTK299RB.h"
#include "ui_STK910.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace
{
// Default width of each grid column, indexed by LabelLine::Column: buildGrid uses it as the least
// width and fitColumns as the base of its cap.
const int kWidths[LabelLine::ColumnCount] = {80,  81,  200, 75, 75, 75,  77, 41,  60,
                                             82,  89,  89,  58, 79, 325, 64, 64,  89,
                                             105, 113, 75,  59, 62, 86,  96, 190, 83};

sqlsrv::Connection *mainConnection()
{
    // Null without gData, so the queries are then built without a connection.
    return gData ? &gData->Lumivar : nullptr;
}
} // namespace

TfrmSTK910::TfrmSTK910(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmSTK910>()),
      qryContracts(mainConnection(), false), qryPromo(mainConnection(), false),
      qryPriceData(mainConnection(), false), qryGRV(mainConnection(), false),
      qryBulkImport(mainConnection(), false)
{
    ui->setupUi(this);
    QFont f = font();
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(12);
    setFont(f);
    // The default size, which sizeHint never goes below.
    resize(1019, 551);

    // A squeezed check box clips its caption.
    for (QCheckBox *c : {ui->chkPrintDate, ui->chkPrintOnhandQty})
        c->setMinimumWidth(c->sizeHint().width());
    // The least widths; the loaded label types widen their columns to fit.
    ui->cmbLabelType->setColumnWidths({24, 60, 60});
    // A long label type name is cut in the closed box, never its code or report.
    ui->cmbLabelType->setElidedColumn(1);
    ui->cmbPriceCode01->setMaxVisibleItems(15);
    ui->cmbPriceCode02->setMaxVisibleItems(15);
    ui->edLabelCnt->setKind(EditEx::Kind::Whole);
    // Room for eight digits besides the lookup button.
    const int numberWidth = fontMetrics().horizontalAdvance(QStringLiteral("99999999")) + 44;
    // Equal minimum and maximum fix both number fields at that width.
    for (EditEx *e : {ui->edCPRNo, ui->edGRVNo}) {
        e->setMinimumWidth(numberWidth);
        e->setMaximumWidth(numberWidth);
    }
    ui->edCPRNo->setKind(EditEx::Kind::Whole);
    ui->edCPRNo->addLookupButton();
    ui->edCPRNo->setReturnIsTab(true);
    ui->edCPRDescription->setUpperCase(true);
    ui->edGRVNo->setKind(EditEx::Kind::Whole);
    ui->edGRVNo->addLookupButton();
    ui->edGRVNo->setReturnIsTab(true);
    ui->edTitle->setReturnIsTab(true);

    buildGrid();
    buildCommands();
    buildStatusBar();

    // activated fires only on a user's choice, so FormShow's own setCurrentIndex calls refresh no
    // prices.
    connect(ui->cmbPriceCode01, qOverload<int>(&QComboBox::activated), this,
            &TfrmSTK910::cmbPriceCode01Change);
    connect(ui->cmbPriceCode02, qOverload<int>(&QComboBox::activated), this,
            &TfrmSTK910::cmbPriceCode02Change);

    // Enter in the date and time edits and on the two panel buttons goes to EditKeyPress; presses
    // on the panel title drag the panel.
    for (QWidget *w :
         {static_cast<QWidget *>(ui->edFromDate), static_cast<QWidget *>(ui->edToDate),
          static_cast<QWidget *>(ui->edFromTime), static_cast<QWidget *>(ui->edToTime)})
        w->installEventFilter(this);
    ui->btnEnter->installEventFilter(this);
    ui->btnCancel->installEventFilter(this);
    ui->lblSearchTitle->installEventFilter(this);

    // A true result keeps the key from the field, as when a GRV number is not found.
    ui->edGRVNo->setKeyPressHandler([this](QKeyEvent *e) { return edGRVNoKeyPress(e); });
    connect(ui->edGRVNo, &EditEx::buttonClicked, this, &TfrmSTK910::edGRVNoClickBtn);
    connect(ui->btnImportGRVLines, &QPushButton::clicked, this,
            &TfrmSTK910::btnImportGRVLinesClick);
    connect(ui->btnPrintGRV, &QPushButton::clicked, this, &TfrmSTK910::btnPrintGRVClick);
    // A number, or "?" for the promotion browser.
    ui->edCPRNo->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[-+]?[0-9]*|\\?")), ui->edCPRNo));
    ui->edCPRNo->setKeyPressHandler([this](QKeyEvent *e) { return edCPRNoKeyPress(e); });
    connect(ui->edCPRNo, &EditEx::buttonClicked, this, &TfrmSTK910::edCPRNoClickBtn);
    connect(ui->edCPRNo, &EditEx::exited, this, &TfrmSTK910::edCPRNoExit);
    // Any edit after a check can withdraw that check.
    connect(ui->edCPRNo, &QLineEdit::textChanged, this, &TfrmSTK910::edCPRNoChange);
    connect(ui->btnImportPromoLines, &QPushButton::clicked, this,
            &TfrmSTK910::btnImportPromoLinesClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmSTK910::btnCancelClick);
    connect(ui->btnEnter, &QPushButton::clicked, this, &TfrmSTK910::btnEnterClick);
    ui->btnEnter->setDefault(true);
}

TfrmSTK910::~TfrmSTK910()
{
    // The grid lets go of labelList before the window's members are destroyed.
    ui->grdLines->setGridModel(nullptr);
}

QSize TfrmSTK910::sizeHint() const
{
    // As stored, or wider where its settings want more room.
    return QWidget::sizeHint().expandedTo(QSize(1019, 551));
}

void TfrmSTK910::fitColumns()
{
    // Long texts widen a column up to about twice its width; beyond that the
    // list would no longer show the prices beside the description.
    StringGrid *grid = ui->grdLines;
    for (int c = 0; c < LabelLine::ColumnCount; ++c) {
        const int before = grid->columnWidth(c);
        grid->autoGrowColumn(c);
        // The cap never cuts a column below its width before the call: Description (200) may reach
        // 400, and Units (41) 150, since a narrow column may always reach 150.
        const int cap = qMax(before, qMax(2 * kWidths[c], 150));
        if (grid->columnWidth(c) > cap)
            grid->setColumnWidth(c, cap);
    }
}

void TfrmSTK910::buildGrid()
{
    StringGrid *grid = ui->grdLines;
    grid->setGridModel(&labelList);
    // Column titles stay readable in the font of this machine.
    const QFontMetrics header(grid->horizontalHeader()->font());
    // Each column takes its default width or its title's width plus 14 pixels, whichever is wider.
    for (int c = 0; c < LabelLine::ColumnCount; ++c)
        grid->setColumnWidth(
            c, qMax(kWidths[c], header.horizontalAdvance(LabelLine::columnTitle(c)) + 14));
    grid->setFloatFormatHandler([this](int col, int row, QString *format) {
        return grdLinesGetFloatFormat(col, row, format);
    });
    // Enter and a double click in the grid both open the current line for update.
    connect(grid, &StringGrid::enterPressed, this, &TfrmSTK910::grdLinesKeyPress);
    connect(grid, &QAbstractItemView::doubleClicked, this, &TfrmSTK910::dxUpdateClick);
}

void TfrmSTK910::buildCommands()
{
    // The object name matches the name the key map binds the action under.
    auto make = [this](const char *name, const QString &text) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    acAdd = make("acAdd", QStringLiteral("Add"));
    acUpdate = make("acUpdate", QStringLiteral("Update"));
    acDelete = make("acDelete", QStringLiteral("Delete"));
    acExit = make("acExit", QStringLiteral("Exit"));
    acPriceImportDate = make("acPriceImportDate", QStringLiteral("Price Updates"));
    acGrdPrint = make("acGrdPrint", QStringLiteral("Print Labels"));
    acBulkImport = make("acBulkImport", QStringLiteral("Bulk Import"));
    acPromoImport = make("acPromoImport", QStringLiteral("Promotion Import"));
    acPriceImport = make("acPriceImport", QStringLiteral("Price Import"));
    acPrcImport = make("acPrcImport", QStringLiteral("Price Change Import"));
    acFormShow = make("acFormShow", QStringLiteral("Show"));

    connect(acAdd, &QAction::triggered, this, &TfrmSTK910::dxAddClick);
    connect(acUpdate, &QAction::triggered, this, &TfrmSTK910::dxUpdateClick);
    connect(acDelete, &QAction::triggered, this, &TfrmSTK910::dxDeleteClick);
    connect(acExit, &QAction::triggered, this, &TfrmSTK910::dxExitClick);
    connect(acPriceImportDate, &QAction::triggered, this, &TfrmSTK910::dxPriceImportDateClick);
    connect(acGrdPrint, &QAction::triggered, this, &TfrmSTK910::dxPrintClick);
    // Show runs start-up again, reloading the combos and the stored range.
    connect(acFormShow, &QAction::triggered, this, &TfrmSTK910::FormShow);

    m_keys = new ActionMap(this);
    m_keys->bind(QStringLiteral("acAdd"), Qt::Key_Insert, acAdd);
    m_keys->bind(QStringLiteral("acUpdate"), Qt::CTRL | Qt::Key_Return, acUpdate);
    m_keys->bind(QStringLiteral("acExit"), Qt::Key_Escape, acExit);
    m_keys->bind(QStringLiteral("acPriceImportDate"), Qt::Key_F8, acPriceImportDate);
    m_keys->bind(QStringLiteral("acGrdPrint"), Qt::Key_F10, acGrdPrint);
    // Kept from the controls, with no command behind them.
    m_keys->bind(QStringLiteral("acBulkImport"), Qt::Key_F5, nullptr);
    m_keys->bind(QStringLiteral("acPromoImport"), Qt::Key_F6, nullptr);
    m_keys->bind(QStringLiteral("acPriceImport"), Qt::Key_F7, nullptr);

    NavBar *nav = ui->dxNavBar1;
    // Each nav item shows the key bound to its action; Delete is added without one.
    auto key = [this](const char *action) {
        return ActionMap::keyText(m_keys->keyFor(QLatin1String(action)));
    };
    const int options = nav->addGroup(QStringLiteral("Options"));
    nav->addItem(options, QStringLiteral("dxAdd"), acAdd, key("acAdd"));
    nav->addItem(options, QStringLiteral("dxUpdate"), acUpdate, key("acUpdate"));
    nav->addItem(options, QStringLiteral("dxDelete"), acDelete);
    nav->addItem(options, QStringLiteral("dxExit"), acExit, key("acExit"));
    const int functions = nav->addGroup(QStringLiteral("Functions"));
    nav->addItem(functions, QStringLiteral("dxPriceImportDate"), acPriceImportDate,
                 key("acPriceImportDate"));
    nav->addSeparator(functions);
    const int print = nav->addGroup(QStringLiteral("Print"));
    nav->addItem(print, QStringLiteral("dxPrint"), acGrdPrint, key("acGrdPrint"));
}

void TfrmSTK910::buildStatusBar()
{
    StatusBarEx *bar = ui->StatusBar1;
    // Panel 1 carries every message this window shows, and panel 2 is a progress bar without a
    // percentage, started at 0.
    bar->addPanel(QStringLiteral("STK910"), 80, Qt::AlignCenter, true);
    bar->addPanel(QStringLiteral("Price Label Print Utility"), 500, Qt::AlignCenter);
    bar->addPanel(QString(), 300, Qt::AlignLeft);
    bar->setPanelStyle(2, StatusBarEx::PanelStyle::Progress);
    bar->setShowPercent(2, false);
    bar->setProgress(2, 0);
    bar->setDrawPanelHandler([this](StatusBarEx *b, int panel, QPainter &p, const QRect &r) {
        StatusBar1DrawPanel(b, panel, p, r);
    });
}

void TfrmSTK910::StatusBar1DrawPanel(StatusBarEx *StatusBar, int Panel, QPainter &painter,
                                     const QRect &Rect)
{
    sfg_StatusBarDisplay(StatusBar, Panel, painter, Rect);
}

void TfrmSTK910::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Start-up may show dialogs; it runs once the window is on the screen.
    if (!m_started) {
        m_started = true;
        // The zero timer runs FormShow from the event loop, after the show has finished.
        QTimer::singleShot(0, this, &TfrmSTK910::FormShow);
    }
}

void TfrmSTK910::FormShow()
{
    // Set here too, so a FormShow run through acFormShow before the first show keeps showEvent
    // from running it again.
    m_started = true;
    LoadColumnCombo();
    // After the label types load, since their columns widen the combo.
    growToContents(true);

    sld_LoadCombo(QStringLiteral("SysPrices"), ui->cmbPriceCode01, QStringLiteral("*BLANK*"),
                  QString(), QString(), QString());
    sld_LoadCombo(QStringLiteral("SysPrices"), ui->cmbPriceCode02, QStringLiteral("*BLANK*"),
                  QString(), QString(), QString());

    // Selecting here is no user's choice: the change handlers do not run.
    sPriceCode01 = sfg_GetParam(QStringLiteral("BRANCH"), 6);
    ui->cmbPriceCode01->setCurrentIndex(sfg_FindComboIndex(sPriceCode01, ui->cmbPriceCode01, true));
    // The second combo starts on its first entry, or on none when it is empty; sPriceCode02 is not
    // set here.
    ui->cmbPriceCode02->setCurrentIndex(ui->cmbPriceCode02->count() > 0 ? 0 : -1);

    // The stored label type is looked up in column 0, the code column.
    if (ui->cmbLabelType->count() > 0)
        ui->cmbLabelType->setCurrentIndex(
            sfg_FindColComboIndex(sfg_GetParam(QStringLiteral("STK"), 224), ui->cmbLabelType, 0));

    // A fresh window leaves with one Esc; set before Load_GRV so that lines loaded at start-up
    // still arm the guard.
    sFormCode = true;

    // Opened from a GRV with its account and number in the global parameters, the window loads
    // that GRV's lines at once.
    if (gSParam1 == QLatin1String("STKGRV")) {
        sGRVAccount = gSParam2;
        sGRVNo = gIParam1;
        Load_GRV();
    }

    // Defaults of today from 00:00:00 to 23:59:59 stand unless a stored value replaces them.
    const QDate today = Clock::today();
    ui->edFromDate->setDate(today);
    ui->edToDate->setDate(today);
    ui->edFromTime->setTime(QTime(0, 0, 0));
    ui->edToTime->setTime(QTime(23, 59, 59));
    const QString section = QStringLiteral("STK910");
    sLastFromDate = sfg_ReadSession_INIFile(section, QStringLiteral("STK910FD"));
    sLastFromTime = sfg_ReadSession_INIFile(section, QStringLiteral("STK910FT"));
    sLastToDate = sfg_ReadSession_INIFile(section, QStringLiteral("STK910TD"));
    sLastToTime = sfg_ReadSession_INIFile(section, QStringLiteral("STK910TT"));
    // A stored value replaces its edit's text when the edit can hold it
    // (a time may leave out its seconds); one it cannot hold is reported.
    QStringList unreadable;
    auto setDate = [&unreadable](QDateEdit *edit, const QString &text, const char *what) {
        if (VclText::trim(text).isEmpty())
            return;
        const QDate d = VclText::strToDate(VclText::trim(text));
        if (d.isValid())
            edit->setDate(d);
        else
            unreadable << QLatin1String(what) + QStringLiteral(" \"") + text + QLatin1Char('"');
    };
    auto setTime = [&unreadable](QTimeEdit *edit, const QString &text, const char *what) {
        if (VclText::trim(text).isEmpty())
            return;
        QTime t;
        // A stored 7:30 fails H:mm:ss and is read by H:mm as 07:30:00.
        for (const char *format : {"H:mm:ss", "H:mm"}) {
            t = QTime::fromString(VclText::trim(text), QLatin1String(format));
            if (t.isValid())
                break;
        }
        if (t.isValid())
            edit->setTime(t);
        else
            unreadable << QLatin1String(what) + QStringLiteral(" \"") + text + QLatin1Char('"');
    };
    setDate(ui->edFromDate, sLastFromDate, "from date");
    setTime(ui->edFromTime, sLastFromTime, "from time");
    setDate(ui->edToDate, sLastToDate, "to date");
    setTime(ui->edToTime, sLastToTime, "to time");
    // All unreadable values are reported together in one warning on panel 1.
    if (!unreadable.isEmpty())
        sfg_DisplayBar(QStringLiteral("Warn"),
                       QStringLiteral("Last F8 range: ") + unreadable.join(QStringLiteral(", ")) +
                           QStringLiteral(" unreadable, default shown"),
                       ui->StatusBar1, 1);

    sfg_ResetParamFields(QString());
    ui->grdLines->setFocus();
    // Set only once the whole start-up has run.
    m_shown = true;
}

void TfrmSTK910::growToContents(bool placeAgain)
{
    // Label types, or buttons a check shows, may want more room than the
    // window has: grow it as far as the client area allows, never below its
    // least size, and keep it inside the area.
    QWidget *frame = parentWidget();
    if (!frame || !layout())
        return;
    layout()->activate();
    // extra is the frame's border around this widget: a frame of 1035 x 590 around 1019 x 551 adds
    // 16 x 39.
    const QSize extra = frame->size() - size();
    const QSize before = frame->size();
    QSize wanted = sizeHint() + extra;
    const QWidget *area = frame->parentWidget();
    if (area)
        wanted = wanted.boundedTo(area->size());
    // The frame only grows: it keeps its size where the wanted size is smaller, and it never ends
    // below minimumSizeHint plus the border.
    frame->resize(before.expandedTo(wanted).expandedTo(minimumSizeHint() + extra));
    // Placed by its final size, as a window opened at that size would be.
    if (placeAgain && frame->size() != before)
        smdi_PlaceNewChild(this);
    if (area) {
        // overflow is how far the right edge passes the area: a right edge at 1249 in an area 1200
        // wide gives 50, so the frame moves 50 to the left, stopping at x 0.
        const int overflow = frame->geometry().right() - area->width() + 1;
        if (overflow > 0)
            frame->move(qMax(0, frame->x() - overflow), frame->y());
    }
}

bool TfrmSTK910::LoadColumnCombo()
{
    // Without tData the combo stays as it is; the result is always true.
    if (!tData)
        return true;
    sqlsrv::Query &q = tData->tLoadQuery1;
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("SELECT Code, Description, UserFld2 FROM SysCodeMaster WITH "
                            "(NOLOCK) WHERE CO = ") +
             sqlsrv::quoteString(gCO) + QStringLiteral(" AND CodeType = 'STKLBL' ORDER BY Code"));
    // A failed open leaves the combo's rows unchanged.
    if (!sfg_OpenQuery(q, QStringLiteral("999999"),
                       sfg_TableErrorMsg(QStringLiteral("SysCodeMaster")), QStringLiteral("STK910"),
                       QStringLiteral("LoadColumnCombo")))
        return true;
    // Zero rows also keep the old rows; otherwise column 0 is the code, 1 the name and 2 the
    // report that dxPrintClick reads.
    if (q.recordCount() > 0) {
        ui->cmbLabelType->clearRows();
        for (q.first(); !q.eof(); q.next())
            ui->cmbLabelType->addRow({q.fieldByName(QStringLiteral("Code")).asString(),
                                      q.fieldByName(QStringLiteral("Description")).asString(),
                                      q.fieldByName(QStringLiteral("UserFld2")).asString()});
    }
    q.close();
    return true;
}

bool TfrmSTK910::grdLinesGetFloatFormat(int ACol, int /*ARow*/, QString *FloatFormat) const
{
    // The four price columns and the average sale quantity show two decimals; the others keep the
    // grid's format, and the row never matters.
    switch (ACol) {
    case LabelLine::SellExcl:
    case LabelLine::SellIncl:
    case LabelLine::SecondExcl:
    case LabelLine::SecondIncl:
    case LabelLine::AvgSaleQty:
        *FloatFormat = QStringLiteral("%.2n");
        return true;
    default:
        return false;
    }
}

void TfrmSTK910::dxAddClick()
{
    ShowDetailForm(1);
}

void TfrmSTK910::dxUpdateClick()
{
    ShowDetailForm(2);
}

void TfrmSTK910::grdLinesKeyPress()
{
    ShowDetailForm(2);
}

void TfrmSTK910::ShowDetailForm(int xFunction)
{
    sfg_ResetStatusBar(ui->StatusBar1, 1);
    StringGrid *grid = ui->grdLines;
    // An add passes row 0, whose Stock Code cell is the column title, so the blank check below
    // never stops an add; an update needs a current line with a stock code.
    const int row = xFunction == 1 ? 0 : grid->row();
    if (VclText::trim(grid->cells(LabelLine::StockCode, row)).isEmpty())
        return;

    {
        // The dialog lives in this block, so it is gone before the count and the widths are
        // updated.
        TfrmSTK910A detail(this);
        detail.xFunction = xFunction;
        detail.xGrid = &labelList;
        detail.xRow = row;
        detail.xPriceCode01 = sPriceCode01;
        detail.xPriceCode02 = sPriceCode02;
        // Only an accepted dialog marks the list as unprinted.
        if (DialogService::execModal(&detail) == QDialog::Accepted)
            m_unprinted = true;
        // An added line becomes the current one.
        if (xFunction == 1 && detail.xRow > 0)
            grid->setRow(detail.xRow);
    }

    // Leaving now takes two Esc presses, whatever the dialog's result.
    sFormCode = false;
    // The grid's row count less its title row.
    ui->edLabelCnt->setText(QString::number(grid->rowCount() - 1));
    fitColumns();
}

void TfrmSTK910::dxDeleteClick()
{
    StringGrid *grid = ui->grdLines;
    // Delete acts only while the grid has the focus.
    if (!grid->hasFocus())
        return;
    // Any selection other than a single row goes to the multiple-row delete.
    if (grid->selectedRowCount() != 1) {
        DeleteMultipleRows();
        return;
    }
    const int row = grid->row();
    if (!sfg_QuestionDlg(QStringLiteral("Delete Row"), QStringLiteral("DELETE : ") +
                                                           grid->cells(LabelLine::StockCode, row) +
                                                           QStringLiteral(" ?")))
        return;
    // The last line is cleared rather than removed, so the grid keeps its one data row.
    if (row == 1 && grid->rowCount() == 2)
        sfg_ClearGrid(grid, false, false);
    else
        grid->removeRows(row, 1);
    afterDelete(row);
}

void TfrmSTK910::afterDelete(int row)
{
    // The count follows the list, and the line now in the deleted one's place
    // is the one the next command acts on.
    StringGrid *grid = ui->grdLines;
    ui->edLabelCnt->setText(QString::number(grid->rowCount() - 1));
    // Deleting row 5 of five lines leaves 5 grid rows, so row min(5, 4) = 4, the new last line,
    // becomes current; from an earlier row, the next line moves up into its place.
    grid->setRow(qMin(row, grid->rowCount() - 1));
}

bool TfrmSTK910::DeleteMultipleRows()
{
    StringGrid *grid = ui->grdLines;
    const int count = grid->selectedRowCount();
    if (sfg_QuestionDlg(QStringLiteral("Delete Rows"), QStringLiteral("Deleted ") +
                                                           QString::number(count) +
                                                           QStringLiteral(" Selected Rows?"))) {
        // The first selected row is taken before the rows are removed.
        const int first = grid->selectedRows().first();
        grid->removeSelectedRows();
        afterDelete(first);
    }
    // Always true, whether the rows were deleted or not.
    return true;
}

void TfrmSTK910::dxExitClick()
{
    // Esc first closes an open price-date panel.
    if (ui->pnlSearch->isVisible()) {
        btnCancelClick();
        return;
    }
    if (sFormCode) {
        closeWindow();
        return;
    }
    // Arms the next Esc to close; the warning shows only when lines are listed, and with none the
    // second Esc closes without a word.
    sFormCode = true;
    if (listedLines() > 0)
        sfg_DisplayBar(QStringLiteral("Warn"),
                       QStringLiteral("Press Esc again to leave: the listed lines will be discarded"),
                       ui->StatusBar1, 1);
}

int TfrmSTK910::listedLines() const
{
    int n = 0;
    // Counts lines whose trimmed stock code is not blank, so the empty line of a cleared list
    // counts as 0.
    for (const LabelLine &line : labelList.lines())
        if (!VclText::trim(line.stockCode()).isEmpty())
            ++n;
    return n;
}

void TfrmSTK910::guardImport(const std::function<void()> &import)
{
    // Lines an import brought in are work to lose, as an added line is.
    const int before = listedLines();
    import();
    // Only a change in the count arms the guard, so an import that adds nothing leaves the guard
    // as it was.
    if (listedLines() != before) {
        sFormCode = false;
        m_unprinted = true;
    }
}

bool TfrmSTK910::holdsUnprinted() const
{
    // Changed since the last print, and at least one line still listed.
    return m_unprinted && listedLines() > 0;
}

void TfrmSTK910::closeWindow()
{
    // m_leaving lets closeEvent pass without its guard; it is reset when the close is refused, so
    // the guard works again.
    m_leaving = true;
    const bool closed = [this] {
        // Inside an MDI sub-window the sub-window is closed, otherwise this widget.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            return sub->close();
        return close();
    }();
    if (!closed)
        m_leaving = false;
}

void TfrmSTK910::cmbPriceCode01Change()
{
    // Stored for the detail dialog before any question is asked.
    sPriceCode01 =
        sfg_StripCode(ui->cmbPriceCode01->currentText(), QStringLiteral("-"), QStringLiteral("N"));
    // Grid row 1 is the first line, so an empty list asks nothing.
    if (!VclText::trim(ui->grdLines->cells(LabelLine::StockCode, 1)).isEmpty())
        Refresh_Prices_On_Grid(1);
}

void TfrmSTK910::cmbPriceCode02Change()
{
    sPriceCode02 =
        sfg_StripCode(ui->cmbPriceCode02->currentText(), QStringLiteral("-"), QStringLiteral("N"));
    if (!VclText::trim(ui->grdLines->cells(LabelLine::StockCode, 1)).isEmpty())
        Refresh_Prices_On_Grid(2);
}

bool TfrmSTK910::Refresh_Prices_On_Grid(int xPrice)
{
    const bool first = xPrice == 1;
    const QString priceName =
        first ? QStringLiteral("First Price") : QStringLiteral("Second Price");
    const QComboBox *combo = first ? ui->cmbPriceCode01 : ui->cmbPriceCode02;
    // Read from the combo again, not from sPriceCode01 or sPriceCode02.
    const QString priceCode =
        sfg_StripCode(combo->currentText(), QStringLiteral("-"), QStringLiteral("N"));
    // Declining changes no line and still returns true.
    if (!sfg_QuestionDlg(QStringLiteral("Change Prices on Grid"),
                         QStringLiteral("Confirm Update of ") + priceName + QStringLiteral(" ?")))
        return true;

    const int excl = first ? LabelLine::SellExcl : LabelLine::SecondExcl;
    const int incl = first ? LabelLine::SellIncl : LabelLine::SecondIncl;
    for (int i = 0; i < labelList.count(); ++i) {
        LabelLine line = labelList.line(i);
        // sfi_GetSellPrice leaves its result in gPExcl and gPIncl, which go into the excl and incl
        // columns of the chosen price.
        sfi_GetSellPrice(line.stockCode(), line.linkCode(), priceCode, QString(), QString());
        line.setNumber(excl, gPExcl);
        line.setNumber(incl, gPIncl);
        // set signals each changed row to the grid.
        labelList.set(i, line);
    }
    fitColumns();
    sfg_ResetStatusBar(ui->StatusBar1, 1);
    sfg_DisplayBar(QStringLiteral("Msg"), QStringLiteral("Prices on Grid Updated"), ui->StatusBar1,
                   1);
    return true;
}

void TfrmSTK910::dxPrintClick()
{
    // An empty title stops printing before anything is sent, reported on the status bar.
    if (sfg_RefuseNul(ui->edTitle, QStringLiteral("title"), ui->StatusBar1))
        return;
    LabelPrintOptions options;
    // Column 0 of the label type is its code and column 2 its report, as LoadColumnCombo filled
    // them.
    options.labelType = sfg_StripColCode(ui->cmbLabelType, 0);
    options.reportName = sfg_StripColCode(ui->cmbLabelType, 2);
    options.printDate = ui->chkPrintDate->isChecked();
    options.title = ui->edTitle->text();
    options.statusBar = ui->StatusBar1;
    switch (stk910_PrintLabels(labelList.lines(), options)) {
    case LabelPrintResult::Declined:
    case LabelPrintResult::Nothing:
    case LabelPrintResult::Busy:
    case LabelPrintResult::NotCreated:
        return; // no run: the exit guard stays
    default:
        // Any other result counts as a run: the date choice is kept as Y or N, the close box then
        // closes at once, and Esc still takes two presses.
        sShowDate = options.printDate ? QStringLiteral("Y") : QStringLiteral("N");
        sFormCode = false;
        m_unprinted = false;
    }
}

void TfrmSTK910::dxPriceImportDateClick()
{
    // The panel's stored size is too small for these fonts: whole dates and captions.
    ui->pnlSearch->resize(ui->pnlSearch->sizeHint().expandedTo(ui->pnlSearch->size()));
    ui->pnlSearch->show();
    ui->pnlSearch->raise();
    ui->edFromDate->setFocus();
}

void TfrmSTK910::btnCancelClick()
{
    ui->pnlSearch->hide();
    ui->grdLines->setFocus();
}

void TfrmSTK910::btnEnterClick()
{
    const QDateTime from(ui->edFromDate->date(), ui->edFromTime->time());
    const QDateTime to(ui->edToDate->date(), ui->edToTime->time());
    // An equal From and To passes; only a To before the From is refused, and the panel stays open.
    if (to < from) {
        sfg_DisplayBar(QStringLiteral("Error"),
                       QStringLiteral("The To Date/Time is before the From Date/Time: nothing "
                                      "imported"),
                       ui->StatusBar1, 1);
        ui->edToDate->setFocus();
        return;
    }
    ui->pnlSearch->hide();
    // Stored as the edits' texts before the import runs.
    STK910Import::storePriceRange({ui->edFromDate->text(), ui->edFromTime->text(),
                                   ui->edToDate->text(), ui->edToTime->text()});
    Extract_Price_Data();
    // Back to the list, as after Cancel: arrow keys must not change the label type.
    ui->grdLines->setFocus();
}

bool TfrmSTK910::Extract_Price_Data()
{
    // Both price codes are taken from the combos, so the import uses what they show now.
    sPriceCode01 =
        sfg_StripCode(ui->cmbPriceCode01->currentText(), QStringLiteral("-"), QStringLiteral("N"));
    sPriceCode02 =
        sfg_StripCode(ui->cmbPriceCode02->currentText(), QStringLiteral("-"), QStringLiteral("N"));
    guardImport([this] {
        STK910Import::Extract_Price_Data(qryPriceData,
                                         {ui->edFromDate->text(), ui->edFromTime->text(),
                                          ui->edToDate->text(), ui->edToTime->text()},
                                         sPriceCode01, sPriceCode02,
                                         ui->chkPrintOnhandQty->isChecked(), importContext());
    });
    return true;
}

ImportContext TfrmSTK910::importContext()
{
    // The import gets the list, the status bar, the stock lookups, the count edit and a callback
    // that refits the columns.
    return {&labelList, ui->StatusBar1, stockLookups(), ui->edLabelCnt, [this] { fitColumns(); }};
}

bool TfrmSTK910::Load_GRV()
{
    // Uses sGRVNo, the number last checked, and the first price code.
    guardImport([this] { STK910Import::Load_GRV(qryGRV, sGRVNo, sPriceCode01, importContext()); });
    return true;
}

bool TfrmSTK910::Validate_GRV()
{
    // Seeded with the current values, which Validate_GRV may replace.
    STK910Import::GrvChoice grv{sGRVNo, sGRVAccount, sGRVTxTp};
    // Without gData the number counts as not found.
    const bool found =
        gData && STK910Import::Validate_GRV(gData->vLoadQuery1, ui->edGRVNo->text(), grv);
    // A number not found clears the number and the account, so printing needs a new check; the
    // transaction type is taken either way.
    sGRVNo = found ? grv.sGRVNo : 0;
    sGRVAccount = found ? grv.sGRVAccount : QString();
    sGRVTxTp = grv.sGRVTxTp;
    return found;
}

bool TfrmSTK910::showGRVCheck(bool found)
{
    // A number found shows both buttons and may grow the window to fit them, without placing it
    // again.
    if (found) {
        ui->btnImportGRVLines->show();
        ui->btnPrintGRV->show();
        growToContents(false);
        return true;
    }
    // Nothing checked: nothing to import or print.
    ui->btnImportGRVLines->hide();
    ui->btnPrintGRV->hide();
    sfg_DisplayBar(QStringLiteral("Error"), QStringLiteral("GRV Number Entered was NOT FOUND"),
                   ui->StatusBar1, 1);
    ui->edGRVNo->setFocus();
    return false;
}

bool TfrmSTK910::edGRVNoKeyPress(QKeyEvent *event)
{
    // Any key clears the last message on panel 1.
    sfg_ResetStatusBar(ui->StatusBar1, 1);
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    bool fits = false;
    // A blank or zero number that fits is not checked, and Enter passes on; a number too long to
    // fit is checked and not found.
    if (STK910Import::fieldValue(ui->edGRVNo->text(), &fits) <= 0 && fits)
        return false;
    // A number too long for a GRV number is not found either. Found, Enter
    // moves on; not found, the field keeps the focus.
    return !showGRVCheck(Validate_GRV());
}

void TfrmSTK910::edGRVNoClickBtn()
{
    const int chosen = STK910Import::BrowseGRV(this);
    // 0 means the browser closed without a choice.
    if (chosen == 0)
        return;
    ui->edGRVNo->setText(QString::number(chosen));
    showGRVCheck(Validate_GRV());
}

void TfrmSTK910::btnImportGRVLinesClick()
{
    // The lines of the checked GRV, not of a number typed since.
    if (STK910Import::fieldValue(ui->edGRVNo->text()) > 0)
        Load_GRV();
}

void TfrmSTK910::btnPrintGRVClick()
{
    // The document is that of the checked GRV, never of a number typed since.
    if (sGRVNo == 0)
        return;
    // The report reads its input from these repB_ globals.
    repB_Account = sGRVAccount;
    repB_GRVNo = sGRVNo;
    repB_TxTp = sGRVTxTp;
    // Where the check and the import found it.
    repB_Branch = gSTKBranch;
    repB_PrtSizes = QStringLiteral("N");
    repB_PrtSerials = QStringLiteral("N");
    // True means the report ran; otherwise the report's own message, or the global error, goes to
    // panel 1.
    if (rep_STK299RB())
        return;
    sfg_DisplayBar(QStringLiteral("Error"), repB_ReturnMsg.isEmpty() ? gErrorMsg : repB_ReturnMsg,
                   ui->StatusBar1, 1);
}

bool TfrmSTK910::edCPRNoKeyPress(QKeyEvent *event)
{
    // Enter on a lone ? opens the browser and is swallowed; every other key passes through.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        VclText::trim(ui->edCPRNo->text()) == QLatin1String("?")) {
        edCPRNoClickBtn();
        return true;
    }
    return false;
}

void TfrmSTK910::edCPRNoClickBtn()
{
    BrowseContracts();
    sCPRNo.clear();
    ui->edCPRNo->setFocus();
}

void TfrmSTK910::edCPRNoExit()
{
    const QString text = VclText::trim(ui->edCPRNo->text());
    // 0 is no promotion chosen (a browser left with Esc leaves it): nothing to check.
    if (text.isEmpty() || text == QLatin1String("0"))
        return;
    sfg_ResetStatusBar(ui->StatusBar1, 1);
    // A ? opens the browser first, then the number it filled in is checked below like a typed one.
    if (text == QLatin1String("?")) {
        BrowseContracts();
        sCPRNo.clear();
    }
    const bool found = GetContractDetails();
    showPromoCheck(found);
    if (found) {
        ui->grdLines->setFocus();
    } else {
        sfg_DisplayBar(QStringLiteral("Error"),
                       QStringLiteral("The Contrat Pricing Number entered is Invalid"),
                       ui->StatusBar1, 1);
        ui->edCPRNo->setFocus();
    }
}

void TfrmSTK910::showPromoCheck(bool found)
{
    // The checked number is what edCPRNoChange and the import compare against; not found clears it
    // and the description.
    m_checkedCPRNo = found ? VclText::trim(ui->edCPRNo->text()) : QString();
    ui->btnImportPromoLines->setVisible(found);
    if (found)
        growToContents(false);
    else
        ui->edCPRDescription->clear();
}

void TfrmSTK910::edCPRNoChange()
{
    // Another number than the checked one: its description and import no longer apply.
    if (!m_checkedCPRNo.isEmpty() && VclText::trim(ui->edCPRNo->text()) != m_checkedCPRNo)
        showPromoCheck(false);
}

void TfrmSTK910::BrowseContracts()
{
    const STK910Import::PromoChoice chosen = STK910Import::BrowseContracts();
    // setText fires edCPRNoChange, which may withdraw the old check; showPromoCheck below then
    // records the new one.
    ui->edCPRNo->setText(QString::number(chosen.xCprNo));
    ui->edCPRDescription->setText(chosen.xCRPRDescription.toUpper());
    ui->edCPRDescription->setCursorPosition(0);
    // The browser's dates and type are kept in the window.
    sFromDate = chosen.xFromDate;
    sToDate = chosen.xToDate;
    sCPRType = chosen.xCRPType;
    // A promotion chosen from the list is a checked one; nothing chosen leaves none.
    showPromoCheck(chosen.xCprNo > 0);
}

bool TfrmSTK910::GetContractDetails()
{
    QString description;
    // A number the query does not find leaves the description unchanged and returns false.
    if (!STK910Import::GetContractDetails(qryContracts, ui->edCPRNo->text(), &description))
        return false;
    ui->edCPRDescription->setText(description.toUpper());
    ui->edCPRDescription->setCursorPosition(0); // its start, when it is cut
    return true;
}

void TfrmSTK910::btnImportPromoLinesClick()
{
    const int cprNo = STK910Import::fieldValue(ui->edCPRNo->text());
    // Refused, with the button hidden, when the number is 0 or less or differs from the checked
    // one.
    if (cprNo <= 0 || VclText::trim(ui->edCPRNo->text()) != m_checkedCPRNo) {
        showPromoCheck(false);
        return;
    }
    const int before = listedLines();
    ExtractPromo();
    // Comparing counts catches an import that added no line.
    if (listedLines() == before)
        sfg_DisplayBar(QStringLiteral("Warn"),
                       QStringLiteral("No lines imported: promotion ") + QString::number(cprNo) +
                           QStringLiteral(" has no items to label"),
                       ui->StatusBar1, 1);
}

bool TfrmSTK910::ExtractPromo()
{
    guardImport([this] {
        STK910Import::ExtractPromo(qryPromo, STK910Import::fieldValue(ui->edCPRNo->text()),
                                   ui->chkPrintOnhandQty->isChecked(), importContext());
    });
    return true;
}

bool TfrmSTK910::EditKeyPress(QWidget *Sender, QKeyEvent *event)
{
    // Keys other than Enter go on to their widget.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // The last edit and "Enter" run the import, "Cancel" cancels: Enter in
    // the panel never lands on a button that does nothing.
    if (Sender == ui->edToTime || Sender == ui->btnEnter)
        btnEnterClick();
    else if (Sender == ui->btnCancel)
        btnCancelClick();
    else if (Sender)
        focusNextChild();
    // Enter is always swallowed here; from any other filtered edit it only moves the focus on.
    return true;
}

bool TfrmSTK910::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->lblSearchTitle) {
        // The price-date panel is moved by its title.
        auto *mouse = dynamic_cast<QMouseEvent *>(event); // null for any other event
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            // m_dragFrom is the pointer's offset from the panel's corner, so the panel keeps its
            // grip point while dragged.
            m_dragFrom = mouse->globalPosition().toPoint() - ui->pnlSearch->pos();
            return true;
        }
        if (event->type() == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) {
            QPoint to = mouse->globalPosition().toPoint() - m_dragFrom;
            // The panel stays inside the window: a panel 400 wide in a window 1019 wide moves
            // between x 0 and 619, and a panel wider than the window stays at 0.
            to.setX(qBound(0, to.x(), qMax(0, width() - ui->pnlSearch->width())));
            to.setY(qBound(0, to.y(), qMax(0, height() - ui->pnlSearch->height())));
            ui->pnlSearch->move(to);
            return true;
        }
        // Other events on the title, a right press among them, go on to it.
        return false;
    }
    // Key presses of every other filtered widget go to EditKeyPress.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType())
        return EditKeyPress(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

void TfrmSTK910::closeEvent(QCloseEvent *event)
{
    // The close box, or the main window closing, guarded as Exit is: the
    // first close of a list with unprinted lines keeps it.
    if (!m_leaving && !sFormCode && holdsUnprinted()) {
        sFormCode = true;
        sfg_DisplayBar(QStringLiteral("Warn"),
                       QStringLiteral("Close again to leave: the listed lines will be discarded"),
                       ui->StatusBar1, 1);
        // Ignoring keeps the window open; the next close passes, since sFormCode is now true.
        event->ignore();
        return;
    }
    // A close that goes ahead releases the queries first.
    FormClose();
    QWidget::closeEvent(event);
}

void TfrmSTK910::FormClose()
{
    qryContracts.close();
    qryPromo.close();
    qryPriceData.close();
    qryGRV.close();
    qryBulkImport.close();
}
