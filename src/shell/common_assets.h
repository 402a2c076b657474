// common_assets.h -- loading the fonts, icons, logos, badges and sound effects every screen shares
#pragma once
#include <string>

#include "frame/asset_handles.h"

void ChooseFontScales(int displayWidth);   // sets FontScaleA and FontScaleB
int ScaledFontSize(int baseSize, float scale);
void LoadCommonAssets();
std::string SoundEffectFileName(int n);   // "001.wav" .. "200.wav"
