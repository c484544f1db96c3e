// The window's side of the jobs' seam, on a real window: the cache-wait window made, painted
// and destroyed on the job's own thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "app/dialog_template.h"
#include "app/main_window.h"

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

}  // namespace
}  // namespace zz
