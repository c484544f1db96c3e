// The one settings object and its file "Morvo.INI" beside the executable.
#pragma once
#include <windows.h>
#include <unknwn.h>  // IUnknown, left out by WIN32_LEAN_AND_MEAN

#include <string>

#include "settings/ini_rules.h"

namespace zz {

// Reference counted; its operations stand in a fixed order after the three of IUnknown.
class MorvoINI : public IUnknown {
 public:
  // Reads the file at iniPath ("" = Morvo.INI beside the executable).
  explicit MorvoINI(const std::string& iniPath = "");
  virtual ~MorvoINI() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  virtual std::string GetCustomTxt() const;
  virtual void SetCustomTxt(const std::string& text);
  virtual std::string GetCustomPat() const;
  virtual void SetCustomPat(const std::string& list);
  virtual int GetCustomEnabled() const;
  virtual void SetCustomEnabled(int enabled);
  virtual std::string GetDiskDrive() const;
  virtual void SetDiskDrive(const std::string& drive);
  virtual int GetWipeType() const;
  virtual void SetWipeType(int type);
  virtual int GetPriority() const;
  virtual void SetPriority(int priority);
  virtual int GetRename() const;
  virtual void SetRename(int value);
  virtual int GetOverwrite() const;
  virtual void SetOverwrite(int value);
  virtual int GetHaltOnErr() const;
  virtual void SetHaltOnErr(int value);
  virtual int GetWriteToLog() const;
  virtual void SetWriteToLog(int value);
  virtual void Reload();
  virtual void Save();

  const std::string& IniPath() const { return iniPath_; }

 private:
  void Load();
  LONG refs_ = 1;
  std::string requestedPath_;
  std::string iniPath_;
  SettingsValues v_;
};

// The process-wide reference: created at start-up, released at the end.
MorvoINI* Settings();
void CreateSettings(const std::string& iniPath = "");
void ReleaseSettings();

}  // namespace zz
