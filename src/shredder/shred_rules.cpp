/*
 * Builds the file list's status texts, progress and dialog messages, the wipe's block arithmetic,
 * and the path comparisons that tell a listed file from one reached through a link. Nothing here
 * calls the platform: callers pass in error numbers, attribute bits and environment values. The
 * status helpers read the previous status, so the renamed marker carries over into each later
 * pass.
 */
#include "shredder/shred_rules.h"

#include <cstdio>

#include "engine/progress_text.h"

namespace zz {

namespace {

// substr clamps to the text's length, so a text shorter than the prefix gives false.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

constexpr std::string_view kRenamedPrefix = "renamed";

}  // namespace

std::string OverwriteStatus(std::string_view before, int pass) {
  std::string done = std::to_string(pass) + " overwrite";
  // Example: before "renamed, 2 overwrite" with pass 3 gives "renamed, 3 overwrite"; before
  // "writing..." gives "3 overwrite".
  return StartsWith(before, kRenamedPrefix) ? "renamed, " + done : done;
}

std::string VerifyStatus(std::string_view before) {
  return StartsWith(before, kRenamedPrefix) ? "renamed, verify" : "verify";
}

int DeleteErrorNumber(std::uint32_t platformError) {
  // The two not-found errors get their own numbers, and four access or sharing errors share one.
  // Every other error passes through unchanged, so 1234 shows as 1234.
  switch (platformError) {
    case 2:   // file not found
      return 53;
    case 3:   // path not found
      return 76;
    case 5:   // access denied
    case 19:  // write protected
    case 32:  // sharing violation: in use
    case 33:  // lock violation
      return 70;
    default:
      return static_cast<int>(platformError);
  }
}

std::string DeleteErrorStatus(std::uint32_t platformError) {
  return "Err " + std::to_string(DeleteErrorNumber(platformError));
}

std::string KeptStatus(std::uint32_t platformError) {
  // Fixed statuses are checked first; anything else uses the deletion numbering, so error 5 gives
  // "Err 70" and 1234 gives "Err 1234".
  switch (platformError) {
    case 2:  // file not found
    case 3:  // path not found
      return kStatusNotFound;
    case 32:  // sharing violation
    case 33:  // lock violation
      return kStatusInUse;
    case 39:   // handle disk full
    case 112:  // disk full
      return kStatusDiskFull;
    default:
      return DeleteErrorStatus(platformError);
  }
}

namespace {

// The path without its \\?\ (or \??\) prefix and with an upper-case drive letter.
std::string Comparable(std::string_view path) {
  if (path.size() >= 4 && path[0] == '\\' && (path[1] == '\\' || path[1] == '?') && path[2] == '?' &&
      path[3] == '\\')
    path.remove_prefix(4);
  std::string out(path);
  if (out.size() >= 2 && out[1] == ':' && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

}  // namespace

std::string WithoutTrailingDots(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  std::size_t start = 0;
  while (true) {
    std::size_t end = path.find('\\', start);
    std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    std::size_t keep = part.size();
    while (keep > 0 && (part[keep - 1] == '.' || part[keep - 1] == ' ')) --keep;
    out.append(part.substr(0, keep));
    if (end == std::string_view::npos) break;
    out.push_back('\\');
    start = end + 1;
  }
  return out;
}

OpenedName CompareOpenedName(std::string_view listedPath, std::string_view openedPath) {
  const std::string listed = Comparable(listedPath), opened = Comparable(openedPath);
  // The exact match is tried first, so a name ending in dots that opens as itself is Same, not
  // SameStripped.
  if (listed == opened) return OpenedName::Same;
  if (WithoutTrailingDots(listed) == WithoutTrailingDots(opened)) return OpenedName::SameStripped;
  return OpenedName::Other;
}

std::uint64_t BlocksToWrite(std::uint64_t size) {
  // Ceiling division: 524289 bytes need 2 blocks, 524288 need 1, and 0 need none.
  return size / kShredBlock + (size % kShredBlock != 0 ? 1 : 0);
}

std::uint64_t PlannedBytes(std::uint64_t size) {
  std::uint64_t blocks = BlocksToWrite(size);
  return (blocks == 0 ? 1 : blocks) * kShredBlock;
}

std::uint64_t PassShare(std::uint64_t bytesWritten, std::uint64_t perPass) {
  if (perPass == 0 || bytesWritten <= perPass) return bytesWritten;
  // Same as subtracting perPass while greater, without the loop.
  return (bytesWritten - 1) % perPass + 1;
}

int PassPercent(std::uint64_t bytesWritten, std::uint64_t perPass) {
  if (perPass == 0) return 0;
  return static_cast<int>(100 * PassShare(bytesWritten, perPass) / perPass);
}

int FilePercent(std::uint64_t i, std::uint64_t n) {
  // n 0 returns 0 before dividing; i 1 of n 3 floors to 33.
  return n == 0 ? 0 : static_cast<int>(100 * i / n);
}

std::string FileProgressText(std::uint64_t i, std::uint64_t n, int percent) {
  return "File " + Grouped(i) + " of " + Grouped(n) + " - " + std::to_string(percent) + "% Complete";
}

std::string OverwritePassLine(int pass, int count, const std::string& patternName) {
  return "Overwriting: Pass # " + std::to_string(pass) + " of " + std::to_string(count) +
         "  Pattern = " + patternName;
}

std::string VerifyErrorsText(std::uint64_t count) {
  return "Errors During Verification Process = " + Grouped(count) + " verify error(s)";
}

std::string NotDestroyedText(std::uint64_t count) {
  return Grouped(count) + " listed file(s) were not destroyed.\r\rThey remain in the list; the last column says why.";
}

std::string RenamedName(std::uint64_t s) {
  char digits[32];
  // %05llu pads to at least five digits: 7 gives "00007", while 123456 keeps all six.
  std::snprintf(digits, sizeof digits, "%05llu", static_cast<unsigned long long>(s));
  return std::string("Morvo_") + digits + ".tmp";
}

SplitName SplitPath(std::string_view path) {
  std::size_t cut = path.find_last_of('\\');
  // Without a backslash the whole path is the name and the folder is empty; otherwise "C:\x\y.txt"
  // splits into "C:\x\" and "y.txt".
  if (cut == std::string_view::npos) return {"", std::string(path)};
  return {std::string(path.substr(0, cut + 1)), std::string(path.substr(cut + 1))};
}

std::string WithBackslash(std::string path) {
  if (path.empty() || path.back() != '\\') path += '\\';
  return path;
}

bool HasWildcard(std::string_view path) {
  return path.find_first_of("*?") != std::string_view::npos;
}

DialogFiles ParseDialogFiles(const char* buffer, std::size_t size) {
  DialogFiles out;
  std::vector<std::string> parts;
  std::size_t pos = 0;
  // Reading stops at the first empty string, which the closing double NUL produces, or at size,
  // whichever comes first.
  while (pos < size && buffer[pos] != '\0') {
    std::size_t end = pos;
    while (end < size && buffer[end] != '\0') ++end;
    parts.emplace_back(buffer + pos, end - pos);
    pos = end + 1;
  }
  if (parts.empty()) return out;
  if (parts.size() == 1) {
    out.single = true;
    out.files.push_back(SplitPath(parts[0]));
    return out;
  }
  // With several strings the first is the folder, so "C:\d", "a", "b" give C:\d\a and C:\d\b.
  std::string folder = WithBackslash(parts[0]);
  for (std::size_t k = 1; k < parts.size(); ++k) out.files.push_back({folder, parts[k]});
  return out;
}

std::string FolderRefusal(std::string_view path, std::string_view programFiles,
                          std::string_view systemRoot) {
  // Any three-character drive path such as "D:\" counts as a root. The prefix tests below are
  // case-sensitive byte matches.
  if (path.size() == 3 && path[1] == ':') return "Cannot Add Root Folder!";
  const std::string refused = "Cannot Select Folder:\r\r" + std::string(path);
  if (!programFiles.empty() && StartsWith(path, programFiles)) return refused;
  if (!systemRoot.empty() && StartsWith(path, systemRoot)) return refused;
  if (StartsWith(path, "C:\\Program Files")) return refused;
  return "";
}

bool TakenByAddFolder(std::uint32_t attributes) {
  // Read-only and reparse-point bits are not in this mask, so such entries are taken here;
  // ShreddableAttributes does reject reparse points.
  return (attributes & (kAttrDirectory | kAttrVolumeLabel | kAttrHidden | kAttrSystem)) == 0;
}

bool ShreddableAttributes(std::uint32_t attributes) {
  return (attributes & (kAttrDirectory | kAttrVolumeLabel | kAttrReparsePoint)) == 0;
}

std::string AlreadyInListText(const std::string& name) {
  return "File: " + name + " already in list!";
}

std::string RemoveQuestionText(const std::string& name) {
  return "Remove File: \r\r          " + name + "\r\r from the list?";
}

std::string ReadOnlyQuestionText(const std::string& path) {
  return "file: " + path + "\ris marked Read Only, Continue?";
}

}  // namespace zz
