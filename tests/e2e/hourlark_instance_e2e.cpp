// One tracker per folder, with the real program: a second start from the folder of a running
// tracker brings that tracker's main window forward and ends without touching its files or
// the settings; a start from another folder runs beside it.
//
// Arguments: Hourlark.exe, qatask.dll.
#include <algorithm>

#include "e2e_support.h"

using namespace e2e;

namespace {

ULONGLONG Ticks(const FILETIME& time) { return (ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime; }

// The newest write under a registry key.
ULONGLONG NewestWrite(HKEY key) {
  DWORD subkeys = 0;
  FILETIME written{};
  if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, &written) != ERROR_SUCCESS)
    return 0;
  ULONGLONG newest = Ticks(written);
  for (DWORD i = 0; i < subkeys; ++i) {
    char name[256];
    DWORD size = sizeof name;
    HKEY child = nullptr;
    if (RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
        RegOpenKeyExA(key, name, 0, KEY_READ, &child) != ERROR_SUCCESS)
      continue;
    newest = std::max(newest, NewestWrite(child));
    RegCloseKey(child);
  }
  return newest;
}

// What a start could change: the folder's files (name, size, write time) and the settings.
std::string Traces(const std::string& folder) {
  std::string traces;
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
  for (bool more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileA(search, &found))
    traces += std::string(found.cFileName) + " " + std::to_string(found.nFileSizeLow) + " " +
              std::to_string(Ticks(found.ftLastWriteTime)) + "\n";
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quennix\\Hourlark", 0, KEY_READ, &key) == ERROR_SUCCESS) {
    traces += "settings " + std::to_string(NewestWrite(key));
    RegCloseKey(key);
  }
  return traces;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("usage: hourlark_instance_e2e Hourlark.exe qatask.dll\n");
    return 2;
  }
  const std::string folder = FreshTrackerRun("hl_one_", argv[1], argv[2]);
  const std::string exe = folder + "Hourlark.exe";
  std::ofstream(folder + "hl20task.txt", std::ios::binary) << "C:\\x.exe\tX\t1\r\n";
  std::ofstream(folder + "hl20work.txt", std::ios::binary) << "[u\t2026_1_2]\r\ntotal=00:00:05\r\nC:\\x.exe=00:00:05\r\n";

  PROCESS_INFORMATION first = Launch(exe, "", folder);
  const MainWindow main = FindMainWindow(first.dwProcessId);
  Check(main.form != nullptr, "the tracker shows its main window");
  Check(ChooseTrayMenuItem(first.dwProcessId, {2}) && PollUntil([&] { return !IsWindowVisible(main.form); }, 5000),
        "Hide in the tray menu hides it");
  const std::string before = Traces(folder);

  // Its path spelled in other letter case names the same folder.
  std::string lowerExe = exe;
  CharLowerBuffA(&lowerExe[0], static_cast<DWORD>(lowerExe.size()));
  PROCESS_INFORMATION second = Launch(lowerExe, "", folder);
  const bool ended = Ended(second, 15000);
  Check(ended, "a second start from the same folder ends");
  // One that runs on is closed as its user would close it, and writes what it holds.
  if (!ended) CloseAndFinish(second, TopLevel(second.dwProcessId, "HlForm", "Hourlark", 5000));
  Check(Traces(folder) == before, "it touched no file and no setting");
  Check(PollUntil([&] { return IsWindowVisible(main.form) && GetForegroundWindow() == main.form; }, 10000),
        "the running tracker's main window comes forward");
  Check(!Ended(first), "the running tracker runs on");
  Finish(second, false);

  const std::string other = FreshTrackerFolder("hl_two_", argv[1], argv[2]);
  PROCESS_INFORMATION beside = Launch(other + "Hourlark.exe", "", other);
  const HWND besideForm = TopLevel(beside.dwProcessId, "HlForm", "Hourlark");
  Check(besideForm != nullptr && !Ended(beside, 1000), "a start from another folder runs beside it");
  Check(CloseAndFinish(beside, besideForm) && CloseAndFinish(first, main.form), "both close");

  std::printf("%d failure(s)\n", failures);
  return failures == 0 ? 0 : 1;
}
