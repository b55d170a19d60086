// End to end with the tracker's files held by another program, as a backup or sync tool, an
// editor or a virus scanner holds them: hl20task.txt held while the tracker starts is not
// written over from the options dialog, neither while it is held (the user is told) nor
// after (it is read again, and the program tracked meanwhile is kept); held at the next start
// and let go, the tracker's own save reads it and writes it. A megabyte of damaged
// countdown minutes in the registry does not reach the window (it kept it from starting).
//
// Arguments: Hourlark.exe, qatask.dll, probe_target.exe, the folder for the screenshots.
#include "e2e_support.h"

using namespace e2e;

namespace {

// The options dialog's task list page, from the tray menu.
HWND OpenTaskPage(DWORD process) {
  if (!ChooseTrayMenuItem(process, {3, 3})) return nullptr;
  HWND options = TopLevel(process, "HlForm", "Options", 10000);
  if (!options) return nullptr;
  Sleep(300);
  ClickIn(options, 45, 30);
  Key(VK_END);
  Key(VK_UP);
  Sleep(300);
  return options;
}

// The first group of the filter under the grid, checked or unchecked as the user does it.
void ClickFirstFilterBox(HWND options) {
  ClickIn(options, 91 + 8 + 50, 266 + 9);
  Key(VK_SPACE, 500);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::printf("usage: hourlark_files_e2e Hourlark.exe qatask.dll probe_target.exe shots-folder\n");
    return 2;
  }
  const std::string shots = WinPath(argv[4]) + "\\";
  const std::string folder = FreshTrackerRun("hl_files_e2e_", argv[1], argv[2]);
  const std::string exe = folder + "Hourlark.exe", target = folder + "probe_target.exe";
  CopyFileA(WinPath(argv[3]).c_str(), target.c_str(), FALSE);
  const std::string key = "Software\\Quennix\\Hourlark";
  SetValue(key, "Version", "2.02");
  SetValue(key + "\\Options", "edUser_Text", "filesuser");
  SetValue(key + "\\Options", "cbAutoHide_Checked", "False");
  SetValue(key + "\\Options", "edTimeCountDown_Text", std::string(1 << 20, '7'));
  const std::string taskPath = folder + "hl20task.txt";
  std::string tasks;
  for (int i = 10; i <= 20; ++i) tasks += "c:\\apps\\task" + std::to_string(i) + ".exe\tTask " + std::to_string(i) + "\t1\r\n";
  { std::ofstream(taskPath, std::ios::binary) << tasks; }
  auto holdsAll = [&](const std::string& text) {
    std::istringstream lines(tasks);
    std::string line;
    while (std::getline(lines, line))
      if (text.find(line) == std::string::npos) return false;
    return text.find("probe_target.exe\tFiles Target\t1\r\n") != std::string::npos;
  };

  HANDLE held = CreateFileA(taskPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  Check(held != INVALID_HANDLE_VALUE, "hl20task.txt is held with no sharing");
  PROCESS_INFORMATION tracker = Launch(exe, "", folder);
  MainWindow main = FindMainWindow(tracker.dwProcessId);
  Check(main.Complete(), "the tracker starts with its task list held");
  if (!main.Complete()) {
    CloseHandle(held);
    Finish(tracker, true);
    return 1;
  }
  Check(TextOf(main.edMinutes).empty(), "a megabyte of stored countdown minutes is dropped");

  // A program tracked while the list is held: the tracker notes it.
  Click(main.btStart);
  Check(PollUntil([&] { return ReadOnly(main.edUser); }, 5000), "Start starts tracking");
  PROCESS_INFORMATION other = Launch(target, "Files Target", folder);
  HWND otherWindow = nullptr;
  PollUntil([&] { return (otherWindow = FindTargetWindow()) != nullptr; }, 10000);
  const DWORD front = GetTickCount();
  while (otherWindow && GetTickCount() - front < 3000) {
    SetForegroundWindow(otherWindow);
    Sleep(200);
  }
  Click(main.btStop);
  Check(PollUntil([&] { return !ReadOnly(main.edUser); }, 5000), "Stop ends tracking");
  Finish(other, true);

  // Still held: a filter click on the task page writes nothing and says why.
  HWND options = OpenTaskPage(tracker.dwProcessId);
  Check(options != nullptr, "the options dialog shows its task list page");
  if (options) {
    ClickFirstFilterBox(options);
    HWND box = TopLevel(tracker.dwProcessId, "#32770", "", 5000);
    const std::string said = box ? MessageText(box) : "";
    Check(said.find("could not be read from " + taskPath) != std::string::npos,
          "the dialog says the task list could not be read (" + said + ")");
    Screenshot(shots + "files_task_list_unread.bmp");
    if (box) {
      Key(VK_RETURN);
      PollUntil([&] { return !IsWindowVisible(box); }, 3000);
    }
  }
  CloseHandle(held);
  Check(ReadFile(taskPath) == tasks, "while it was held the task list was not written");

  // Released: the next filter click reads it again and stores it with the program tracked.
  if (options) {
    ClickFirstFilterBox(options);
    Check(PollUntil([&] { return holdsAll(ReadFile(taskPath)); }, 5000),
          "once it can be read, the task list keeps its 11 tasks and gains the program tracked");
    Check(TopLevel(tracker.dwProcessId, "#32770", "", 500) == nullptr, "no message then");
    ClickOn(ChildWithText(options, "Cancel"));
    PollUntil([&] { return !IsWindowVisible(options); }, 5000);
  }

  Check(CloseAndFinish(tracker, main.form), "closing the window ends the program");
  Check(holdsAll(ReadFile(taskPath)), "after closing, the task list still holds every task");

  // Held again at the next start and let go while the tracker runs: its own Stop reads the
  // list (written with bare line feeds here) and writes it back.
  std::string bare;
  for (char c : tasks + target + "\tFiles Target\t1\r\n")
    if (c != '\r') bare += c;
  { std::ofstream(taskPath, std::ios::binary) << bare; }
  held = CreateFileA(taskPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  PROCESS_INFORMATION again = Launch(exe, "", folder);
  MainWindow second = FindMainWindow(again.dwProcessId);
  CloseHandle(held);
  if (second.Complete()) {
    Click(second.btStart);
    PollUntil([&] { return ReadOnly(second.edUser); }, 5000);
    Click(second.btStop);
  }
  Check(PollUntil([&] { return holdsAll(ReadFile(taskPath)); }, 5000),
        "a task list held at start is written by the tracker's next save once it can be read");
  CloseAndFinish(again, second.form);
  std::printf("%d failure(s)\n", failures);
  return failures == 0 ? 0 : 1;
}
