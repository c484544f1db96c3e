// The settings file through the platform's own INI reader, and Save on a drive with no room.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "settings/morvo_ini.h"

namespace zz {
namespace {

// Binary mode keeps each CR LF as written, so the result can be compared byte for byte with
// ComposeSettingsFile; a file that cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Binary mode writes the test texts' "\r\n" unchanged, and trunc replaces any earlier file whole.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Names of the plain files in a folder.
std::set<std::string> FilesIn(const std::string& folder) {
  // The folder must end in a backslash, since "*" is appended; "." and ".." carry the directory
  // attribute and are skipped with the subfolders, and a missing folder gives an empty set.
  std::set<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((folder + "*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.insert(found.cFileName);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return names;
}

// A private folder under the temporary folder, emptied and removed afterwards.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id keeps two test processes running at once out of each other's folder;
    // CreateDirectoryA failing on an existing folder is ignored.
    folder_ = std::string(temp) + "zz_settings_" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder_.c_str(), nullptr);
    path_ = folder_ + "Morvo.INI";
    DeleteFileA(path_.c_str());
  }
  void TearDown() override {
    // Only plain files are deleted, so RemoveDirectoryA fails if a test leaves a subfolder behind.
    for (const std::string& name : FilesIn(folder_)) DeleteFileA((folder_ + name).c_str());
    RemoveDirectoryA(folder_.c_str());
  }

  std::string folder_;
  std::string path_;
};

// One field per getter, in the order Read fills them; the defaulted == compares every member, so
// EXPECT_EQ checks all ten values at once.
struct Values {
  std::string customTxt, customPat, diskDrive;
  int customEnabled, wipeType, priority, rename, overwrite, haltOnErr, writeToLog;
  bool operator==(const Values&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Values& v) {
  return os << "{\"" << v.customTxt << "\" \"" << v.customPat << "\" \"" << v.diskDrive << "\" " << v.customEnabled
            << " " << v.wipeType << " " << v.priority << " " << v.rename << v.overwrite << v.haltOnErr
            << v.writeToLog << "}";
}

Values Read(const MorvoINI& ini) {
  return {ini.GetCustomTxt(), ini.GetCustomPat(), ini.GetDiskDrive(),  ini.GetCustomEnabled(),
          ini.GetWipeType(),  ini.GetPriority(),  ini.GetRename(),     ini.GetOverwrite(),
          ini.GetHaltOnErr(), ini.GetWriteToLog()};
}

// In field order: default text, no pattern, drive C:\, custom off, wipe type 1, priority 3, and
// rename, overwrite, halt and log all 0.
const Values kDefaults = {kDefaultCustomText, "", "C:\\", 0, 1, 3, 0, 0, 0, 0};

// Opens the object on a path and hands it back released at scope end.
struct Opened {
  // The object is made with new and dropped with Release at scope end, so each Opened in a test
  // reads the file afresh.
  explicit Opened(const std::string& path) : ini(new MorvoINI(path)) {}
  ~Opened() { ini->Release(); }
  MorvoINI* operator->() const { return ini; }
  MorvoINI* ini;
};

TEST_F(SettingsFile, MissingFileGivesDefaultsAndSaveWritesTheListing) {
  Opened ini(path_);
  EXPECT_EQ(ini->IniPath(), path_);
  EXPECT_EQ(Read(*ini.ini), kDefaults);
  ini->Save();
  // The whole file must equal the listing composed from default values, and the folder must hold
  // nothing else, so no work file stays behind.
  EXPECT_EQ(ReadBytes(path_), ComposeSettingsFile(SettingsValues{}));
  EXPECT_EQ(FilesIn(folder_), std::set<std::string>{"Morvo.INI"});
}

TEST_F(SettingsFile, SavedValuesReadBackThroughThePlatformReader) {
  // Letters A to Z repeated over 300 characters, so the cut at 255 ends mid-alphabet and the kept
  // part can be checked exactly.
  const std::string long300 = [] {
    std::string s;
    for (int i = 0; i < 300; ++i) s += static_cast<char>('A' + i % 26);
    return s;
  }();
  struct Case {
    const char* name;
    std::function<void(MorvoINI&)> set;
    Values expected;
  };
  // In "all changed" the pattern "11, 7 ,3,,16x,61,2" is expected back as "11,3,16,2": 7, 61 and
  // the empty item dropped, "16x" read as 16; overwrite 7 and halt -1 both read back as 1.
  const Case cases[] = {
      {"all changed",
       [](MorvoINI& m) {
         m.SetCustomTxt("Hello, World!");
         m.SetCustomEnabled(1);
         m.SetCustomPat("11, 7 ,3,,16x,61,2");
         m.SetWipeType(5);
         m.SetPriority(5);
         m.SetDiskDrive("E:\\");
         m.SetRename(1);
         m.SetOverwrite(7);
         m.SetHaltOnErr(-1);
         m.SetWriteToLog(1);
       },
       {"Hello, World!", "11,3,16,2", "E:\\", 1, 5, 5, 1, 1, 1, 1}},
      {"blanks inside the quotes survive",
       [](MorvoINI& m) { m.SetCustomTxt("  two blanks each side  "); },
       {"  two blanks each side  ", "", "C:\\", 0, 1, 3, 0, 0, 0, 0}},
      {"long text cut to 255", [&](MorvoINI& m) { m.SetCustomTxt(long300); },
       {long300.substr(0, 255), "", "C:\\", 0, 1, 3, 0, 0, 0, 0}},
      {"list stored while off stays off",
       [](MorvoINI& m) {
         m.SetCustomEnabled(0);
         m.SetCustomPat("");
       },
       kDefaults},
  };
  for (const Case& c : cases) {
    // Each case starts with no file, so values saved by the case before cannot leak into it.
    DeleteFileA(path_.c_str());
    {
      Opened ini(path_);
      c.set(*ini.ini);
      ini->Save();
    }
    // The writing object was released at the end of the inner scope, so this second object reads
    // only what Save put on disk.
    Opened back(path_);
    EXPECT_EQ(Read(*back.ini), c.expected) << c.name;
  }
}

TEST_F(SettingsFile, HandWrittenFilesAreRepaired) {
  struct Case {
    const char* name;
    std::string file;
    Values expected;
  };
  // Traced expectations: "Priority = 2.5" gives 2 and "Priority=3.5" gives 4; "Overwrite=yes",
  // "HaltOnErr=2" and an empty "Rename=" give 0; "Morvo=5" is kept only when a custom pattern is
  // present; a commented ";CustomPat" leaves custom off; "a-b_c" becomes "abc", "###" the default
  // text, and 300 characters are cut to 150 x and 105 y.
  const Case cases[] = {
      {"quoted text with blanks around",
       "[Morvobing]\r\nCustomTxt =   \"Quoted, it's!\"   \r\nCustomPat=  1,2,5,4,3,16  \r\n"
       "[Settings]\r\nMorvo= 5 \r\nPriority = 2.5\r\nDiskDrive=  D:\\  \r\nRename= 1 \r\nOverwrite=yes\r\n"
       "HaltOnErr=2\r\nWriteToLog=1\r\n",
       {"Quoted, it's!", "1,2,5,4,3,16", "D:\\", 1, 5, 2, 1, 0, 0, 1}},
      {"commented list, custom type refused",
       "[Morvobing]\r\nCustomTxt=a-b_c\r\n;CustomPat=1,2\r\n[Settings]\r\nMorvo=5\r\nPriority=3.5\r\n",
       {"abc", "", "C:\\", 0, 1, 4, 0, 0, 0, 0}},
      {"junk list and values",
       "[Morvobing]\r\nCustomTxt=###\r\nCustomPat= 11, 7 ,3,,16x,61,2\r\n[Settings]\r\nMorvo=x\r\nPriority=9\r\n",
       {kDefaultCustomText, "11,3,16,2", "C:\\", 1, 1, 3, 0, 0, 0, 0}},
      {"letters for a list", "[Morvobing]\r\nCustomPat=abc\r\n[Settings]\r\nMorvo=5\r\nRename=\r\n", kDefaults},
      {"long unquoted text cut",
       "[Morvobing]\r\nCustomTxt=" + std::string(150, 'x') + std::string(150, 'y') + "\r\n",
       {std::string(150, 'x') + std::string(105, 'y'), "", "C:\\", 0, 1, 3, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    WriteBytes(path_, c.file);
    Opened ini(path_);
    EXPECT_EQ(Read(*ini.ini), c.expected) << c.name;
  }
}

TEST_F(SettingsFile, ReloadUndoesUnsavedChanges) {
  WriteBytes(path_, "[Morvobing]\r\nCustomTxt=Kept\r\n;CustomPat=1,2\r\n[Settings]\r\nPriority=4\r\n");
  Opened ini(path_);
  ini->SetCustomEnabled(1);
  ini->SetCustomTxt("Changed");
  ini->SetPriority(1);
  ini->Reload();
  // The file's values come back: text "Kept", custom off because its pattern line is commented,
  // priority 4.
  EXPECT_EQ(Read(*ini.ini), (Values{"Kept", "", "C:\\", 0, 1, 4, 0, 0, 0, 0}));
}

TEST_F(SettingsFile, PathsAreCutTo255AndDefaultBesideTheProgram) {
  const std::string longPath = folder_ + std::string(300, 'd') + "\\Morvo.INI";
  Opened cut(longPath);
  // The path is kept to its first 255 characters; that folder does not exist, so every value is a
  // default.
  EXPECT_EQ(cut->IniPath(), longPath.substr(0, 255));
  EXPECT_EQ(Read(*cut.ini), kDefaults);

  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string beside(exe);
  // Keeps the program's folder up to and including its last backslash.
  beside.resize(beside.find_last_of('\\') + 1);
  // An empty path selects Morvo.INI in the folder of the running program.
  Opened byDefault("");
  EXPECT_EQ(byDefault->IniPath(), beside + "Morvo.INI");
}

TEST(SettingsObject, ProcessWideReferenceAndCounting) {
  // The folder does not exist, so the process-wide object holds defaults.
  CreateSettings("Z:\\nowhere\\zz_no_such_folder\\Morvo.INI");
  MorvoINI* settings = Settings();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(Read(*settings), kDefaults);
  // AddRef answering 2 shows the object begins with one reference, the one CreateSettings holds.
  EXPECT_EQ(settings->AddRef(), 2u);
  void* same = nullptr;
  EXPECT_EQ(settings->QueryInterface(IID_IUnknown, &same), S_OK);
  EXPECT_EQ(same, static_cast<IUnknown*>(settings));
  // QueryInterface for IUnknown added a reference (3), so this Release leaves 2.
  EXPECT_EQ(settings->Release(), 2u);
  // The out pointer starts non-null so the check below shows a refused interface clears it.
  void* other = &same;
  EXPECT_EQ(settings->QueryInterface(IID_IClassFactory, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(settings->Release(), 1u);
  // Drops the last reference; Settings() then answers nullptr.
  ReleaseSettings();
  EXPECT_EQ(Settings(), nullptr);
}

// Writes until the drive refuses: big pieces first, then ever smaller ones down to a byte.
bool FillDrive(const std::string& filler) {
  HANDLE file = CreateFileA(filler.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::vector<char> data(1 << 20, '\x5A');
  bool full = false;
  // Piece sizes run 1 MiB, 256 KiB, 64 KiB, 16 KiB, 4 KiB, 1 KiB, 256, 64, 16, 4 and 1 bytes;
  // dividing 1 by 4 gives 0, which ends the loop.
  for (DWORD piece = 1 << 20; piece >= 1; piece /= 4) {
    for (int i = 0; i < 64; ++i) {  // 64 pieces of any size exceed what is left of a smaller one
      DWORD written = 0;
      const BOOL ok = WriteFile(file, data.data(), piece, &written, nullptr);
      // Only ERROR_DISK_FULL counts, so a write refused for any other reason makes the function
      // return false.
      if (!ok && GetLastError() == ERROR_DISK_FULL) full = true;
      if (!ok || written != piece) break;
    }
  }
  // Flushing before the caller asks for free space makes the written bytes count against the
  // drive.
  FlushFileBuffers(file);
  CloseHandle(file);
  return full;
}

ULONGLONG FreeBytes(const char* root) {
  ULARGE_INTEGER free{};
  // A failed call leaves the zeroed value, so it reads as 0 free bytes.
  GetDiskFreeSpaceExA(root, &free, nullptr, nullptr);
  return free.QuadPart;
}

TEST(SettingsSave, FullDriveKeepsTheOldFile) {
  const std::string root = "U:\\";
  const std::string path = root + "Morvo.INI";
  const std::string filler = root + "zz_filler.bin";
  ASSERT_TRUE(Exists(root)) << "the harness's small drive U: is missing";
  DeleteFileA(filler.c_str());
  // The drive is shared with other tests: leave it empty even when a check stops this one.
  struct Cleanup {
    std::vector<std::string> files;
    // Runs even when an ASSERT returns from the test early, leaving U: without the filler, the
    // settings file or its .tmp.
    ~Cleanup() {
      for (const std::string& f : files) DeleteFileA(f.c_str());
    }
  } cleanup{{filler, path, path + ".tmp"}};
  {
    Opened ini(path);
    ini->SetDiskDrive("U:\\");
    ini->Save();
  }
  // The file as saved with room to spare; every save on the full drive must leave exactly these
  // bytes.
  const std::string before = ReadBytes(path);
  ASSERT_FALSE(before.empty());

  ASSERT_TRUE(FillDrive(filler)) << "the drive never reported ERROR_DISK_FULL";
  EXPECT_EQ(FreeBytes(root.c_str()), 0u);
  // A small change, and one whose text outgrows the room that deleting the old file frees.
  const std::string changes[] = {std::string(200, 'Q'), std::string(6000, 'L')};
  for (const std::string& text : changes) {
    {
      Opened ini(path);
      ini->SetCustomTxt(text);
      ini->SetWriteToLog(1);
      ini->Save();
    }
    // The old file must survive unchanged and no work file may stay beside it.
    EXPECT_EQ(ReadBytes(path), before) << text.size();
    EXPECT_EQ(FilesIn(root), (std::set<std::string>{"Morvo.INI", "zz_filler.bin"})) << text.size();
  }

  // With room again the same save goes through, so the refusal above was the full drive.
  ASSERT_TRUE(DeleteFileA(filler.c_str()));
  {
    Opened ini(path);
    ini->SetWriteToLog(1);
    ini->Save();
  }
  // The new line proves this save wrote, and only Morvo.INI is left on the drive.
  EXPECT_NE(ReadBytes(path).find("\r\nWriteToLog=1\r\n"), std::string::npos);
  EXPECT_EQ(FilesIn(root), std::set<std::string>{"Morvo.INI"});
}

}  // namespace
}  // namespace zz
