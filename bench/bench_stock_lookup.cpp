// Stock lookups on a main database of 50,000 demo items.
//
//   search: the stock item browser lists its first 1,000 rows: the starting
//           list and each kind of search (goal: under 100 ms each); a search
//           with few matches reads every item
//   lookup: one item found by its barcode, with its selling price and on-hand
//           quantity (goal: under 2 ms)
//
//   bench_stock_lookup [items]
//
// The last line reads "search S ms, lookup L ms" (medians; S is the slowest
// search kind).

#include "data/DataULVQ.h"
#include "frame/DialogService.h"
#include "frame/SysFuncGlobal.h"
#include "labels/LVQ010.h"
#include "labels/SysSTKFindItem.h"
#include "platform/machine/Clock.h"
#include "tests/support/LookupDatabase.h"
#include "tests/support/SqlTestSupport.h"
#include "tests/support/TestSupport.h"
#include "ui_LVQ010.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace
{

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// Median milliseconds of `runs` calls.
double timed(int runs, const std::function<void()> &body)
{
    QVector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        body();
        ms << t.nsecsElapsed() / 1e6;
    }
    return median(ms);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int items = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50000;
    QTextStream out(stdout);

    Clock::setFixed(QDateTime(QDate(2026, 3, 15), QTime(9, 0)));
    QTemporaryDir dir;
    DemoSeed::Options options;
    options.items = items;
    QElapsedTimer seed;
    seed.start();
    if (!TestSupport::createDatabases(dir.path(), options))
        return 1;
    out << items << " items seeded in " << seed.elapsed() << " ms" << Qt::endl;

    gData = new TgData;
    SqlTestSupport::connect(gData->Lumivar, dir.path(), DemoSeed::mainDatabaseName());
    LookupDatabase::selectBranch(true);
    // Nothing here should ask anything; a dialog would be a failure.
    int dialogs = 0;
    ScopedDialogResponder answer([&](const DialogRequest &r) {
        ++dialogs;
        out << "unexpected dialog: " << r.errorNo << ' ' << r.message << Qt::endl;
        return 0;
    });

    // ---- Browser ----
    TfrmLVQ010 browser;
    browser.FormShow();
    int listed = browser.ui->cxGrid1->rowCount();
    const double start = timed(15, [&] { browser.BuildGrid(QString()); });
    out << "browser starting list: " << listed << " rows, " << start << " ms" << Qt::endl;

    // Every search kind the browser builds; the slowest counts.
    const QList<QPair<QString, QString>> searches{
        {QStringLiteral("description"), QStringLiteral(" AND T0.Description1 LIKE '%WHITE%'")},
        {QStringLiteral("description start"), QStringLiteral(" AND T0.Description1 LIKE 'WALL%'")},
        {QStringLiteral("words"), QStringLiteral(" AND (T0.Description1 LIKE '%WHITE%') AND "
                                                 "(T0.Description1 LIKE '%PAINT%')")},
        {QStringLiteral("code"),
         QStringLiteral(" AND (T0.StockCode LIKE '%1%' OR T0.LinkCode LIKE '%1%')")},
        // Few matches: every item is read in description order.
        {QStringLiteral("barcode"), QStringLiteral(" AND T0.Barcode LIKE '%4200%'")},
        {QStringLiteral("supplier code"), QStringLiteral(" AND T0.SuppCode LIKE '%PW1%'")},
    };
    double slowest = start;
    for (const auto &search : searches) {
        browser.BuildGrid(search.second);
        listed = browser.ui->cxGrid1->rowCount();
        const double ms = timed(9, [&] { browser.BuildGrid(search.second); });
        out << "browser " << search.first << " search: " << listed << " rows, " << ms << " ms"
            << Qt::endl;
        slowest = std::max(slowest, ms);
    }

    // ---- One item: find by barcode, price, on hand ----
    QStringList barcodes;
    {
        sqlsrv::Query q(&gData->Lumivar, false);
        q.setSql(QStringLiteral("SELECT Barcode FROM STKMaster WHERE CO = '01' AND Branch = '01' "
                                "AND StockType <> 'P' AND StockType <> 'K' AND Status <> 'X' "
                                "AND KitFunction = '' ORDER BY RecID"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            barcodes << q.fieldByName(QStringLiteral("Barcode")).asString();
    }
    sfi_AllowKit = true;
    sfi_AllowArchive = false;
    sfi_PickChild = false;
    int found = 0, priced = 0, n = 0;
    const int step = qMax(1, int(barcodes.size()) / 1000);
    const double lookup = timed(1000, [&] {
        const QString &barcode = barcodes.at((n++ * step) % barcodes.size());
        const int recId = sfi_FindStockItem(barcode);
        if (recId <= 0)
            return;
        ++found;
        // The item itself, as the line window reads it, then its price and stock.
        sqlsrv::Query &q = gData->vLoadQuery1;
        q.close();
        q.setSql(QStringLiteral("SELECT * FROM STKMaster WITH (NOLOCK) WHERE RecID = '") +
                 QString::number(recId) + QLatin1Char('\''));
        q.open();
        const QString stockCode = q.fieldByName(QStringLiteral("StockCode")).asString();
        const QString linkCode = q.fieldByName(QStringLiteral("LinkCode")).asString();
        q.close();
        sfi_GetSellPrice(stockCode, linkCode, QStringLiteral("01"), QString(), QString());
        if (gPIncl > 0)
            ++priced;
        sfi_GetOnhandStock(stockCode, QString(), QString(), QString());
    });
    out << "item lookup: " << found << " found, " << priced << " priced of 1000, " << lookup
        << " ms" << Qt::endl;

    delete gData;
    gData = nullptr;
    if (dialogs)
        return 1;
    out << "search " << QString::number(slowest, 'f', 1) << " ms, lookup "
        << QString::number(lookup, 'f', 3) << " ms" << Qt::endl;
    return 0;
}
