#include "ThemeTables.h"

namespace rastwick {
namespace {

// Numbers are fixed across sets: forms and stored properties name colours by number. Grid text,
// up and down are read on the grid's back and on the change mark ("Changed", the back of a cell a
// push just changed), label text, up and down on the form's back (a screen's status line), buy
// and sell on the button face: each set keeps all of them at 4.5:1 or more there.
// Default set: a classic light trading desk (grey panels, navy headings, red up, blue down).
constexpr ColorEntry kClassic[kColorCount] = {
    {"Control Back", RGB(255, 255, 255)},      // 0
    {"Control Text", RGB(0, 0, 0)},            // 1
    {"Form Back", RGB(236, 238, 242)},         // 2
    {"Button Face", RGB(225, 229, 236)},       // 3
    {"Button Text", RGB(16, 24, 40)},          // 4
    {"Button Border", RGB(140, 150, 168)},     // 5
    {"Label Back", RGB(236, 238, 242)},        // 6
    {"Label Text", RGB(20, 30, 50)},           // 7
    {"Border", RGB(150, 160, 178)},            // 8
    {"Selected Tab Back", RGB(255, 255, 255)}, // 9
    {"Selected Tab Text", RGB(0, 51, 128)},    // 10
    {"Frame Line", RGB(126, 140, 164)},        // 11
    {"Grid Heading Back", RGB(214, 222, 236)}, // 12
    {"Grid Heading Text", RGB(20, 36, 72)},    // 13
    {"Grid Back", RGB(255, 255, 255)},         // 14
    {"Grid Text", RGB(0, 0, 0)},               // 15
    {"Grid Odd Row", RGB(244, 247, 252)},      // 16
    {"Essential Input", RGB(255, 250, 214)},   // 17
    {"Focus", RGB(255, 240, 170)},             // 18
    {"Up", RGB(200, 0, 0)},                    // 19
    {"Down", RGB(0, 64, 200)},                 // 20
    {"Up Back", RGB(255, 232, 232)},           // 21
    {"Down Back", RGB(228, 236, 255)},         // 22
    {"Grid Line", RGB(208, 214, 224)},         // 23
    {"Scale Box", RGB(240, 242, 246)},         // 24
    {"Pane Border", RGB(150, 160, 178)},       // 25
    {"Pane Back", RGB(255, 255, 255)},         // 26
    {"Scale Line", RGB(200, 206, 216)},        // 27
    {"Scale Text", RGB(40, 48, 64)},           // 28
    {"Axis Grid Line", RGB(214, 220, 230)},    // 29
    {"Axis Text", RGB(40, 48, 64)},            // 30
    {"Bar Gradient", RGB(196, 210, 232)},      // 31
    {"Bar Dark", RGB(120, 144, 186)},          // 32
    {"Bar Accent", RGB(64, 100, 168)},         // 33
    {"Highlight", RGB(49, 106, 197)},          // 34
    {"Highlight Text", RGB(255, 255, 255)},    // 35
    {"Disabled Text", RGB(128, 128, 128)},     // 36
    {"Tooltip Back", RGB(255, 255, 225)},      // 37
    {"Tooltip Text", RGB(0, 0, 0)},            // 38
    {"Steady", RGB(0, 0, 0)},                  // 39
    {"Buy", RGB(168, 0, 0)},                   // 40
    {"Sell", RGB(0, 64, 200)},                 // 41
    {"Volume", RGB(112, 128, 160)},            // 42
    {"Average 1", RGB(230, 120, 0)},           // 43
    {"Average 2", RGB(0, 150, 80)},            // 44
    {"Average 3", RGB(150, 60, 180)},          // 45
    {"Average 4", RGB(0, 140, 160)},           // 46
    {"Warning", RGB(255, 120, 0)},             // 47
    {"Link", RGB(0, 0, 238)},                  // 48
    {"Changed", RGB(255, 238, 150)},           // 49
};

// Blue: deeper headings and frames.
constexpr ColorEntry kBlue[kColorCount] = {
    {"Control Back", RGB(255, 255, 255)},      {"Control Text", RGB(0, 0, 0)},
    {"Form Back", RGB(222, 232, 246)},         {"Button Face", RGB(206, 222, 244)},
    {"Button Text", RGB(8, 28, 64)},           {"Button Border", RGB(96, 126, 176)},
    {"Label Back", RGB(222, 232, 246)},        {"Label Text", RGB(8, 28, 64)},
    {"Border", RGB(110, 140, 190)},            {"Selected Tab Back", RGB(255, 255, 255)},
    {"Selected Tab Text", RGB(0, 40, 120)},    {"Frame Line", RGB(84, 116, 172)},
    {"Grid Heading Back", RGB(186, 206, 236)}, {"Grid Heading Text", RGB(8, 28, 80)},
    {"Grid Back", RGB(255, 255, 255)},         {"Grid Text", RGB(0, 0, 0)},
    {"Grid Odd Row", RGB(238, 244, 253)},      {"Essential Input", RGB(255, 250, 214)},
    {"Focus", RGB(255, 240, 170)},             {"Up", RGB(200, 0, 0)},
    {"Down", RGB(0, 64, 200)},                 {"Up Back", RGB(255, 232, 232)},
    {"Down Back", RGB(228, 236, 255)},         {"Grid Line", RGB(196, 210, 232)},
    {"Scale Box", RGB(232, 240, 250)},         {"Pane Border", RGB(110, 140, 190)},
    {"Pane Back", RGB(255, 255, 255)},         {"Scale Line", RGB(190, 206, 230)},
    {"Scale Text", RGB(20, 40, 80)},           {"Axis Grid Line", RGB(204, 216, 236)},
    {"Axis Text", RGB(20, 40, 80)},            {"Bar Gradient", RGB(170, 196, 236)},
    {"Bar Dark", RGB(82, 118, 182)},           {"Bar Accent", RGB(30, 80, 170)},
    {"Highlight", RGB(30, 90, 190)},           {"Highlight Text", RGB(255, 255, 255)},
    {"Disabled Text", RGB(128, 128, 128)},     {"Tooltip Back", RGB(255, 255, 225)},
    {"Tooltip Text", RGB(0, 0, 0)},            {"Steady", RGB(0, 0, 0)},
    {"Buy", RGB(168, 0, 0)},                   {"Sell", RGB(0, 64, 200)},
    {"Volume", RGB(96, 120, 170)},             {"Average 1", RGB(230, 120, 0)},
    {"Average 2", RGB(0, 150, 80)},            {"Average 3", RGB(150, 60, 180)},
    {"Average 4", RGB(0, 140, 160)},           {"Warning", RGB(255, 120, 0)},
    {"Link", RGB(0, 0, 238)},                  {"Changed", RGB(255, 238, 150)},
};

// Night: dark panels with light text, for long sessions. Its odd row colour is the tint the grid
// mixes odd rows with (a channel of the row's back moves by 255 minus the tint's, away from the
// nearer end), so on this grid back it gives RGB(28, 32, 40) as white gives the light sets' own.
constexpr ColorEntry kNight[kColorCount] = {
    {"Control Back", RGB(24, 28, 36)},         {"Control Text", RGB(226, 230, 238)},
    {"Form Back", RGB(36, 40, 50)},            {"Button Face", RGB(54, 60, 74)},
    {"Button Text", RGB(232, 236, 244)},       {"Button Border", RGB(96, 104, 122)},
    {"Label Back", RGB(36, 40, 50)},           {"Label Text", RGB(214, 220, 232)},
    {"Border", RGB(86, 94, 112)},              {"Selected Tab Back", RGB(24, 28, 36)},
    {"Selected Tab Text", RGB(255, 208, 96)},  {"Frame Line", RGB(90, 98, 118)},
    {"Grid Heading Back", RGB(48, 54, 68)},    {"Grid Heading Text", RGB(226, 230, 238)},
    {"Grid Back", RGB(20, 24, 30)},            {"Grid Text", RGB(226, 230, 238)},
    {"Grid Odd Row", RGB(247, 247, 245)},      {"Essential Input", RGB(64, 60, 30)},
    {"Focus", RGB(80, 72, 30)},                {"Up", RGB(255, 84, 84)},
    {"Down", RGB(90, 150, 255)},               {"Up Back", RGB(70, 28, 28)},
    {"Down Back", RGB(26, 40, 72)},            {"Grid Line", RGB(52, 58, 72)},
    {"Scale Box", RGB(36, 40, 50)},            {"Pane Border", RGB(86, 94, 112)},
    {"Pane Back", RGB(20, 24, 30)},            {"Scale Line", RGB(60, 66, 80)},
    {"Scale Text", RGB(200, 206, 218)},        {"Axis Grid Line", RGB(48, 54, 66)},
    {"Axis Text", RGB(200, 206, 218)},         {"Bar Gradient", RGB(58, 64, 80)},
    {"Bar Dark", RGB(34, 38, 48)},             {"Bar Accent", RGB(255, 208, 96)},
    {"Highlight", RGB(70, 110, 180)},          {"Highlight Text", RGB(255, 255, 255)},
    {"Disabled Text", RGB(120, 126, 140)},     {"Tooltip Back", RGB(60, 64, 76)},
    {"Tooltip Text", RGB(236, 240, 248)},      {"Steady", RGB(226, 230, 238)},
    {"Buy", RGB(255, 168, 168)},               {"Sell", RGB(150, 190, 255)},
    {"Volume", RGB(120, 140, 180)},            {"Average 1", RGB(255, 170, 60)},
    {"Average 2", RGB(80, 210, 130)},          {"Average 3", RGB(200, 130, 240)},
    {"Average 4", RGB(70, 200, 220)},          {"Warning", RGB(255, 150, 40)},
    {"Link", RGB(120, 170, 255)},              {"Changed", RGB(47, 41, 13)},
};

// Slate: muted greys with a green accent.
constexpr ColorEntry kSlate[kColorCount] = {
    {"Control Back", RGB(255, 255, 255)},      {"Control Text", RGB(0, 0, 0)},
    {"Form Back", RGB(232, 234, 232)},         {"Button Face", RGB(218, 222, 218)},
    {"Button Text", RGB(24, 32, 28)},          {"Button Border", RGB(132, 144, 136)},
    {"Label Back", RGB(232, 234, 232)},        {"Label Text", RGB(24, 32, 28)},
    {"Border", RGB(140, 150, 144)},            {"Selected Tab Back", RGB(255, 255, 255)},
    {"Selected Tab Text", RGB(0, 96, 64)},     {"Frame Line", RGB(112, 128, 118)},
    {"Grid Heading Back", RGB(208, 220, 212)}, {"Grid Heading Text", RGB(16, 48, 32)},
    {"Grid Back", RGB(255, 255, 255)},         {"Grid Text", RGB(0, 0, 0)},
    {"Grid Odd Row", RGB(243, 247, 244)},      {"Essential Input", RGB(255, 250, 214)},
    {"Focus", RGB(255, 240, 170)},             {"Up", RGB(200, 0, 0)},
    {"Down", RGB(0, 64, 200)},                 {"Up Back", RGB(255, 232, 232)},
    {"Down Back", RGB(228, 236, 255)},         {"Grid Line", RGB(206, 214, 208)},
    {"Scale Box", RGB(238, 241, 238)},         {"Pane Border", RGB(140, 150, 144)},
    {"Pane Back", RGB(255, 255, 255)},         {"Scale Line", RGB(200, 208, 202)},
    {"Scale Text", RGB(40, 52, 44)},           {"Axis Grid Line", RGB(212, 220, 214)},
    {"Axis Text", RGB(40, 52, 44)},            {"Bar Gradient", RGB(196, 214, 202)},
    {"Bar Dark", RGB(110, 140, 120)},          {"Bar Accent", RGB(0, 120, 80)},
    {"Highlight", RGB(40, 120, 90)},           {"Highlight Text", RGB(255, 255, 255)},
    {"Disabled Text", RGB(128, 128, 128)},     {"Tooltip Back", RGB(255, 255, 225)},
    {"Tooltip Text", RGB(0, 0, 0)},            {"Steady", RGB(0, 0, 0)},
    {"Buy", RGB(168, 0, 0)},                   {"Sell", RGB(0, 64, 200)},
    {"Volume", RGB(110, 128, 116)},            {"Average 1", RGB(230, 120, 0)},
    {"Average 2", RGB(0, 150, 80)},            {"Average 3", RGB(150, 60, 180)},
    {"Average 4", RGB(0, 140, 160)},           {"Warning", RGB(255, 120, 0)},
    {"Link", RGB(0, 0, 238)},                  {"Changed", RGB(255, 238, 150)},
};

// Theme font 0 is the UI font, 1 its bold, 2 a big and 3 a small one.
constexpr FontEntry kFonts[kFontCount] = {
    {"Gulim", 9, 400},
    {"Gulim", 9, 700},
    {"Gulim", 12, 700},
    {"Gulim", 8, 400},
};

// In the order of the View > Color items "Green", "Black", "Blue" and "Yellow".
constexpr ResourceSet kSets[kSetCount] = {
    {"Resource", kClassic, kFonts},
    {"Resource1", kNight, kFonts},
    {"Resource2", kBlue, kFonts},
    {"Resource3", kSlate, kFonts},
};

}  // namespace

const ResourceSet& GetSet(int index) { return kSets[index >= 0 && index < kSetCount ? index : 0]; }

}  // namespace rastwick
