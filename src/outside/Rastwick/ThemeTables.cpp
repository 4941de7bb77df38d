#include "ThemeTables.h"

namespace rastwick {
namespace {

// Numbers are fixed across sets: forms and stored properties name colours by number. Grid text,
// up and down are read on the grid's back and on the change mark ("Changed", the back of a cell a
// push just changed), label text, up and down on the form's back (a screen's status line), buy
// and sell on the button face, over the middle of its gradient and with the pointer on it (a
// shade darker): each set keeps all of them at 4.5:1 or more there.

// Green, the default set: a light trading desk of pale green panels, dark green headings and
// frames, red up and blue down.
constexpr ColorEntry kGreen[kColorCount] = {
    {"Control Back", RGB(255, 255, 255)},      {"Control Text", RGB(0, 0, 0)},
    {"Form Back", RGB(220, 238, 222)},         {"Button Face", RGB(226, 242, 228)},
    {"Button Text", RGB(10, 40, 16)},          {"Button Border", RGB(112, 152, 116)},
    {"Label Back", RGB(220, 238, 222)},        {"Label Text", RGB(12, 44, 18)},
    {"Border", RGB(126, 162, 130)},            {"Selected Tab Back", RGB(255, 255, 255)},
    {"Selected Tab Text", RGB(0, 96, 36)},     {"Frame Line", RGB(96, 138, 100)},
    {"Grid Heading Back", RGB(200, 228, 204)}, {"Grid Heading Text", RGB(8, 52, 20)},
    {"Grid Back", RGB(255, 255, 255)},         {"Grid Text", RGB(0, 0, 0)},
    {"Grid Odd Row", RGB(242, 249, 242)},      {"Essential Input", RGB(255, 250, 214)},
    {"Focus", RGB(255, 240, 170)},             {"Up", RGB(200, 0, 0)},
    {"Down", RGB(0, 64, 200)},                 {"Up Back", RGB(255, 232, 232)},
    {"Down Back", RGB(228, 236, 255)},         {"Grid Line", RGB(202, 222, 204)},
    {"Scale Box", RGB(236, 245, 236)},         {"Pane Border", RGB(126, 162, 130)},
    {"Pane Back", RGB(255, 255, 255)},         {"Scale Line", RGB(196, 214, 198)},
    {"Scale Text", RGB(28, 56, 32)},           {"Axis Grid Line", RGB(208, 226, 210)},
    {"Axis Text", RGB(28, 56, 32)},            {"Bar Gradient", RGB(180, 218, 186)},
    {"Bar Dark", RGB(90, 146, 98)},            {"Bar Accent", RGB(20, 110, 44)},
    {"Highlight", RGB(26, 110, 48)},           {"Highlight Text", RGB(255, 255, 255)},
    {"Disabled Text", RGB(128, 128, 128)},     {"Tooltip Back", RGB(255, 255, 225)},
    {"Tooltip Text", RGB(0, 0, 0)},            {"Steady", RGB(0, 0, 0)},
    {"Buy", RGB(136, 0, 0)},                   {"Sell", RGB(0, 50, 170)},
    {"Volume", RGB(100, 134, 106)},            {"Average 1", RGB(230, 120, 0)},
    {"Average 2", RGB(0, 150, 80)},            {"Average 3", RGB(150, 60, 180)},
    {"Average 4", RGB(0, 140, 160)},           {"Warning", RGB(255, 120, 0)},
    {"Link", RGB(0, 0, 238)},                  {"Changed", RGB(255, 238, 150)},
};

// Blue: deeper headings and frames.
constexpr ColorEntry kBlue[kColorCount] = {
    {"Control Back", RGB(255, 255, 255)},      {"Control Text", RGB(0, 0, 0)},
    {"Form Back", RGB(222, 232, 246)},         {"Button Face", RGB(220, 232, 248)},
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
    {"Buy", RGB(136, 0, 0)},                   {"Sell", RGB(0, 50, 170)},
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
    {"Form Back", RGB(36, 40, 50)},            {"Button Face", RGB(42, 46, 58)},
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
    {"Buy", RGB(255, 190, 190)},               {"Sell", RGB(176, 210, 255)},
    {"Volume", RGB(120, 140, 180)},            {"Average 1", RGB(255, 170, 60)},
    {"Average 2", RGB(80, 210, 130)},          {"Average 3", RGB(200, 130, 240)},
    {"Average 4", RGB(70, 200, 220)},          {"Warning", RGB(255, 150, 40)},
    {"Link", RGB(120, 170, 255)},              {"Changed", RGB(47, 41, 13)},
};

// Yellow: warm pale yellow panels with amber headings and frames.
constexpr ColorEntry kYellow[kColorCount] = {
    {"Control Back", RGB(255, 255, 255)},      {"Control Text", RGB(0, 0, 0)},
    {"Form Back", RGB(250, 242, 204)},         {"Button Face", RGB(252, 246, 214)},
    {"Button Text", RGB(48, 36, 0)},           {"Button Border", RGB(168, 144, 64)},
    {"Label Back", RGB(250, 242, 204)},        {"Label Text", RGB(52, 40, 0)},
    {"Border", RGB(176, 152, 76)},             {"Selected Tab Back", RGB(255, 255, 255)},
    {"Selected Tab Text", RGB(110, 74, 0)},    {"Frame Line", RGB(160, 132, 48)},
    {"Grid Heading Back", RGB(242, 228, 160)}, {"Grid Heading Text", RGB(60, 44, 0)},
    {"Grid Back", RGB(255, 255, 255)},         {"Grid Text", RGB(0, 0, 0)},
    {"Grid Odd Row", RGB(253, 250, 236)},      {"Essential Input", RGB(255, 252, 224)},
    {"Focus", RGB(255, 236, 160)},             {"Up", RGB(200, 0, 0)},
    {"Down", RGB(0, 64, 200)},                 {"Up Back", RGB(255, 232, 232)},
    {"Down Back", RGB(228, 236, 255)},         {"Grid Line", RGB(232, 222, 180)},
    {"Scale Box", RGB(250, 246, 226)},         {"Pane Border", RGB(176, 152, 76)},
    {"Pane Back", RGB(255, 255, 255)},         {"Scale Line", RGB(226, 216, 176)},
    {"Scale Text", RGB(64, 50, 10)},           {"Axis Grid Line", RGB(234, 226, 190)},
    {"Axis Text", RGB(64, 50, 10)},            {"Bar Gradient", RGB(246, 226, 140)},
    {"Bar Dark", RGB(196, 164, 52)},           {"Bar Accent", RGB(140, 100, 0)},
    {"Highlight", RGB(120, 86, 0)},            {"Highlight Text", RGB(255, 255, 255)},
    {"Disabled Text", RGB(128, 128, 128)},     {"Tooltip Back", RGB(255, 255, 225)},
    {"Tooltip Text", RGB(0, 0, 0)},            {"Steady", RGB(0, 0, 0)},
    {"Buy", RGB(136, 0, 0)},                   {"Sell", RGB(0, 50, 170)},
    {"Volume", RGB(150, 130, 70)},             {"Average 1", RGB(230, 120, 0)},
    {"Average 2", RGB(0, 150, 80)},            {"Average 3", RGB(150, 60, 180)},
    {"Average 4", RGB(0, 140, 160)},           {"Warning", RGB(255, 120, 0)},
    {"Link", RGB(0, 0, 238)},                  {"Changed", RGB(255, 226, 130)},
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
    {"Resource", kGreen, kFonts},
    {"Resource1", kNight, kFonts},
    {"Resource2", kBlue, kFonts},
    {"Resource3", kYellow, kFonts},
};

}  // namespace

const ResourceSet& GetSet(int index) { return kSets[index >= 0 && index < kSetCount ? index : 0]; }

}  // namespace rastwick
