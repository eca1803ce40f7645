// Every window at its default size shows its captions, fields and column
// headers whole, with the widest values of the demo data.
#include "app/MAIN000.h"
#include "frame/CMN001.h"
#include "frame/CMN004.h"
#include "frame/Fonts.h"
#include "frame/SysFuncGlobal.h"
#include "frame/SysMDI.h"
#include "frame/SysTillLogIn.h"
#include "frame/ZUN999K.h"
#include "labels/LVQ010.h"
#include "labels/LVQ012.h"
#include "labels/LVQ112.h"
#include "labels/LVQ200.h"
#include "labels/STK910.h"
#include "labels/STK910A.h"
#include "platform/widgets/ColumnComboBox.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/EditEx.h"
#include "platform/widgets/StatusBarEx.h"
#include "platform/widgets/StringGrid.h"
#include "tests/support/DialogScript.h"
#include "tests/support/LabelDesk.h"
#include "tests/support/TillSession.h"
#include "ui_LVQ010.h"
#include "ui_LVQ012.h"
#include "ui_LVQ112.h"
#include "ui_LVQ200.h"
#include "ui_MAIN000.h"
#include "ui_STK910.h"
#include "ui_STK910A.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace
{

// Names a widget by class and object name, such as "QLabel/Label1", for the failure text.
QString nameOf(const QWidget *w)
{
    return QString::fromLatin1(w->metaObject()->className()) + u'/' + w->objectName();
}

// Five rounds of processEvents, so events posted while one round runs, such as layout requests,
// are handled before anything is measured.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// What a line edit leaves for its text: its frame, the two-pixel margins on
// either side, its text margins and the buttons placed inside it.
int lineEditRoom(const QLineEdit *e)
{
    // Example: a framed edit 120 wide, with no text margins and a frame width of 2, leaves 120 - 4
    // - 4 = 112; a visible 16-pixel clear button brings it to 96.
    int room = e->width() - 4 - e->textMargins().left() - e->textMargins().right();
    if (e->hasFrame())
        room -= 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e);
    // Only the edit's own visible tool buttons take room from its text; hidden ones take none.
    for (const QToolButton *b : e->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        if (b->isVisible())
            room -= b->width();
    return room;
}

// Every text of `root` and its visible children that would not show whole.
QStringList cutTexts(QWidget *root)
{
    QStringList cut;
    // Records a failure only when the need is strictly larger than the room, so a text that fits
    // exactly passes.
    auto check = [&cut](const QWidget *w, const QString &text, int need, int room) {
        if (need > room)
            cut << QStringLiteral("%1 \"%2\": needs %3, has %4")
                       .arg(nameOf(w), text)
                       .arg(need)
                       .arg(room);
    };
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    // The root is checked first, along with every descendant, visible or not yet filtered.
    widgets.prepend(root);
    for (QWidget *w : widgets) {
        // A hidden widget is skipped, and so is every child of a hidden panel, since those report
        // not visible too.
        if (!w->isVisible())
            continue;
        const QFontMetrics fm = w->fontMetrics();
        // These are the widget kinds that carry a text of their own; they are the ones checked for
        // being clipped by a parent.
        const bool text = qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w) ||
                          qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w);
        // A field its window cuts off shows no more than one too narrow.
        if (text && w != root && w->visibleRegion().boundingRect().width() < w->width() &&
            !qobject_cast<QToolButton *>(w))
            cut << QStringLiteral("%1: clipped to %2 of %3")
                       .arg(nameOf(w))
                       .arg(w->visibleRegion().boundingRect().width())
                       .arg(w->width());
        if (auto *l = qobject_cast<QLabel *>(w)) {
            // Wrapped, rich or empty labels are skipped, since their minimum width says nothing
            // about one line of text.
            if (l->text().isEmpty() || l->wordWrap() || Qt::mightBeRichText(l->text()))
                continue;
            check(l, l->text(), l->minimumSizeHint().width(), l->width());
        } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
            auto *b = static_cast<QAbstractButton *>(w);
            // For check and radio buttons, the size hint covers the indicator and its spacing as
            // well as the text.
            check(b, b->text(), b->sizeHint().width(), b->width());
        } else if (auto *b = qobject_cast<QPushButton *>(w)) {
            // Example: a 60-pixel text with a 16-pixel icon needs 60 + 20 + 8 = 88 pixels of
            // button width.
            const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
            check(b, b->text(), fm.horizontalAdvance(b->text()) + icon + 8, b->width());
        } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            // displayText is measured rather than text, so an edit that masks its input is judged
            // by what it shows.
            const QString text = e->displayText();
            if (!text.isEmpty())
                check(e, text, fm.horizontalAdvance(text), lineEditRoom(e));
        } else if (auto *c = qobject_cast<ColumnComboBox *>(w)) {
            // Only the current text is checked, against the box's own size hint.
            check(c, c->currentText(), c->sizeHint().width(), c->width());
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            if (c->isEditable())
                continue; // its line edit is checked
            QStyleOptionComboBox opt;
            opt.initFrom(c);
            opt.frame = c->hasFrame();
            // The edit field the style leaves inside the box, without its arrow and frame; every
            // item must fit in it, not only the current one.
            const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                           QStyle::SC_ComboBoxEditField, c);
            for (int i = 0; i < c->count(); ++i)
                check(c, c->itemText(i), fm.horizontalAdvance(c->itemText(i)) + 4, field.width());
        } else if (auto *h = qobject_cast<QHeaderView *>(w)) {
            if (h->orientation() != Qt::Horizontal || !h->model())
                continue;
            // Header texts are measured in bold, whatever the header's own font.
            QFont bold = h->font();
            bold.setBold(true);
            const QFontMetrics hfm(bold);
            const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            for (int s = 0; s < h->count(); ++s) {
                // Hidden or zero-width sections show no text and are skipped.
                if (h->isSectionHidden(s) || h->sectionSize(s) == 0)
                    continue;
                const QString text = h->model()->headerData(s, Qt::Horizontal).toString();
                check(h, text, hfm.horizontalAdvance(text) + margin, h->sectionSize(s));
            }
        } else if (auto *t = qobject_cast<QTableView *>(w)) {
            const QAbstractItemModel *m = t->model();
            if (!m)
                continue;
            // Each cell gives up the focus-frame margin plus one pixel on both sides.
            const int margin = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
            for (int c = 0; c < m->columnCount(); ++c) {
                if (t->isColumnHidden(c))
                    continue;
                // Every row of every shown column is measured, so a failure names the value and
                // its row.
                for (int r = 0; r < m->rowCount(); ++r) {
                    const QString text = m->index(r, c).data().toString();
                    if (!text.isEmpty())
                        check(t, QStringLiteral("%1 (row %2)").arg(text).arg(r),
                              fm.horizontalAdvance(text) + margin, t->columnWidth(c));
                }
            }
        } else if (auto *bar = qobject_cast<StatusBarEx *>(w)) {
            // The last panel takes the rest of the bar.
            for (int p = 0; p + 1 < bar->panelCount(); ++p)
                check(bar, bar->panelText(p), fm.horizontalAdvance(bar->panelText(p)) + 4,
                      bar->panelWidth(p));
        }
    }
    return cut;
}

} // namespace

class tst_WindowTexts : public QObject
{
    Q_OBJECT

    std::unique_ptr<TillSession> m_till;
    // The label desk window, 1280 x 900, made again for each test.
    std::unique_ptr<QMainWindow> m_main;
    std::unique_ptr<ScopedDialogResponder> m_responder;
    std::function<void(QDialog *)> m_window;

    TfrmSTK910 *openList()
    {
        TfrmSTK910 *w = LabelDesk::openList(m_main.get());
        settle();
        return w;
    }

    // Clears the field by selecting all and pressing Backspace, types the text, then presses
    // `key`, Return or Tab, so the field acts on the new value before the test looks.
    static void enter(EditEx *field, const QString &text, Qt::Key key)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, key);
        settle();
    }

    template <class Dialog> static QStringList shownCut(Dialog &d)
    {
        d.show();
        if (!QTest::qWaitForWindowExposed(&d))
            qWarning("window not shown");
        // A 50 ms wait after exposure, so late layout changes settle before measuring.
        QTest::qWait(50);
        settle();
        return cutTexts(&d);
    }

    // A browser is checked with its rows loaded.
    template <class Browser> static QStringList listedCut(Browser &d)
    {
        d.show();
        // A browser is only judged once rows are there; after 3000 ms with none, the single entry
        // "nothing listed" fails the test.
        if (!QTest::qWaitFor([&] { return d.ui->cxGrid1->rowCount() > 0; }, 3000))
            return {QStringLiteral("nothing listed")};
        settle();
        return cutTexts(&d);
    }

private slots:
    void initTestCase() { Fonts::registerFallbacks(); }

    void init()
    {
        // A new till session and desk for every test, so no test sees another's windows or data.
        m_till = std::make_unique<TillSession>();
        QVERIFY(m_till->ok());
        m_main = LabelDesk::open(*m_till, QSize(1280, 900));
        QVERIFY(m_main);
        m_window = nullptr;
        // Answers every dialog request with 0 and passes window requests to m_window, when one is
        // set; init clears m_window each time.
        m_responder = std::make_unique<ScopedDialogResponder>([this](const DialogRequest &r) {
            if (r.kind == DialogKind::Window && m_window)
                m_window(r.window);
            return 0;
        });
    }
    void cleanup()
    {
        // Torn down in the reverse order of init: responder, then window, then session.
        m_responder.reset();
        m_main.reset();
        m_till.reset();
    }

    void labelListWithAGrv()
    {
        TfrmSTK910 *w = openList();
        const QWidget *sub = w->parentWidget();
        // The list's sub-window must lie wholly inside the MDI client area; the message gives the
        // widths involved.
        QVERIFY2(sub->geometry().left() >= 0 && sub->geometry().right() < gMDIClientArea->width(),
                 qPrintable(QStringLiteral("%1 wide at %2, minimum %3, area %4")
                                .arg(sub->width())
                                .arg(sub->x())
                                .arg(w->minimumSizeHint().width())
                                .arg(gMDIClientArea->width())));
        // GRV 1234 is entered with Return and its lines imported, then CPR 12345 with Tab. More
        // than five lines must load, so the grid holds real values.
        enter(w->ui->edGRVNo, QStringLiteral("1234"), Qt::Key_Return);
        QTest::mouseClick(w->ui->btnImportGRVLines, Qt::LeftButton);
        enter(w->ui->edCPRNo, QStringLiteral("12345"), Qt::Key_Tab);
        settle();
        QVERIFY(w->ui->grdLines->rowCount() > 5);
        // Every label type shown in the closed box.
        for (int i = 0; i < w->ui->cmbLabelType->count(); ++i) {
            // A closed box shows only its current item, so the window is checked once for each
            // label type.
            w->ui->cmbLabelType->setCurrentIndex(i);
            const QStringList cut = cutTexts(w);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        }
    }

    void priceChangePanel()
    {
        TfrmSTK910 *w = openList();
        // F8 on the grid opens the price-change panel; only that panel is checked.
        QTest::keyClick(w->ui->grdLines, Qt::Key_F8);
        settle();
        QVERIFY(w->ui->pnlSearch->isVisible());
        const QStringList cut = cutTexts(w->ui->pnlSearch);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    void lineWindow_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("long description and bin") << "LONGDESC";
        QTest::newRow("linked item") << "PW100-4PK";
    }
    void lineWindow()
    {
        QFETCH(QString, code);
        TfrmSTK910 *list = openList();
        TfrmSTK910A w;
        w.xFunction = 1;
        w.xGrid = &list->labelList;
        // The line window edits row 0 of the open list's labels.
        w.xRow = 0;
        w.xPriceCode01 = QStringLiteral("01");
        w.xPriceCode02 = QStringLiteral("02");
        w.show();
        QVERIFY(QTest::qWaitFor([&] { return w.isShown(); }, 2000));
        // Typing the code with Tab fills the window from that item, so its widest texts are on
        // show.
        enter(w.ui->edStockCode, code, Qt::Key_Tab);
        const QStringList cut = cutTexts(&w);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    void stockBrowser()
    {
        TfrmLVQ010 w;
        const QStringList cut = listedCut(w);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    void linkedItemPicker()
    {
        TfrmLVQ012 w;
        w.xStockCode = QStringLiteral("PW100");
        const QStringList cut = listedCut(w);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    void promotionBrowser()
    {
        TfrmLVQ112 w;
        const QStringList cut = listedCut(w);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    void grvBrowser()
    {
        TfrmLVQ200 w;
        const QStringList cut = listedCut(w);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    void logIn()
    {
        gIniTillMode = QStringLiteral("K");
        TfrmZUN999K w;
        const QStringList cut = shownCut(w);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    void messageDialogs()
    {
        gIniTillMode = QStringLiteral("K");
        TfrmCMN001 error;
        error.xErrorNo = QStringLiteral("999999");
        // The messages start with a carriage return, as the program's own messages do.
        error.xMessage = QStringLiteral("\rSQL Error on Table: STKMaster :-");
        error.xPrgName = QStringLiteral("SysSTKFindItem");
        error.xRoutine = QStringLiteral("sfi_GetStockItemFromBarcode");
        QStringList cut = shownCut(error);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        TfrmCMN004 question;
        question.xTitle = QStringLiteral("Shelf Labels Printing");
        question.xMessage = QStringLiteral("Begin Print ?");
        cut = shownCut(question);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    void mainWindow()
    {
        QTemporaryDir drive;
        // An empty drive: start-up ends after its message, but the window stays open to be
        // measured.
        qputenv("LABELPRINT_SYSTEM_DRIVE", drive.path().toLocal8Bit());
        DialogScript dialogs;
        TfrmMAIN000 w;
        w.resize(1280, 1000);
        w.show();
        QTRY_COMPARE(w.startState(), TfrmMAIN000::StartState::Ending);
        StatusBarEx *bar = w.ui->CompanyStatusBar;
        // Long company and branch names stand in the status panels, the widest text those panels
        // must show.
        bar->setPanelText(2, QStringLiteral("Lumivar Hardware (Pty) Ltd"));
        bar->setPanelText(5, QStringLiteral("Lumivar Salt River"));
        settle();
        const QStringList cut = cutTexts(&w);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        // The title's rounded face, or the free one of the same look.
        const QString title = QFontInfo(w.ui->Label1->font()).family();
        // Either font family passes: the rounded one, or the free one Fonts::registerFallbacks may
        // supply.
        QVERIFY2(title == QLatin1String("Arial Rounded MT Bold") ||
                     title == QLatin1String("Comfortaa"),
                 qPrintable(title));
        QCOMPARE(w.ui->Label1->font().pixelSize(), 32);
    }
};

QTEST_MAIN(tst_WindowTexts)
#include "tst_WindowTexts.moc"
