#include "shredder/file_list.h"

#include <commctrl.h>
#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>

#include <cwchar>
#include <vector>

#include "jobs/run_values.h"
#include "shredder/file_list_model.h"
#include "shredder/shred_rules.h"
#include "win/wide_text_win.h"
#include "win/win_handles.h"

namespace zz {

HWND FileListView = nullptr;

namespace {

constexpr const char* kAddFilesCaption = "Add Multiple Files";
constexpr wchar_t kAddFilesFilter[] = L"All Files (*.*)\0*.*\0Document Files\0*.txt;*.doc;*.wpd;*.log\0";
constexpr DWORD kAddFilesBufferChars = 32768;
constexpr DWORD kLongPathChars = 32768;  // the longest path the wide calls take
constexpr const char* kAlreadyListedCaption = "Cannot More Than Once";
constexpr const char* kBrowseText =
    "Select Folder for Delete:  *Note: Files in subfolders will not be added to the list.";
constexpr const char* kRemoveCaption = "Remove File?";

void Beep() { MessageBeep(MB_OK); }

// The list's messages name files: shown through the wide call, so every name reads as it is.
int Say(HWND owner, const std::string& text, const std::string& caption, UINT flags) {
  return MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(), flags);
}

// The variable's value, "" when it is not set (read wide: a folder may have any name).
std::string EnvironmentValue(const wchar_t* name) {
  std::wstring value(MAX_PATH, L'\0');
  for (int tries = 0; tries < 3; ++tries) {
    DWORD got = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (got == 0) return std::string();
    if (got < value.size()) return Narrow(std::wstring_view(value.data(), got));
    value.assign(got, L'\0');  // too small: got is the size needed, the NUL included
  }
  return std::string();
}

// Opens the browser on the drive root once it is ready.
int CALLBACK BrowseCallback(HWND browser, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED && data != 0) SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, data);
  return 0;
}

// The chosen folder's path, as long as it is: the wide call with a long buffer, and the
// classic one (260 characters) where that fails.
std::string FolderPath(PCIDLIST_ABSOLUTE folder) {
  std::wstring path(kLongPathChars, L'\0');
  if (!SHGetPathFromIDListEx(folder, path.data(), kLongPathChars, GPFIDL_DEFAULT)) {
    path.assign(MAX_PATH, L'\0');
    if (!SHGetPathFromIDListW(folder, path.data())) return std::string();
  }
  path.resize(wcsnlen(path.c_str(), path.size()));
  return Narrow(path);
}

// The dialog's result up to its closing double NUL, each name converted: one full path, or the
// folder followed by the names.
std::string DialogResult(const std::vector<wchar_t>& names) {
  std::size_t end = 0;
  while (end + 1 < names.size() && !(names[end] == L'\0' && names[end + 1] == L'\0')) ++end;
  return Narrow(std::wstring_view(names.data(), end + 1)) + '\0';
}

void AddColumn(HWND list, int index, const char* header, int width, int format) {
  LVCOLUMNA column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
  column.fmt = format;
  column.cx = width;
  column.pszText = const_cast<char*>(header);
  column.iSubItem = index;
  SendMessageA(list, LVM_INSERTCOLUMNA, index, reinterpret_cast<LPARAM>(&column));
}

}  // namespace

void CreateFileListView(HWND mainWindow, int id) {
  RECT place{211, 85, 211 + 230, 85 + 150};
  MapDialogRect(mainWindow, &place);
  const int width = place.right - place.left;
  HWND list = CreateWindowExW(
      WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
      place.left, place.top, width, place.bottom - place.top, mainWindow,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  if (!list) return;
  // The list asks for its cells in the wide form (LVN_GETDISPINFOW) whatever its parent is, so the
  // names reach it whole instead of through the ANSI code page.
  SendMessageW(list, LVM_SETUNICODEFORMAT, TRUE, 0);
  SendMessageA(list, WM_SETFONT, SendMessageA(mainWindow, WM_GETFONT, 0, 0), FALSE);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP,
               LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
  const int inner = width - 4 - GetSystemMetrics(SM_CXVSCROLL);
  AddColumn(list, 0, "Name", inner * 27 / 100, LVCFMT_LEFT);
  AddColumn(list, 1, "In folder", inner * 50 / 100, LVCFMT_LEFT);
  AddColumn(list, 2, "Modified", inner * 25 / 100, LVCFMT_CENTER);
  FileListView = list;
  RefreshFileListView(true);
}

void RefreshFileListView(bool rowsChanged) {
  HWND list = FileListView;
  if (!list) return;
  if (rowsChanged)
    SendMessageA(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(FileList.Count()), LVSICF_NOSCROLL);
  InvalidateRect(list, nullptr, FALSE);
}

void AddFiles(HWND mainWindow) {
  std::vector<wchar_t> names(kAddFilesBufferChars, L'\0');
  const std::wstring caption = Wide(kAddFilesCaption);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = mainWindow;
  dialog.lpstrFilter = kAddFilesFilter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = names.data();
  dialog.nMaxFile = kAddFilesBufferChars;
  dialog.lpstrTitle = caption.c_str();
  dialog.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
                 OFN_SHAREAWARE | OFN_NODEREFERENCELINKS;
  if (!GetOpenFileNameW(&dialog)) return;

  const std::string result = DialogResult(names);
  DialogFiles chosen = ParseDialogFiles(result.data(), result.size());
  if (chosen.single && !chosen.files.empty()) {
    const SplitName& file = chosen.files.front();
    if (!FileList.Add(file.name, file.folder))
      Say(mainWindow, AlreadyInListText(file.name), kAlreadyListedCaption, MB_OK | MB_ICONEXCLAMATION);
  } else {
    for (const SplitName& file : chosen.files) FileList.Add(file.name, file.folder);
  }
  RefreshFileListView(true);
}

bool RefuseFolder(HWND mainWindow, const std::string& path) {
  std::string refusal = FolderRefusal(path, EnvironmentValue(L"ProgramFiles"), EnvironmentValue(L"SystemRoot"));
  if (refusal.empty()) return false;
  Say(mainWindow, refusal, kFolderRefusedCaption, MB_OK | MB_ICONEXCLAMATION);
  return true;
}

int AddFolderFiles(const std::string& folder) {
  const std::string base = WithBackslash(folder);
  // The exact path ("\\?\"): a folder deeper than 260 characters is listed, and no name loses a
  // trailing dot or blank. "*" is every name, as "*.*" is to the narrow calls.
  WIN32_FIND_DATAW found{};
  FindHandle search(
      FindFirstFileExW(WideExactPath(base + "*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0));
  if (!search.valid()) return 0;
  int added = 0;
  do {
    if (TakenByAddFolder(found.dwFileAttributes) && FileList.Add(Narrow(found.cFileName), base)) ++added;
  } while (FindNextFileW(search.get(), &found));
  return added;
}

void AddFolder(HWND mainWindow, const std::string& driveRoot) {
  // The newer dialog style needs COM on this thread.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const std::wstring root = driveRoot.size() >= 2 ? Wide(driveRoot.substr(0, 2) + "\\") : std::wstring();
  const std::wstring text = Wide(kBrowseText);
  BROWSEINFOW browse{};
  browse.hwndOwner = mainWindow;
  browse.lpszTitle = text.c_str();
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
  browse.lpfn = BrowseCallback;
  browse.lParam = root.empty() ? 0 : reinterpret_cast<LPARAM>(root.c_str());
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
  std::string path;
  if (chosen) {
    path = FolderPath(chosen);
    CoTaskMemFree(chosen);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  if (path.empty() || RefuseFolder(mainWindow, path)) return;
  AddFolderFiles(path);
  RefreshFileListView(true);
}

void ClearFileList() {
  FileList.Clear();
  RefreshFileListView(true);
}

void RemoveFileEntry(HWND mainWindow, int row) {
  if (JobState != 0) {
    Beep();
    return;
  }
  if (row < 0 || static_cast<std::size_t>(row) >= FileList.Count()) return;
  const FileEntry entry = FileList.Entry(static_cast<std::size_t>(row));
  if (Say(mainWindow, RemoveQuestionText(entry.name), kRemoveCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  if (FileList.Count() > 1) {
    FileList.RemoveEntryAt(static_cast<std::size_t>(row));
    RefreshFileListView(true);
  } else {
    ClearFileList();
  }
}

void SortFileList(int column) {
  if (JobState != 0) {
    Beep();
    return;
  }
  FileList.Sort(column);
  RefreshFileListView(false);
}

void FileListCellText(int row, int column, wchar_t* buf, int size) {
  if (!buf || size <= 0) return;
  const std::wstring text = row < 0 ? std::wstring() : Wide(FileList.CellText(static_cast<std::size_t>(row), column));
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  if (n > 0 && n < text.size() && IS_HIGH_SURROGATE(text[n - 1])) --n;  // never half a character
  std::wmemcpy(buf, text.data(), n);
  buf[n] = L'\0';
}

bool FileListEmpty() { return FileList.Empty(); }

}  // namespace zz
