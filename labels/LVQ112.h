#pragma once

#include "labels/LookupDialog.h"

#include <memory>

namespace Ui
{
class TfrmLVQ112;
}
class QAction;

// The promotion browser: the standard promotions of the session company and
// stock branch, highest number first. The caller creates it, shows it
// through DialogService::execModal, reads the x fields and frees it. Enter
// or a double click chooses the current promotion (an empty list stays
// open); Esc leaves with number 0 and an empty description. Typing searches
// the current column.
class TfrmLVQ112 : public LookupDialog
{
    Q_OBJECT
public:
    explicit TfrmLVQ112(QWidget *parent = nullptr);
    ~TfrmLVQ112() override;

    // Result.
    int xCprNo = 0;
    QString xCRPRDescription;
    QString xFromDate;
    QString xToDate;
    QString xCRPType; // never filled

    std::unique_ptr<Ui::TfrmLVQ112> ui;
    QAction *dxSelect;
    QAction *dxExit;

public slots:
    void FormShow() override;
    void BuildGrid();
    void dxSelectClick();
    void dxExitClick();

protected:
    void place() override;
};
