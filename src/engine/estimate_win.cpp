// The estimate thread: one estimator step every 2 seconds while the main window lives.
#include <windows.h>

#include "engine/estimate.h"
#include "engine/estimate_thread.h"
#include "jobs/run_values.h"

namespace zz {

namespace {

constexpr DWORD kEstimatePeriodMs = 2000;

int SecondsSinceMidnight() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return st.wHour * 3600 + st.wMinute * 60 + st.wSecond + (st.wMilliseconds >= 500 ? 1 : 0);
}

}  // namespace

void RunEstimateThread(HWND mainWindow, HANDLE quit) {
  EstimateState state;
  while (IsWindow(mainWindow)) {
    EstimateInput in;
    in.planned = BytesPlanned;
    in.written = BytesWritten;
    in.paused = EstimatePaused == 1;
    in.now = SecondsSinceMidnight();
    if (auto text = EstimateStep(state, in)) SetEstimateText(*text);
    if (!quit) {
      Sleep(kEstimatePeriodMs);
    } else if (WaitForSingleObject(quit, kEstimatePeriodMs) != WAIT_TIMEOUT) {
      return;  // the program is ending (or the event is gone)
    }
  }
}

}  // namespace zz
