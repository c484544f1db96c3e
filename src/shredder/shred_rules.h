// Texts and arithmetic of the file list and the file wipe job, apart from the platform.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zz {

// ---- statuses of the list's third column ----
inline constexpr const char* kStatusRenamed = "renamed";
inline constexpr const char* kStatusWriting = "writing...";
inline constexpr const char* kStatusVerifying = "verifying...";
inline constexpr const char* kStatusDeleted = "DELETED!";
// Why a listed file was not destroyed: it stays in the list after the job with one of these
// (or "Err n" for any other platform error).
inline constexpr const char* kStatusNotFound = "not found";
inline constexpr const char* kStatusInUse = "in use";
inline constexpr const char* kStatusLink = "link: not followed";
inline constexpr const char* kStatusSeveralNames = "several names";
inline constexpr const char* kStatusNotAFile = "not a file";
inline constexpr const char* kStatusChanged = "changed: not written";
inline constexpr const char* kStatusDiskFull = "disk full";
inline constexpr const char* kStatusReadOnly = "read-only";

// "p overwrite", or "renamed, p overwrite" when the status before the pass began with "renamed".
std::string OverwriteStatus(std::string_view before, int pass);
// "verify", or "renamed, verify".
std::string VerifyStatus(std::string_view before);
// "Err n" for a failed deletion; the platform error is turned into the number the user sees.
std::string DeleteErrorStatus(std::uint32_t platformError);
int DeleteErrorNumber(std::uint32_t platformError);
// The status of a file kept because an open or a write failed with this platform error:
// "not found", "in use", "disk full", else "Err n" (n as for a failed deletion).
std::string KeptStatus(std::uint32_t platformError);

// ---- the file itself, not another one reached through a link ----
// Which file an open handle reaches: the volume's serial number and the file's index on it.
struct FileIdentity {
  std::uint32_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};
// How the name the system gives an opened file compares with the exact path it was opened by.
enum class OpenedName {
  Same,          // the listed file itself
  SameStripped,  // equal once trailing dots and blanks are taken off every part of the listed
                 // path (the form Wine names such files by): the listed name still has to be
                 // told apart from a link that differs from its target only in those characters
  Other,         // another file: the listed name is a link (or lies in a linked folder)
};
// Both paths may carry the \\?\ prefix (\\?\UNC\ for shares); the drive letter's case is
// ignored, everything else is compared exactly.
OpenedName CompareOpenedName(std::string_view listedPath, std::string_view openedPath);
// The path or name with trailing dots and blanks taken off each of its parts.
std::string WithoutTrailingDots(std::string_view path);

// ---- block arithmetic ----
inline constexpr std::uint64_t kShredBlock = 524288;
// What a file counts in the planned bytes of one pass: its length rounded up to whole
// blocks, at least one block (an empty file counts one block although it receives nothing).
std::uint64_t PlannedBytes(std::uint64_t size);
// Whole blocks the pass writes into a file of this length (an empty file gets none).
std::uint64_t BlocksToWrite(std::uint64_t size);
// Where the pass stands inside the whole job's written bytes: subtract perPass while the
// value is greater than perPass (equal stays, so a finished pass reads 100%).
std::uint64_t PassShare(std::uint64_t bytesWritten, std::uint64_t perPass);
int PassPercent(std::uint64_t bytesWritten, std::uint64_t perPass);
int FilePercent(std::uint64_t i, std::uint64_t n);  // floor(100 * i / n)

// ---- progress texts ----
// "File i of n - p% Complete", the counts grouped by thousands.
std::string FileProgressText(std::uint64_t i, std::uint64_t n, int percent);
// "Overwriting: Pass # p of count  Pattern = name"
std::string OverwritePassLine(int pass, int count, const std::string& patternName);
// The read-back's pass line is the drive job's VerifyPassLine (engine/progress_text.h).
// "Errors During Verification Process = n verify error(s)"
std::string VerifyErrorsText(std::uint64_t count);
// "n listed file(s) were not destroyed." CR CR "They remain in the list; the last column says why."
std::string NotDestroyedText(std::uint64_t count);
inline constexpr const char* kNotDestroyedCaption = "Files Not Destroyed!";

// "Morvo_00001.tmp": the new name of the s-th renamed file.
std::string RenamedName(std::uint64_t s);

// ---- paths ----
struct SplitName {
  std::string folder;  // ends with a backslash
  std::string name;
};
// Splits a full path at its last backslash.
SplitName SplitPath(std::string_view path);
std::string WithBackslash(std::string path);
// True when the path holds a wildcard, which never names one existing file.
bool HasWildcard(std::string_view path);

// The files the open-file dialog returned (explorer style): one full path, or the folder
// followed by the names, each ending in NUL, the whole ending in a second NUL.
struct DialogFiles {
  bool single = false;
  std::vector<SplitName> files;
};
DialogFiles ParseDialogFiles(const char* buffer, std::size_t size);

// The message refusing a folder for "Add Folder", or "" when it may be added. The values of
// the environment variables ProgramFiles and SystemRoot are passed ("" when not set).
std::string FolderRefusal(std::string_view path, std::string_view programFiles,
                          std::string_view systemRoot);
inline constexpr const char* kFolderRefusedCaption = "Folder Not Allowed";

// Attribute bits of a folder listing entry, with the platform's values.
inline constexpr std::uint32_t kAttrReadOnly = 0x1;
inline constexpr std::uint32_t kAttrHidden = 0x2;
inline constexpr std::uint32_t kAttrSystem = 0x4;
inline constexpr std::uint32_t kAttrVolumeLabel = 0x8;
inline constexpr std::uint32_t kAttrDirectory = 0x10;
inline constexpr std::uint32_t kAttrReparsePoint = 0x400;
// "Add Folder" takes plain files only: no folders, volume labels, hidden or system files.
bool TakenByAddFolder(std::uint32_t attributes);
// The job overwrites only what is a file itself: folders, volume labels and links
// (symbolic links, junctions) are dropped by validation, so a link's target is never touched.
bool ShreddableAttributes(std::uint32_t attributes);

// The questions and messages of the list.
std::string AlreadyInListText(const std::string& name);  // "File: name already in list!"
std::string RemoveQuestionText(const std::string& name);
std::string ReadOnlyQuestionText(const std::string& path);

}  // namespace zz
