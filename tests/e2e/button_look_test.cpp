// What the program's tinted buttons show on the screen: the start buttons idle and during a
// drive job, the pattern editor's buttons with their icons, and the classic look with visual
// styles turned off. The program is another process on the same display: its pixels are read
// from the screen.
//
// With ZZ_SCREENSHOT_DIR set (a Windows path), the job and editor tests also save pictures of
// the window as they test it (tests/e2e/screenshots.sh uses this).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../win/support/button_pixels.h"
#include "driver/app_driver.h"

namespace zz::e2e {
namespace {

using zz::test::ColourText;
using zz::test::ExpectedTint;
using zz::test::NearColour;

constexpr int kDriveButton = 150;
constexpr int kFilesButton = 240;
constexpr int kEditButton = 168;
constexpr int kEditorDefaults = 150, kEditorCancel = 2, kEditorSave = 1;
constexpr int kIconSave = 802, kIconDefaults = 803;
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBrown = RGB(210, 105, 30);
constexpr int kTolerance = 4;
constexpr DWORD kPaintWaitMs = 5000;
constexpr const char* kEditorCaption = "Veru Ziva Diridede: Custom Pattern Editor";

// Push-button part and states of the visual style.
constexpr int BP_PUSH = 1;
constexpr int PBS_NORMAL_ = 1, PBS_DISABLED_ = 4, PBS_DEFAULTED_ = 5;

// ---- the visual style, looked up at run time ------------------------------------------------------
struct Styles {
  HMODULE lib = LoadLibraryA("uxtheme.dll");
  template <typename Fn>
  Fn Get(const char* name) const {
    return lib ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(lib, name))) : nullptr;
  }
  bool Active() const {
    auto fn = Get<BOOL(WINAPI*)()>("IsThemeActive");
    return fn && fn();
  }
  HANDLE Open() const {
    auto fn = Get<HANDLE(WINAPI*)(HWND, LPCWSTR)>("OpenThemeData");
    return fn ? fn(nullptr, L"Button") : nullptr;
  }
  void Close(HANDLE theme) const {
    if (auto fn = Get<HRESULT(WINAPI*)(HANDLE)>("CloseThemeData")) fn(theme);
  }
};

const Styles& VisualStyles() {
  static Styles s;
  return s;
}

// ---- pictures -------------------------------------------------------------------------------------
// A 32-bit picture; colours are read with the alpha byte masked off.
class Picture {
 public:
  Picture(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * static_cast<size_t>(h)) {}
  int Width() const { return w_; }
  int Height() const { return h_; }
  COLORREF At(int x, int y) const {
    const DWORD bgra = px_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)];
    return RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
  }

  // The pixels of a device context from (x, y) on.
  void CopyFrom(HDC source, int x, int y) {
    Canvas c(source, w_, h_);
    BitBlt(c.mem, 0, 0, w_, h_, source, x, y, SRCCOPY);
    GdiFlush();
    std::memcpy(px_.data(), c.bits, px_.size() * sizeof(DWORD));
  }

  // The visual style's push-button face of a state, painted as the buttons paint it.
  static Picture StyleFace(int w, int h, int state) {
    Picture p(w, h);
    const Styles& vs = VisualStyles();
    auto draw = vs.Get<HRESULT(WINAPI*)(HANDLE, HDC, int, int, const RECT*, const RECT*)>("DrawThemeBackground");
    HANDLE theme = vs.Open();
    if (!theme || !draw) return p;
    HDC screen = GetDC(nullptr);
    {
      Canvas c(screen, w, h);
      const RECT r{0, 0, w, h};
      const RECT clip{1, 1, w - 1, h - 1};
      draw(theme, c.mem, BP_PUSH, state, &r, &clip);
      GdiFlush();
      std::memcpy(p.px_.data(), c.bits, p.px_.size() * sizeof(DWORD));
    }
    ReleaseDC(nullptr, screen);
    vs.Close(theme);
    return p;
  }

  // A 24-bit BMP file of the picture.
  bool Save(const std::string& path) const {
    const int stride = (w_ * 3 + 3) & ~3;
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{sizeof(BITMAPINFOHEADER), w_, h_, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = fh.bfOffBits + static_cast<DWORD>(stride * h_);
    std::string bytes(reinterpret_cast<const char*>(&fh), sizeof fh);
    bytes.append(reinterpret_cast<const char*>(&ih), sizeof ih);
    std::string row(static_cast<size_t>(stride), '\0');
    for (int y = h_ - 1; y >= 0; --y) {
      for (int x = 0; x < w_; ++x) {
        const COLORREF c = At(x, y);
        row[static_cast<size_t>(x) * 3] = static_cast<char>(GetBValue(c));
        row[static_cast<size_t>(x) * 3 + 1] = static_cast<char>(GetGValue(c));
        row[static_cast<size_t>(x) * 3 + 2] = static_cast<char>(GetRValue(c));
      }
      bytes += row;
    }
    WriteFileBytes(path, bytes);
    return ReadFileBytes(path) == bytes;
  }

 private:
  // A memory context with a top-down 32-bit DIB selected.
  struct Canvas {
    HDC mem;
    HBITMAP dib;
    HGDIOBJ old;
    void* bits = nullptr;
    Canvas(HDC like, int w, int h) : mem(CreateCompatibleDC(like)) {
      BITMAPINFO bi{};
      bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
      dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
      old = SelectObject(mem, dib);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas() {
      SelectObject(mem, old);
      DeleteObject(dib);
      DeleteDC(mem);
    }
  };

  int w_, h_;
  std::vector<DWORD> px_;
};

// What the screen shows over a window: its client area, or the whole window with its frame.
Picture ScreenOf(HWND window, bool withFrame = false) {
  RECT r{};
  POINT origin{0, 0};
  if (withFrame) {
    GetWindowRect(window, &r);
    origin = {r.left, r.top};
    OffsetRect(&r, -r.left, -r.top);
  } else {
    GetClientRect(window, &r);
    ClientToScreen(window, &origin);
  }
  Picture p(r.right, r.bottom);
  HDC screen = GetDC(nullptr);
  p.CopyFrom(screen, origin.x, origin.y);
  ReleaseDC(nullptr, screen);
  return p;
}

// Saves a picture of a window when the screenshot folder is given.
void MaybeSaveScreenshot(HWND window, const char* name) {
  const char* dir = std::getenv("ZZ_SCREENSHOT_DIR");
  if (!dir || !*dir) return;
  Sleep(100);  // let the last paint reach the screen
  const std::string path = std::string(dir) + "\\" + name;
  EXPECT_TRUE(ScreenOf(window, true).Save(path)) << path;
}

// ---- what a tinted button should show -------------------------------------------------------------
enum class Look { Themed, Classic };

bool Dark(COLORREF c) { return GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80; }
bool Whitish(COLORREF c) { return GetRValue(c) >= 235 && GetGValue(c) >= 235 && GetBValue(c) >= 235; }
bool Grey(COLORREF c) {
  const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  return r < 200 && std::abs(r - g) < 16 && std::abs(g - b) < 16;
}
bool Red(COLORREF c) { return GetRValue(c) >= 190 && GetGValue(c) < 70 && GetBValue(c) < 70; }

struct Sample {
  int x, y;
  COLORREF want, seen;
};

// Points of the tinted face clear of the caption, the icon, the focus rectangle and the edges:
// five pixels in from each corner and from the middle of the top and bottom edges.
std::vector<POINT> FacePoints(int w, int h) {
  return {{5, 5}, {w - 6, 5}, {5, h - 6}, {w - 6, h - 6}, {w / 2, 5}, {w / 2, h - 6}};
}

// The state the buttons paint a face in, read from the button and its thread's focus.
int FaceState(HWND button) {
  if (!IsWindowEnabled(button)) return PBS_DISABLED_;
  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(button, nullptr), &gui) && gui.hwndFocus == button)
    return PBS_DEFAULTED_;
  return PBS_NORMAL_;
}

class ButtonView {
 public:
  ButtonView(HWND button, Look look, COLORREF tint) : button_(button), look_(look), tint_(tint) {}

  // Reads the screen until every face point shows the tint over the face, or the time is up;
  // returns the points with what they showed last.
  std::vector<Sample> WaitForTint() {
    std::vector<Sample> samples;
    const DWORD start = GetTickCount();
    for (;;) {
      shot_ = std::make_unique<Picture>(ScreenOf(button_));
      samples = Compare();
      bool all = true;
      for (const Sample& s : samples) all = all && NearColour(s.seen, s.want, kTolerance);
      if (all || GetTickCount() - start >= kPaintWaitMs) return samples;
      Sleep(50);
    }
  }

  // Pixels of the caption area (the middle half of the button) that pass a test.
  int CaptionPixels(bool (*test)(COLORREF)) const {
    int n = 0;
    for (int y = shot_->Height() / 4; y < shot_->Height() * 3 / 4; ++y)
      for (int x = shot_->Width() / 4; x < shot_->Width() * 3 / 4; ++x) n += test(shot_->At(x, y));
    return n;
  }

  // Pixels that pass a test in a box given relative to the face's content rectangle.
  int PixelsIn(const RECT& box, bool (*test)(COLORREF)) const {
    int n = 0;
    for (int y = content_.top + box.top; y < content_.top + box.bottom && y < shot_->Height(); ++y)
      for (int x = content_.left + box.left; x < content_.left + box.right && x < shot_->Width(); ++x)
        n += test(shot_->At(x, y));
    return n;
  }
  const RECT& Content() const { return content_; }

 private:
  std::vector<Sample> Compare() {
    const int w = shot_->Width(), h = shot_->Height();
    std::vector<Sample> out;
    if (look_ == Look::Classic) {
      content_ = {2, 1, w - 1, h - 2};  // the tint rectangle moved one pixel right
      for (POINT p : FacePoints(w, h)) {
        const COLORREF want = ExpectedTint(GetSysColor(COLOR_BTNFACE), tint_);
        out.push_back({p.x, p.y, want, shot_->At(p.x, p.y)});
      }
      return out;
    }
    const int state = FaceState(button_);
    const Picture face = Picture::StyleFace(w, h, state);
    content_ = {0, 0, w, h};
    auto rect = VisualStyles().Get<HRESULT(WINAPI*)(HANDLE, HDC, int, int, const RECT*, RECT*)>(
        "GetThemeBackgroundContentRect");
    if (HANDLE theme = VisualStyles().Open()) {
      const RECT all{0, 0, w, h};
      if (rect) rect(theme, nullptr, BP_PUSH, state, &all, &content_);
      VisualStyles().Close(theme);
    }
    for (POINT p : FacePoints(w, h))
      out.push_back({p.x, p.y, ExpectedTint(face.At(p.x, p.y), tint_), shot_->At(p.x, p.y)});
    return out;
  }

  HWND button_;
  Look look_;
  COLORREF tint_;
  std::unique_ptr<Picture> shot_;
  RECT content_{};
};

std::string Describe(const std::vector<Sample>& samples) {
  std::string s;
  for (const Sample& p : samples)
    s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ") saw " + ColourText(p.seen) + " want " +
         ColourText(p.want) + "; ";
  return s;
}

// No other top-level window (a message box, the cache-wait window) covers the button's corners.
bool OnTop(HWND button) {
  RECT r{};
  GetWindowRect(button, &r);
  const HWND root = GetAncestor(button, GA_ROOT);
  for (POINT p : {POINT{r.left + 2, r.top + 2}, POINT{r.right - 3, r.top + 2}, POINT{r.left + 2, r.bottom - 3},
                  POINT{r.right - 3, r.bottom - 3}})
    if (GetAncestor(WindowFromPoint(p), GA_ROOT) != root) return false;
  return true;
}

// Checks a tinted button's face and the colour of its caption; prints what it measured.
void ExpectTintedButton(HWND button, const char* name, Look look, COLORREF tint, bool (*ink)(COLORREF),
                        int minInk = 10) {
  SCOPED_TRACE(name);
  ASSERT_TRUE(OnTop(button));
  ButtonView view(button, look, tint);
  const std::vector<Sample> samples = view.WaitForTint();
  for (const Sample& s : samples)
    EXPECT_TRUE(NearColour(s.seen, s.want, kTolerance))
        << "at (" << s.x << "," << s.y << ") saw " << ColourText(s.seen) << ", expected " << ColourText(s.want);
  const int inkPixels = view.CaptionPixels(ink);
  EXPECT_GE(inkPixels, minInk) << "caption pixels of the text colour";
  std::printf("measured %s: %s caption pixels %d\n", name, Describe(samples).c_str(), inkPixels);
}

// Restores a registry text value when it goes (the value is left missing if it was missing).
class RegistryText {
 public:
  RegistryText(HKEY root, const char* key, const char* name) : name_(name) {
    if (RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_, nullptr) != ERROR_SUCCESS)
      key_ = nullptr;
    char buf[256] = "";
    DWORD size = sizeof buf, type = 0;
    had_ = key_ && RegQueryValueExA(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) == ERROR_SUCCESS;
    if (had_) old_.assign(buf, size && buf[size - 1] == '\0' ? size - 1 : size);
  }
  ~RegistryText() {
    if (!key_) return;
    if (had_)
      Set(old_);
    else
      RegDeleteValueA(key_, name_);
    RegCloseKey(key_);
  }
  RegistryText(const RegistryText&) = delete;
  RegistryText& operator=(const RegistryText&) = delete;
  bool Set(const std::string& value) {
    return key_ && RegSetValueExA(key_, name_, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                  static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
  }

 private:
  HKEY key_ = nullptr;
  const char* name_;
  bool had_ = false;
  std::string old_;
};

class ButtonLookTest : public ::testing::Test {
 protected:
  void StartProgram() {
    app_ = std::make_unique<App>();
    ASSERT_TRUE(app_->Start());
    // The start-up drive test has run once the drive button is enabled.
    ASSERT_TRUE(WaitUntil([&] { return app_->Enabled(kDriveButton); }));
    MouseAway();
  }
  // A mouse over a button gives it the hot face; keep it off the buttons.
  void MouseAway() {
    SetCursorPos(0, 0);
    Sleep(300);
  }
  void ExpectIdleButtons(Look look) {
    EXPECT_EQ(app_->Text(kDriveButton), "Morvo Drive");
    EXPECT_EQ(app_->Text(kFilesButton), "Morvo Files");
    ExpectTintedButton(app_->Item(kDriveButton), "150 idle", look, kGreen, Dark);
    ExpectTintedButton(app_->Item(kFilesButton), "240 idle", look, kGreen, Dark);
  }
  std::unique_ptr<App> app_;
};

// The harness's desktop has visual styles on; the themed expectations rest on it.
TEST_F(ButtonLookTest, IdleStartButtonsShowTheGreenTintOnTheStyledFaceWithBlackCaptions) {
  ASSERT_TRUE(VisualStyles().Active());
  StartProgram();
  ExpectIdleButtons(Look::Themed);
}

TEST_F(ButtonLookTest, DriveJobTurnsTheDriveButtonRedWithWhiteCaptionAndStoppingTurnsItBack) {
  ASSERT_TRUE(VisualStyles().Active());
  StartProgram();
  ASSERT_TRUE(app_->ChooseDriveWithMouse('T'));
  ASSERT_TRUE(WaitUntil([&] { return app_->Enabled(kDriveButton); }));
  ASSERT_TRUE(app_->Checked(161));  // Normal
  ASSERT_FALSE(app_->Checked(300));
  ASSERT_FALSE(app_->Checked(310));
  MouseAway();

  app_->Click(kDriveButton);
  ASSERT_TRUE(WaitUntil([&] { return app_->Text(kDriveButton) == "Stop Morvo"; }));
  ExpectTintedButton(app_->Item(kDriveButton), "150 running", Look::Themed, kRed, Whitish);
  MaybeSaveScreenshot(app_->Window(), "screenshot-job.bmp");  // before the cache-wait window shows
  // The files button keeps its green tint but is disabled: its caption turns from black to grey.
  EXPECT_FALSE(app_->Enabled(kFilesButton));
  {
    SCOPED_TRACE("240 running");
    ButtonView files(app_->Item(kFilesButton), Look::Themed, kGreen);
    const std::vector<Sample> samples = files.WaitForTint();
    for (const Sample& s : samples) EXPECT_TRUE(NearColour(s.seen, s.want, kTolerance)) << Describe(samples);
    const int dark = files.CaptionPixels(Dark), grey = files.CaptionPixels(Grey);
    EXPECT_EQ(dark, 0);
    EXPECT_GE(grey, 10);
    std::printf("measured 240 running (disabled): %s caption pixels dark %d, grey %d\n", Describe(samples).c_str(),
                dark, grey);
  }
  EXPECT_TRUE(app_->Running());
  ASSERT_EQ(app_->Text(kDriveButton), "Stop Morvo") << "the job ended before its look was checked";

  app_->Click(kDriveButton);
  ASSERT_TRUE(WaitUntil([&] { return app_->Text(kDriveButton) == "Morvo Drive" && app_->Enabled(kFilesButton); }));
  ASSERT_TRUE(WaitUntil([&] { return app_->Enabled(kDriveButton); }));
  MouseAway();
  ExpectIdleButtons(Look::Themed);
  // A stopped job takes its work folder with it, so the drive stays clean for later tests.
  EXPECT_TRUE(WaitUntil([] { return !FileExists("T:\\ZEZIZODO"); }));
  DWORD code = 99;
  EXPECT_TRUE(app_->Close(&code));
  EXPECT_EQ(code, 0u);
}

// A file job held by its question about a read-only file: the files button shows the stop look.
TEST_F(ButtonLookTest, FileJobTurnsTheFilesButtonRedWithWhiteCaption) {
  ASSERT_TRUE(VisualStyles().Active());
  const std::string folder = "T:\\looks", path = folder + "\\held.txt";
  CreateDirectoryA(folder.c_str(), nullptr);
  WriteFileBytes(path, std::string(4096, 'h'));
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
  StartProgram();
  ASSERT_TRUE(app_->AddFileThroughDialog(path));
  MouseAway();
  app_->Click(kFilesButton);
  HWND ask = app_->WaitForDialog("Read Only File!");
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(app_->Text(kFilesButton), "Stop Morvo");
  EXPECT_TRUE(app_->Enabled(kFilesButton));
  // While the question box holds the window, Wine may report the dialog's texture off for a
  // moment and the button is then drawn in the classic look: either face must carry the tint.
  ButtonView themed(app_->Item(kFilesButton), Look::Themed, kRed);
  std::vector<Sample> samples = themed.WaitForTint();
  bool matched = true;
  for (const Sample& s : samples) matched = matched && NearColour(s.seen, s.want, kTolerance);
  if (!matched)
    ExpectTintedButton(app_->Item(kFilesButton), "240 running (classic)", Look::Classic, kRed, Whitish);
  else
    EXPECT_GE(themed.CaptionPixels(Whitish), 10) << "white caption pixels";

  App::Answer(ask, IDNO);
  if (HWND nothing = app_->WaitForDialog("No Files Selected!")) App::Answer(nothing, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return app_->Text(kFilesButton) == "Morvo Files" && app_->Enabled(kFilesButton); }));
  MouseAway();
  ExpectTintedButton(app_->Item(kFilesButton), "240 idle again", Look::Themed, kGreen, Dark);
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(path.c_str());
  RemoveDirectoryA(folder.c_str());
}

TEST_F(ButtonLookTest, EditorButtonsShowTheBrownTintAndTheirIcons) {
  ASSERT_TRUE(VisualStyles().Active());
  StartProgram();
  app_->PostClick(kEditButton);
  HWND editor = app_->WaitForDialog(kEditorCaption);
  ASSERT_NE(editor, nullptr);
  MouseAway();
  const struct {
    int id;
    const char* name;
    const char* caption;
  } buttons[] = {{kEditorDefaults, "Default INI", "Default INI"},
                 {kEditorCancel, "Cancel Changes", "&Cancel Changes"},
                 {kEditorSave, "Save", "&Save"}};
  for (const auto& b : buttons) {
    HWND button = GetDlgItem(editor, b.id);
    ASSERT_NE(button, nullptr) << b.name;
    EXPECT_EQ(WindowText(button), b.caption);
    ExpectTintedButton(button, b.name, Look::Themed, kBrown, Dark);

    // The icon stands at the left: a third of its width in from the content's left edge, centred
    // vertically (the system's large-icon size).
    ButtonView view(button, Look::Themed, kBrown);
    view.WaitForTint();
    const int iw = GetSystemMetrics(SM_CXICON), ih = GetSystemMetrics(SM_CYICON);
    const int h = view.Content().bottom - view.Content().top;
    const RECT icon{iw / 3, (h - ih) / 2, iw / 3 + iw, (h - ih) / 2 + ih};
    const int red = view.PixelsIn(icon, Red), dark = view.PixelsIn(icon, Dark), white = view.PixelsIn(icon, Whitish);
    std::printf("measured %s icon box: red %d, black %d, white %d\n", b.name, red, dark, white);
    if (b.id == kEditorCancel) {
      EXPECT_GE(red, iw * ih / 4) << "the red disc";
      EXPECT_GE(white, iw) << "the white bar across it";
    } else {
      EXPECT_GE(dark, iw) << "the black arrow of icon " << (b.id == kEditorSave ? kIconSave : kIconDefaults);
      EXPECT_EQ(red, 0);
    }
  }
  MaybeSaveScreenshot(editor, "screenshot-editor.bmp");

  App::Answer(editor, IDCANCEL);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(editor); }));
  EXPECT_TRUE(app_->Close());
}

// Visual styles off the way a user turns them off: the desktop's theme made inactive in the
// registry (read by the program's visual-styles library when it loads). The program then has
// to draw the classic face under the tint.
TEST_F(ButtonLookTest, WithVisualStylesOffTheStartButtonsShowTheGreenTintOnTheClassicFace) {
  RegistryText themeActive(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager",
                           "ThemeActive");
  ASSERT_TRUE(themeActive.Set("0"));
  StartProgram();
  ExpectIdleButtons(Look::Classic);
  // The classic three-dimensional frame, and the tint reaching from one pixel inside the left and
  // top edges to two inside the right and bottom ones (the styled face has neither).
  for (int id : {kDriveButton, kFilesButton}) {
    SCOPED_TRACE(id);
    const Picture shot = ScreenOf(app_->Item(id));
    const int w = shot.Width(), h = shot.Height();
    const COLORREF tinted = ExpectedTint(GetSysColor(COLOR_BTNFACE), kGreen);
    const struct {
      int x, y;
      COLORREF want;
    } frame[] = {{0, h / 2, GetSysColor(COLOR_BTNHIGHLIGHT)}, {w / 2, 0, GetSysColor(COLOR_BTNHIGHLIGHT)},
                 {w - 1, h / 2, GetSysColor(COLOR_3DDKSHADOW)}, {w / 2, h - 1, GetSysColor(COLOR_3DDKSHADOW)},
                 {w - 2, h / 2, GetSysColor(COLOR_BTNSHADOW)},  {w / 2, h - 2, GetSysColor(COLOR_BTNSHADOW)},
                 {1, 1, tinted},                                {w - 3, h - 3, tinted}};
    std::string seen;
    for (const auto& f : frame) {
      EXPECT_TRUE(NearColour(shot.At(f.x, f.y), f.want & 0xFFFFFF, kTolerance))
          << "at (" << f.x << "," << f.y << ") saw " << ColourText(shot.At(f.x, f.y)) << ", expected "
          << ColourText(f.want);
      seen += "(" + std::to_string(f.x) + "," + std::to_string(f.y) + ") " + ColourText(shot.At(f.x, f.y)) + "; ";
    }
    std::printf("measured %d classic frame: %s\n", id, seen.c_str());
  }
  EXPECT_TRUE(app_->Close());
}

}  // namespace
}  // namespace zz::e2e
