#pragma once

#include <QApplication>

// The program's application object. An error that escapes an event handler is
// shown in the error dialog and the program goes on: the handler's work is
// given up, the session is not. A write past a file-size limit fails with
// its reason instead of ending the program.
class LvqApplication : public QApplication
{
public:
    LvqApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
