/*
 * Builds the display texts of a running job: byte counts with thousands separators or in GB, the
 * status and pass lines, and the minimised window's caption. Each function only formats the values
 * it is given.
 */
#include "engine/progress_text.h"

namespace zz {

namespace {
constexpr std::uint64_t kGiB = 1073741824;
constexpr const char* kMinimizedPrefix = "Vavovoru : ";
constexpr const char* kMinimizedBuilding = "Vavovoru : Building Data";
}  // namespace

std::string Grouped(std::uint64_t value) {
  std::string digits = std::to_string(value);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit that starts a group of three from the right: 1234567 gets one
    // before '2' and one before '5'.
    if (i != 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string AmountText(std::uint64_t used) {
  if (used <= kGiB) return Grouped(used) + " Bytes";
  // Round to hundredths without going through floating point or overflowing.
  std::uint64_t whole = used / kGiB;
  // Integer rounding of the remainder: 1.5 GiB leaves 2^29 bytes, giving 50.5 hundredths, which
  // the integer division cuts to 50, so "1.50 GB"; a remainder of at least 0.995 GiB rounds to 100
  // and carries into whole.
  std::uint64_t hundredths = ((used % kGiB) * 100 + kGiB / 2) / kGiB;
  if (hundredths == 100) {
    ++whole;
    hundredths = 0;
  }
  std::string fraction = std::to_string(hundredths);
  // Pads one digit, so 5 hundredths shows as ".05", not ".5".
  if (fraction.size() < 2) fraction.insert(0, 1, '0');
  return Grouped(whole) + "." + fraction + " GB";
}

std::string PassStartStatus(int percent, const std::string& estimate) {
  return std::to_string(percent) + "% Complete, " + estimate;
}

std::string WritingStatus(int percent, std::uint64_t used, const std::string& estimate) {
  return std::to_string(percent) + "% Complete (" + AmountText(used) + " written), " + estimate;
}

std::string PassLine(int pass, int passCount, const std::string& patternName) {
  return "Pass # " + std::to_string(pass) + " of " + std::to_string(passCount) +
         "  Pattern = " + patternName;
}

std::string VerifyPassLine(const std::string& patternName) {
  return "++ Verification Pass ++   Pattern = " + patternName;
}

std::string MinimizedCaption(int currentPercent, const std::string& currentCaption) {
  // -1 means the job is still preparing data; 0 keeps the caption as it is.
  if (currentPercent == -1) return kMinimizedBuilding;
  if (currentPercent > 0) return kMinimizedPrefix + std::to_string(currentPercent) + "% complete.";
  return currentCaption;
}

}  // namespace zz
