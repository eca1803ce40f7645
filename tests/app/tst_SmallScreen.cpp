// A till screen of 1024 x 768: every window of the program fits it, with the
// main window maximised, and every button can be reached.
#include "app/Application.h"
#include "app/MAIN000.h"
#include "frame/CMN001.h"
#include "frame/CMN004.h"
#include "frame/Fonts.h"
#include "frame/SysFuncGlobal.h"
#include "frame/SysMDI.h"
#include "frame/ZUN999K.h"
#include "labels/LVQ010.h"
#include "labels/LVQ012.h"
#include "labels/LVQ112.h"
#include "labels/LVQ200.h"
#include "labels/STK910.h"
#include "labels/STK910A.h"
#include "reports/REP000.h"
#include "tests/support/DialogScript.h"
#include "tests/support/LabelDesk.h"
#include "tests/support/TillSession.h"
#include "ui_LVQ010.h"
#include "ui_LVQ012.h"
#include "ui_LVQ112.h"
#include "ui_LVQ200.h"
#include "ui_MAIN000.h"
#include "ui_STK910.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace
{

const QSize kScreen(1024, 768);
// What a window manager takes around a window: a title bar and borders.
const int kTitleBar = 30;
const int kBorder = 4;

QString nameOf(const QWidget *w)
{
    return QString::fromLatin1(w->metaObject()->className()) + u'/' + w->objectName();
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The part of `w` that its window shows: its rectangle cut by every parent.
QRect shownPart(const QWidget *w, const QWidget *window)
{
    QRect shown(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        shown &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return shown & window->rect();
}

// Every shown button of `window` that is not whole inside it, and the window
// itself when it, with its frame, is larger than the screen.
QStringList outOfReach(QWidget *window, const QSize &room)
{
    QStringList out;
    if (window->width() > room.width() || window->height() > room.height())
        out << QStringLiteral("%1 is %2 x %3, the screen leaves %4 x %5")
                   .arg(nameOf(window))
                   .arg(window->width())
                   .arg(window->height())
                   .arg(room.width())
                   .arg(room.height());
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(window) || b->size().isEmpty())
            continue;
        const QRect whole(b->mapTo(window, QPoint(0, 0)), b->size());
        const QRect inRoom = shownPart(b, window) & QRect(QPoint(0, 0), room);
        if (inRoom != whole)
            out << QStringLiteral("%1 \"%2\" at %3,%4 %5 x %6 shows only %7 x %8")
                       .arg(nameOf(b), b->text())
                       .arg(whole.x())
                       .arg(whole.y())
                       .arg(whole.width())
                       .arg(whole.height())
                       .arg(inRoom.width())
                       .arg(inRoom.height());
    }
    return out;
}

// A dialog as the screen shows it: centred, its frame around it.
QStringList dialogOutOfReach(QWidget &d)
{
    d.show();
    if (!QTest::qWaitForWindowExposed(&d))
        return {nameOf(&d) + QStringLiteral(" not shown")};
    QTest::qWait(20);
    settle();
    return outOfReach(&d, kScreen - QSize(2 * kBorder, kTitleBar + kBorder));
}

} // namespace

class tst_SmallScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<TillSession> m_till;
    std::unique_ptr<QMainWindow> m_desk;

private slots:
    void initTestCase()
    {
        Fonts::registerFallbacks();
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), kScreen);
        m_till = std::make_unique<TillSession>();
        QVERIFY(m_till->ok());
        m_desk = LabelDesk::open(*m_till);
        QVERIFY(m_desk);
    }
    void cleanupTestCase()
    {
        m_desk.reset();
        m_till.reset();
    }

    void dialogs()
    {
        DialogScript answers;
        TfrmSTK910 *list = LabelDesk::openList(m_desk.get());
        QVERIFY(list);
        QStringList out;
        {
            TfrmZUN999K d;
            out << dialogOutOfReach(d);
        }
        {
            TfrmCMN001 d;
            d.xMessage = QStringLiteral("\rLog-In Error\rThe Default TILL is not loaded on the "
                                        "TILL Master File");
            out << dialogOutOfReach(d);
        }
        {
            TfrmCMN004 d;
            out << dialogOutOfReach(d);
        }
        {
            TfrmSTK910A d;
            d.xFunction = 1;
            d.xGrid = &list->labelList;
            out << dialogOutOfReach(d);
        }
        {
            TfrmLVQ010 d;
            out << dialogOutOfReach(d);
        }
        {
            TfrmLVQ012 d;
            d.xStockCode = QStringLiteral("PW100");
            out << dialogOutOfReach(d);
        }
        {
            TfrmLVQ112 d;
            out << dialogOutOfReach(d);
        }
        {
            TfrmLVQ200 d;
            out << dialogOutOfReach(d);
        }
        {
            // Laid out without a run: the viewer's commands are there from the start.
            TfrmREP000 d;
            d.ensurePolished();
            if (d.layout())
                d.layout()->activate();
            out << outOfReach(&d, kScreen - QSize(2 * kBorder, kTitleBar + kBorder));
        }
        QVERIFY2(out.isEmpty(), qPrintable(out.join(u'\n')));
    }

    // The label list opens in the maximised main window with its side strip,
    // its settings and the price-date panel in reach.
    void labelListInTheMainWindow()
    {
        QTemporaryDir drive; // no configuration: start-up stops, the window stays
        qputenv("LABELPRINT_SYSTEM_DRIVE", drive.path().toLocal8Bit());
        DialogScript dialogs;
        TfrmMAIN000 main;
        main.setGeometry(QRect(QPoint(kBorder, kTitleBar),
                               kScreen - QSize(2 * kBorder, kTitleBar + kBorder)));
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QTRY_COMPARE(main.startState(), TfrmMAIN000::StartState::Ending);
        QVERIFY(main.minimumSizeHint().width() <= main.width());
        smdi_ShowMDIChild<TfrmSTK910>(false, QString());
        auto *list = qobject_cast<TfrmSTK910 *>(main.ui->mdiArea->subWindowList().value(0)->widget());
        QVERIFY(list);
        QVERIFY(QTest::qWaitFor([&] { return list->isShown(); }, 3000));
        // The buttons that only a check shows, and the F8 panel, shown too.
        list->ui->btnImportPromoLines->show();
        list->ui->btnImportGRVLines->show();
        list->ui->btnPrintGRV->show();
        list->dxPriceImportDateClick();
        settle();
        const QStringList out = outOfReach(&main, main.size());
        QVERIFY2(out.isEmpty(), qPrintable(out.join(u'\n')));
        // As wide as the client area allows, and inside it.
        const QWidget *sub = list->parentWidget();
        QCOMPARE(sub->y(), 5);
        QVERIFY(sub->x() >= 0);
        QVERIFY(sub->geometry().right() < sub->parentWidget()->width());
        main.ui->mdiArea->closeAllSubWindows();
    }
};

// The offscreen screen is made a 1024 x 768 till screen before the
// application starts.
int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens": [{"name": "till", "x": 0, "y": 0, "width": 1024, "height": 768,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform.startsWith("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    LvqApplication app(argc, argv);
    tst_SmallScreen t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_SmallScreen.moc"
