/*
 * Implements the error dialog. The constructor fixes its size, picture and message font and wires
 * the close button. Each non-spontaneous show copies the public fields into the labels and the
 * centred message box, so the caller must set the fields before showing the dialog. The close
 * button and a plain Enter both accept it.
 */
#include "frame/CMN001.h"

#include "frame/Pictures.h"
#include "frame/SysFuncGlobal.h"
#include "ui_CMN001.h"

#include <QKeyEvent>
#include <QTextCursor>
#include <QTextEdit>

void showCentredText(QTextEdit *edit, const QString &text)
{
    QString shown = text;
    // CR LF pairs are replaced before lone carriage returns, so a pair becomes one line break
    // rather than two.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    edit->setPlainText(shown);
    QTextCursor cursor(edit->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignHCenter);
    // Merging the centred block format over a whole-document selection centres every paragraph,
    // not just the first.
    cursor.mergeBlockFormat(format);
}

TfrmCMN001::TfrmCMN001(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmCMN001>())
{
    ui->setupUi(this);
    setFixedSize(525, 222);
    ui->Image1->setPixmap(Pictures::errorPicture());
    QFont memo = ui->edMessage->font();
    memo.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    memo.setPixelSize(15);
    ui->edMessage->setFont(memo);
    connect(ui->btnClose, &QPushButton::clicked, this, &TfrmCMN001::btnCloseClick);
}

TfrmCMN001::~TfrmCMN001() = default;

void TfrmCMN001::btnCloseClick()
{
    accept();
}

void TfrmCMN001::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore by the window system, skip FormShow, so the labels are
    // not refilled and the focus stays where it was.
    if (!event->spontaneous())
        FormShow();
}

void TfrmCMN001::FormShow()
{
    if (gIniTillMode == QLatin1String("K"))
        sfg_ImageKeybd32(ui->btnClose, QStringLiteral("ENTER"));
    showCentredText(ui->edMessage, xMessage);
    ui->lblErrorNo->setText(xErrorNo);
    ui->lblPrgName->setText(xPrgName);
    ui->lblRoutine->setText(xRoutine);
    ui->lblLogMsg->setText(xLogMsg);
    ui->btnClose->setFocus();
}

void TfrmCMN001::keyPressEvent(QKeyEvent *event)
{
    // Enter with any modifier falls through to the default dialog handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        btnCloseClick();
        return;
    }
    QDialog::keyPressEvent(event);
}
