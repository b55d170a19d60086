#include "app/tracking_engine.h"

#include <algorithm>
#include <cmath>

#include "app/task_data.h"
#include "kit/str_holder.h"
#include "platform/rtl/ansi_chars.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/sysutils.h"

namespace {

// The longest foreground-window title read, and the longest description made of it.
constexpr size_t MaxTitleRead = 400;
constexpr size_t MaxDescription = 256;

// The executable's file name: the path after its last "\" or ":".
std::string ExecutableName(const std::string& path) {
  const size_t cut = AnsiFindLastOf(path, "\\:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Whole seconds of a stored time; false for a text that is no time.
bool StoredSeconds(const std::string& text, int64_t& seconds) {
  TDateTime value = 0;
  if (!TryStrToStoredTime(text, value) || !(value >= 0)) return false;
  seconds = std::llround(value * SecsPerDay);
  return true;
}

std::string SecondsText(int64_t seconds) { return FormatElapsed(static_cast<TDateTime>(seconds) / SecsPerDay); }

// The seconds of a day as stored: its total, or where that cannot be read (damaged, or 24
// hours and more) the sum of the section's readable program times.
int64_t SectionSeconds(const std::string& total, const TStrings& days) {
  int64_t seconds = 0;
  if (StoredSeconds(total, seconds)) return seconds;
  for (int i = 0; i < days.Count(); ++i) {
    const std::string line = days.Strings(i);
    int64_t stored = 0;
    if (!AnsiSameText(DayLinePath(line), TotalKey) && StoredSeconds(DayLineValue(line), stored)) seconds += stored;
  }
  return seconds;
}

// Adds what the work file holds for a day to the times counted since the day was loaded
// without it (its day-list lines), program by program; answers the stored seconds of the
// day. Raises what reading raises, changing nothing.
int64_t AddStoredTimes(TStrings& counted, const std::string& workPath, const std::string& section) {
  TStringList stored;
  const int64_t total = SectionSeconds(ReadWorkDay(workPath, section, stored), stored);
  for (int i = 0; i < stored.Count(); ++i) {
    const std::string line = stored.Strings(i);
    const std::string path = DayLinePath(line);
    if (AnsiSameText(path, TotalKey)) continue;  // the total is written afresh
    const int at = FindDayLine(counted, path);
    if (at < 0) {
      counted.Add(line);
      continue;
    }
    int64_t mine = 0, theirs = 0;
    StoredSeconds(DayLineValue(counted.Strings(at)), mine);
    StoredSeconds(DayLineValue(line), theirs);
    counted.SetStrings(at, DayLinePath(counted.Strings(at)) + "=" + SecondsText(mine + theirs));
  }
  return total;
}

std::string FailureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "An unknown error occurred";
  }
}

// Splits a count of ticks (not below minus half a second) into the nearest whole seconds and
// what is left over, from minus half a second up to half a second. Rounding to the nearest
// second, not down, keeps the programs' stored times centred on the time really counted, so
// that their sum stays near the day's total however many programs share it.
int64_t WholeSeconds(int64_t ticks, int64_t& rest) {
  const int64_t seconds = (ticks + TicksPerSecond / 2) / TicksPerSecond;
  rest = ticks - seconds * TicksPerSecond;
  return seconds;
}

// A TAB or line break inside a description would break the task line's fields (or the line
// itself, once written), so they become blanks.
std::string AsDescription(std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
  return text;
}

}  // namespace

TrackingEngine::TrackingEngine(TrackingClock& clock, TrackingProbe& probe, TrackingHost& host,
                               TStrHolder& taskList, TStrHolder& dayList, TStrHolder& users)
    : clock_(clock),
      probe_(probe),
      host_(host),
      taskList_(taskList),
      dayList_(dayList),
      users_(users) {}

void TrackingEngine::LoadTaskList() {
  taskFileWritable_ = ::LoadTaskList(*taskList_.Strings(), taskPath_);
}

bool TrackingEngine::RereadTaskList() {
  if (taskFileWritable_) return true;
  taskFileWritable_ = ::RereadTaskList(*taskList_.Strings(), taskPath_);
  if (taskFileWritable_) host_.TaskListLoaded();
  return taskFileWritable_;
}

void TrackingEngine::InitTrackingState() {
  tracking_ = false;
  stoppedBySaver_ = false;
  halfSeconds_ = 0;
}

TDateTime TrackingEngine::ReadClock() {
  const int64_t ticks = clock_.Ticks();
  // A steady clock never goes back; should it, the step counts as no time.
  const int64_t step = std::max<int64_t>(0, ticks - lastReading_);
  lastReading_ = ticks;
  counted_ += step;
  running_ += step;
  return clock_.Now();
}

bool TrackingEngine::SaveDue() const {
  return Round(halfSeconds_) == static_cast<long long>(host_.SavePeriodMinutes()) * 60;
}

void TrackingEngine::SetUserName(const std::string& name) {
  userName_ = name;
  host_.TrackingChanged();
  LoadTodayTotals();
}

void TrackingEngine::TimerTick() {
  halfSeconds_ += 0.5;
  if (halfSeconds_ == std::floor(halfSeconds_)) SecondTick();
  ScreenSaverPause();
}

void TrackingEngine::SecondTick() {
  AccountTick(false);
  if (tracking_) host_.CheckReminders();
}

void TrackingEngine::AccountTick(bool force) {
  if (userName_.empty()) return;
  const TDateTime now = ReadClock();
  std::string task;
  if (tracking_ || stoppedBySaver_) {
    task = probe_.GetActiveTask();
    if (task.empty()) task = UnknownTask;
  }
  if (!tracking_) return;

  const bool dayChanged = Round(start_ + 0.5) != Round(now + 0.5);
  const bool saving = SaveDue() || force || dayChanged;
  if (task != currentTask_ || saving) ChargeTo(task);
  std::exception_ptr failure;
  if (saving) {
    halfSeconds_ = 0;
    try {
      ReadUnreadDay();
    } catch (...) {
      failure = std::current_exception();
    }
  }

  const int64_t total = WholeSeconds(baseTotal_ + counted_, totalCarry_);
  dayTotalText_ = SecondsText(total);
  host_.ShowDayTotal(dayTotalText_);
  if (!host_.CountdownRunning()) host_.ShowTrayHint(userName_ + " " + dayTotalText_);

  if (saving && !failure) {
    try {
      SaveDay();
    } catch (...) {
      failure = std::current_exception();
    }
  }
  // The day changes at midnight whatever the save did: the old one waits in memory.
  if (dayChanged) {
    if (failure) unsaved_.push_back({WorkSectionName(userName_, day_), total, MakeDayCopy(), dayUnread_});
    LoadTodayTotals();
  }
  if (!failure) return;
  // Whoever forced the save hears of each failure (or swallows it); the timer's saves tell
  // one message for a failing file, not one per attempt.
  if (force) std::rethrow_exception(failure);
  if (failureShown_) return;
  failureShown_ = true;
  host_.SaveFailed(FailureText(failure));
}

std::shared_ptr<TStringList> TrackingEngine::MakeDayCopy() {
  auto lines = std::make_shared<TStringList>();
  lines->Assign(dayList_.Strings());
  return lines;
}

void TrackingEngine::ChargeTo(const std::string& task) {
  NoteNewTask(task);
  ReadClock();
  int64_t& carry = carry_[AnsiUpperCase(currentTask_)];
  int64_t seconds = WholeSeconds(running_ + carry, carry);
  running_ = 0;
  // The line of the program by its whole path; an unreadable stored value counts as zero.
  TStrings& days = *dayList_.Strings();
  const int line = FindDayLine(days, currentTask_);
  int64_t stored = 0;
  if (line >= 0 && StoredSeconds(DayLineValue(days.Strings(line)), stored)) seconds += stored;
  const std::string text = currentTask_ + "=" + SecondsText(seconds);
  if (line >= 0)
    days.SetStrings(line, text);
  else
    days.Add(text);
  currentTask_ = task;
}

void TrackingEngine::ReadUnreadDay() {
  if (!dayUnread_) return;
  baseTotal_ += AddStoredTimes(*dayList_.Strings(), workPath_, WorkSectionName(userName_, day_)) * TicksPerSecond;
  dayUnread_ = false;
}

void TrackingEngine::SaveDay() {
  std::vector<TrackedDay> days;
  for (UnsavedDay& day : unsaved_) {
    if (day.unread) {
      day.totalSeconds += AddStoredTimes(*day.lines, workPath_, day.section);
      day.unread = false;
    }
    days.push_back({day.section, SecondsText(day.totalSeconds), day.lines.get()});
  }
  days.push_back({WorkSectionName(userName_, day_), dayTotalText_, dayList_.Strings()});
  SaveTrackedDays(RereadTaskList() ? taskList_.Strings() : nullptr, taskPath_, workPath_, days);
  unsaved_.clear();
  failureShown_ = false;
  try {
    host_.DaySaved();
  } catch (...) {
  }
}

void TrackingEngine::LoadTodayTotals() {
  start_ = day_ = clock_.Now();
  lastReading_ = clock_.Ticks();
  counted_ = running_ = baseTotal_ = 0;
  currentTask_ = UnknownTask;
  dayTotalText_.clear();
  dayUnread_ = false;
  host_.ShowDayTotal(dayTotalText_);
  if (userName_.empty()) return;
  const std::string section = WorkSectionName(userName_, day_);
  TStrings& days = *dayList_.Strings();
  int64_t seconds = 0;
  const auto kept = std::find_if(unsaved_.begin(), unsaved_.end(),
                                 [&](const UnsavedDay& day) { return day.section == section; });
  if (kept != unsaved_.end()) {
    // A day whose save failed comes back (the clock was set back): its time is in memory.
    days.Assign(kept->lines.get());
    seconds = kept->totalSeconds;
    dayUnread_ = kept->unread;
    unsaved_.erase(kept);
  } else {
    try {
      seconds = SectionSeconds(ReadWorkDay(workPath_, section, days), days);
    } catch (...) {
      // A file held by another program must not stop the day's tracking: the day counts
      // from zero, and what the file holds is added before the day is saved.
      days.Clear();
      dayUnread_ = true;
    }
  }
  // The parts below a second belong to the day they were counted in.
  if (section != carrySection_) {
    carrySection_ = section;
    carry_.clear();
    totalCarry_ = 0;
  }
  baseTotal_ = std::max<int64_t>(0, seconds * TicksPerSecond + totalCarry_);
  dayTotalText_ = SecondsText(seconds);
  host_.ShowDayTotal(dayTotalText_);
}

void TrackingEngine::NoteNewTask(const std::string& path) {
  int index;
  if (path == UnknownTask || FindTask(taskList_, path, index)) return;
  const std::string title = AsDescription(AnsiLeftBytes(probe_.ForegroundTitle(), MaxTitleRead));
  if (!title.empty())
    taskList_.Strings()->Add(path + "\t" + AnsiLeftBytes(title, MaxDescription) + "\t1");
  else
    taskList_.Strings()->Add(path + "\t" + ExecutableName(path) + "\t0");
}

void TrackingEngine::Start() {
  if (userName_.empty()) return;
  users_.Strings()->Add(userName_);
  LoadTodayTotals();
  tracking_ = true;
  host_.TrackingChanged();
  host_.TrackingStarted();
}

void TrackingEngine::Stop() {
  AccountTick(true);
  tracking_ = false;
  host_.TrackingChanged();
}

void TrackingEngine::ScreenSaverPause() {
  try {
    if (probe_.IsScreenSaverRunning()) {
      if (tracking_) {
        try {
          host_.ScreenSaverStopsTracking();
        } catch (...) {
          // A sound that cannot play must not keep the saver's time counted.
        }
        stoppedBySaver_ = true;
        Stop();
      }
    } else {
      if (!tracking_ && stoppedBySaver_) Start();
      stoppedBySaver_ = false;
    }
  } catch (...) {
    // The pause runs from the timer; what goes wrong here must not interrupt tracking.
  }
}
