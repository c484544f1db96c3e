#include "shredder/listed_file_win.h"

#include <cstring>
#include <vector>

#include "win/wide_text_win.h"

namespace zz {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kLongestPath = 32768;

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// Whether the exact path reaches the file `id` (a file of that name, not following a link).
bool Reaches(const std::string& exactPath, const FileIdentity& id) {
  FileHandle other(CreateFileW(Wide(exactPath).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  return other.valid() && GetFileInformationByHandle(other.get(), &info) && IdentityOf(info) == id;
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

// Why the open file is not the listed file itself, or "".
std::string Problem(HANDLE file, const std::string& listedExact, const BY_HANDLE_FILE_INFORMATION& info,
                    const FileIdentity* expected) {
  const FileIdentity id = IdentityOf(info);
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return kStatusLink;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || GetFileType(file) != FILE_TYPE_DISK)
    return kStatusNotAFile;
  // A link reached without a reparse point (a Unix symbolic link under Wine) is seen in the
  // name the system gives what was opened: the target's, not the listed one.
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
  if (expected && !(id == *expected)) return kStatusChanged;
  // Writing a file with other names would change what those names show.
  if (info.nNumberOfLinks > 1) return kStatusSeveralNames;
  return "";
}

}  // namespace

ListedFile OpenListedFile(const std::string& path, DWORD access, DWORD share, const FileIdentity* expected) {
  ListedFile out;
  const std::string exact = ExactPath(path);
  out.file = FileHandle(CreateFileW(Wide(exact).c_str(), access, share, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!out.file.valid()) {
    out.error = GetLastError();
    return out;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(out.file.get(), &info)) {
    out.problem = KeptStatus(GetLastError());
  } else {
    out.id = IdentityOf(info);
    out.attributes = info.dwFileAttributes;
    out.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    out.problem = Problem(out.file.get(), exact, info, expected);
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
