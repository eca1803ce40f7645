// "Print GRV" in the label list: the checked GRV goes to the GRV document,
// and a GRV that cannot be printed says why.
#include "data/DataULVQ.h"
#include "data/DataUTIL.h"
#include "frame/SysFuncGlobal.h"
#include "frame/SysMDI.h"
#include "frame/SysTillLogIn.h"
#include "labels/STK910.h"
#include "platform/widgets/EditEx.h"
#include "reports/REP000.h"
#include "reports/repSTK299RB.h"
#include "tests/support/DialogScript.h"
#include "tests/support/LabelDesk.h"
#include "tests/support/TillSession.h"
#include "ui_STK910.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

#include <memory>

class tst_STK910PrintGRV : public QObject
{
    Q_OBJECT

    std::unique_ptr<TillSession> m_till;
    std::unique_ptr<QMainWindow> m_main;
    std::unique_ptr<ScopedDialogResponder> m_responder;
    QStringList m_reports; // report name and header row of each report asked for
    QList<DialogRequest> m_errors;

    int respond(const DialogRequest &r)
    {
        if (auto *frm = qobject_cast<TfrmREP000 *>(r.window)) {
            m_reports << frm->xRepName + QLatin1Char(':') +
                             m_till->rows(QStringLiteral(
                                 "SELECT Account, Name, GRVNo, GRVLines FROM #STK299RBHD"));
            return 0;
        }
        if (r.kind == DialogKind::Error)
            m_errors << r;
        return 0;
    }

    TfrmSTK910 *openList() { return LabelDesk::openList(m_main.get()); }

    // Types `number` into the GRV field, with Enter (a check) or without.
    static void type(TfrmSTK910 *w, const QString &number, bool enter)
    {
        w->ui->edGRVNo->setFocus();
        w->ui->edGRVNo->selectAll();
        QTest::keyClicks(w->ui->edGRVNo, number);
        if (enter)
            QTest::keyClick(w->ui->edGRVNo, Qt::Key_Return);
    }

private slots:
    void init()
    {
        m_till = std::make_unique<TillSession>();
        QVERIFY(m_till->ok());
        m_main = LabelDesk::open(*m_till);
        QVERIFY(m_main);
        m_reports.clear();
        gStatusMsg1.clear();
        gStatusType1.clear();
        m_errors.clear();
        m_responder = std::make_unique<ScopedDialogResponder>(
            [this](const DialogRequest &r) { return respond(r); });
    }
    void cleanup()
    {
        m_responder.reset();
        m_main.reset();
        m_till.reset();
    }

    // The GRV of the last check, read where the check found it: a number
    // typed since is not used, and the session branch's own GRV 1234 is not
    // the one printed.
    void printsTheCheckedGrv()
    {
        TfrmSTK910 *w = openList();
        QVERIFY(w);
        QVERIFY(gSTKBranch != QLatin1String("02"));
        gBranch = QStringLiteral("02");
        type(w, QStringLiteral("1234"), true);
        QVERIFY(w->ui->btnPrintGRV->isVisible());
        type(w, QStringLiteral("120"), false);
        w->ui->btnPrintGRV->click();
        QCOMPARE(m_reports,
                 QStringList{QStringLiteral("STK299B:C0001|Duraco Paints (Pty) Ltd|1234|10")});
        QCOMPARE(repB_Branch, gSTKBranch);
        QVERIFY(m_errors.isEmpty());
    }

    // A failed check takes the buttons away; there is nothing to print.
    void nothingAfterAFailedCheck()
    {
        TfrmSTK910 *w = openList();
        QVERIFY(w);
        type(w, QStringLiteral("1234"), true);
        type(w, QStringLiteral("4321"), true);
        QCOMPARE(w->sGRVNo, 0);
        QVERIFY(!w->ui->btnPrintGRV->isVisible());
        w->ui->btnPrintGRV->click();
        QVERIFY(m_reports.isEmpty());
        QCOMPARE(gStatusMsg1, QStringLiteral("GRV Number Entered was NOT FOUND"));
    }

    // A GRV whose creditor has no master row is found by the check but
    // cannot be printed: the reason is shown.
    void reasonShown()
    {
        TfrmSTK910 *w = openList();
        QVERIFY(w);
        type(w, QStringLiteral("777"), true);
        QCOMPARE(w->sGRVNo, 777);
        w->ui->btnPrintGRV->click();
        QVERIFY(m_reports.isEmpty());
        QCOMPARE(gStatusType1, QStringLiteral("Error"));
        QCOMPARE(gStatusMsg1, QStringLiteral("No GRV Header Record Found"));
    }
};

QTEST_MAIN(tst_STK910PrintGRV)
#include "tst_STK910PrintGRV.moc"
