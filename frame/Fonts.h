#pragma once

// The windows are laid out for Tahoma. Where fontconfig knows no Tahoma, the
// metric-compatible one of the fonts-wine package is registered with the
// program, so that captions and values fit the sizes they were given.
namespace Fonts
{

void registerFallbacks();

} // namespace Fonts
