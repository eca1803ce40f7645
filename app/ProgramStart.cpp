/*
 * Ignores SIGXFSZ once, as each program's application object is built.
 */
#include "app/ProgramStart.h"

#include <csignal>

ProgramStart::ProgramStart()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
