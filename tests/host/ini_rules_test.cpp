// The settings file's rules: what a load repairs, what the setters store, and the exact
// text a save writes.
#include "settings/ini_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>

namespace zz {

// Readable failures for whole-value comparisons.
void PrintTo(const SettingsValues& v, std::ostream* os) {
  *os << "{customTxt=\"" << v.customTxt << "\" customPat=\"" << v.customPat << "\" wipeType=" << v.wipeType
      << " priority=" << v.priority << " diskDrive=\"" << v.diskDrive << "\" rename=" << v.rename
      << " overwrite=" << v.overwrite << " haltOnErr=" << v.haltOnErr << " writeToLog=" << v.writeToLog
      << " customEnabled=" << v.customEnabled << "}";
}

namespace {

// The settings file as Save writes it with every value at its default.
const std::string kDefaultListing =
    "; MORVO.INI File - This file maintains the current settings for the hard disk morvober\r\n"
    ";                  as well as custom settings for custom morvobing patterns.\r\n"
    ";\r\n"
    "\r\n"
    "; This section holds morvo - specific settings.  Members of this section are \"CustomPat\"\r\n"
    "; and \"CustomTxt\" \"CustomPat\" determines the patterns to be used when the custom morvo\r\n"
    "; option is selected, and \"CustomTxt\" is the text used in morvo patterns 6 & 16.\r\n"
    "\r\n"
    "[Morvobing]\r\n"
    "\r\n"
    "; \"CustomTxt\" Will be repeated and trimmed to 128KB and then used in morvo pattern 6 & 16.\r\n"
    "; Pattern 6 & 16 will *only* be used if defined in the custom pattern.  It is not used in any\r\n"
    "; of the default patterns (normal, heavy, or super).\r\n"
    "\r\n"
    "CustomTxt=\"This data has been intentionally overwritten with the Veru Ziva Diridede Utility from Velmora\"\r\n"
    "\r\n"
    "\r\n"
    "; \"CustomPat\" is a comma separated group of pattern numbers to be used when the custom\r\n"
    "; morvo is selected within the program.  Pattern Numbers are described below;\r\n"
    ";\r\n"
    "; Morvo Patterns:\r\n"
    ";                   1 = All Binary Zeros                  2 = All Binary Ones\r\n"
    ";                   3 = Random Pattern                    4 = Checkerboard Pattern 01010101\r\n"
    ";                   5 = Checkerboard Pattern 10101010     6 = Custom Text (CustomTxt) Repeated\r\n"
    "\r\n"
    ";   +10 for Overwrite Pass with Verification pass (Data will be read back after writing):\r\n"
    ";                  11 = All Binary Zeros w/Verify        12 = All Binary Ones w/Verify\r\n"
    ";                  13 = Random Pattern w/Verify          14 = Checkerboard 01010101 w/Verify\r\n"
    ";                  15 = Checkerboard 10101010 w/Verify   16 = Custom Text w/Verify\r\n"
    ";\r\n"
    "\r\n"
    ";CustomPat=\r\n"
    "\r\n"
    "\r\n"
    "; This section holds settings about the program itself.  These settings would include morvo\r\n"
    "; pattern last used, priority, drive, and the check box options.\r\n"
    "\r\n"
    "[Settings]\r\n"
    "Morvo=1\r\n"
    "Priority=3\r\n"
    "DiskDrive=C:\\\r\n"
    "Rename=0\r\n"
    "Overwrite=0\r\n"
    "HaltOnErr=0\r\n"
    "WriteToLog=0\r\n";

// Reads INI text the way the platform's reader does: the first matching key of the section
// wins, comment lines are skipped, blanks around the value are stripped, one pair of
// enclosing double quotes is removed, and the value is cut to 255 characters; a missing
// key yields the default.
class FakeIni {
 public:
  // Parses the whole text up front into a map keyed by (section, key). Keys that come before any
  // header are stored under the empty section name.
  explicit FakeIni(const std::string& text) {
    std::istringstream in(text);
    std::string line, section;
    while (std::getline(in, line)) {
      // getline splits on '\n' only, so the '\r' of a CRLF line is removed here. This lets the
      // LF-only test texts and the CRLF text a save writes parse alike.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::string t = Trim(line);
      // After trimming, blank lines and lines starting with ';' are skipped. This is what keeps a
      // commented ;CustomPat= line from being read.
      if (t.empty() || t[0] == ';') continue;
      // A header needs both brackets on the trimmed line. The name between them is kept as
      // written.
      if (t[0] == '[' && t.back() == ']') {
        section = t.substr(1, t.size() - 2);
        continue;
      }
      const std::size_t eq = t.find('=');
      // Lines without '=' are ignored rather than taken as keys.
      if (eq == std::string::npos) continue;
      // emplace does not replace a key already present, so the first occurrence in a section wins.
      // The value is trimmed here, before quotes are looked at, so blanks outside the quotes go
      // and blanks inside them stay.
      values_.emplace(std::make_pair(section, Trim(t.substr(0, eq))), Trim(t.substr(eq + 1)));
    }
  }

  // The returned reader holds `this`, so the FakeIni must outlive every call to it; LoadFrom keeps
  // both in one scope.
  IniReader Reader() const {
    return [this](const char* section, const char* key, const char* def) {
      auto it = values_.find({section, key});
      // A missing key yields the caller's default, which then passes through the same quote and
      // length rules as a stored value.
      std::string v = it == values_.end() ? std::string(def) : it->second;
      // Only one enclosing pair is removed, and only from values of two or more characters, so a
      // lone '"' stays.
      if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
      // The cut comes after unquoting, so a 300-character value keeps its first 255 characters.
      if (v.size() > 255) v.resize(255);
      return v;
    };
  }

 private:
  // Strips blanks and tabs only; a string made only of them becomes empty.
  static std::string Trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
  }
  std::map<std::pair<std::string, std::string>, std::string> values_;
};

// Loads settings from INI text by handing LoadSettings the fake reader.
SettingsValues LoadFrom(const std::string& text) {
  FakeIni ini(text);
  return LoadSettings(ini.Reader());
}

// 300 characters cycling through a to z, long enough to pass the 255-character cut.
const std::string kLong300 = [] {
  std::string s;
  for (int i = 0; i < 300; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}();

// Each case starts from default SettingsValues, and `expect` names only the fields the file should
// change.
struct LoadCase {
  const char* name;
  std::string file;
  std::function<void(SettingsValues&)> expect;  // applied to the defaults
};

TEST(SettingsLoad, RepairsEveryValueAsRead) {
  // The list " 11, 7 ,3,,16x,61,2" becomes 11,3,16,2: blanks and empty items vanish, 7 and 61 are
  // not pattern numbers, and 16x keeps 16. Wipe type 5 survives only when a list does. Numbers are
  // rounded half to even before their range is checked, so priority 5.5 becomes 6 and falls back
  // to 3. Flags read as 1 only from the text 1, so "2", "1.0" and "yes" stay 0.
  const LoadCase cases[] = {
      {"no file", "", [](SettingsValues&) {}},
      {"list on", "[Morvobing]\nCustomPat=1,2,5,4,3,16\n",
       [](SettingsValues& v) { v.customPat = "1,2,5,4,3,16"; v.customEnabled = 1; }},
      {"commented list", "[Morvobing]\n;CustomPat=1,2\n", [](SettingsValues&) {}},
      {"list with blanks and junk", "[Morvobing]\nCustomPat= 11, 7 ,3,,16x,61,2\n",
       [](SettingsValues& v) { v.customPat = "11,3,16,2"; v.customEnabled = 1; }},
      {"list of letters, custom type", "[Morvobing]\nCustomPat=abc\n[Settings]\nMorvo=5\n", [](SettingsValues&) {}},
      {"custom type with a list", "[Morvobing]\nCustomPat=3\n[Settings]\nMorvo=5\n",
       [](SettingsValues& v) { v.customPat = "3"; v.customEnabled = 1; v.wipeType = 5; }},
      {"list in the wrong section", "[Settings]\nCustomPat=1,2\n", [](SettingsValues&) {}},
      {"empty text", "[Morvobing]\nCustomTxt=\n", [](SettingsValues&) {}},
      {"foreign text", "[Morvobing]\nCustomTxt=###\n", [](SettingsValues&) {}},
      {"plain text", "[Morvobing]\nCustomTxt=Hello, World!\n",
       [](SettingsValues& v) { v.customTxt = "Hello, World!"; }},
      {"filtered text", "[Morvobing]\nCustomTxt=a-b_c\n", [](SettingsValues& v) { v.customTxt = "abc"; }},
      {"quoted text keeps inner blanks", "[Morvobing]\nCustomTxt=  \"  it's  \"  \n",
       [](SettingsValues& v) { v.customTxt = "  it's  "; }},
      {"long text cut", "[Morvobing]\nCustomTxt=" + kLong300 + "\n",
       [](SettingsValues& v) { v.customTxt = kLong300.substr(0, 255); }},
      {"type 0", "[Settings]\nMorvo=0\n", [](SettingsValues&) {}},
      {"type 6", "[Settings]\nMorvo=6\n", [](SettingsValues&) {}},
      {"type x", "[Settings]\nMorvo=x\n", [](SettingsValues&) {}},
      {"type 4 with blanks", "[Settings]\nMorvo=  4  \n", [](SettingsValues& v) { v.wipeType = 4; }},
      {"type 2.5 rounds to even", "[Settings]\nMorvo=2.5\n", [](SettingsValues& v) { v.wipeType = 2; }},
      {"priority 9", "[Settings]\nPriority=9\n", [](SettingsValues&) {}},
      {"priority 0", "[Settings]\nPriority=0\n", [](SettingsValues&) {}},
      {"priority 2.5", "[Settings]\nPriority=2.5\n", [](SettingsValues& v) { v.priority = 2; }},
      {"priority 3.5", "[Settings]\nPriority=3.5\n", [](SettingsValues& v) { v.priority = 4; }},
      {"priority 5.5 rounds out of range", "[Settings]\nPriority=5.5\n", [](SettingsValues&) {}},
      {"priority 0.5 rounds out of range", "[Settings]\nPriority=0.5\n", [](SettingsValues&) {}},
      {"priority leading number", "[Settings]\nPriority=1abc\n", [](SettingsValues& v) { v.priority = 1; }},
      {"priority negative", "[Settings]\nPriority=-2\n", [](SettingsValues&) {}},
      {"drive as written", "[Settings]\nDiskDrive=no drive\n", [](SettingsValues& v) { v.diskDrive = "no drive"; }},
      {"drive D", "[Settings]\nDiskDrive=D:\\\n", [](SettingsValues& v) { v.diskDrive = "D:\\"; }},
      {"rename yes", "[Settings]\nRename=yes\n", [](SettingsValues&) {}},
      {"rename 2", "[Settings]\nRename=2\n", [](SettingsValues&) {}},
      {"rename empty", "[Settings]\nRename=\n", [](SettingsValues&) {}},
      {"rename 1.0", "[Settings]\nRename=1.0\n", [](SettingsValues&) {}},
      {"rename 1", "[Settings]\nRename= 1 \n", [](SettingsValues& v) { v.rename = 1; }},
      {"overwrite 1", "[Settings]\nOverwrite=1\n", [](SettingsValues& v) { v.overwrite = 1; }},
      {"halt 1", "[Settings]\nHaltOnErr=1\n", [](SettingsValues& v) { v.haltOnErr = 1; }},
      {"log 1", "[Settings]\nWriteToLog=1\n", [](SettingsValues& v) { v.writeToLog = 1; }},
      {"flags in the wrong section", "[Morvobing]\nRename=1\nWriteToLog=1\n", [](SettingsValues&) {}},
  };
  for (const LoadCase& c : cases) {
    SettingsValues expected;
    c.expect(expected);
    // The whole struct is compared, so an unexpected change to any other field fails the case too.
    EXPECT_EQ(LoadFrom(c.file), expected) << c.name;
  }
}

// Records the default passed with each key. Keying a map makes the check independent of the order
// in which LoadSettings reads the keys.
TEST(SettingsLoad, PassesTheGivenDefaultsToTheReader) {
  std::map<std::string, std::string> seen;
  LoadSettings([&](const char* section, const char* key, const char* def) {
    seen[std::string(section) + "/" + key] = def;
    return std::string(def);
  });
  // CustomPat's default is empty, so a file without that key leaves the custom list off.
  const std::map<std::string, std::string> expected = {
      {"Morvobing/CustomTxt", kDefaultCustomText}, {"Morvobing/CustomPat", ""},
      {"Settings/Morvo", "1"},                     {"Settings/Priority", "3"},
      {"Settings/DiskDrive", "C:\\"},              {"Settings/Rename", "0"},
      {"Settings/Overwrite", "0"},                 {"Settings/HaltOnErr", "0"},
      {"Settings/WriteToLog", "0"},
  };
  EXPECT_EQ(seen, expected);
}

struct SetterCase {
  const char* name;
  // `expect` is applied to a copy of the start state, so each case names only what the setter
  // should change.
  std::function<void(SettingsValues&)> start;   // state before the setter
  std::function<void(SettingsValues&)> set;
  std::function<void(SettingsValues&)> expect;  // applied to the start state
};

TEST(SettingsSetters, RepairWhatTheyStore) {
  const auto none = [](SettingsValues&) {};
  const auto listOn = [](SettingsValues& v) { v.customPat = "3,3"; v.customEnabled = 1; };
  // An empty or fully filtered text falls back to kDefaultCustomText. A list that normalises to
  // nothing stores the default 1,2,5,4,3,16 and leaves customEnabled as it was. Enabling with any
  // non-zero value also replaces the list with that default, and disabling empties it. Type 5 is
  // stored only while the list is on. Types 0 and 6 reset to 1, and priorities 0 and 6 reset to 3.
  const SetterCase cases[] = {
      {"text filtered", none, [](SettingsValues& v) { StoreCustomTxt(v, "a-b_c"); },
       [](SettingsValues& v) { v.customTxt = "abc"; }},
      {"text foreign", [](SettingsValues& v) { v.customTxt = "old"; }, [](SettingsValues& v) { StoreCustomTxt(v, "###"); },
       [](SettingsValues& v) { v.customTxt = kDefaultCustomText; }},
      {"text empty", [](SettingsValues& v) { v.customTxt = "old"; }, [](SettingsValues& v) { StoreCustomTxt(v, ""); },
       [](SettingsValues& v) { v.customTxt = kDefaultCustomText; }},
      {"list normalised", listOn, [](SettingsValues& v) { StoreCustomPat(v, " 13, 7,,2 "); },
       [](SettingsValues& v) { v.customPat = "13,2"; }},
      {"list empty while on", listOn, [](SettingsValues& v) { StoreCustomPat(v, ""); },
       [](SettingsValues& v) { v.customPat = "1,2,5,4,3,16"; }},
      {"list empty while off", none, [](SettingsValues& v) { StoreCustomPat(v, "7,8"); },
       [](SettingsValues& v) { v.customPat = "1,2,5,4,3,16"; }},
      {"enable replaces the list", listOn, [](SettingsValues& v) { StoreCustomEnabled(v, 1); },
       [](SettingsValues& v) { v.customPat = "1,2,5,4,3,16"; }},
      {"enable with any non-zero", none, [](SettingsValues& v) { StoreCustomEnabled(v, -7); },
       [](SettingsValues& v) { v.customPat = "1,2,5,4,3,16"; v.customEnabled = 1; }},
      {"disable empties the list", listOn, [](SettingsValues& v) { StoreCustomEnabled(v, 0); },
       [](SettingsValues& v) { v.customPat = ""; v.customEnabled = 0; }},
      {"type 3", none, [](SettingsValues& v) { StoreWipeType(v, 3); }, [](SettingsValues& v) { v.wipeType = 3; }},
      {"type 0", [](SettingsValues& v) { v.wipeType = 4; }, [](SettingsValues& v) { StoreWipeType(v, 0); },
       [](SettingsValues& v) { v.wipeType = 1; }},
      {"type 6", [](SettingsValues& v) { v.wipeType = 4; }, [](SettingsValues& v) { StoreWipeType(v, 6); },
       [](SettingsValues& v) { v.wipeType = 1; }},
      {"type custom while off", none, [](SettingsValues& v) { StoreWipeType(v, 5); }, none},
      {"type custom while on", listOn, [](SettingsValues& v) { StoreWipeType(v, 5); },
       [](SettingsValues& v) { v.wipeType = 5; }},
      {"priority 1", none, [](SettingsValues& v) { StorePriority(v, 1); }, [](SettingsValues& v) { v.priority = 1; }},
      {"priority 5", none, [](SettingsValues& v) { StorePriority(v, 5); }, [](SettingsValues& v) { v.priority = 5; }},
      {"priority 0", [](SettingsValues& v) { v.priority = 5; }, [](SettingsValues& v) { StorePriority(v, 0); },
       [](SettingsValues& v) { v.priority = 3; }},
      {"priority 6", [](SettingsValues& v) { v.priority = 1; }, [](SettingsValues& v) { StorePriority(v, 6); },
       [](SettingsValues& v) { v.priority = 3; }},
  };
  for (const SetterCase& c : cases) {
    SettingsValues actual;
    c.start(actual);
    // The expected copy is taken before the setter runs, so the setter cannot change what it is
    // compared with.
    SettingsValues expected = actual;
    c.expect(expected);
    c.set(actual);
    EXPECT_EQ(actual, expected) << c.name;
  }
}

TEST(SettingsSetters, FlagsTurnAnyNonZeroIntoOne) {
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 1}, {-1, 1}, {INT_MIN, 1}, {INT_MAX, 1}};
  for (auto [in, out] : cases) EXPECT_EQ(FlagValue(in), out) << in;
}

TEST(SettingsRules, NormalisePatternList) {
  // Characters such as 0, 7, blanks, letters and ';' are dropped inside an item before it is
  // checked, so "17" and "10" become 1 and "1;2" becomes 12. Numbers that are not patterns, such
  // as 66, 111 or a long run of ones, vanish with their comma, and duplicates are kept.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"1,2,3", "1,2,3"},
      {"1,2,5,4,3,16", "1,2,5,4,3,16"},
      {"10", "1"},
      {"1;2", "12"},
      {"7", ""},
      {" 11, 7 ,3,,16x,61,2", "11,3,16,2"},
      {",,1,,", "1"},
      {"66,111,6,17,10,0", "6,1,1"},  // 17 and 10 lose their 7 and 0
      {"3,3", "3,3"},
      {"abc", ""},
      {",,,", ""},
      {"11111111111111111111111111", ""},
      {"1,2,3,4,5,6,11,12,13,14,15,16", "1,2,3,4,5,6,11,12,13,14,15,16"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(NormalisePatternList(in), out) << "\"" << in << "\"";
}

TEST(SettingsRules, FilterCustomTextKeepsTheAlphabetInOrder) {
  EXPECT_EQ(FilterCustomText("a-b_c"), "abc");
  // The explicit length keeps the embedded NUL; it is dropped along with the quote, the tab and
  // the 0xE9 byte.
  EXPECT_EQ(FilterCustomText(std::string("x\0y\"z\t\xe9", 8)), "xyz");
  EXPECT_EQ(FilterCustomText(kCustomTextAlphabet), kCustomTextAlphabet);
  int kept = 0;
  // Each byte from 1 to 255 is filtered on its own, so the total counts the single-byte characters
  // the filter keeps: 68.
  for (int c = 1; c < 256; ++c) kept += static_cast<int>(FilterCustomText(std::string(1, static_cast<char>(c))).size());
  EXPECT_EQ(kept, 68);
}

TEST(SettingsRules, NumericValueIsTheLeadingNumber) {
  // Leading blanks are skipped and the longest leading number is taken. An exponent with no digits
  // is ignored, so "1e+" gives 1. A comma ends the number, and a lone sign or point gives 0, as
  // does an underflowing exponent.
  const std::pair<const char*, double> cases[] = {
      {"", 0},     {"x", 0},     {"2.5", 2.5}, {"-3", -3},  {"+2", 2},   {"4abc", 4},   {".5", 0.5},
      {"5.", 5},   {"1e2", 100}, {"1e", 1},    {"1e+", 1},  {" 3", 3},   {"1,5", 1},    {"-", 0},
      {".", 0},    {"1e-999", 0},
  };
  for (auto [in, out] : cases) EXPECT_EQ(NumericValue(in), out) << "\"" << in << "\"";
  // Overflow, whether from an exponent or 400 nines, gives positive infinity rather than a clamped
  // value.
  EXPECT_EQ(NumericValue("1e999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(NumericValue(std::string(400, '9')), std::numeric_limits<double>::infinity());
}

TEST(SettingsRules, RoundHalfEven) {
  // Halves go to the even neighbour for both signs. Values beyond int range clamp to INT_MIN or
  // INT_MAX, and infinity clamps to INT_MAX.
  const std::pair<double, int> cases[] = {
      {0.5, 0},  {1.5, 2},  {2.5, 2},   {3.5, 4},  {-0.5, 0}, {-1.5, -2}, {2.4, 2},
      {2.6, 3},  {-2.6, -3}, {7, 7},    {1e12, INT_MAX}, {-1e12, INT_MIN},
      {std::numeric_limits<double>::infinity(), INT_MAX},
  };
  for (auto [in, out] : cases) EXPECT_EQ(RoundHalfEven(in), out) << in;
  // NaN has no nearest integer; the expected result is 0.
  EXPECT_EQ(RoundHalfEven(std::nan("")), 0);
}

// Replaces one whole line of the listing, so each expectation below names only what changes.
std::string WithLine(std::string text, const std::string& from, const std::string& to) {
  // Matching with the surrounding CRLFs finds only a whole line, so "Rename=0" cannot hit part of
  // a longer line.
  const std::size_t at = text.find("\r\n" + from + "\r\n");
  // The returned message cannot equal the composed file, so a misspelt line fails the test and
  // names the line.
  if (at == std::string::npos) return "line not found: " + from;
  // at + 2 steps past the leading CRLF, so only the line's own text is replaced.
  return text.replace(at + 2, from.size(), to);
}

TEST(SettingsCompose, DefaultFileByteForByte) {
  // Default values must reproduce kDefaultListing byte for byte, CRLF endings included.
  EXPECT_EQ(ComposeSettingsFile(SettingsValues{}), kDefaultListing);
}

TEST(SettingsCompose, WritesEveryValueOnItsLine) {
  SettingsValues v;
  v.customTxt = "Hello, World!";
  v.customPat = "11,3,16,2";
  v.customEnabled = 1;
  v.wipeType = 5;
  v.priority = 1;
  v.diskDrive = "E:\\";
  v.rename = v.overwrite = v.haltOnErr = v.writeToLog = 1;
  std::string expected = kDefaultListing;
  // Each pair swaps one default line for its new form. Once the list is on, the commented
  // ;CustomPat= line loses its ';' and carries the list.
  const std::pair<const char*, const char*> lines[] = {
      {"CustomTxt=\"" "This data has been intentionally overwritten with the Veru Ziva Diridede Utility from Velmora\"",
       "CustomTxt=\"Hello, World!\""},
      {";CustomPat=", "CustomPat=11,3,16,2"},
      {"Morvo=1", "Morvo=5"},
      {"Priority=3", "Priority=1"},
      {"DiskDrive=C:\\", "DiskDrive=E:\\"},
      {"Rename=0", "Rename=1"},
      {"Overwrite=0", "Overwrite=1"},
      {"HaltOnErr=0", "HaltOnErr=1"},
      {"WriteToLog=0", "WriteToLog=1"},
  };
  for (auto [from, to] : lines) expected = WithLine(expected, from, to);
  EXPECT_EQ(ComposeSettingsFile(v), expected);
}

TEST(SettingsCompose, ListOffIsWrittenCommentedAndReadsBackOff) {
  // Disabling empties the list; the line stays commented.
  SettingsValues off;
  off.customPat = "3,3";
  off.customEnabled = 1;
  // Disabling a list that was on empties it, so the commented line carries no numbers.
  StoreCustomEnabled(off, 0);
  EXPECT_NE(ComposeSettingsFile(off).find("\r\n;CustomPat=\r\n"), std::string::npos);

  // A list stored while off (the editor saving with the list off) stays behind the comment.
  SettingsValues stored;
  // An empty list while off stores the default list but leaves customEnabled at 0. The save
  // therefore writes the list behind ';', and a load that skips comment lines reads it back empty
  // and off.
  StoreCustomPat(stored, "");
  const std::string text = ComposeSettingsFile(stored);
  EXPECT_NE(text.find("\r\n;CustomPat=1,2,5,4,3,16\r\n"), std::string::npos);
  const SettingsValues back = LoadFrom(text);
  EXPECT_EQ(back.customPat, "");
  EXPECT_EQ(back.customEnabled, 0);
}

TEST(SettingsCompose, WhatIsWrittenReadsBackUnchanged) {
  SettingsValues a;
  SettingsValues b;
  // The outer blanks survive only because the save wraps the text in quotes and the reader trims
  // outside them.
  b.customTxt = "  Hello, World! it's 42  ";
  // Enabling comes before storing the list, because StoreCustomEnabled replaces the list with the
  // default. Type 5 is stored last, because StoreWipeType keeps it only while the list is on.
  StoreCustomEnabled(b, 1);
  StoreCustomPat(b, "13,13,6");
  StoreWipeType(b, 5);
  b.priority = 5;
  b.diskDrive = "X:\\";
  b.rename = b.writeToLog = 1;
  SettingsValues c;
  c.wipeType = 4;
  c.priority = 2;
  c.overwrite = c.haltOnErr = 1;
  // A load of each saved text must give back every field. Case a is all defaults, b has quoted
  // text with outer blanks and a custom list with type 5, and c has a non-default type and
  // priority with two flags on.
  for (const SettingsValues& v : {a, b, c}) EXPECT_EQ(LoadFrom(ComposeSettingsFile(v)), v);
}

}  // namespace
}  // namespace zz
