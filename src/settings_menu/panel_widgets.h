// panel_widgets.h -- what the settings panel's areas are built of: its position, texts fitted to their
// boxes, option rows and volume sliders
#pragma once
#include <string>
#include <vector>

extern int SettingsPanelOffset;   // vertical position of the panel; -300 when closed, 20 at rest

constexpr int PanelClosedOffset = -300;
constexpr int PanelOpenOffset = 20;
constexpr int PanelSlideStep = 32;

constexpr int MaxAudioLabels = 6;

// Where the panel's rows lie, y relative to the panel's top. An option row is OptionRowHeight tall: its
// icon in the middle, its label one line or two, each line tall enough to read on a small screen.
constexpr int OptionRowHeight = 40, OptionLineHeight = OptionRowHeight / 2, OptionIconInset = 4;
constexpr int HeadingY = 2, FullScreenRowY = 24, ResolutionRowY = 64, SizeTextY = 104, QualityNoteY = 124,
              FrameSkipRowY = 144, EngineRowY = 184, GameSpeedRowY = 224, ApplyRowY = 266;
constexpr int PanelTextHeight = 20;   // a line of the panel's own texts
// The audio area's rows: its back end, the restart note, the three sliders (each with its label under
// the bar) and one line per joystick.
constexpr int AudioDriverRowY = 20, RestartNoteY = 62, FirstSliderY = 84, SliderStep = 42, PaceLineY = 210,
              PaceLineHeight = 20, JoystickListY = 232, JoystickLineHeight = 17;   // the audio back ends an option row offers at most

// A row of up to six labelled values cycling on a left click; 1 while the pointer is over it.
// y is relative to the panel. A first label of "AUDIO" stands for the platform's audio back ends.
int OptionRow(int entry, int x, int y, int baseFrame, const std::string& l1, const std::string& l2 = "",
              const std::string& l3 = "", const std::string& l4 = "", const std::string& l5 = "",
              const std::string& l6 = "");
// The same row with one label per value from 0, as a list (the engine slots).
int OptionRow(int entry, int x, int y, int baseFrame, const std::vector<std::string>& labels);

// Steps an option row's entry by change (Left -1, Right +1) through count values, wrapping: the keys'
// and the pads' way of changing it.
void StepOption(int entry, int change, int count);

// The width a label of an option row may take right of its icon: the gap between the graphics
// column and the controls; a longer label is drawn smaller.
constexpr int OptionLabelWidth = 188;

// The audio area's texts, the sliders' labels among them, keep inside the window's right edge.
constexpr float AudioTextWidth = 276;

// A text of the panel drawn inside the box (x, y, w, h) in the body face, aligned as DrawTextInBox
// aligns: at the panel's own size where it fits, else at whichever size of the face shows it largest
// once shrunk to fit. Returns the width drawn; PanelTextWidth gives that width without drawing.
float DrawPanelText(const std::string& text, float x, float y, float w, float h, int alignX, int alignY);
float DrawPanelPrompt(const std::string& prompt, float x, float y, float w, float h, int alignX, int alignY);  // with pad glyphs
float PanelTextWidth(const std::string& text, float w, float h);

// A volume slider at screen position (x, y); follows a held left button. Returns the new value unsnapped.
int VolumeSlider(int value, int x, int y, const std::string& label);
int SnapVolume(int value);   // below 6 to 0, above 94 to 100
