#pragma once

#include <QMainWindow>
#include <QSize>

#include <memory>

class TfrmSTK910;
class TillSession;

// What the label list finds when start-up opens it: the demo user logged in
// on `till`, the main database connected and a shown main window whose client
// area (gMDIClientArea) takes the program's windows.
namespace LabelDesk
{

// Null when the log-in or the connection fails.
std::unique_ptr<QMainWindow> open(TillSession &till, const QSize &size = QSize(1200, 760));
// Opens the label list as the main window does and waits for its start.
TfrmSTK910 *openList(QMainWindow *main);

} // namespace LabelDesk
