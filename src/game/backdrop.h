// backdrop.h -- the gradient, drifting stars, falling rocks, the hero's picture, the run's fonts and the
// sound effects ring
#pragma once
#include <cstdint>
#include <list>
#include <vector>

struct rs {   // a star
    float x = 0, y = 0, xs = 0, ys = 0, size = 0, rot = 0, rotgo = 0;
    int dark = 0;
};

struct ck {   // a falling rock
    float x = 0, y = 0, rot = 0, rotgo = 0;
    int r = 0, g = 0, b = 0;
    float yspd = 0;
};

// ---- Backdrop state ---------------------------------------------------------------
extern std::vector<rs> StarList;
extern std::list<ck> RockList;      // newest first
extern int EffectsRingPosition;

void ResetBackdrop();   // no stars and no rocks

// A daily run's course must not depend on the window's shape, or two players of one day would not
// climb the same run: its rocks start at one height above the hero and are tested where they are in
// the tower, not on screen, and its stars (which wrap more often in a shorter area) draw from a source
// of their own, started from starSource. The standard game keeps the window's shape in both.
void SetFixedCourse(bool fixed, uint64_t starSource);

void CreateStars();
void ScatterStars();
void DrawBackdropGradient();
void UpdateStars();                       // drifts every star by the camera's parallax and draws it
void DrawStar(const rs& star);            // one star where it is, as UpdateStars draws it
void DriftStar(rs& star, float dx, float dy);
void SpawnRock();
bool UpdateRocks();                       // moves, draws and tests every rock; true when one hit the hero
void DrawRock(const ck& rock);            // one rock where it is, as UpdateRocks draws it

// The game's sound effects by their number in SoundEffects (the files 002.wav to 005.wav).
constexpr int SoundJumpFirst = 2;   // a jump plays one of the two at random
constexpr int SoundJumpLast = 3;
constexpr int SoundRockHit = 4;     // a rock hit the hero
constexpr int SoundRunEnd = 5;      // the run is over, with the end banner
void PlaySoundEffect(int n, float rate, float volume, float pan);   // effect n on the next channel of the effects ring

void SelectFont(int family, int step);   // the run's texts: family 1 to 3 at size step 0 to 8
// The hero's picture with its feet at tower pixel (x, y), in the run's camera and the current colour.
void DrawHeroAt(int x, int y, int picture, int facing);
