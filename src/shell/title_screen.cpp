// title_screen.cpp -- the home screen: tunnel, credits, score table, start prompt and logo
#include "shell/title_screen.h"

#include <algorithm>
#include <cmath>

#include "frame/draw_helpers.h"
#include "frame/frame_routine.h"
#include "frame/text_fit.h"
#include "game/game_assets.h"
#include "game/game_loop.h"
#include "game/pace.h"
#include "game/replay_watch.h"
#include "input/controls.h"
#include "input/input_names.h"
#include "input/menu_input.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/render.h"
#include "scores/replay_file.h"
#include "scores/score_file.h"
#include "scores/score_table.h"
#include "settings_menu/panel_widgets.h"
#include "shell/common_assets.h"
#include "shell/display_setup.h"
#include "shell/farewell.h"
#include "util/settings.h"

TitleState Title;

namespace {

constexpr int SlideFrames = 32;
constexpr int CreditLineHeight = 20;
constexpr int PanelMargin = 4;         // text keeps this far inside its panel
constexpr int ScorePanelReach = 332;   // the score table's panels reach this far in from the right edge
constexpr int OverlayBottom = 176;     // the debug overlay's lines end above this

// Any of these slots of any player starts a run; also the order the prompt looks for a bound one.
constexpr int StartSlots[] = {SlotAction1, SlotAction2, SlotAction3, SlotAction4, SlotUp, SlotDown, SlotLeft, SlotRight};

int Binding(int player, int slot)
{
    return ControlBindings[(player - 1) * 20 + slot];
}

int FirstBoundStartControl(int player)
{
    for (int slot : StartSlots)
        if (Binding(player, slot) != 0)
            return Binding(player, slot);
    return 0;
}

int AnyStartControlDown()
{
    for (int player = 1; player <= 4; ++player)
        for (int slot : StartSlots)
            if (ControlDown(slot, player))
                return 1;
    return 0;
}

void AddCredit(TitleState& state, const std::string& line)
{
    if (state.creditCount < CreditLineCount) {
        state.creditLines[state.creditCount] = line;
        state.creditCount++;
    }
}

void FillCredits(TitleState& state)
{
    for (std::string& line : state.creditLines) {
        line.clear();
    }
    state.creditCount = 1;
    AddCredit(state, "A Game by Tobrisk");
    AddCredit(state, "velmont.example | tobrisk.example");
    AddCredit(state, "");
    AddCredit(state, "Game");
    AddCredit(state, "Made with Corvane");
    AddCredit(state, "using Tobrisk's Framework");
    AddCredit(state, "");
    AddCredit(state, "Graphics");
    AddCredit(state, "Font : SVBasicManual by DejaVu");
    AddCredit(state, "Font : Blue Highway by Dharma Type");
    AddCredit(state, "Font : Acknowledge TT by Fontworks");
    AddCredit(state, "All other graphics by Tobrisk");
    AddCredit(state, "");
    AddCredit(state, "Sound");
    AddCredit(state, "Title Music by Tobrisk");
    AddCredit(state, "Sound Effects by Tobrisk");
}

void DrawCredits(const TitleState& state, int h)
{
    int panelWidth = 416, step = 13;
    if (DisplayWidth >= 900) {
        panelWidth = 320;
        step = 10;
    }
    int hidden = panelWidth - state.slide * step;   // how far the panel still sits off to the left
    SetDrawColour(0, 0, 0, 0.6f);
    GfxDrawRect(static_cast<float>(10 - hidden), static_cast<float>(h - 430), static_cast<float>(panelWidth), 422.0f);

    SetDrawColour(255, 255, 255, 1.0f);
    GfxSetFont(FontTable[3]);
    // A line too wide for the panel shrinks rather than spill over its edge.
    const float left = static_cast<float>(10 + PanelMargin - hidden), width = static_cast<float>(panelWidth - 2 * PanelMargin);
    for (int i = 1; i <= state.creditCount && i < CreditLineCount; ++i)
        DrawTextInBox(state.creditLines[i], left, static_cast<float>(h - 428 + (i - 1) * CreditLineHeight), width,
                      CreditLineHeight, 1, 0);

    // At the default window size the hint blinks yellow and white. The debug overlay takes the
    // top-left corner while it is on, so the hint steps down below it; the hint stands aside while
    // the settings panel it names is out, since it would show through.
    if (SettingsPanelOffset > PanelClosedOffset)
        return;
    if (EngineSettings[SettingWidth] == 800 && Clock() % 800 < 400)
        SetDrawColour(255, 255, 0, 1.0f);
    const float hintTop = OverlayOn == 1 ? OverlayBottom : 4;
    DrawTextInBox(LastInputDevice == DevicePad ? "Press [Back] for settings" : "Hit [Tab] for settings", 4, hintTop, static_cast<float>(VirtualWidth / 2), 24, 0, 0);
}

// The prompt sits between the credits panel and the score table; a long control name shrinks it.
// The run's controls go on a line beneath it, so a new player learns how to jump: in the menus' font
// or the smaller one, whichever shows it larger once fitted to the line (a narrow screen shrinks it).
void DrawStartPrompt(int w, int h, int rise)
{
    const int creditsRight = DisplayWidth >= 900 ? 330 : 426;
    const int half = std::min(w / 2 - creditsRight, w - ScorePanelReach - w / 2) - 2 * PanelMargin;
    SetDrawColour(255, 255, 255, 1.0f);
    GfxSetFont(FontTable[7]);
    const float middle = static_cast<float>(h) * 0.75f + static_cast<float>(rise);
    constexpr float PromptHeight = 48;
    DrawTextInBox(StartPromptText(), static_cast<float>(w / 2 - half), middle - PromptHeight / 2,
                  static_cast<float>(2 * half), PromptHeight, 1, 1);

    const std::string controls = RunControlsText();
    if (controls.empty())
        return;
    constexpr float ControlsGap = 8, ControlsHeight = 30;
    int font = FontTable[1];
    float shown = 0;
    for (int candidate : {FontTable[1], FontTable[3]}) {
        GfxSetFont(candidate);
        const float height = TextScaleInBox(controls, static_cast<float>(2 * half), ControlsHeight) *
                             static_cast<float>(GfxTextHeight(controls));
        if (height > shown) {
            shown = height;
            font = candidate;
        }
    }
    GfxSetFont(font);
    DrawTextInBox(controls, static_cast<float>(w / 2 - half), middle + PromptHeight / 2 + ControlsGap,
                  static_cast<float>(2 * half), ControlsHeight, 1, 0);
}

void PlayOneRun(TitleState& state, int w, int h)
{
    if (MusicChannel != 0 && SndPlaying(MusicChannel)) {
        SndStop(MusicChannel);
        MusicChannel = 0;
    }
    PlayState = 1;
    InMoveMouse(static_cast<float>(w), static_cast<float>(h));   // out of the way in the corner
    PlayRun();
    PlayState = 0;
    // The run is recorded: should it be the new best, its pace is worked out now, not as a run starts.
    RefreshPaceBest(CurrentGameMode, CurrentLevel, CurrentGameFlags);
    // Whatever was held when the run ended must be let go before it acts here.
    state.escapeLatch = 1;
    state.startLatch = 1;
    state.slide = 0;
    ScoreTableScroll = 0;
    ScoreTableSelection = 0;
}

// Watches the run whose details show; the title comes back with its chart as it was.
void WatchShownRun(TitleState& state)
{
    Scores record = *ScoreTableShown;
    if (MusicChannel != 0 && SndPlaying(MusicChannel))
        SndStop(MusicChannel);
    MusicChannel = 0;
    WatchReplayOf(record);
    state.escapeLatch = 1;
    state.startLatch = 1;
}

}  // namespace

void ResetTitleState()
{
    Title = TitleState{};
    FillCredits(Title);
}

// Player 1's first action button normally; when that slot was cleared, the first start control that
// is bound (player 1 first, then players 2 to 4), so the prompt never names an input that does nothing.
// A pad that drives player 1 by default adds its Start button.
std::string StartPromptText()
{
    int code = Binding(1, SlotAction1);
    for (int player = 1; player <= 4 && code == 0; ++player)
        code = FirstBoundStartControl(player);
    std::string names = code != 0 ? InputName(code) : "";
    if (int pad = PadDefaultCode(SlotAction1)) {
        // The player on the pad is told of the pad's button alone.
        if (LastInputDevice == DevicePad)
            names.clear();
        names += (names.empty() ? "" : " / ") + InputName(pad);
    }
    if (names.empty())
        return "Press Start To Begin";
    return "Press Start (" + names + ") To Begin";
}

namespace {

// A binding named for the player on the pad: a pad input by its name, else the pad's own default, else
// nothing.
std::string PadControlName(int code, int slot, const char* padDefault)
{
    if (code >= 300)
        return InputName(code);
    return PadDefaultCode(slot) != 0 ? padDefault : "";
}

// The run's controls as the pad that drives player 1 has them.
std::string PadRunControlsText()
{
    const std::string left = PadControlName(Binding(1, SlotLeft), SlotLeft, "D-Pad");
    const std::string right = PadControlName(Binding(1, SlotRight), SlotRight, "D-Pad");
    const std::string jump = PadControlName(Binding(1, SlotUp), SlotUp, "A");
    std::string text;
    if (!left.empty() || !right.empty())
        text = "Walk: " + (left == right ? left : left.empty() ? right : right.empty() ? left : left + " / " + right) + "    ";
    if (!jump.empty())
        text += "Jump: " + jump + "    ";
    return text + "Pause: Start";
}

}  // namespace

// Player 1's walk and jump bindings by their input names, and the pause key, which no binding moves.
// For the player on a pad, the pad's controls.
std::string RunControlsText()
{
    if (LastInputDevice == DevicePad && JoystickCount > 0)
        return PadRunControlsText();
    const int left = Binding(1, SlotLeft), right = Binding(1, SlotRight), jump = Binding(1, SlotUp);
    std::string walk;
    if (left != 0 && right != 0)
        walk = InputName(left) + " / " + InputName(right);
    else if (left != 0 || right != 0)
        walk = InputName(left != 0 ? left : right);
    std::string text;
    if (!walk.empty())
        text = "Walk: " + walk + "    ";
    if (jump != 0)
        text += "Jump: " + InputName(jump) + "    ";
    if (text.empty())
        return "";
    return text + "Pause: Escape";
}

int TitleScreenFrame(TitleState& state)
{
    int w = VirtualWidth, h = VirtualHeight;
    BeginFrame(1);
    ResetDrawState();

    DrawTunnel(state.tunnel, w, h);

    ResetDrawState();
    if (state.slide < SlideFrames)
        ++state.slide;

    // The logo lies under the panels, so the thank-you lines and a run's details stay readable
    // where its ends reach them.
    SetDrawScale(1.4f);
    GfxDrawImage(GameLogoImage, static_cast<float>(w / 2),
                 static_cast<float>((h / 2 - 160) - (800 - state.slide * 25)), 0);
    ResetDrawState();

    DrawCredits(state, h);

    PruneScoreList(CurrentGameMode, CurrentLevel, CurrentGameFlags);
    DrawScoreTable(state.slide * 10, CurrentGameMode, CurrentLevel, CurrentGameFlags);

    // The title track plays once per visit; MusicChannel keeps its handle after the track ends.
    if (MusicChannel == 0)
        StartMusicTrack(TitleMusic);

    DrawStartPrompt(w, h, 800 - state.slide * 25);   // the prompt rises from 800 units below

    // The poll of the previous frame decides, so a run starts the frame after a control is seen.
    if (state.startHeld == 1 && state.startLatch == 0 && SettingsPanelOffset < -250)
        PlayOneRun(state, w, h);

    if (InKeyHit(WatchReplayKey) > 0 && ScoreTableShown != nullptr && HasReplay(*ScoreTableShown) &&
        SettingsPanelOffset < -250)
        WatchShownRun(state);

    state.startHeld = AnyStartControlDown();
    if (state.startHeld == 0)
        state.startLatch = 0;

    CurrentGameMode = 0;
    const int panelWasOpen = SettingsOpen;
    FinishFrame(1);

    // What closed the settings panel in this frame (Escape, or a pad's B) acts here only once released:
    // it neither leaves the game nor starts a run.
    if (panelWasOpen == 1 && SettingsOpen == 0) {
        state.startLatch = 1;
        state.escapeLatch = 1;
    }

    bool escapeHeld = InKeyDown(KeyEscape);
    if (!escapeHeld)
        state.escapeLatch = 0;
    return state.escapeLatch == 0 && escapeHeld ? 1 : 0;
}

void TitleScreen()
{
    RefreshPaceBest(CurrentGameMode, CurrentLevel, CurrentGameFlags);   // the best's kept track, or made once
    while (!TitleScreenFrame(Title)) {
    }
    Farewell();
}
