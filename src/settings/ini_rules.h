// The settings file's rules, apart from the platform: character filters, the pattern-list
// normalisation, numeric values, and the exact text that Save writes.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace zz {

inline constexpr const char* kDefaultCustomText =
    "This data has been intentionally overwritten with the Veru Ziva Diridede Utility from Velmora";
inline constexpr const char* kDefaultCustomPattern = "1,2,5,4,3,16";
inline constexpr const char* kCustomTextAlphabet =
    "0123456789.,?!' abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr const char* kPatternAlphabet = ",123456";

struct SettingsValues {
  std::string customTxt = kDefaultCustomText;
  std::string customPat;  // empty exactly when customEnabled is 0 after a load
  int wipeType = 1;
  int priority = 3;
  std::string diskDrive = "C:\\";
  int rename = 0;
  int overwrite = 0;
  int haltOnErr = 0;
  int writeToLog = 0;
  int customEnabled = 0;

  bool operator==(const SettingsValues&) const = default;
};

std::string FilterCustomText(std::string_view text);     // keeps alphabet characters only
std::string NormalisePatternList(std::string_view text);
double NumericValue(std::string_view text);               // the number a text begins with
int RoundHalfEven(double value);

// The setters' repairs, shared by the settings object and its tests.
void StoreCustomTxt(SettingsValues& v, std::string_view text);   // filtered, never empty
void StoreCustomPat(SettingsValues& v, std::string_view list);   // normalised, never empty
void StoreCustomEnabled(SettingsValues& v, int enabled);
void StoreWipeType(SettingsValues& v, int type);
void StorePriority(SettingsValues& v, int priority);
int FlagValue(int value);                                         // any non-zero -> 1

// Reads one key the way the platform's INI reader does: (section, key, default) -> value.
using IniReader = std::function<std::string(const char* section, const char* key, const char* def)>;
SettingsValues LoadSettings(const IniReader& read);

// The whole file text, CRLF line ends, exactly as Save writes it.
std::string ComposeSettingsFile(const SettingsValues& values);

}  // namespace zz
