// Drives the real program from outside, the way a user works its window: finds it by caption,
// reads texts and states, clicks buttons and answers its message boxes. Every wait is bounded.
#pragma once
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace zz::e2e {

inline constexpr int kWaitMs = 20000;

// The program as built (dist/ZevoZiririro.exe), seen through Wine's Z: drive.
std::string ProgramPath();

// Polls cond every 50 ms until it holds or ms have passed; returns its last value.
bool WaitUntil(const std::function<bool()>& cond, int ms = kWaitMs);

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// Text of any window, across processes, as UTF-8: asked of the window (WM_GETTEXT), or read from
// what the system keeps for it, which does not wait for a busy thread.
std::string WindowText(HWND window);
std::string StoredText(HWND window);

// The horizontal and vertical dialog base units of a font, measured as the dialog manager does.
struct BaseUnits {
  int x = 0;
  int y = 0;
};
BaseUnits MeasureBaseUnits(const char* face, int points);

// A block of memory inside the process of a window, freed with this object: for the messages
// whose arguments must lie in the program's own memory.
class RemoteBlock {
 public:
  RemoteBlock(HWND inProcessOf, std::size_t size) : size_(size) {
    DWORD pid = 0;
    GetWindowThreadProcessId(inProcessOf, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_) memory_ = static_cast<char*>(VirtualAllocEx(process_, nullptr, size, MEM_COMMIT, PAGE_READWRITE));
  }
  ~RemoteBlock() {
    if (memory_) VirtualFreeEx(process_, memory_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  RemoteBlock(const RemoteBlock&) = delete;
  RemoteBlock& operator=(const RemoteBlock&) = delete;
  bool ok() const { return memory_ != nullptr; }
  char* at(std::size_t offset = 0) const { return memory_ + offset; }
  bool Write(const void* data, std::size_t size) const {
    return size <= size_ && WriteProcessMemory(process_, memory_, data, size, nullptr);
  }
  bool Read(void* data, std::size_t size) const {
    return size <= size_ && ReadProcessMemory(process_, memory_, data, size, nullptr);
  }

 private:
  std::size_t size_;
  HANDLE process_ = nullptr;
  char* memory_ = nullptr;
};

class App {
 public:
  // A fresh folder with the program; iniBytes, when not empty, becomes its Morvo.INI.
  explicit App(const std::string& iniBytes = "");
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Starts the program and waits for its window; false when it does not appear.
  bool Start();

  HWND Window() const { return window_; }
  HWND Item(int id) const { return GetDlgItem(window_, id); }
  std::string Text(int id) const { return WindowText(Item(id)); }
  std::string Caption() const { return WindowText(window_); }
  bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
  bool Checked(int id) const;
  RECT ClientRect(int id) const;  // the control's rectangle in the window's client pixels

  void Click(int id) const;      // SendMessage: for clicks that do not open a modal box
  void PostClick(int id) const;  // PostMessage: for clicks that open a modal box

  // Entries of a drop-down list (through the W messages, which cross processes whole).
  std::vector<std::string> ListItems(HWND combo) const;
  int ListSelection(HWND combo) const;
  HWND DriveList() const;  // the drive selector's inner list

  // Picks a drive in the drive selector with the mouse, inside the opened list; elsewhere:
  // hovers over the drive's entry, then closes the list with a click outside it.
  bool ChooseDriveWithMouse(char letter, bool elsewhere = false);
  // Opens the drive list with the mouse, moves to the drive with the arrow keys and ends with
  // finalKey (Enter confirms, Esc closes the list without a choice).
  bool ChooseDriveWithKeys(char letter, WORD finalKey);

  // The file list (200): rows, a cell's text (UTF-8, up to 511 characters) and a row's rectangle
  // on the screen, read through memory lent in the program's process.
  int ListRows() const;
  std::string ListCell(int row, int column) const;
  RECT ListRowOnScreen(int row) const;
  // Adds a file through "Add Files" and its open-file dialog.
  bool AddFileThroughDialog(const std::string& path);

  // A dialog or message box of the program other than the main window, by its caption.
  HWND WaitForDialog(const std::string& caption, int ms = kWaitMs) const;
  static std::string MessageText(HWND box) { return WindowText(GetDlgItem(box, 0xFFFF)); }
  static void Answer(HWND box, int button);

  // Asks the window to close (the system close command) and waits for the process to end.
  bool Close(DWORD* exitCode = nullptr);
  bool WaitExit(int ms, DWORD* exitCode = nullptr);
  bool Running() const;

  DWORD ProcessId() const { return process_.dwProcessId; }

  const std::string& Folder() const { return folder_; }
  std::string IniPath() const { return folder_ + "\\Morvo.INI"; }
  std::string IniBytes() const { return ReadFileBytes(IniPath()); }

 private:
  // Opens the drive list and returns the row of the drive's letter; -1 when it is not listed or
  // the list does not open.
  int DropDriveListFor(HWND list, char letter);

  std::string folder_;
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
  int clicks_ = 0;
  void OpenDriveList(HWND list);
};

// Real mouse input at a point of the screen.
void MouseMoveTo(int x, int y);
void MouseClickAt(int x, int y);
void MouseDoubleClickAt(int x, int y);
// Real key input: a press and release of one key.
void PressKey(WORD vk);

// The folder and file helpers the scenarios need on the test drives.
bool FileExists(const std::string& path);
void RemoveTree(const std::string& folder);  // the folder, its files and subfolders
// Types each text (UTF-8) into the open-file dialog's name box and presses Open, as a user does.
bool UseOpenDialog(const App& app, std::initializer_list<std::string> typed);
void FillDrive(const std::string& drive);  // leaves no free byte on a small drive

}  // namespace zz::e2e
