#pragma once

#include "app/ProgramStart.h"

#include <QApplication>

// The program's application object, started as every program is. An error
// that escapes an event handler is shown in the error dialog and the program
// goes on: the handler's work is given up, the session is not.
class LvqApplication : private ProgramStart, public QApplication
{
public:
    LvqApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
