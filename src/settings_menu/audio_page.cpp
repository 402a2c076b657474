// audio_page.cpp -- the right-hand area of the settings panel: audio back end, volumes and joysticks
#include "settings_menu/settings_pages.h"

#include <algorithm>
#include <string>

#include "frame/display_state.h"
#include "frame/draw_helpers.h"
#include "frame/frame_routine.h"
#include "input/controls.h"
#include "platform/input.h"
#include "platform/render.h"
#include "settings_menu/panel_focus.h"
#include "settings_menu/panel_widgets.h"
#include "util/settings.h"

namespace {


// Each pad by its number, as the bindings name it; a pad that was unplugged keeps its line, in grey.
std::string JoystickLine(int j, const JoystickInfo& joy)
{
    std::string line = std::to_string(j) + ": " + joy.Name;
    return joy.Attached == 1 ? line : line + " (unplugged)";
}

void JoystickList(int x, int y)
{
    SyncJoysticks();   // pads plugged in or out show at once
    for (int j = 1; j <= JoystickCount && j < JoystickTableSize; j++) {
        JoystickInfo& joy = JoystickTable[j];
        // Yellow while button 0 is held, whether the pad counts or not; a switched-off pad is dimmed.
        bool pressed = JoyButton(j - 1, 0);
        float green = joy.Attached == 1 ? 255 : 160, other = joy.Attached == 1 ? 80 : 160;
        SetDrawColour(pressed ? 255 : other, green, other, joy.Enabled == 0 ? 0.2f : 1.0f);
        const std::string line = JoystickLine(j, joy);
        if (MouseOver(x, y, static_cast<int>(PanelTextWidth(line, AudioTextWidth, JoystickLineHeight)), JoystickLineHeight - 1) &&
            MouseClicked1 != 0) {
            MouseClicked1 = 0;
            joy.Enabled = 1 - joy.Enabled;
        }
        if (FocusChange(FocusJoystick1 + j - 1) != 0) {
            joy.Enabled = 1 - joy.Enabled;
        }
        if (FocusOn(FocusJoystick1 + j - 1)) {
            DrawFocusBox(static_cast<float>(x - 3), static_cast<float>(y - 1), AudioTextWidth + 6, JoystickLineHeight + 2);
        }
        DrawPanelText(line, static_cast<float>(x), static_cast<float>(y), AudioTextWidth, JoystickLineHeight, 0, 0);
        y += JoystickLineHeight;
    }
}

// The best run's marker and the ghost in runs, one line switched by a click, Left, Right or A.
void PaceMarkerLine(int x, int y)
{
    const bool on = EngineSettings[SettingPaceMarker] == 0;
    std::string line = std::string("Pace & Ghost : ") + (on ? "On" : "Off");
    const bool hovered = MouseOver(x, y, static_cast<int>(PanelTextWidth(line, AudioTextWidth, PaceLineHeight)), PaceLineHeight);
    if ((hovered && MouseClicked1 != 0) || FocusChange(FocusPaceMarker) != 0) {
        if (hovered)
            MouseClicked1 = 0;
        EngineSettings[SettingPaceMarker] = on ? 1 : 0;
    }
    if (FocusOn(FocusPaceMarker))
        DrawFocusBox(static_cast<float>(x - 3), static_cast<float>(y - 1), AudioTextWidth + 6, PaceLineHeight + 2);
    const bool nowOn = EngineSettings[SettingPaceMarker] == 0;
    line = std::string("Pace & Ghost : ") + (nowOn ? "On" : "Off");
    SetDrawColour(nowOn ? 255 : 160, nowOn ? 210 : 160, nowOn ? 40 : 160, 1);
    DrawPanelText(line, static_cast<float>(x), static_cast<float>(y), AudioTextWidth, PaceLineHeight, 0, 0);
}

// A slider under the focus: framed, and moved a step by Left or Right.
void FocusedSlider(int item, int entry, int x, int y)
{
    if (!FocusOn(item))
        return;
    const int value = EngineSettings[entry] + PanelFocus.step * VolumeStep;
    EngineSettings[entry] = SnapVolume(std::clamp(value, 0, 100));
    DrawFocusBox(static_cast<float>(x - 5), static_cast<float>(y - 4), AudioTextWidth + 8, SliderStep + 2);
}

}  // namespace

void AudioArea()
{
    int x = VirtualWidth - 280;
    int offset = SettingsPanelOffset;
    int driver = EngineSettings[SettingAudioDriver];
    OptionRow(SettingAudioDriver, x, AudioDriverRowY, 24, "AUDIO");
    if (FocusOn(FocusAudioDriver)) {
        const int labels = std::min(static_cast<int>(AudioDriverList.size()), MaxAudioLabels);
        StepOption(SettingAudioDriver, FocusChange(FocusAudioDriver), std::max(labels, 1));
        DrawFocusBox(static_cast<float>(x - 3), static_cast<float>(AudioDriverRowY - 1 + offset), AudioTextWidth + 6,
                     OptionRowHeight + 2);
    }
    if (EngineSettings[SettingAudioDriver] != driver) {
        AudioDriverSettled = 1;   // the player's own choice, kept whether or not it has a device
    }

    SetDrawScale(1);
    SetDrawColour(255, 180, 180, 1);
    // Below the back end's second line, above the first slider.
    DrawPanelText("Changes require a Restart", static_cast<float>(x), static_cast<float>(RestartNoteY + offset),
                  AudioTextWidth, PanelTextHeight, 0, 0);

    const int master = FirstSliderY + offset, sounds = master + SliderStep, music = sounds + SliderStep;
    FocusedSlider(FocusMaster, SettingMasterVolume, x, master);
    EngineSettings[SettingMasterVolume] = SnapVolume(VolumeSlider(EngineSettings[SettingMasterVolume], x, master, "Master Volume"));
    FocusedSlider(FocusSounds, SettingSoundVolume, x, sounds);
    EngineSettings[SettingSoundVolume] = SnapVolume(VolumeSlider(EngineSettings[SettingSoundVolume], x, sounds, "Sounds"));
    FocusedSlider(FocusMusic, SettingMusicVolume, x, music);
    EngineSettings[SettingMusicVolume] = SnapVolume(VolumeSlider(EngineSettings[SettingMusicVolume], x, music, "Music"));

    SetDrawScale(1);
    PaceMarkerLine(x, PaceLineY + offset);
    JoystickList(x, JoystickListY + offset);
}
