#pragma once

// What every program of the project (the tools included) does before its Qt
// application object exists: a write past a file-size limit (ulimit -f) fails
// with "File too large", which the writers hand on, where the signal would end
// the process without a word.
class ProgramStart
{
public:
    ProgramStart();
};
