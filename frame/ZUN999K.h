#pragma once

#include <QDialog>
#include <memory>

namespace Ui
{
class TfrmZUN999K;
}
class ActionMap;
class StatusBarEx;
class QPainter;

// The till log-in dialog. The caller creates it without an owner, shows it
// modally and destroys it. What it leaves in gErrorMsg: "OK" after a
// successful log-in, "CANCEL" after Cancel or Esc, empty when it was closed
// by its close box. A failed log-in shows the reason and keeps it open.
class TfrmZUN999K : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmZUN999K(QWidget *parent = nullptr);
    ~TfrmZUN999K() override;

    std::unique_ptr<Ui::TfrmZUN999K> ui;
    // The dialog's keys: Esc runs Cancel wherever the focus is.
    ActionMap *ActionList1;

public slots:
    void btnProceedClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void edUserPswdKeyPress();
    static void StatusBar1DrawPanel(StatusBarEx *bar, int panel, QPainter &painter,
                                    const QRect &rect);
};

// Shows the log-in dialog modally (through DialogService) and destroys it;
// true when the user logged in ("OK" in gErrorMsg).
bool zun_ShowLogIn();
