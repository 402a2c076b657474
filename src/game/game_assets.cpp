// game_assets.cpp -- the game's own pictures and music tracks, loaded after the engine test
#include "game/game_assets.h"

#include "frame/engine_check.h"
#include "music/music.h"
#include "platform/audio.h"
#include "platform/render.h"

// ---- Game asset handles -----------------------------------------------------------
int HeroImage = 0, BlockImage = 0, FloorImage = 0, RockImage = 0, GameLogoImage = 0, StarImage = 0;
int TitleMusic = 0, GameMusic = 0;

void ResetGameAssets()
{
    HeroImage = BlockImage = FloorImage = RockImage = GameLogoImage = StarImage = 0;
    TitleMusic = GameMusic = 0;
}

void LoadGameAssets()
{
    // The engine test runs first, then the music samples, then the game's own pictures and music.
    RunEngineTest(60, 2);
    LoadMusicSamples();
    LoadGamePicturesAndMusic();
}

void LoadGamePicturesAndMusic()
{
    LoadGamePictures();
    TitleMusic = SndLoad("Theme.ogg");
    // The run's track, started again by the run loop whenever its channel has stopped playing.
    GameMusic = SndLoad("Ingame.ogg");
}

void LoadGamePictures()
{
    // Frames are 128 pixels square; the run draws frame animation / 3, and a mirrored frame is
    // shifted 128 pixels to cover the same square.
    HeroImage = GfxLoadAnimImage("pilko.png", 128, 128, 0, 64, ImageMasked | ImageFiltered);
    // 64-pixel tiles, one per tower cell: a cell of value v draws frame v - 1, and value 0 draws
    // nothing.
    BlockImage = GfxLoadAnimImage("build.png", 64, 64, 0, 16, ImageMasked | ImageFiltered);
    FloorImage = GfxLoadImage("bottom.png", ImageMasked | ImageFiltered);
    RockImage = GfxLoadImage("arock.png", ImageMasked | ImageFiltered);
    GameLogoImage = GfxLoadImage("logo.png", ImageMasked | ImageFiltered);
    StarImage = GfxLoadImage("star.png", ImageMasked | ImageFiltered);
}
