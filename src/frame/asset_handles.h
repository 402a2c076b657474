// asset_handles.h -- the handles of the fonts, icons, pad glyphs, logos, badges and sounds every screen shares
#pragma once

// ---- Asset handles ---------------------------------------------------------------
constexpr int FontTableSize = 20;
constexpr int SizedFontTableSize = 100;
constexpr int PadGlyphSize = 64;               // a pad glyph's frame, square
constexpr int SoundEffectTableSize = 201;    // from 1
constexpr int ChannelTableSize = 260;        // 0..19 music, 20..255 effects ring, 256 badge jingle
extern int FontTable[FontTableSize];
extern int SizedFontTable[SizedFontTableSize];
extern int IconsImage, IconsImageSharp;
extern int MakerLogoImage, SiteLogoImage;
extern int BadgesImage;
extern int PadGlyphsImage;                 // the pad's buttons, one frame per PadGlyph
extern int BadgeSound;
extern int SoundEffects[SoundEffectTableSize];
extern int ChannelTable[ChannelTableSize];
extern int CommonLoaded;
extern float FontScaleA, FontScaleB;

void ResetAssetHandles();   // every handle 0 (nothing loaded), font scales 1
