/*
 * Checks the dialog template builder, the dialog-unit arithmetic and the pattern editor's legend
 * text. The template tests build a DialogTemplate and then walk its word vector with the local
 * readers ReadText and ReadDword. They read in the order the dialog manager parses a template: the
 * header, the title, the font, and then each item on a DWORD boundary. Every walk must end exactly
 * at the vector's size, so a stray or missing word fails the test. The unit tests check font sizes
 * by screen width, the rounding of units to pixels and the base-unit computation against tables of
 * cases.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "controls/pattern_editor_text.h"
#include "win/dialog_template.h"
#include "win/dialog_units.h"

namespace zz {
namespace {

constexpr std::uint32_t kStyle = 0x80C800C0;  // popup, caption, system menu, set font, modal frame

// Widens each byte on its own, with no UTF-8 decoding, so "\xE9" becomes the single unit 0x00E9.
// The unsigned char cast keeps bytes above 0x7F from sign-extending to 0xFFxx.
std::u16string Wide(const char* s) {
  std::u16string w;
  for (; *s; ++s) w += static_cast<char16_t>(static_cast<unsigned char>(*s));
  return w;
}

// Reads a NUL-ended UTF-16 string at word `at` and moves past it.
std::u16string ReadText(const std::vector<std::uint16_t>& w, std::size_t& at) {
  std::u16string s;
  while (w.at(at) != 0) s += static_cast<char16_t>(w[at++]);
  // Steps over the terminating zero as well, so `at` lands on the word after the string. The w.at
  // call above throws std::out_of_range if no terminator is found, which fails the test instead of
  // reading past the vector.
  ++at;
  return s;
}

std::uint32_t ReadDword(const std::vector<std::uint16_t>& w, std::size_t& at) {
  // The low word comes first: the words 0x00C0 then 0x80C8 give 0x80C800C0, which is kStyle.
  std::uint32_t v = w.at(at) | (static_cast<std::uint32_t>(w.at(at + 1)) << 16);
  at += 2;
  return v;
}

TEST(DialogTemplate, HeaderCarriesStyleSizeTitleAndFont) {
  DialogTemplate t(kStyle, 0x10, 460, 335, "Zevo Ziririro v3.3", 9, "Verdana");
  const auto& w = t.Words();
  std::size_t at = 0;
  EXPECT_EQ(ReadDword(w, at), kStyle);
  EXPECT_EQ(ReadDword(w, at), 0x10u);
  EXPECT_EQ(w[at++], 0);    // no items yet
  at += 2;                  // x, y
  EXPECT_EQ(w[at++], 460);
  EXPECT_EQ(w[at++], 335);
  EXPECT_EQ(w[at++], 0);    // menu
  EXPECT_EQ(w[at++], 0);    // class
  EXPECT_EQ(ReadText(w, at), Wide("Zevo Ziririro v3.3"));
  EXPECT_EQ(w[at++], 9);
  EXPECT_EQ(ReadText(w, at), Wide("Verdana"));
  // When no items are added, nothing may follow the font name.
  EXPECT_EQ(at, w.size());
}

TEST(DialogTemplate, ItemsAreDwordAlignedAndCounted) {
  // Title lengths chosen so that both parities of the header and item ends occur.
  for (const char* title : {"", "A", "AB", "Zevo Ziririro v3.3"}) {
    DialogTemplate t(kStyle, 0, 180, 45, title, 8, "MS Shell Dlg");
    DialogItem progress{100, 0, "msctls_progress32", "", 0, 0x50000000, 0, 25, 15, 400, 15};
    // With an empty class name and kClassStatic, the class is expected as the ordinal pair 0xFFFF,
    // 0x0082. An empty text with the number 800 is expected as 0xFFFF followed by 800, as the
    // second row of `want` shows.
    DialogItem icon{250, kClassStatic, "", "", 800, 0x50000003, 0, 18, 277, 30, 25};
    // The id -1 is written as the word 0xFFFF, which the third row of `want` expects.
    DialogItem label{-1, kClassStatic, "", "Drive to Morvo:", 0, 0x50000000, 0x4, 25, 85, 65, 10};
    t.Add(progress);
    t.Add(icon);
    t.Add(label);
    EXPECT_EQ(t.Count(), 3);
    const auto& w = t.Words();
    // Words 0 to 3 hold the style and extended-style DWORDs, so the item count is word 4.
    EXPECT_EQ(w[4], 3) << "item count in the header";

    // Walk the items the way the dialog manager does.
    std::size_t at = 11;  // past style, extended style, count, position, size, menu, class
    ReadText(w, at);
    at += 1;  // point size
    ReadText(w, at);
    struct Want {
      std::uint32_t style, ex;
      int x, y, cx, cy, id;
      std::u16string cls;
      std::u16string text;
    } want[] = {
        {0x50000000, 0, 25, 15, 400, 15, 100, Wide("msctls_progress32"), u""},
        {0x50000003, 0, 18, 277, 30, 25, 250, std::u16string{0xFFFF, 0x0082}, std::u16string{0xFFFF, 800}},
        {0x50000000, 4, 25, 85, 65, 10, 0xFFFF, std::u16string{0xFFFF, 0x0082}, Wide("Drive to Morvo:")},
    };
    for (const Want& it : want) {
      // Each item must start at an even word index. With title "" the header, title and font "MS
      // Shell Dlg" end at word 26, which is already even. With title "A" they end at 27, so one
      // padding word is skipped.
      if (at % 2) ++at;
      EXPECT_EQ(at % 2, 0u);
      EXPECT_EQ(ReadDword(w, at), it.style);
      EXPECT_EQ(ReadDword(w, at), it.ex);
      EXPECT_EQ(w[at++], it.x);
      EXPECT_EQ(w[at++], it.y);
      EXPECT_EQ(w[at++], it.cx);
      EXPECT_EQ(w[at++], it.cy);
      EXPECT_EQ(w[at++], it.id);
      // A field starting with 0xFFFF is an ordinal and takes two words; any other field is a
      // NUL-ended string read through ReadText.
      std::u16string cls = w[at] == 0xFFFF ? std::u16string{w[at], w[at + 1]} : u"";
      if (cls.empty()) cls = ReadText(w, at); else at += 2;
      EXPECT_EQ(cls, it.cls);
      std::u16string text = w[at] == 0xFFFF ? std::u16string{w[at], w[at + 1]} : u"";
      if (text.empty()) text = ReadText(w, at); else at += 2;
      EXPECT_EQ(text, it.text);
      EXPECT_EQ(w[at++], 0) << "creation data size";
    }
    // The vector must end right after the last item's creation-data word, with no padding after
    // it.
    EXPECT_EQ(at, w.size()) << title;
  }
}

TEST(DialogTemplate, TextBytesBecomeOneUnitEach) {
  DialogTemplate t(kStyle, 0, 10, 10, "\xE9", 8, "V");
  // Word 11 is the first unit of the title, so the byte 0xE9 must be stored as the unit 0x00E9 and
  // not decoded.
  EXPECT_EQ(t.Words()[11], 0x00E9);
}

TEST(DialogUnits, FontPointsChangeAbove800Pixels) {
  struct Case {
    int width, main, editor;
  } cases[] = {{640, 8, 7}, {800, 8, 7}, {801, 9, 9}, {1280, 9, 9}};
  for (const Case& c : cases) {
    EXPECT_EQ(MainFontPoints(c.width), c.main) << c.width;
    EXPECT_EQ(EditorFontPoints(c.width), c.editor) << c.width;
  }
}

TEST(DialogUnits, PixelsRoundLikeTheDialogManager) {
  struct Case {
    int units, base, divisor, pixels;
  } cases[] = {
      {460, 7, 4, 805},   // 805.0
      {25, 7, 4, 44},     // 43.75
      {5, 6, 4, 8},       // 7.5 rounds up
      {335, 14, 8, 586},  // 586.25
      {15, 13, 8, 24},    // 24.375
      {1, 13, 8, 2},      // 1.625
      {-5, 6, 4, -8},     // -7.5 away from zero
      {0, 7, 4, 0},
  };
  // The expected pixels are units * base / divisor rounded half away from zero: 5 * 6 / 4 = 7.5
  // gives 8, and -5 * 6 / 4 = -7.5 gives -8.
  for (const Case& c : cases)
    EXPECT_EQ(UnitsToPixels(c.units, c.base, c.divisor), c.pixels) << c.units << "*" << c.base << "/" << c.divisor;
}

// The argument is the total width of the 52 letters. The expected unit is (width / 26, truncated,
// plus 1) / 2: for 363, 363 / 26 = 13 and (13 + 1) / 2 = 7.
TEST(DialogUnits, BaseUnitIsHalfTheRoundedAverageOf52Letters) {
  EXPECT_EQ(BaseUnitX(364), 7);  // 14 per pair of letters
  EXPECT_EQ(BaseUnitX(363), 7);  // 13.96: the quotient is cut, then halved upwards
  EXPECT_EQ(BaseUnitX(337), 6);  // 12.96 -> (12 + 1) / 2
  EXPECT_EQ(BaseUnitX(311), 6);  // 11.96 -> (11 + 1) / 2
}

TEST(EditorLegend, LinesAre86CharactersWithColumnsAt2And38And74) {
  for (const char* line : {kEditorLegend1, kEditorLegend2, kEditorLegend3}) EXPECT_EQ(std::strlen(line), 86u);
  const std::string l1 = kEditorLegend1, l2 = kEditorLegend2, l3 = kEditorLegend3;
  EXPECT_EQ(l1.substr(2, 13), "1 = All Zeros");
  EXPECT_EQ(l1.substr(38, 12), "2 = All Ones");
  EXPECT_EQ(l1.substr(74, 10), "3 = Random");
  // The first entry of line two is checked up to column 33, so the check includes the two blanks
  // that pad it.
  EXPECT_EQ(l2.substr(2, 31), "4 = Checkerboard begin with 0  ");
  EXPECT_EQ(l2.substr(38, 29), "5 = Checkerboard begin with 1");
  EXPECT_EQ(l2.substr(74, 10), "6 = Custom");
  // The third line holds one centred note: 24 leading blanks and 48 characters of text ending at
  // column 71. The 14 trailing blanks bring the line to 86 characters.
  EXPECT_EQ(l3.find_first_not_of(' '), 24u);
  EXPECT_EQ(l3.substr(24, 48), "+10 to any above pattern to verify after writing");
  EXPECT_EQ(l3.find_last_not_of(' '), 71u);  // then 14 blanks
}

}  // namespace
}  // namespace zz
