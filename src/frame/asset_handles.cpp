// asset_handles.cpp -- the handles of the fonts, icons, pad glyphs, logos, badges and sounds every screen shares
#include "frame/asset_handles.h"

#include <algorithm>
#include <iterator>

// ---- Asset handles ---------------------------------------------------------------
int FontTable[FontTableSize];
int SizedFontTable[SizedFontTableSize];
int IconsImage = 0, IconsImageSharp = 0;
int MakerLogoImage = 0, SiteLogoImage = 0;
int BadgesImage = 0;
int PadGlyphsImage = 0;
int BadgeSound = 0;
// Sized 201 so that entries 1 to 200 fit when counting from 1, as the header notes.
int SoundEffects[SoundEffectTableSize];
int ChannelTable[ChannelTableSize];
int CommonLoaded = 0;
float FontScaleA = 1, FontScaleB = 1;

// Puts every handle back to 0 and both font scales back to 1. These are the values the
// declarations above start with, so a call at start-up and a later call leave the same state.
void ResetAssetHandles()
{
    std::fill(std::begin(FontTable), std::end(FontTable), 0);
    std::fill(std::begin(SizedFontTable), std::end(SizedFontTable), 0);
    IconsImage = IconsImageSharp = 0;
    MakerLogoImage = SiteLogoImage = 0;
    BadgesImage = 0;
    PadGlyphsImage = 0;
    BadgeSound = 0;
    std::fill(std::begin(SoundEffects), std::end(SoundEffects), 0);
    std::fill(std::begin(ChannelTable), std::end(ChannelTable), 0);
    CommonLoaded = 0;
    FontScaleA = FontScaleB = 1;
}
