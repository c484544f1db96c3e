#include "settings/morvo_ini.h"

#include "win/win_handles.h"

namespace zz {

namespace {

constexpr const char* kIniName = "Morvo.INI";
constexpr const char* kTempSuffix = ".tmp";
constexpr std::size_t kMaxIniPath = 255;
constexpr DWORD kValueBuffer = 256;

MorvoINI* g_settings = nullptr;

std::string DefaultIniPath() {
  char exe[MAX_PATH + 1] = {};
  const DWORD n = GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string path(exe, n < MAX_PATH ? n : MAX_PATH);
  const std::size_t slash = path.find_last_of("\\/");
  path.resize(slash == std::string::npos ? 0 : slash + 1);
  return path + kIniName;
}

// Writes the whole text to a fresh file and forces it to the disk.
bool WriteWholeFile(const std::string& path, const std::string& text) {
  FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  DWORD written = 0;
  const DWORD size = static_cast<DWORD>(text.size());
  if (!WriteFile(file.get(), text.data(), size, &written, nullptr) || written != size) return false;
  if (!FlushFileBuffers(file.get())) return false;
  return file.Close();
}

}  // namespace

MorvoINI::MorvoINI(const std::string& iniPath) : requestedPath_(iniPath) { Load(); }

HRESULT STDMETHODCALLTYPE MorvoINI::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown)) {
    *object = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE MorvoINI::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }

ULONG STDMETHODCALLTYPE MorvoINI::Release() {
  const LONG left = InterlockedDecrement(&refs_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

std::string MorvoINI::GetCustomTxt() const { return v_.customTxt; }
void MorvoINI::SetCustomTxt(const std::string& text) { StoreCustomTxt(v_, text); }
std::string MorvoINI::GetCustomPat() const { return v_.customPat; }
void MorvoINI::SetCustomPat(const std::string& list) { StoreCustomPat(v_, list); }
int MorvoINI::GetCustomEnabled() const { return v_.customEnabled; }
void MorvoINI::SetCustomEnabled(int enabled) { StoreCustomEnabled(v_, enabled); }
std::string MorvoINI::GetDiskDrive() const { return v_.diskDrive; }
void MorvoINI::SetDiskDrive(const std::string& drive) { v_.diskDrive = drive; }
int MorvoINI::GetWipeType() const { return v_.wipeType; }
void MorvoINI::SetWipeType(int type) { StoreWipeType(v_, type); }
int MorvoINI::GetPriority() const { return v_.priority; }
void MorvoINI::SetPriority(int priority) { StorePriority(v_, priority); }
int MorvoINI::GetRename() const { return v_.rename; }
void MorvoINI::SetRename(int value) { v_.rename = FlagValue(value); }
int MorvoINI::GetOverwrite() const { return v_.overwrite; }
void MorvoINI::SetOverwrite(int value) { v_.overwrite = FlagValue(value); }
int MorvoINI::GetHaltOnErr() const { return v_.haltOnErr; }
void MorvoINI::SetHaltOnErr(int value) { v_.haltOnErr = FlagValue(value); }
int MorvoINI::GetWriteToLog() const { return v_.writeToLog; }
void MorvoINI::SetWriteToLog(int value) { v_.writeToLog = FlagValue(value); }

void MorvoINI::Reload() { Load(); }

void MorvoINI::Load() {
  iniPath_ = requestedPath_.empty() ? DefaultIniPath() : requestedPath_;
  if (iniPath_.size() > kMaxIniPath) iniPath_.resize(kMaxIniPath);
  const std::string path = iniPath_;
  v_ = LoadSettings([&path](const char* section, const char* key, const char* def) {
    char value[kValueBuffer] = {};
    const DWORD n = GetPrivateProfileStringA(section, key, def, value, kValueBuffer, path.c_str());
    return std::string(value, n < kValueBuffer ? n : kValueBuffer - 1);
  });
}

// The new text goes to a temporary file beside the old one and replaces it only once it
// is safely on the disk, so a full drive or a crash never leaves the user without settings.
void MorvoINI::Save() {
  try {
    const std::string text = ComposeSettingsFile(v_);
    const std::string temp = iniPath_ + kTempSuffix;
    if (!WriteWholeFile(temp, text) ||
        !MoveFileExA(temp.c_str(), iniPath_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      DeleteFileA(temp.c_str());
    }
  } catch (...) {
    // Save reports nothing; the old file stays as it was.
  }
}

MorvoINI* Settings() { return g_settings; }

void CreateSettings(const std::string& iniPath) {
  if (g_settings != nullptr) return;
  g_settings = new MorvoINI(iniPath);
}

void ReleaseSettings() {
  MorvoINI* settings = g_settings;
  g_settings = nullptr;
  if (settings != nullptr) settings->Release();
}

}  // namespace zz
