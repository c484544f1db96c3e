#include "win/wide_text.h"

#include <gtest/gtest.h>

namespace zz {
namespace {

TEST(WideText, NamesOfEveryScriptRoundTrip) {
  const std::string names[] = {
      "report.txt.", "notes.txt ", "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1.doc",  // Greek
      "\xE6\x97\xA5\xE8\xAE\xB0.txt",                                                        // CJK
      "\xF0\x9F\x94\xA5.txt", "\xF0\x9F\x92\xA7.txt",                                        // two emoji
      "\xC3\x89" "clair", ""};
  for (const std::string& name : names) EXPECT_EQ(Utf8FromUtf16(Utf16FromUtf8(name)), name) << name;
  // A four-byte sequence must become a surrogate pair, two UTF-16 units.
  EXPECT_EQ(Utf16FromUtf8("\xF0\x9F\x94\xA5"), (std::u16string{0xD83D, 0xDD25}));
  EXPECT_NE(Utf16FromUtf8("\xF0\x9F\x94\xA5.txt"), Utf16FromUtf8("\xF0\x9F\x92\xA7.txt"));
  EXPECT_EQ(Utf16FromUtf8("\xC3\x89"), std::u16string(1, char16_t(0xC9)));
}

TEST(WideText, UnpairedSurrogatesSurviveTheRoundTrip) {
  for (std::u16string name : {std::u16string{u'a', 0xD800, u'b'}, std::u16string{0xDC01}, std::u16string{0xDBFF}})
    EXPECT_EQ(Utf16FromUtf8(Utf8FromUtf16(name)), name);
}

TEST(WideText, BrokenUtf8BecomesReplacementCharacters) {
  EXPECT_EQ(Utf16FromUtf8("a\xFF" "b"), (std::u16string{u'a', 0xFFFD, u'b'}));
  // Each byte of the overlong form gives its own replacement, so the form is never decoded.
  EXPECT_EQ(Utf16FromUtf8("\xC0\x80"), (std::u16string{0xFFFD, 0xFFFD}));  // overlong NUL
  EXPECT_EQ(Utf16FromUtf8("\xE6\x97"), (std::u16string{0xFFFD, 0xFFFD}));  // cut short
}

TEST(WideText, ExactPathPrefixesFullPathsOnly) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"C:\\Data\\report.txt.", "\\\\?\\C:\\Data\\report.txt."},
      {"t:/a/CON", "\\\\?\\t:\\a\\CON"},
      {"\\\\server\\share\\f.txt", "\\\\?\\UNC\\server\\share\\f.txt"},
      {"\\\\?\\C:\\x", "\\\\?\\C:\\x"},
      {"\\\\.\\C:", "\\\\.\\C:"},
      {"relative\\f.txt", "relative\\f.txt"},
      {"C:f.txt", "C:f.txt"},
      {"", ""},
  };
  // Prefixed paths also have their forward slashes turned into backslashes.
  for (const Case& c : cases) EXPECT_EQ(ExactPath(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace zz
