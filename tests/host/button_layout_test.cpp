// Layout arithmetic of the themed push buttons: icon positions, text areas, caption lines.
#include "controls/button_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zz::Box;
using zz::ButtonLook;
using zz::IconLayout;
using zz::PlaceIcon;
using zz::PlaceLines;
using zz::SplitCaption;

// Short names keep each case to one row; the four placements can be or-ed together, as in the last
// two icon cases.
constexpr ButtonLook C = ButtonLook::Classic;
constexpr ButtonLook T = ButtonLook::Themed;
constexpr int LEFT = zz::ICON_AT_LEFT, RIGHT = zz::ICON_AT_RIGHT, TOP = zz::ICON_AT_TOP, BOTTOM = zz::ICON_AT_BOTTOM;

// ---- icon placement and text areas ------------------------------------------------------------------

struct IconCase {
  const char* what;
  ButtonLook look;
  int w, h;
  bool icon;
  int align;
  int ix, iy;
  Box r, rl, rt, rb;
};

// Without an icon each area is the button inset by 7 and 3 (classic) or 8 and 4 (themed) at left
// and top, and by 6 and 3 at right and bottom. For 100 × 40 that gives {7, 3, 94, 37}. A centred
// icon sits at half the spare room, (100 - 32) / 2 = 34. At a side the margin is a third of the
// icon, 32 / 3 = 10, but only when the width holds 5/3 of the icon: 54 does, while 50 centres it
// at 9. At the bottom it needs twice its height: 63 centres it at 15, 64 puts it at 64 - 10 - 32 =
// 22.
TEST(ButtonLayoutIcon, PositionsAndTextAreasForEachPlacement) {
  // Icon 32 x 32 throughout.
  const IconCase cases[] = {
      {"no icon, classic", C, 100, 40, false, LEFT, 0, 0, {7, 3, 94, 37}, {7, 3, 94, 37}, {7, 3, 94, 37}, {7, 3, 94, 37}},
      {"no icon, themed", T, 100, 40, false, 0, 0, 0, {8, 4, 94, 37}, {8, 4, 94, 37}, {8, 4, 94, 37}, {8, 4, 94, 37}},
      {"centred", C, 100, 40, true, 0, 34, 4, {7, 3, 94, 37}, {7, 3, 94, 37}, {7, 3, 94, 37}, {7, 3, 94, 37}},
      {"centred, odd spare rounds down", C, 101, 41, true, 0, 34, 4, {7, 3, 95, 38}, {7, 3, 95, 38}, {7, 3, 95, 38},
       {7, 3, 95, 38}},
      {"left, room for a third-width margin", C, 100, 40, true, LEFT, 10, 4, {7, 3, 94, 37}, {42, 3, 100, 37},
       {7, 3, 94, 37}, {7, 3, 94, 37}},
      {"left, narrow: 5/3 of the icon does not fit", C, 50, 40, true, LEFT, 9, 4, {7, 3, 44, 37}, {41, 3, 50, 37},
       {7, 3, 44, 37}, {7, 3, 44, 37}},
      {"left, just wide enough", T, 54, 40, true, LEFT, 10, 4, {8, 4, 48, 37}, {42, 4, 54, 37}, {8, 4, 48, 37},
       {8, 4, 48, 37}},
      {"right", C, 100, 40, true, RIGHT, 58, 4, {0, 3, 58, 37}, {7, 3, 94, 37}, {7, 3, 94, 37}, {7, 3, 94, 37}},
      {"right, narrow", C, 50, 40, true, RIGHT, 9, 4, {0, 3, 9, 37}, {7, 3, 44, 37}, {7, 3, 44, 37}, {7, 3, 44, 37}},
      {"top", C, 100, 60, true, TOP, 34, 10, {7, 3, 94, 57}, {7, 3, 94, 57}, {7, 42, 94, 60}, {7, 3, 94, 57}},
      {"top, short button", C, 100, 40, true, TOP, 34, 4, {7, 3, 94, 37}, {7, 3, 94, 37}, {7, 36, 94, 40},
       {7, 3, 94, 37}},
      {"bottom, twice the icon height", C, 100, 64, true, BOTTOM, 34, 22, {7, 3, 94, 61}, {7, 3, 94, 61},
       {7, 3, 94, 61}, {7, 0, 94, 22}},
      {"bottom, one pixel short", C, 100, 63, true, BOTTOM, 34, 15, {7, 3, 94, 60}, {7, 3, 94, 60}, {7, 3, 94, 60},
       {7, 0, 94, 15}},
      {"left and top", T, 100, 60, true, LEFT | TOP, 10, 10, {8, 4, 94, 57}, {42, 4, 100, 57}, {8, 42, 94, 60},
       {8, 4, 94, 57}},
      {"right and bottom", T, 100, 64, true, RIGHT | BOTTOM, 58, 22, {0, 4, 58, 61}, {8, 4, 94, 61}, {8, 4, 94, 61},
       {8, 0, 94, 22}},
  };
  // The area beside the icon runs from the icon's far edge to the button's edge: a left icon at 10
  // gives rl from 42 to 100, and a right icon at 58 gives r from 0 to 58.
  for (const IconCase& c : cases) {
    const IconLayout l = PlaceIcon(c.look, c.w, c.h, c.icon, 32, 32, c.align);
    EXPECT_EQ(l.ix, c.ix) << c.what;
    EXPECT_EQ(l.iy, c.iy) << c.what;
    EXPECT_EQ(l.r, c.r) << c.what;
    EXPECT_EQ(l.rl, c.rl) << c.what;
    EXPECT_EQ(l.rt, c.rt) << c.what;
    EXPECT_EQ(l.rb, c.rb) << c.what;
  }
}

// The margin becomes 16 / 3 = 5, the icon is centred at (40 - 16) / 2 = 12, and the text area
// begins at 5 + 16 = 21.
TEST(ButtonLayoutIcon, SmallIconUsesItsOwnThird) {
  const IconLayout l = PlaceIcon(C, 100, 40, true, 16, 16, LEFT);
  EXPECT_EQ(l.ix, 5);
  EXPECT_EQ(l.iy, 12);
  EXPECT_EQ(l.rl.left, 21);
}

// ---- where the caption lines go ------------------------------------------------------------------------

struct LineCase {
  // Each case places the same 32 × 32 icon first and then expects one x, y pair per entry of
  // widths, in order.
  const char* what;
  ButtonLook look;
  int w, h;
  bool icon;
  int iconAlign;
  unsigned style;
  std::vector<int> widths;
  int lineHeight;
  std::vector<zz::LinePlace> expect;
};

// Left-aligned text is centred in r: with a right icon (r from 0 to 58), a 20-pixel line lands at
// (58 - 20) / 2 = 19. Right-aligned text is centred in rl, at 42 + 19 = 61. Without an icon, right
// alignment ends at 94 - 20 = 74 and bottom alignment at 37 - 13 = 24.
TEST(ButtonLayoutLines, HorizontalAndVerticalPlaces) {
  constexpr unsigned BL = zz::LAYOUT_BS_LEFT, BR = zz::LAYOUT_BS_RIGHT, BT = zz::LAYOUT_BS_TOP,
                     BB = zz::LAYOUT_BS_BOTTOM;
  // Lines stack lineHeight apart. Three lines of 10 in a 40-pixel button start at (40 - 30) / 2 =
  // 5. A caption 7 pixels too wide halves to -3.
  const LineCase cases[] = {
      // Centring: the spare width halves, then one pixel less when it is odd (themed) or even (classic).
      {"classic, even spare", C, 100, 40, false, 0, 0, {40}, 13, {{29, 13}}},
      {"themed, even spare", T, 100, 40, false, 0, 0, {40}, 13, {{30, 13}}},
      {"classic, odd spare", C, 100, 40, false, 0, 0, {41}, 13, {{29, 13}}},
      {"themed, odd spare", T, 100, 40, false, 0, 0, {41}, 13, {{28, 13}}},
      {"caption wider than the button", C, 50, 40, false, 0, 0, {57}, 13, {{-3, 13}}},
      {"several lines share the widest line's left edge", C, 100, 40, false, 0, 0, {30, 50, 20}, 10,
       {{24, 5}, {24, 15}, {24, 25}}},
      {"centred vertically, odd spare", C, 100, 41, false, 0, 0, {40}, 13, {{29, 14}}},
      // Left and right alignment.
      {"left", C, 100, 40, false, 0, BL, {20}, 13, {{7, 13}}},
      {"left, themed", T, 100, 40, false, 0, BL, {20}, 13, {{8, 13}}},
      {"left, icon at the right: centred left of the icon", C, 100, 40, true, RIGHT, BL, {20}, 13, {{19, 13}}},
      {"left, icon at the left: text area unchanged", C, 100, 40, true, LEFT, BL, {20}, 13, {{7, 13}}},
      {"right", C, 100, 40, false, 0, BR, {20}, 13, {{74, 13}}},
      {"right, icon at the left: centred right of the icon", C, 100, 40, true, LEFT, BR, {20}, 13, {{61, 13}}},
      {"right, icon at the left, two lines", T, 100, 40, true, LEFT, BR, {20, 30}, 13, {{61, 7}, {56, 20}}},
      // Top and bottom alignment.
      {"top", C, 100, 40, false, 0, BT, {20}, 13, {{39, 3}}},
      {"top, themed", T, 100, 40, false, 0, BT, {20}, 13, {{40, 4}}},
      {"top, icon at the bottom: centred above the icon", C, 100, 64, true, BOTTOM, BT, {20}, 13, {{39, 4}}},
      {"top, icon at the top: text area unchanged", C, 100, 60, true, TOP, BT, {20}, 13, {{39, 3}}},
      {"bottom", C, 100, 40, false, 0, BB, {20}, 13, {{39, 24}}},
      {"bottom, two lines end at the text area's bottom", C, 100, 40, false, 0, BB, {20, 20}, 13,
       {{39, 11}, {39, 24}}},
      {"bottom, icon at the top: centred below the icon", C, 100, 60, true, TOP, BB, {20}, 13, {{39, 45}}},
      {"bottom, icon at the bottom: text area unchanged", C, 100, 64, true, BOTTOM, BB, {20}, 13, {{39, 48}}},
      {"left and top", C, 100, 40, false, 0, BL | BT, {20}, 13, {{7, 3}}},
  };
  // A size mismatch makes ASSERT_EQ leave the whole test, so the cases after it are not run.
  for (const LineCase& c : cases) {
    const IconLayout l = PlaceIcon(c.look, c.w, c.h, c.icon, 32, 32, c.iconAlign);
    const auto got = PlaceLines(c.look, l, c.w, c.h, c.style, c.widths, c.lineHeight);
    ASSERT_EQ(got.size(), c.expect.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].x, c.expect[i].x) << c.what << ", line " << i;
      EXPECT_EQ(got[i].y, c.expect[i].y) << c.what << ", line " << i;
    }
  }
}

TEST(ButtonLayoutLines, IconPlacementIgnoredWhenTheIconIsMissing) {
  // An icon that could not be loaded leaves the caption where a plain button has it.
  const IconLayout l = PlaceIcon(C, 100, 40, false, 32, 32, LEFT);
  // With no icon, rl is the plain text area, so right alignment gives 94 - 20 = 74 as on a button
  // without an icon.
  const auto got = PlaceLines(C, l, 100, 40, zz::LAYOUT_BS_RIGHT, {20}, 13);
  EXPECT_EQ(got[0].x, 74);
}

// ---- splitting a caption into lines --------------------------------------------------------------------

int SixPerChar(std::string_view s) { return static_cast<int>(s.size()) * 6; }

// Each case measures with SixPerChar, so a line fits when six times its character count is at most
// width - 20.
struct SplitCase {
  const char* what;
  std::string text;
  bool multiLineStyle;
  int width;  // limit is width - 20
  std::vector<std::string> expect;
};

// At width 80 the limit is 60, exactly "alpha beta"; at 79 only "alpha" fits, and "beta gamma"
// (60) wraps again. A word with no fitting space before the limit stays whole, as "abcdefgh" (48
// over 30) does. Without the style only carriage returns split the text. The result stops after
// ten lines.
TEST(ButtonLayoutCaption, SplitsAndWraps) {
  const SplitCase cases[] = {
      {"empty", "", true, 80, {}},
      {"one line without the style stays whole however long", "alpha beta gamma delta", false, 80,
       {"alpha beta gamma delta"}},
      {"a line feed alone does not make several lines", "ab\ncd", false, 80, {"ab\ncd"}},
      {"a carriage return splits without the style", "one\rtwo", false, 80, {"one", "two"}},
      {"line feeds are dropped", "one\r\ntwo\n", false, 80, {"one", "two"}},
      {"a trailing carriage return gives an empty last line", "one\r", false, 80, {"one", ""}},
      {"fits exactly: 10 chars into 60", "alpha beta", true, 80, {"alpha beta"}},
      {"wraps at the last space that fits", "alpha beta gamma", true, 80, {"alpha beta", "gamma"}},
      {"one pixel less: the earlier space, then the rest wraps too", "alpha beta gamma", true, 79,
       {"alpha", "beta", "gamma"}},
      {"the new line is checked in turn", "aa bb cc dd ee ff", true, 50, {"aa bb", "cc dd", "ee ff"}},
      {"searches from the end", "a b c d e f g h", true, 50, {"a b c", "d e f", "g h"}},
      {"no fitting space: stays unbroken", "abcdefghijklmnop", true, 50, {"abcdefghijklmnop"}},
      {"only a late space that does not fit", "abcdefgh ij", true, 50, {"abcdefgh ij"}},
      {"wraps each line split at returns", "aaa bbb\rccc ddd", true, 46, {"aaa", "bbb", "ccc", "ddd"}},
      {"ten lines at most from returns", "1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r11\r12", false, 80,
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      {"ten lines at most from wrapping", "w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11 w12 w13", true, 40,
       {"w1", "w2", "w3", "w4", "w5", "w6", "w7", "w8", "w9", "w10"}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(SplitCaption(c.text, c.multiLineStyle, c.width, SixPerChar), c.expect) << c.what;
  }
}

TEST(ButtonLayoutCaption, FollowsTheCallersMeasure) {
  // A proportional measure: 'W' is wide. The split must follow the callback, not the length.
  auto measure = [](std::string_view s) {
    int n = 0;
    for (char ch : s) n += ch == 'W' ? 20 : 5;
    return n;
  };
  // The limit is 70 - 20 = 50: "WW ii" measures 40 + 15 = 55 and wraps after "WW", while "ii ii
  // ii" measures 8 × 5 = 40 and stays whole.
  EXPECT_EQ(SplitCaption("WW ii ii", true, 70, measure), (std::vector<std::string>{"WW", "ii ii"}));
  EXPECT_EQ(SplitCaption("ii ii ii", true, 70, measure), (std::vector<std::string>{"ii ii ii"}));
}

// ---- the tint ------------------------------------------------------------------------------------------

TEST(ButtonLayoutTint, BlendsAtAlpha127) {
  // Colours hold red in the low byte, as RGB(210, 105, 30) written 0x1E69D2 shows; each channel
  // blends on its own.
  const struct {
    std::uint32_t face, tint, expect;
  } cases[] = {
      {0xFFFFFF, 0x0000FF, 0x8080FF},  // red over white: red stays, the others drop to 128
      {0x000000, 0xFFFFFF, 0x7F7F7F},  // white over black: 127
      {0xF5F5F5, 0x00FF00, 0x7BFA7B},  // green over the light face
      {0xF0F0F0, 0x1E69D2, 0x87ADE1},  // the editor's brown, RGB(210, 105, 30)
  };
  for (const auto& c : cases) EXPECT_EQ(zz::TintBlend(c.face, c.tint), c.expect) << std::hex << c.face << " " << c.tint;
}

}  // namespace
