#include "shredder/listed_file_win.h"

#include <winternl.h>

#include <cstring>
#include <vector>

#include "win/wide_text_win.h"

namespace zz {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kLongestPath = 32768;

// What the system says of an open file.
struct Facts {
  FileIdentity id;
  std::uint32_t attributes = 0;
  std::uint32_t links = 0;
  std::uint64_t size = 0;
};

// The file's index on its volume and the volume's serial number. The file system's own index
// query costs nothing and the volume query by handle little; GetFileInformationByHandle asks
// for both the slow way (half a millisecond under Wine, several times per listed file), so it
// serves only where the quick ones are missing (Wine answers no volume query on some file
// systems).
bool Identify(HANDLE file, FileIdentity& id, const std::uint32_t* knownVolume) {
  using Query = LONG(NTAPI*)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, FILE_INFORMATION_CLASS);
  static const Query query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationFile")));
  constexpr auto kInternalInformation = static_cast<FILE_INFORMATION_CLASS>(6);
  IO_STATUS_BLOCK status{};
  LARGE_INTEGER internal{};
  DWORD serial = 0;
  if (query && query(file, &status, &internal, sizeof internal, kInternalInformation) >= 0 &&
      (knownVolume ? (serial = *knownVolume, true)
                   : GetVolumeInformationByHandleW(file, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0) != 0)) {
    id = {serial, static_cast<std::uint64_t>(internal.QuadPart)};
    return true;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info)) return false;
  id = {info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  return true;
}

// 0, or the platform error when the system could not say. `knownVolume`: the volume the file
// is known to lie on, which then is not asked for again.
DWORD Describe(HANDLE file, Facts& facts, const std::uint32_t* knownVolume = nullptr) {
  FILE_BASIC_INFO basic{};
  FILE_STANDARD_INFO standard{};
  if (!GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) ||
      !GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard) ||
      !Identify(file, facts.id, knownVolume))
    return GetLastError();
  facts.attributes = basic.FileAttributes;
  facts.links = standard.NumberOfLinks;
  facts.size = static_cast<std::uint64_t>(standard.EndOfFile.QuadPart);
  return 0;
}

// Whether the exact path reaches the file `id` (a file of that name, not following a link).
bool Reaches(const std::string& exactPath, const FileIdentity& id) {
  FileHandle other(CreateFileW(Wide(exactPath).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  Facts facts;
  return other.valid() && Describe(other.get(), facts) == 0 && facts.id == id;
}

// "\\?\X:\" of an exact drive path, "" for any other form.
std::string DriveRoot(const std::string& exactPath) {
  if (exactPath.size() >= 7 && exactPath.compare(0, 4, "\\\\?\\") == 0 && exactPath[5] == ':' &&
      exactPath[6] == '\\')
    return exactPath.substr(0, 7);
  return "";
}

// The full path the system gives the open file, or "" (error set) when it gives none. Wine
// cannot give the final path of a file deeper than 260 characters; its name within the volume
// is taken then, on the listed drive when the file lies on that drive's volume.
std::string OpenedPath(HANDLE file, const std::string& listedExact, std::uint32_t volume, DWORD& error) {
  std::vector<wchar_t> buffer(kLongestPath);
  DWORD got = GetFinalPathNameByHandleW(file, buffer.data(), kLongestPath, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (got > 0 && got < kLongestPath) return Narrow(std::wstring_view(buffer.data(), got));
  error = got == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE;

  const std::string root = DriveRoot(listedExact);
  if (root.empty()) return "";
  DWORD serial = 0;
  if (!GetVolumeInformationW(Wide(root).c_str(), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0) ||
      serial != volume)
    return "";
  std::vector<char> info(sizeof(FILE_NAME_INFO) + kLongestPath * sizeof(wchar_t));
  if (!GetFileInformationByHandleEx(file, FileNameInfo, info.data(), static_cast<DWORD>(info.size()))) {
    error = GetLastError();
    return "";
  }
  const auto* name = reinterpret_cast<const FILE_NAME_INFO*>(info.data());
  std::string within = Narrow(std::wstring_view(name->FileName, name->FileNameLength / sizeof(wchar_t)));
  if (within.empty() || within.front() != '\\') return "";
  return root.substr(0, 6) + within;
}

// A name that differs from the listed one only in trailing dots or blanks, and that reaches
// the same file, shows that one of the two names is a link to the other.
bool StrippedTwinReaches(const std::string& listedExact, const std::string& openedPath, const FileIdentity& id) {
  if (Reaches(ExactPath(openedPath), id)) return true;
  const SplitName listed = SplitPath(listedExact);
  const std::string bare = WithoutTrailingDots(listed.name);
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileExW(Wide(listed.folder + "*").c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool twin = false;
  do {
    const std::string name = Narrow(found.cFileName);
    if (name != listed.name && WithoutTrailingDots(name) == bare && Reaches(listed.folder + name, id)) twin = true;
  } while (!twin && FindNextFileW(search, &found));
  FindClose(search);
  return twin;
}

// True where links may show no reparse flag: under Wine, whose file system is a Unix one.
bool LinksCarryNoFlag() {
  static const bool wine =
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  return wine;
}

// Why the open file is not the listed file itself, or "".
std::string Problem(HANDLE file, const std::string& listedExact, const Facts& facts, const FileIdentity* expected) {
  const FileIdentity& id = facts.id;
  if (facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT) return kStatusLink;
  if ((facts.attributes & FILE_ATTRIBUTE_DIRECTORY) || GetFileType(file) != FILE_TYPE_DISK) return kStatusNotAFile;
  // A link reached without a reparse point (a Unix symbolic link under Wine) is seen in the
  // name the system gives what was opened: the target's, not the listed one. Windows marks
  // every link with the reparse flag, and there the final name differs from the listed one
  // for plain files too (a substituted or mapped drive, a short name, a junction on the way).
  if (LinksCarryNoFlag()) {
    DWORD error = 0;
    const std::string opened = OpenedPath(file, listedExact, id.volume, error);
    if (opened.empty()) return KeptStatus(error);
    switch (CompareOpenedName(listedExact, opened)) {
      case OpenedName::Same:
        break;
      case OpenedName::SameStripped:
        if (StrippedTwinReaches(listedExact, opened, id)) return kStatusLink;
        break;
      case OpenedName::Other:
        return kStatusLink;
    }
  }
  if (expected && !(id == *expected)) return kStatusChanged;
  // Writing a file with other names would change what those names show.
  if (facts.links > 1) return kStatusSeveralNames;
  return "";
}

}  // namespace

ListedFile OpenListedFile(const std::string& path, DWORD access, DWORD share, const FileIdentity* expected,
                          FolderVolumes* folders) {
  ListedFile out;
  const std::string exact = ExactPath(path);
  out.file = FileHandle(CreateFileW(Wide(exact).c_str(), access, share, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!out.file.valid()) {
    out.error = GetLastError();
    return out;
  }
  // The volume serial costs half a millisecond a call under Wine, several times per file. There a
  // later open is used only when the system names it by the listed path itself (the link check),
  // and the same path on the same drive is the same volume: the serial noted at validation stands.
  // For the same reason a file that passes lies on its folder's volume, which the next file of
  // that folder takes from here.
  const bool byPath = LinksCarryNoFlag();
  const std::uint32_t* knownVolume = expected && byPath ? &expected->volume : nullptr;
  const std::string folder = folders && byPath ? SplitPath(path).folder : std::string();
  if (!knownVolume && folders && byPath) {
    const auto found = folders->find(folder);
    if (found != folders->end()) knownVolume = &found->second;
  }
  Facts facts;
  if (DWORD error = Describe(out.file.get(), facts, knownVolume)) {
    out.problem = KeptStatus(error);
  } else {
    out.id = facts.id;
    out.attributes = facts.attributes;
    out.size = facts.size;
    out.problem = Problem(out.file.get(), exact, facts, expected);
    if (out.problem.empty() && folders && byPath) folders->emplace(folder, facts.id.volume);
  }
  if (!out.problem.empty()) out.file.Close();
  return out;
}

DWORD RenameOpenFile(HANDLE file, const std::string& newPath) {
  // The system's own form of the path (\??\X:\...), which the rename takes as it stands.
  std::wstring target = Wide("\\??\\" + ExactPath(newPath).substr(4));
  const std::size_t bytes = target.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + bytes, 0);
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = FALSE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(bytes);
  std::memcpy(rename->FileName, target.data(), bytes);
  return SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(buffer.size())) ? 0
                                                                                                   : GetLastError();
}

DWORD DeleteOpenFile(HANDLE file) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) ? 0
                                                                                                 : GetLastError();
}

DWORD ClearOpenFileAttributes(HANDLE file) {
  FILE_BASIC_INFO basic{};  // times of 0 stay as they are
  basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  return SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic) ? 0 : GetLastError();
}

}  // namespace zz
