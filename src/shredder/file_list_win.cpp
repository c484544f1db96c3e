#include "shredder/file_list.h"

#include <commctrl.h>
#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstring>
#include <vector>

#include "app/control_ids.h"
#include "engine/win_handles.h"
#include "jobs/run_values.h"
#include "shredder/file_list_model.h"
#include "shredder/shred_rules.h"

namespace zz {

HWND FileListView = nullptr;

namespace {

constexpr const char* kAddFilesCaption = "Add Multiple Files";
constexpr char kAddFilesFilter[] = "All Files (*.*)\0*.*\0Document Files\0*.txt;*.doc;*.wpd;*.log\0";
constexpr DWORD kAddFilesBufferChars = 32768;
constexpr const char* kAlreadyListedCaption = "Cannot More Than Once";
constexpr const char* kBrowseText =
    "Select Folder for Delete:  *Note: Files in subfolders will not be added to the list.";
constexpr const char* kRemoveCaption = "Remove File?";

void Beep() { MessageBeep(MB_OK); }

std::string EnvironmentValue(const char* name) {
  char value[MAX_PATH * 2];
  DWORD got = GetEnvironmentVariableA(name, value, sizeof value);
  return (got == 0 || got >= sizeof value) ? std::string() : std::string(value, got);
}

// Opens the browser on the drive root once it is ready.
int CALLBACK BrowseCallback(HWND browser, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED && data != 0) SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, data);
  return 0;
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

void CreateFileListView(HWND mainWindow) {
  RECT place{211, 85, 211 + 230, 85 + 150};
  MapDialogRect(mainWindow, &place);
  const int width = place.right - place.left;
  HWND list = CreateWindowExA(
      WS_EX_CLIENTEDGE, WC_LISTVIEWA, "",
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
      place.left, place.top, width, place.bottom - place.top, mainWindow,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(ID_FILE_LIST)), GetModuleHandleA(nullptr), nullptr);
  if (!list) return;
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
  std::vector<char> names(kAddFilesBufferChars, '\0');
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = mainWindow;
  dialog.lpstrFilter = kAddFilesFilter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = names.data();
  dialog.nMaxFile = kAddFilesBufferChars;
  dialog.lpstrTitle = kAddFilesCaption;
  dialog.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
                 OFN_SHAREAWARE | OFN_NODEREFERENCELINKS;
  if (!GetOpenFileNameA(&dialog)) return;

  DialogFiles chosen = ParseDialogFiles(names.data(), names.size());
  if (chosen.single && !chosen.files.empty()) {
    const SplitName& file = chosen.files.front();
    if (!FileList.Add(file.name, file.folder))
      MessageBoxA(mainWindow, AlreadyInListText(file.name).c_str(), kAlreadyListedCaption,
                  MB_OK | MB_ICONEXCLAMATION);
  } else {
    for (const SplitName& file : chosen.files) FileList.Add(file.name, file.folder);
  }
  RefreshFileListView(true);
}

bool RefuseFolder(HWND mainWindow, const std::string& path) {
  std::string refusal = FolderRefusal(path, EnvironmentValue("ProgramFiles"), EnvironmentValue("SystemRoot"));
  if (refusal.empty()) return false;
  MessageBoxA(mainWindow, refusal.c_str(), kFolderRefusedCaption, MB_OK | MB_ICONEXCLAMATION);
  return true;
}

int AddFolderFiles(const std::string& folder) {
  const std::string base = WithBackslash(folder);
  WIN32_FIND_DATAA found{};
  FindHandle search(FindFirstFileA((base + "*.*").c_str(), &found));
  if (!search.valid()) return 0;
  int added = 0;
  do {
    if (TakenByAddFolder(found.dwFileAttributes) && FileList.Add(found.cFileName, base)) ++added;
  } while (FindNextFileA(search.get(), &found));
  return added;
}

void AddFolder(HWND mainWindow, const std::string& driveRoot) {
  // The newer dialog style needs COM on this thread.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::string root = driveRoot.size() >= 2 ? driveRoot.substr(0, 2) + "\\" : std::string();
  BROWSEINFOA browse{};
  browse.hwndOwner = mainWindow;
  browse.lpszTitle = kBrowseText;
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
  browse.lpfn = BrowseCallback;
  browse.lParam = root.empty() ? 0 : reinterpret_cast<LPARAM>(root.c_str());
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderA(&browse);
  std::string path;
  if (chosen) {
    char buffer[MAX_PATH] = {};
    if (SHGetPathFromIDListA(chosen, buffer)) path = buffer;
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
  if (MessageBoxA(mainWindow, RemoveQuestionText(entry.name).c_str(), kRemoveCaption,
                  MB_YESNO | MB_ICONQUESTION) != IDYES)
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

void FileListCellText(int row, int column, char* buf, int size) {
  if (!buf || size <= 0) return;
  std::string text = row < 0 ? std::string() : FileList.CellText(static_cast<std::size_t>(row), column);
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buf, text.data(), n);
  buf[n] = '\0';
}

bool FileListEmpty() { return FileList.Empty(); }

}  // namespace zz
