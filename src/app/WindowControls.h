#pragma once
// The WindowControls port: the main window's check boxes, edit fields and button states, as the
// commands read and set them. The Qt main window implements it; zabc and the tests use
// PlainWindowControls.

#include <map>
#include <string>

namespace zab {

// Control ids of the main window (template 102).
enum ControlId : int {
  kButtonConvert = 1,
  kButtonClose = 2,
  kButtonLoad = 3,
  kButtonWrite = 4,
  kButtonDirectRun = 5,
  kButtonFolderSetting = 6,
  kButtonRemoteSetting = 7,
  kCheckLedConvert = 1000,
  kCheckTorqueConvert = 1001,
  kFieldServoTorque = 1002,
  kCheckFlashAir = 1003,
  kCheckFaceConvert = 1004,
  kCheckCallWait = 1005,
  kCheckStartWait = 1006,
  kFieldStartWaitTime = 1007,
  // The status line: one read-only, selectable line that says what the last command did.
  kStatusLine = 1010,
};

class WindowControls {
 public:
  virtual ~WindowControls() = default;
  virtual bool IsChecked(int id) const = 0;
  virtual void SetChecked(int id, bool checked) = 0;
  virtual std::string FieldText(int id) const = 0;  // UTF-8 (digits in practice)
  virtual void SetFieldText(int id, const std::string& text) = 0;
  virtual bool IsEnabled(int id) const = 0;
  virtual void SetEnabled(int id, bool enabled) = 0;
  // The file the window holds, named after the product title in the caption; empty: none.
  virtual void ShowLoadedFile(const std::string& path) = 0;
  // The status line (kStatusLine): what the last command did, one line in Japanese (UTF-8).
  virtual void SetStatusLine(const std::string& text) = 0;
};

// A plain store of control states with the window's initial state: every box unchecked, every
// field empty and enabled, Convert, Write and Direct run disabled, every other button enabled,
// no file loaded, an empty status line.
class PlainWindowControls : public WindowControls {
 public:
  PlainWindowControls();
  bool IsChecked(int id) const override;
  void SetChecked(int id, bool checked) override;
  std::string FieldText(int id) const override;
  void SetFieldText(int id, const std::string& text) override;
  bool IsEnabled(int id) const override;
  void SetEnabled(int id, bool enabled) override;
  void ShowLoadedFile(const std::string& path) override { loadedFile_ = path; }
  const std::string& loadedFile() const { return loadedFile_; }
  void SetStatusLine(const std::string& text) override { statusLine_ = text; }
  const std::string& statusLine() const { return statusLine_; }

 private:
  std::string loadedFile_;
  std::string statusLine_;
  std::map<int, bool> checked_;
  std::map<int, std::string> text_;
  std::map<int, bool> enabled_;
};

}  // namespace zab
