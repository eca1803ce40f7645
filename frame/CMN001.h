#pragma once

#include <QDialog>
#include <memory>

namespace Ui
{
class TfrmCMN001;
}

// The shared error dialog. The caller fills the public fields and shows it
// modally; sfg_ErrorDlg does both.
class TfrmCMN001 : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCMN001(QWidget *parent = nullptr);
    ~TfrmCMN001() override;

    QString xErrorNo;
    QString xMessage; // starts with a carriage return
    QString xPrgName;
    QString xRoutine;
    QString xLogMsg;

    std::unique_ptr<Ui::TfrmCMN001> ui;

public slots:
    void btnCloseClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();
};

// Shows `text` centred in a read-only text box; lone carriage returns and
// CR LF pairs become line breaks on screen only.
class QTextEdit;
void showCentredText(QTextEdit *edit, const QString &text);
