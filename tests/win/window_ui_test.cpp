// The window's side of the jobs' seam, on a real window: the cache-wait window made, painted
// and destroyed on the job's own thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "app/main_window.h"
#include "win/dialog_template.h"
#include "win/wide_text_win.h"

namespace zz {
namespace {

INT_PTR CALLBACK PlainProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

TEST(WindowUi, CacheWaitWindowLivesOnTheJobThreadAndIsDestroyedWhenClosed) {
  DialogTemplate t(WS_POPUP | WS_CAPTION | DS_SETFONT, 0, 200, 100, "owner", 8, "MS Shell Dlg");
  HWND owner = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), static_cast<LPCDLGTEMPLATEA>(t.Data()), nullptr,
                                          PlainProc, 0);
  ASSERT_NE(owner, nullptr);
  MainWindow = owner;

  HWND busy = nullptr, ownerSeen = nullptr;
  HFONT font = nullptr;
  char caption[64] = "", text[64] = "";
  BOOL visible = FALSE, aliveAfterClose = TRUE;
  RECT client{}, wantClient{0, 0, 180, 45}, textRect{}, wantText{5, 17, 5 + 170, 17 + 10};
  LONG_PTR textStyle = 0;
  DWORD busyThread = 0, jobThread = 0;
  std::thread job([&] {
    jobThread = GetCurrentThreadId();
    MainWindowUi().ShowCacheWait();
    busy = FindWindowA("#32770", "System Busy");
    if (busy) {
      busyThread = GetWindowThreadProcessId(busy, nullptr);
      visible = IsWindowVisible(busy);
      ownerSeen = GetWindow(busy, GW_OWNER);
      GetWindowTextA(busy, caption, sizeof caption);
      GetDlgItemTextA(busy, 100, text, sizeof text);
      font = reinterpret_cast<HFONT>(SendDlgItemMessageA(busy, 100, WM_GETFONT, 0, 0));
      // 180 x 45 dialog units, the text at 5, 17, 170 x 10, in the units of the window's own font.
      GetClientRect(busy, &client);
      MapDialogRect(busy, &wantClient);
      HWND label = GetDlgItem(busy, 100);
      GetWindowRect(label, &textRect);
      MapWindowPoints(nullptr, busy, reinterpret_cast<POINT*>(&textRect), 2);
      MapDialogRect(busy, &wantText);
      textStyle = GetWindowLongPtrA(label, GWL_STYLE);
    }
    MainWindowUi().CloseCacheWait();
    aliveAfterClose = busy ? IsWindow(busy) : TRUE;
  });
  job.join();

  ASSERT_NE(busy, nullptr);
  EXPECT_EQ(busyThread, jobThread);
  EXPECT_TRUE(visible);
  EXPECT_EQ(ownerSeen, owner);
  EXPECT_STREQ(caption, "System Busy");
  EXPECT_STREQ(text, "Waiting for cache.....");
  EXPECT_EQ(font, static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT)));
  EXPECT_EQ(client.right, wantClient.right);
  EXPECT_EQ(client.bottom, wantClient.bottom);
  EXPECT_TRUE(EqualRect(&textRect, &wantText)) << textRect.left << "," << textRect.top << " " << textRect.right
                                               << "," << textRect.bottom;
  EXPECT_EQ(textStyle & SS_TYPEMASK, SS_CENTER);
  EXPECT_FALSE(aliveAfterClose) << "a closed cache-wait window must not linger hidden";

  MainWindow = nullptr;
  DestroyWindow(owner);
}

// A job's question names a file: the box shows the name as it is, owned by the main window, and
// the button pressed comes back. ASCII texts with their single-CR breaks read as before.
TEST(WindowUi, AskShowsItsTextWithEveryNameAsItIs) {
  DialogTemplate t(WS_POPUP | WS_CAPTION | DS_SETFONT, 0, 200, 100, "owner", 8, "MS Shell Dlg");
  HWND owner = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), static_cast<LPCDLGTEMPLATEA>(t.Data()), nullptr,
                                          PlainProc, 0);
  ASSERT_NE(owner, nullptr);
  MainWindow = owner;
  struct Case {
    std::string text, caption;
    unsigned flags;
    int press;
  } cases[] = {
      {"ERROR: Opening File:\r\rT:\\\xCE\x95\xCE\xBB\\\xF0\x9F\x98\x80 report.txt.", "Critical Error!",
       MB_OK | MB_ICONERROR, IDOK},
      {"Read Only!\r\r\xE6\xBC\xA2\xE5\xAD\x97.txt", "\xC3\x89tat", MB_YESNO | MB_ICONQUESTION, IDNO},
      {"Plain text\r\rsecond line", "Caption", MB_YESNO, IDYES},
  };
  for (const Case& c : cases) {
    std::string seenText, seenCaption;
    HWND seenOwner = nullptr;
    std::thread user([&] {
      for (int k = 0; k < 200; ++k) {  // 10 s at most
        HWND box = nullptr;  // found by its owner, so a box with a garbled caption is answered too
        for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); w && !box;
             w = FindWindowExW(nullptr, w, L"#32770", nullptr))
          if (GetWindow(w, GW_OWNER) == owner && IsWindowVisible(w)) box = w;
        if (box) {
          wchar_t text[1024] = {}, caption[256] = {};
          GetDlgItemTextW(box, 0xFFFF, text, 1024);
          GetWindowTextW(box, caption, 256);
          seenText = Narrow(text);
          seenCaption = Narrow(caption);
          seenOwner = GetWindow(box, GW_OWNER);
          PostMessageW(box, WM_COMMAND, c.press, 0);
          return;
        }
        Sleep(50);
      }
    });
    const int answer = MainWindowUi().Ask(c.text, c.caption, c.flags);
    user.join();
    EXPECT_EQ(answer, c.press) << c.caption;
    EXPECT_EQ(seenText, c.text);
    EXPECT_EQ(seenCaption, c.caption);
    EXPECT_EQ(seenOwner, owner);
  }
  MainWindow = nullptr;
  DestroyWindow(owner);
}

}  // namespace
}  // namespace zz
