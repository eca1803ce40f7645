#pragma once

#include "labels/LookupDialog.h"

#include <memory>

namespace Ui
{
class TfrmLVQ012;
}
class QAction;

// The linked item picker: lists the linked items of a parent stock item
// (the other STKMaster rows with its stock code), largest unit count first,
// and returns the one chosen. The caller creates it, sets xStockCode and
// xDescription1, shows it through DialogService::execModal and reads the
// results. Enter or a double click selects (an empty list stays open); Esc
// leaves with record id 0 and units 1.
class TfrmLVQ012 : public LookupDialog
{
    Q_OBJECT
public:
    explicit TfrmLVQ012(QWidget *parent = nullptr);
    ~TfrmLVQ012() override;

    // Input.
    QString xStockCode;    // the parent's stock code
    QString xDescription1; // the parent's description, shown in the header
    // Result.
    QString xReturnCode;  // LinkCode of the chosen item; empty for none
    int xReturnRecID = 0; // RecID of the chosen item; 0 for none
    int xReturnUnits = 1; // Units of the chosen item; 1 for none

    std::unique_ptr<Ui::TfrmLVQ012> ui;
    // Select (Enter) and Exit (Esc).
    QAction *acSelect, *acExit;

public slots:
    void FormShow() override;
    void BuildGrid();
    void dxSelectClick();
    void dxExitClick();
};
