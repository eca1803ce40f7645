#pragma once

#include <QDialog>
#include <memory>

namespace Ui
{
class TfrmCMN004;
}

// The shared yes/no prompt. Y and N answer it wherever the focus is; Enter
// presses the focused button (" No" comes first); the close box, Alt+F4 and
// Esc leave xResult false.
class TfrmCMN004 : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCMN004(QWidget *parent = nullptr);
    ~TfrmCMN004() override;

    QString xTitle;
    QString xMessage; // starts with a carriage return
    bool xResult = false;

    std::unique_ptr<Ui::TfrmCMN004> ui;

public slots:
    void btnYesClick();
    void btnNOClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();
};
