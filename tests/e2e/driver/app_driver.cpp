/*
 * Helpers that let end-to-end tests run the real program and work its window from another process.
 * App copies the program into a fresh temporary folder, optionally seeds its settings file, starts
 * it there and finds its main dialog through an EnumWindows search keyed on process, class and
 * caption. Later calls reach controls by id, read list-view cells through memory allocated in the
 * child's process, and inject real mouse and key input with SendInput. Every wait goes through
 * WaitUntil with a limit. The destructor ends a child still running and deletes the folder, so
 * each App must be destroyed before its folder can go.
 */
#include "driver/app_driver.h"

#include <algorithm>
#include <atomic>

#include <commctrl.h>

#include "app/control_ids.h"
#include "win/dialog_units.h"
#include "win/wide_text_win.h"

namespace zz::e2e {
std::string ProgramPath() {
  // ZZ_SOURCE_DIR is a forward-slash path given at build time; the slashes are turned into
  // backslashes below so Windows APIs take it whole.
  std::string path = std::string("Z:") + ZZ_SOURCE_DIR + "/dist/ZevoZiririro.exe";
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

namespace {

std::string FreshFolder() {
  // Atomic, so calls from several threads still get distinct numbers; with the process id the name
  // differs across runs too. For example, the third call in process 1234 gives "...zz_e2e_1234_3".
  static std::atomic<int> counter{0};
  char temp[MAX_PATH] = "";
  // GetTempPathA returns the folder with a trailing backslash, so the name is appended without a
  // separator.
  GetTempPathA(MAX_PATH, temp);
  std::string folder = std::string(temp) + "zz_e2e_" + std::to_string(GetCurrentProcessId()) + "_" +
                       std::to_string(++counter);
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

// Depth first: a folder's contents go before RemoveDirectoryA, which only removes an empty folder.
void RemoveFolder(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::string name = found.cFileName;
      // The enumeration lists the folder itself and its parent; recursing into them would climb
      // out of the tree.
      if (name == "." || name == "..") continue;
      std::string path = folder + "\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveFolder(path);
      else
        DeleteFileA(path.c_str());
    } while (FindNextFileA(find, &found));
    FindClose(find);
  }
  RemoveDirectoryA(folder.c_str());
}

// Input and output of one EnumWindows pass: a window must match pid, be visible, differ from skip,
// have the class when one is given and have exactly the caption; the first match lands in found.
struct Search {
  DWORD pid;
  const char* className;  // null: any
  std::string caption;
  HWND skip;
  HWND found;
};

BOOL CALLBACK FindTopLevel(HWND w, LPARAM lp) {
  auto* s = reinterpret_cast<Search*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  // Returning TRUE lets EnumWindows go on to the next top-level window.
  if (pid != s->pid || w == s->skip || !IsWindowVisible(w)) return TRUE;
  if (s->className) {
    char cls[64] = "";
    // Class names longer than 63 characters are cut off and so never match.
    GetClassNameA(w, cls, sizeof cls);
    if (std::string(cls) != s->className) return TRUE;
  }
  // StoredText and not WindowText, so a hung window cannot stall the search.
  if (StoredText(w) != s->caption) return TRUE;
  s->found = w;
  // FALSE stops the enumeration at the first match.
  return FALSE;
}

}  // namespace

void MouseMoveTo(int x, int y) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  // Absolute input is scaled to 0..65535 across the primary screen. On a 1920-pixel-wide screen, x
  // = 959 gives MulDiv(959, 65535, 1919), about 32750.
  in.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  in.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  SendInput(1, &in, sizeof(INPUT));
}

void MouseClickAt(int x, int y) {
  // SetCursorPos and the absolute move put the pointer on the target before the button goes down.
  SetCursorPos(x, y);
  INPUT in[3] = {};
  in[0].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  in[0].mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  in[0].mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  in[1].type = INPUT_MOUSE;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[2].type = INPUT_MOUSE;
  in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(1, &in[0], sizeof(INPUT));
  // Gives the window under the pointer time to see it arrive before the press and release are sent
  // together.
  Sleep(100);
  SendInput(2, &in[1], sizeof(INPUT));
}

void MouseDoubleClickAt(int x, int y) {
  // The second press follows the first click at once, within the system's double-click time.
  MouseClickAt(x, y);
  INPUT in[2] = {};
  in[0].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].type = INPUT_MOUSE;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, in, sizeof(INPUT));
}

bool WaitUntil(const std::function<bool()>& cond, int ms) {
  DWORD start = GetTickCount();
  for (;;) {
    if (cond()) return true;
    // Unsigned subtraction before the cast stays right across a GetTickCount wrap. Past the
    // deadline cond is asked once more, so a state reached during the last sleep still counts.
    if (static_cast<int>(GetTickCount() - start) > ms) return cond();
    Sleep(50);
  }
}

std::string ReadFileBytes(const std::string& path) {
  // Sharing read and write lets the file be read while the program still holds it open for
  // writing.
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  // A missing or locked file reads as empty, the same as an empty file.
  if (f == INVALID_HANDLE_VALUE) return "";
  std::string bytes;
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
  CloseHandle(f);
  return bytes;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  // CREATE_ALWAYS truncates an existing file before writing.
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  DWORD put = 0;
  WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
  CloseHandle(f);
}

// Read wide and kept as UTF-8: a text that names a file shows the name as it is.
std::string WindowText(HWND window) {
  if (!window) return "";
  wchar_t text[1024] = L"";
  DWORD_PTR len = 0;
  // SMTO_ABORTIFHUNG with 5 s: a hung or busy window yields an empty text instead of blocking the
  // test.
  if (!SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &len))
    return "";
  // len counts characters copied without the terminator; the clamp keeps it inside the
  // 1024-character buffer.
  return Narrow(std::wstring_view(text, std::min<size_t>(len, 1023)));
}

std::string StoredText(HWND window) {
  wchar_t text[1024] = L"";
  GetWindowTextW(window, text, 1024);
  return Narrow(text);
}

BaseUnits MeasureBaseUnits(const char* face, int points) {
  HDC screen = GetDC(nullptr);
  // A negative height asks for that character height in pixels. For 10 points at 96 dpi it is
  // -MulDiv(10, 96, 72) = -13.
  HFONT font = CreateFontA(-MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72), 0, 0, 0, FW_DONTCARE, FALSE,
                           FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH, face);
  HGDIOBJ old = SelectObject(screen, font);
  const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE size{};
  // The width of all 52 letters feeds BaseUnitX, and tmHeight is the vertical unit.
  GetTextExtentPoint32A(screen, alphabet, 52, &size);
  TEXTMETRICA tm{};
  GetTextMetricsA(screen, &tm);
  // The old font is put back before DeleteObject, because a font still selected into a DC must not
  // be deleted.
  SelectObject(screen, old);
  DeleteObject(font);
  ReleaseDC(nullptr, screen);
  return {BaseUnitX(size.cx), tm.tmHeight};
}

App::App(const std::string& iniBytes) : folder_(FreshFolder()) {
  // Each App runs its own copy, so the settings file it reads and writes lies in this test's
  // folder only.
  CopyFileA(ProgramPath().c_str(), (folder_ + "\\ZevoZiririro.exe").c_str(), FALSE);
  // With no bytes given no settings file is written, and the program starts without one.
  if (!iniBytes.empty()) WriteFileBytes(IniPath(), iniBytes);
}

App::~App() {
  if (process_.hProcess) {
    if (Running()) {
      // A test that failed half-way: end our own child by its handle.
      TerminateProcess(process_.hProcess, 1);
      // Waits for the process to end, so its files are no longer held when RemoveFolder runs
      // below.
      WaitForSingleObject(process_.hProcess, 10000);
    }
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }
  RemoveFolder(folder_);
}

bool App::Start() {
  std::string exe = folder_ + "\\ZevoZiririro.exe";
  // The path is quoted as the first argument, so spaces in the temp path do not split it.
  // CreateProcessA needs a writable buffer, hence the data() of a local string.
  std::string cmd = "\"" + exe + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  // The working directory is the test folder, where the settings file lies.
  if (!CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder_.c_str(), &si, &process_))
    return false;
  WaitUntil([&] {
    Search s{process_.dwProcessId, "#32770", kAppCaption, nullptr, nullptr};
    EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&s));
    window_ = s.found;
    // The wait also ends when the process has exited, so a program that dies at start fails fast
    // instead of after kWaitMs.
    return window_ != nullptr || !Running();
  });
  if (!window_) return false;
  // Lets the program reach its message loop before tests send it messages or input.
  WaitForInputIdle(process_.hProcess, 5000);
  return true;
}

bool App::Running() const {
  return process_.hProcess && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

bool App::Checked(int id) const { return SendMessageA(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

RECT App::ClientRect(int id) const {
  RECT r{};
  GetWindowRect(Item(id), &r);
  // Maps both corners of the rectangle from screen to window_ client coordinates.
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void App::Click(int id) const { SendMessageA(Item(id), BM_CLICK, 0, 0); }

void App::PostClick(int id) const { PostMessageA(Item(id), BM_CLICK, 0, 0); }

std::vector<std::string> App::ListItems(HWND combo) const {
  std::vector<std::string> items;
  LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t text[512] = L"";
    LRESULT len = SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    std::string narrow;
    // Each UTF-16 unit is cast to char one by one. Callers compare only the first character, the
    // drive letter.
    for (LRESULT k = 0; k < len && k < 511; ++k) narrow += static_cast<char>(text[k]);
    items.push_back(narrow);
  }
  return items;
}

int App::ListSelection(HWND combo) const { return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)); }

// The combo box inside the drive control carries the same id as its parent.
HWND App::DriveList() const { return GetDlgItem(Item(ID_DRIVE), ID_DRIVE); }

// Clicks the closed list's field, each time at another place so that two clicks in a row are
// not taken for a double-click.
void App::OpenDriveList(HWND list) {
  RECT field{};
  GetWindowRect(list, &field);
  // clicks_ cycles 1, 2, 3, 0, so the x offsets run 35, 50, 65 and 20 pixels from the field's left
  // edge.
  clicks_ = (clicks_ + 1) % 4;
  MouseClickAt(field.left + 20 + 15 * clicks_, (field.top + field.bottom) / 2);
}

int App::DropDriveListFor(HWND list, char letter) {
  std::vector<std::string> items = ListItems(list);
  int index = -1;
  for (size_t i = 0; i < items.size(); ++i)
    if (!items[i].empty() && items[i][0] == letter) index = static_cast<int>(i);
  if (index < 0) return -1;
  // Real mouse input goes to whatever lies on screen, so the window is raised first.
  SetForegroundWindow(window_);
  OpenDriveList(list);
  if (!WaitUntil([&] { return SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0) != 0; }, 5000)) return -1;
  return index;
}

bool App::ChooseDriveWithMouse(char letter, bool elsewhere) {
  HWND list = DriveList();
  const int index = DropDriveListFor(list, letter);
  if (index < 0) return false;
  // The open drop-down is a top-level window of the program with this class and no caption.
  Search s{process_.dwProcessId, "ComboLBox", "", nullptr, nullptr};
  EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&s));
  if (!s.found) return false;
  RECT rows{};
  GetClientRect(s.found, &rows);
  MapWindowPoints(s.found, nullptr, reinterpret_cast<POINT*>(&rows), 2);
  int height = static_cast<int>(SendMessageW(list, CB_GETITEMHEIGHT, 0, 0));
  // Assumes the rows start at the top of the box. For example, index 2 with 16-pixel rows gives y
  // = top + 40, the middle of the third row.
  int x = (rows.left + rows.right) / 2, y = rows.top + index * height + height / 2;
  if (elsewhere) {
    // Hover over the entry (it becomes the list's selection), then click outside the list.
    MouseMoveTo(x, y);
    // The selection follows the hovered row; without this wait the outside click could come before
    // the hover takes effect.
    if (!WaitUntil([&] { return ListSelection(list) == index; }, 5000)) return false;
    RECT title{};
    GetWindowRect(Item(ID_TITLE), &title);
    // A point 5 pixels inside the title control, outside the open list.
    MouseClickAt(title.left + 5, title.top + 5);
  } else {
    MouseClickAt(x, y);
  }
  // Success means only that the list closed, not which drive was chosen.
  return WaitUntil([&] { return SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0) == 0; }, 5000);
}

int App::ListRows() const { return static_cast<int>(SendMessageW(Item(ID_FILE_LIST), LVM_GETITEMCOUNT, 0, 0)); }

std::string App::ListCell(int row, int column) const {
  constexpr int kChars = 512;
  // One block holds the LVITEMW and, right after it, a 512-character text buffer. Both addresses
  // must be valid in the program's process, because the list view writes there.
  SIZE_T size = sizeof(LVITEMW) + kChars * sizeof(wchar_t);
  auto* remote = static_cast<char*>(VirtualAllocEx(process_.hProcess, nullptr, size, MEM_COMMIT, PAGE_READWRITE));
  if (!remote) return "";
  LVITEMW item{};
  item.iSubItem = column;
  item.cchTextMax = kChars;
  // pszText holds the remote address, because the list view dereferences it in its own process.
  item.pszText = reinterpret_cast<wchar_t*>(remote + sizeof(LVITEMW));
  WriteProcessMemory(process_.hProcess, remote, &item, sizeof item, nullptr);
  LRESULT len = SendMessageW(Item(ID_FILE_LIST), LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(remote));
  std::wstring text(kChars, L'\0');
  ReadProcessMemory(process_.hProcess, remote + sizeof(LVITEMW), text.data(), kChars * sizeof(wchar_t), nullptr);
  VirtualFreeEx(process_.hProcess, remote, 0, MEM_RELEASE);
  // The returned length is clamped to 0..512 before the read text is cut.
  return Narrow(std::wstring_view(text.data(), static_cast<std::size_t>(std::clamp<LRESULT>(len, 0, kChars))));
}

RECT App::ListRowOnScreen(int row) const {
  // LVM_GETITEMRECT reads left as the input selecting which part of the row to measure.
  RECT r{LVIR_BOUNDS, 0, 0, 0};
  auto* remote = VirtualAllocEx(process_.hProcess, nullptr, sizeof r, MEM_COMMIT, PAGE_READWRITE);
  if (!remote) return {};
  WriteProcessMemory(process_.hProcess, remote, &r, sizeof r, nullptr);
  SendMessageW(Item(ID_FILE_LIST), LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(remote));
  ReadProcessMemory(process_.hProcess, remote, &r, sizeof r, nullptr);
  VirtualFreeEx(process_.hProcess, remote, 0, MEM_RELEASE);
  // The result is in the list's client coordinates and is mapped to the screen for mouse clicks.
  MapWindowPoints(Item(ID_FILE_LIST), nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

bool App::AddFileThroughDialog(const std::string& path) {
  int before = ListRows();
  // Posted, since the click opens a modal dialog and a sent message would not return until it
  // closed.
  PostClick(ID_ADD_FILES);
  HWND open = WaitForDialog("Add Multiple Files");
  if (!open) return false;
  HWND name = GetDlgItem(open, 0x47C);
  if (!name) name = GetDlgItem(open, 0x480);
  SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  PostMessageA(open, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(open, IDOK)));
  // Succeeds only when exactly one row was added; waits up to kWaitMs.
  return WaitUntil([&] { return ListRows() == before + 1; });
}

bool App::ChooseDriveWithKeys(char letter, WORD finalKey) {
  HWND list = DriveList();
  const int index = DropDriveListFor(list, letter);
  if (index < 0) return false;
  int from = ListSelection(list);
  // Steps from the current selection to the target row, one key per row: from 0 to index 2 is two
  // VK_DOWN.
  for (int i = from; i < index; ++i) PressKey(VK_DOWN);
  for (int i = from; i > index; --i) PressKey(VK_UP);
  // Enter or Esc is pressed only after the selection is on the target row.
  if (!WaitUntil([&] { return ListSelection(list) == index; }, 5000)) return false;
  PressKey(finalKey);
  return WaitUntil([&] { return SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0) == 0; }, 5000);
}

HWND App::WaitForDialog(const std::string& caption, int ms) const {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        // The main window is skipped, since it has the same dialog class and could carry the
        // caption sought.
        Search s{process_.dwProcessId, "#32770", caption, window_, nullptr};
        EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&s));
        found = s.found;
        return found != nullptr;
      },
      ms);
  return found;
}

void App::Answer(HWND box, int button) {
  // Posted as a button's BN_CLICKED with its handle, the way a real click notifies the box;
  // posting does not block on the box's modal loop.
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
}

bool App::Close(DWORD* exitCode) {
  // SC_CLOSE takes the same path as closing from the system menu.
  PostMessageA(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
  return WaitExit(kWaitMs, exitCode);
}

bool App::WaitExit(int ms, DWORD* exitCode) {
  // Returns false when there is no process or it has not ended within ms; the exit code is filled
  // only on success.
  if (!process_.hProcess || WaitForSingleObject(process_.hProcess, ms) != WAIT_OBJECT_0) return false;
  if (exitCode) GetExitCodeProcess(process_.hProcess, exitCode);
  return true;
}

void PressKey(WORD vk) {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = vk;
  // The scan code is sent as well as the virtual key for programs that read it.
  in[0].ki.wScan = in[1].ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(1, &in[0], sizeof(INPUT));
  Sleep(50);  // the key is held while the program reads it
  SendInput(1, &in[1], sizeof(INPUT));
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void FillDrive(const std::string& drive) {
  std::string path = drive + "\\filler.bin";
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  std::vector<char> block(1 << 16, 'x');
  // 64 KiB blocks fill the drive until a write fails or is short, then the size halves down to 1
  // byte, so that free space smaller than a block is used up too.
  for (DWORD size = static_cast<DWORD>(block.size()); size > 0; size /= 2) {
    DWORD put = 0;
    while (WriteFile(f, block.data(), size, &put, nullptr) && put == size) {
    }
  }
  CloseHandle(f);
}

void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA found{};
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      // Clears read-only and other attributes that would make DeleteFileA or RemoveDirectoryA
      // fail.
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(path);
      else
        DeleteFileA(path.c_str());
    } while (FindNextFileA(find, &found));
    FindClose(find);
  }
  RemoveDirectoryA(folder.c_str());
}

bool UseOpenDialog(const App& app, std::initializer_list<std::string> typed) {
  for (const std::string& text : typed) {
    // The dialog is sought again for each text, because the program may show it anew after the
    // previous entry.
    HWND dialog = app.WaitForDialog("Add Multiple Files");
    if (!dialog) return false;
    // The pauses give the dialog time to settle before typing and to act on Open before the next
    // round.
    Sleep(200);
    HWND edit = GetDlgItem(dialog, 0x47C);
    if (!edit) edit = GetDlgItem(dialog, 0x480);
    // Sent through the wide message, so UTF-8 names reach the dialog unchanged.
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    Sleep(300);
  }
  // True means every dialog appeared; whether the names were accepted is not checked.
  return true;
}

}  // namespace zz::e2e
