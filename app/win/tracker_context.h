#pragma once
// What the tracker's windows share, and how they are linked. The context (the task list,
// the folder of the data files, the character set of the current language's texts, the
// stored settings and the helper windows made at start-up) is made once by the program's
// entry point, or by a test, and handed to each window; the windows never look one another
// up. ConnectTrackerWindows makes the links the program has at
// start-up, so the program and the tests take the same path.

#include <cstdint>
#include <functional>
#include <string>

#include "app/reminders.h"

class TFormMessage;
class TStrHolder;
class TformEdit;
class TformGlobal;
class TformHourlark;
class TformInputStrings;
class TformOptions;
class TformWait;

// The settings the windows follow, as the options dialog last stored them: published when
// Apply stores them and once at start after they were read. Before that, the defaults.
struct TrackerSettings {
  bool AutoHide = true;
  bool AutoStartTimer = false;
  bool AnimatedIcon = true;
  bool ShowIcons = false;
  int SavePeriodMinutes = 5;
  // Played when the screen saver stops the tracking.
  std::string ScreenSaverSound;
  ReminderSettings Reminders;
};

struct TrackerContext {
  // Every known task with its group and description (path TAB description TAB group lines).
  TStrHolder* TaskList = nullptr;
  // Where hl20task.txt, hl20work.txt and hl20grp.txt are kept, with its trailing backslash;
  // empty, the program's folder.
  std::string DataDir;
  // Whether the task list holds hl20task.txt: a file that could not be read so far is read
  // again (keeping the tasks noted since). While it answers false, nothing may write the
  // list to the file: that would replace the tasks it holds. Unset, the list holds it.
  std::function<bool()> TaskListRead;
  // The character set the current language's texts need, for the report labels; unset
  // while no main window is there to tell it.
  std::function<uint8_t()> LabelCharset;
  // The hidden form holding the task icons and the group pictures; unset, the windows show
  // none.
  TformGlobal* Icons = nullptr;
  // The "Please, wait" window shown while a long piece of work runs; unset, none shows.
  TformWait* Wait = nullptr;
  // The editor of the custom groups' file; unset, the groups cannot be edited.
  TformEdit* GroupEditor = nullptr;
  // The picker of users and comments; made at its first use when unset.
  TformInputStrings* Picker = nullptr;
  // The window the reminders show their texts in; unset, no reminder runs.
  TFormMessage* Reminders = nullptr;
  // What the options dialog stored last; the windows read this, never the dialog's controls.
  TrackerSettings Settings;
};

// The main window publishes its task list and data folder in the context; the dialog reads
// the context, publishes the settings there, and Apply refreshes the tray icons.
void ConnectTrackerWindows(TrackerContext& context, TformHourlark& main, TformOptions& options);
