/*
 * Reads, checks and writes the program's settings file. Raw strings from the reader are filtered
 * to their allowed characters, parsed leniently into numbers with NumericValue and RoundHalfEven,
 * and pulled back into range or to their defaults, so a SettingsValues object only holds usable
 * values. The Store functions apply the same rules when values change at run time.
 * ComposeSettingsFile writes them out between the fixed comment blocks, in a form LoadSettings
 * reads back to the same values.
 */
#include "settings/ini_rules.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace zz {

namespace {

// The fixed comment blocks around the variable lines; a user editing the file by hand
// relies on them, so they are written byte for byte on every save.
constexpr const char* kHeaderText1 =
    "; MORVO.INI File - This file maintains the current settings for the hard disk morvober\r\n"
    ";                  as well as custom settings for custom morvobing patterns.\r\n"
    ";\r\n"
    "\r\n"
    "; This section holds morvo - specific settings.  Members of this section are \"CustomPat\"\r\n"
    "; and \"CustomTxt\" \"CustomPat\" determines the patterns to be used when the custom morvo\r\n"
    "; option is selected, and \"CustomTxt\" is the text used in morvo patterns 6 & 16.\r\n"
    "\r\n";

constexpr const char* kHeaderText2 =
    "; \"CustomTxt\" Will be repeated and trimmed to 128KB and then used in morvo pattern 6 & 16.\r\n"
    "; Pattern 6 & 16 will *only* be used if defined in the custom pattern.  It is not used in any\r\n"
    "; of the default patterns (normal, heavy, or super).\r\n"
    "\r\n";

constexpr const char* kHeaderText3 =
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
    "\r\n";

constexpr const char* kHeaderText4 =
    "\r\n"
    "\r\n"
    "; This section holds settings about the program itself.  These settings would include morvo\r\n"
    "; pattern last used, priority, drive, and the check box options.\r\n"
    "\r\n";

constexpr const char* kCrLf = "\r\n";

// Drops NUL characters and every character not in alphabet, keeping the order of the rest.
std::string KeepOnly(std::string_view text, std::string_view alphabet) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\0' && alphabet.find(c) != std::string_view::npos) out.push_back(c);
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

std::string FilterCustomText(std::string_view text) { return KeepOnly(text, kCustomTextAlphabet); }

std::string NormalisePatternList(std::string_view text) {
  const std::string kept = KeepOnly(text, kPatternAlphabet);
  std::string out;
  std::size_t start = 0;
  // The <= lets the loop handle a last field after the final comma; each field runs up to the next
  // comma or the end.
  while (start <= kept.size()) {
    std::size_t comma = kept.find(',', start);
    if (comma == std::string::npos) comma = kept.size();
    const std::string_view field(kept.data() + start, comma - start);
    const double value = NumericValue(field);
    // Keeps whole values from 1 to 6 and from 11 to 16; empty fields parse to 0 and are dropped,
    // and a kept field is copied as written.
    const bool known = value >= 1 && value <= 16 && (value <= 6 || value >= 11) && value == std::floor(value);
    if (known) {
      out.append(field);
      out.push_back(',');
    }
    start = comma + 1;
  }
  // Each kept field was appended with a comma after it, so only the trailing one is trimmed; with
  // nothing kept the result is empty.
  const std::size_t first = out.find_first_not_of(',');
  if (first == std::string::npos) return {};
  const std::size_t last = out.find_last_not_of(',');
  return out.substr(first, last - first + 1);
}

// Reads the longest leading decimal number, like a C conversion: spaces or tabs, an optional sign,
// digits with an optional fraction, and an exponent only when digits follow it. " 12abc" gives 12,
// "2e3" gives 2000, and text with no digit gives 0.
double NumericValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const std::size_t begin = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t digitsStart = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  std::size_t digits = i - digitsStart;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fractionStart = ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    digits += i - fractionStart;
  }
  if (digits == 0) return 0;
  // An exponent counts only when digits follow it ("1e" is the number 1).
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      i = j;
    }
  }
  // The sign is stripped before parsing and applied afterwards.
  std::size_t from = begin;
  const bool negative = text[from] == '-';
  if (text[from] == '+' || text[from] == '-') ++from;
  double value = 0;
  const auto result = std::from_chars(text.data() + from, text.data() + i, value);
  if (result.ec == std::errc::result_out_of_range) {
    // Beyond a double: a negative exponent makes it zero, anything else huge; the callers'
    // range checks then repair it.
    const std::string_view number(text.data() + from, i - from);
    const std::size_t e = number.find_first_of("eE");
    // An exponent is counted only when a digit follows its optional sign, so e + 1 is inside
    // number: "1e-400" becomes 0 and "1e400" becomes infinity.
    const bool tiny = e != std::string_view::npos && number[e + 1] == '-';
    value = tiny ? 0 : std::numeric_limits<double>::infinity();
  } else if (result.ec != std::errc()) {
    value = 0;
  }
  return negative ? -value : value;
}

int RoundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  const double whole = std::floor(value);
  const double fraction = value - whole;
  double rounded = whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0)) rounded = whole + 1;
  if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(rounded);
}

void StoreCustomTxt(SettingsValues& v, std::string_view text) {
  v.customTxt = FilterCustomText(text);
  if (v.customTxt.empty()) v.customTxt = kDefaultCustomText;
}

void StoreCustomPat(SettingsValues& v, std::string_view list) {
  v.customPat = NormalisePatternList(list);
  if (v.customPat.empty()) v.customPat = kDefaultCustomPattern;
}

// Turning the custom list on always resets it to the default list, and turning it off empties it.
void StoreCustomEnabled(SettingsValues& v, int enabled) {
  if (enabled != 0) {
    v.customPat = kDefaultCustomPattern;
    v.customEnabled = 1;
  } else {
    v.customPat.clear();
    v.customEnabled = 0;
  }
}

void StoreWipeType(SettingsValues& v, int type) {
  // Type 5, Custom, is allowed only while the custom list is enabled; anything else falls back to
  // 1.
  v.wipeType = InRange(type, 1, 5) ? type : 1;
  if (v.wipeType == 5 && v.customEnabled == 0) v.wipeType = 1;
}

void StorePriority(SettingsValues& v, int priority) { v.priority = InRange(priority, 1, 5) ? priority : 3; }

int FlagValue(int value) { return value != 0 ? 1 : 0; }

SettingsValues LoadSettings(const IniReader& read) {
  SettingsValues v;
  v.customTxt = FilterCustomText(read("Morvobing", "CustomTxt", kDefaultCustomText));
  if (v.customTxt.empty()) v.customTxt = kDefaultCustomText;

  v.customPat = NormalisePatternList(read("Morvobing", "CustomPat", ""));
  // The list counts as enabled when a usable CustomPat was read. A list saved while disabled was
  // commented out, so it reads as missing, and the empty result gets no default here.
  v.customEnabled = v.customPat.empty() ? 0 : 1;

  v.wipeType = RoundHalfEven(NumericValue(read("Settings", "Morvo", "1")));
  if (!InRange(v.wipeType, 1, 5)) v.wipeType = 1;
  if (v.wipeType == 5 && v.customEnabled == 0) v.wipeType = 1;

  v.priority = RoundHalfEven(NumericValue(read("Settings", "Priority", "3")));
  if (!InRange(v.priority, 1, 5)) v.priority = 3;

  v.diskDrive = read("Settings", "DiskDrive", "C:\\");

  // Only the exact text "1" sets a flag; "2", "true" or a missing key give 0.
  const auto flag = [&](const char* key) { return read("Settings", key, "0") == "1" ? 1 : 0; };
  v.rename = flag("Rename");
  v.overwrite = flag("Overwrite");
  v.haltOnErr = flag("HaltOnErr");
  v.writeToLog = flag("WriteToLog");
  return v;
}

std::string ComposeSettingsFile(const SettingsValues& v) {
  std::string out;
  out.reserve(4096);
  out += kHeaderText1;
  out += "[Morvobing]\r\n\r\n";
  out += kHeaderText2;
  // The text is written between quotes.
  out += "CustomTxt=\"" + v.customTxt + "\"" + kCrLf;
  out += kHeaderText3;
  // The key is commented out while the custom list is off, so that it reads back as missing.
  out += (v.customEnabled != 0 ? "CustomPat=" : ";CustomPat=") + v.customPat + kCrLf;
  out += kHeaderText4;
  out += "[Settings]\r\n";
  const auto line = [&](const char* key, const std::string& value) {
    out += key;
    out += '=';
    out += value;
    out += kCrLf;
  };
  line("Morvo", std::to_string(v.wipeType));
  line("Priority", std::to_string(v.priority));
  line("DiskDrive", v.diskDrive);
  line("Rename", std::to_string(v.rename));
  line("Overwrite", std::to_string(v.overwrite));
  line("HaltOnErr", std::to_string(v.haltOnErr));
  line("WriteToLog", std::to_string(v.writeToLog));
  return out;
}

}  // namespace zz
