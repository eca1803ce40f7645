/*
 * Implements the yes/no prompt. The constructor fixes its size and picture, and gives the title a
 * bold font and the message the same font without bold. On each non-spontaneous show, FormShow
 * centres xTitle and xMessage in their boxes. Each answer sets xResult before closing, so the
 * caller reads xResult once exec returns.
 */
#include "frame/CMN004.h"

#include "frame/CMN001.h"
#include "frame/Pictures.h"
#include "frame/SysFuncGlobal.h"
#include "ui_CMN004.h"

#include <QKeyEvent>

TfrmCMN004::TfrmCMN004(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmCMN004>())
{
    ui->setupUi(this);
    setFixedSize(501, 199);
    ui->Image1->setPixmap(Pictures::questionPicture());
    QFont f = ui->memTitle->font();
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(15);
    f.setBold(true);
    ui->memTitle->setFont(f);
    // The same font object is reused, so the message keeps the title's family and size without the
    // bold.
    f.setBold(false);
    ui->memMessage->setFont(f);
    connect(ui->btnYes, &QPushButton::clicked, this, &TfrmCMN004::btnYesClick);
    connect(ui->btnNO, &QPushButton::clicked, this, &TfrmCMN004::btnNOClick);
}

TfrmCMN004::~TfrmCMN004() = default;

void TfrmCMN004::btnYesClick()
{
    // xResult is set before accept(), so it already holds the answer when exec returns.
    xResult = true;
    accept();
}

void TfrmCMN004::btnNOClick()
{
    xResult = false;
    reject();
}

void TfrmCMN004::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows skip FormShow, so the texts are not refilled and the focus is not moved
    // back to No.
    if (!event->spontaneous())
        FormShow();
}

void TfrmCMN004::FormShow()
{
    if (gIniTillMode == QLatin1String("K")) {
        sfg_ImageKeybd32(ui->btnYes, QStringLiteral("Y"));
        sfg_ImageKeybd32(ui->btnNO, QStringLiteral("N"));
    }
    showCentredText(ui->memTitle, xTitle);
    showCentredText(ui->memMessage, xMessage);
    // The first button of the tab order, " No", starts with the focus, so a
    // stray Enter answers No rather than Yes.
    ui->btnNO->setFocus();
}

void TfrmCMN004::keyPressEvent(QKeyEvent *event)
{
    // Shift, Ctrl or Alt with Y or N falls through to QDialog, so only a bare or keypad-flagged
    // key answers.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Y) {
            btnYesClick();
            return;
        }
        if (event->key() == Qt::Key_N) {
            btnNOClick();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}
