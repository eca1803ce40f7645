#pragma once

// The module of shared pictures and styles. The program's pictures live in
// frame/Pictures and its styles in the windows' layouts, so it holds nothing.
class TsData
{
};

inline TsData *sData = nullptr;
