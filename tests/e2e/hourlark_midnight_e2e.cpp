// The real tracker across midnight while another program holds its work file: the tracker
// tracks from 23:59:30, a second process holds hl20work.txt open without sharing from
// 23:59:45 for forty seconds, then lets it go, and the tracker is closed a few seconds later.
// The old day must get the seconds up to midnight and the new day the rest, and no more than
// one message box may stand open at any time, however often the tracker tries to save.
//
// Arguments: Hourlark.exe, qatask.dll, the clock file through which the script's fake clock
// moves the wall clock of every program of the run.
#include <algorithm>
#include <cstdlib>

#include "e2e_support.h"

using namespace e2e;

namespace {

const char* const kUser = "nightuser";

long SecondOfDay() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return now.wHour * 3600L + now.wMinute * 60 + now.wSecond;
}

// Moves the wall clock so that it reads `before` seconds short of the next midnight.
void ClockBeforeMidnight(const std::string& clockFile, int before) {
  long offset = 0;
  std::ifstream(clockFile) >> offset;
  offset += 86400 - SecondOfDay() - before;
  std::ofstream(clockFile, std::ios::binary | std::ios::trunc) << "+" << offset << "\n";
  PollUntil([&] { return SecondOfDay() >= 86400 - before - 1; }, 5000);
}

// Waits until the wall clock reads the second of the day given (past midnight: below 3600).
void WaitUntil(long second) {
  PollUntil([&] {
    const long now = SecondOfDay();
    return second >= 3600 ? now >= second || now < 3600 : now >= second && now < 3600;
  }, 120000);
}

// A day's total in seconds in the work file, or -1.
long DayTotal(const std::string& work, const std::string& section) {
  const std::string head = "[" + section + "]\r\ntotal=";
  const size_t at = work.find(head);
  int h = 0, m = 0, s = 0;
  if (at == std::string::npos || std::sscanf(work.c_str() + at + head.size(), "%d:%d:%d", &h, &m, &s) != 3)
    return -1;
  return h * 3600L + m * 60 + s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::printf("usage: hourlark_midnight_e2e Hourlark.exe qatask.dll clock-file\n");
    return 2;
  }
  const std::string clockFile = WinPath(argv[3]);
  const std::string folder = FreshTrackerRun("hl_night_", argv[1], argv[2]);
  const std::string workPath = folder + "hl20work.txt";
  ClockBeforeMidnight(clockFile, 30);
  const std::string oldDay = TodaySection(kUser);
  // An hour already stored for the old day: it must come out whole.
  std::ofstream(workPath, std::ios::binary) << "[" << oldDay << "]\r\ntotal=01:00:00\r\nunknown_task=01:00:00\r\n";

  PROCESS_INFORMATION tracker = Launch(folder + "Hourlark.exe", "", folder);
  MainWindow main = FindMainWindow(tracker.dwProcessId);
  Check(main.Complete(), "the main window and its controls are found");
  if (!main.Complete()) {
    Finish(tracker, true);
    return 1;
  }
  SetText(main.edUser, kUser);
  Click(main.btStart);
  const long started = SecondOfDay();
  Check(PollUntil([&] { return ReadOnly(main.edUser); }, 5000), "tracking starts at " + std::to_string(started));

  WaitUntil(86400 - 15);
  HANDLE held = CreateFileA(workPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  Check(held != INVALID_HANDLE_VALUE, "another process holds hl20work.txt from 23:59:45");
  int most = 0;
  const DWORD holding = GetTickCount();
  while (GetTickCount() - holding < 40000) {
    most = std::max(most, static_cast<int>(VisibleTopLevels(tracker.dwProcessId, "#32770").size()));
    Sleep(200);
  }
  const std::string newDay = TodaySection(kUser);
  Screenshot(folder + "midnight_held.bmp");
  CloseHandle(held);
  Check(most <= 1, "at most one message box while the file is held (" + std::to_string(most) + ")");
  for (HWND box : VisibleTopLevels(tracker.dwProcessId, "#32770")) PostMessageA(box, WM_COMMAND, IDOK, 0);
  PollUntil([&] { return VisibleTopLevels(tracker.dwProcessId, "#32770").empty(); }, 5000);
  Sleep(3000);
  const long closed = SecondOfDay();
  Check(CloseAndFinish(tracker, main.form), "the tracker saves and ends when closed");

  const std::string work = ReadFile(workPath);
  const long old = DayTotal(work, oldDay) - 3600, fresh = DayTotal(work, newDay);
  const long wantOld = 86400 - started, wantNew = closed;
  std::printf("old day %ld s (about %ld wanted), new day %ld s (about %ld wanted)\n", old, wantOld, fresh, wantNew);
  Check(oldDay != newDay, "the clock passed midnight");
  Check(std::labs(old - wantOld) <= 2, "the old day keeps its hour and gets the seconds up to midnight");
  Check(std::labs(fresh - wantNew) <= 2, "the new day gets the seconds after midnight");
  std::printf("%d failure(s)\n", failures);
  return failures == 0 ? 0 : 1;
}
