// Random sequences of what a user does on the options dialog's task page, performed on the
// task-grid functions as the dialog calls them, each step compared with the plain model of
// tests/app/task_grid_model.h.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "app/task_data.h"
#include "app/task_groups.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/sysutils.h"
#include "tests/app/task_grid_model.h"

namespace {

using task_grid_model::Fields;
using task_grid_model::Model;
using task_grid_model::Op;
using task_grid_model::Step;

// A fixed seed makes every run draw the same sequences, so a failure reported with its sequence
// and step can be replayed.
constexpr unsigned kSeed = 20261209;
constexpr int kSequences = 3000;
constexpr int kSteps = 40;

Fields ShownBy(const TaskGridRow& row) { return {row.group, row.path, row.description}; }

// Both sides are sorted before comparing, because the model lists its rows in no particular order
// while the dialog's grid is sorted by a column; only which rows are shown is compared.
std::vector<std::string> Texts(std::vector<Fields> rows) {
  std::vector<std::string> texts;
  for (const Fields& row : rows) texts.push_back(row.Text());
  std::sort(texts.begin(), texts.end());
  return texts;
}

// What the options dialog does with its grid, the task list and hl20task.txt, step by step:
// the grid is a vector of rows, the file the list's text as it was last saved.
class HostDialog {
public:
  // The list is sorted with duplicates accepted, as the tracker keeps it, and file_ starts as its
  // text, so the first comparison sees the lines as given.
  explicit HostDialog(const std::vector<std::string>& lines) {
    list_.SetSorted(true);
    list_.SetDuplicates(dupAccept);
    for (const std::string& line : lines) list_.Add(line);
    file_ = list_.Text();
  }

  // target is the model row the step acts on, as the model showed it before the step; the grid is
  // searched for it by its texts because the two sides order their rows differently.
  void Do(const Step& step, const Fields& target) {
    switch (step.op) {
      case Op::Show:
        hidden_.clear();
        Refill(2);
        pending_ = false;
        break;
      case Op::EditDescription:
        Row(target).description = step.text;
        break;
      case Op::EditPath:
        Row(target).path = step.text;
        break;
      case Op::PickGroup:
        Row(target).group = std::to_string(step.number);
        break;
      case Op::Setting:
        pending_ = true;
        break;
      case Op::Apply:
        Apply();
        break;
      case Op::Ok:
        // Ok and Cancel leave rows_ alone: the grid is compared only while the model says the
        // dialog is open, and the next Show refills it.
        if (pending_) Apply();
        break;
      case Op::Cancel:
        break;
      case Op::Filter: {
        const int group = task_grid_model::FilterGroups()[static_cast<size_t>(step.number)];
        if (!hidden_.erase(group)) hidden_.insert(group);
        // Apply runs whether or not anything is pending, as in the model; the refill that follows
        // replaces rows_ and would otherwise drop edits not yet stored.
        Apply();
        Refill(sortCol_);
        break;
      }
      case Op::EditorOk:
      case Op::EditorCancel:
        // After the group editor, pending edits are stored first; only Ok clears the filter. The
        // last Refill(2) puts the sort back on the description column in both cases.
        if (pending_) Apply();
        if (step.op == Op::EditorOk) {
          hidden_.clear();
          Refill(sortCol_);
        }
        // The dialog is active again: with nothing pending it is refilled.
        Refill(2);
        break;
      case Op::Sort:
        SortBy(step.number);
        break;
    }
  }

  std::vector<Fields> Shown() const {
    std::vector<Fields> shown;
    for (const TaskGridRow& row : rows_) shown.push_back(ShownBy(row));
    return shown;
  }
  const std::string& File() const { return file_; }

private:
  // RandomStep only picks rows with no look-alike that would write another line, so the first row
  // showing target is as good as any. With no match the test fails and the front row takes the
  // edit so the step still runs.
  TaskGridRow& Row(const Fields& target) {
    pending_ = true;
    for (TaskGridRow& row : rows_)
      if (ShownBy(row) == target) return row;
    ADD_FAILURE() << "no grid row shows " << target.Text();
    return rows_.front();
  }
  void Apply() {
    // Refused rows get their own line split back into the cells, as the model shows a record again
    // when its row cannot be written.
    StoreTaskGridRows(list_, rows_);
    // Rows not stored show their lines again.
    for (TaskGridRow& row : rows_)
      if (row.refused != TaskRowRefusal::None) SplitTab3(row.line, row.path, row.description, row.group);
    file_ = list_.Text();
    pending_ = false;
  }
  void Refill(int sortCol) {
    rows_ = TaskGridRows(list_, std::vector<int>(hidden_.begin(), hidden_.end()));
    // An empty grid keeps one empty row, matching the model's row without a record.
    if (rows_.empty()) rows_.push_back({});
    SortBy(sortCol);
  }
  void SortBy(int col) {
    sortCol_ = col;
    auto key = [col](const TaskGridRow& row) { return col == 0 ? row.group : col == 1 ? row.path : row.description; };
    // A stable sort keeps rows with equal keys in list order; Sort only reorders rows, which the
    // comparison ignores.
    std::stable_sort(rows_.begin(), rows_.end(),
                     [&](const TaskGridRow& a, const TaskGridRow& b) { return AnsiCompareText(key(a), key(b)) < 0; });
  }

  TStringList list_;
  std::string file_;
  std::vector<TaskGridRow> rows_;
  std::set<int> hidden_;
  int sortCol_ = 2;
  bool pending_ = false;
};

// The file's lines; they must stand in the list's order.
std::vector<std::string> FileLines(const std::string& file, std::string& disorder) {
  TStringList lines;
  lines.SetText(file);
  std::vector<std::string> result;
  for (int i = 0; i < lines.Count(); ++i) {
    result.push_back(lines.Strings(i));
    // disorder takes the last line that sorts before the line above it under AnsiCompareText, so a
    // file not in the list's order is reported; the lines are then byte-sorted to compare with
    // Model::File().
    if (i > 0 && AnsiCompareText(lines.Strings(i - 1), lines.Strings(i)) > 0) disorder = lines.Strings(i);
  }
  std::sort(result.begin(), result.end());
  return result;
}

}  // namespace

TEST(TaskGridModel, RandomEditsAppliesAndFilterClicksKeepEveryLineAsTheModelHasIt) {
  std::mt19937 random(kSeed);
  int steps = 0;
  for (int sequence = 0; sequence < kSequences; ++sequence) {
    const std::vector<std::string> lines = Model::RandomLines(random, 8);
    Model model(lines);
    HostDialog dialog(lines);
    std::string trail, lastFile, disorder;
    std::vector<std::string> file;
    for (int n = 0; n < kSteps; ++n, ++steps) {
      // The step and the shown rows are taken before either side acts, so the row named in the
      // trail is the one the dialog must find.
      const Step step = model.RandomStep(random);
      const std::vector<Fields> shown = model.Shown();
      trail += "\n  " + step.Describe(shown);
      dialog.Do(step, step.row >= 0 ? shown[static_cast<size_t>(step.row)] : Fields{});
      model.Do(step);
      // The file is parsed again only when its text changed; disorder is never cleared, so once
      // found it stays reported.
      if (dialog.File() != lastFile) {
        lastFile = dialog.File();
        file = FileLines(lastFile, disorder);
      }
      const bool same = file == model.File() && disorder.empty() &&
                        (!model.Open() || Texts(dialog.Shown()) == Texts(model.Shown()));
      if (!same) {
        // The whole trail of steps is printed with seed and indexes, and the test stops at the
        // first mismatch.
        ADD_FAILURE() << "seed " << kSeed << ", sequence " << sequence << ", step " << n << trail;
        EXPECT_EQ(file, model.File());
        EXPECT_EQ(disorder, "");
        EXPECT_EQ(Texts(dialog.Shown()), Texts(model.Shown()));
        return;
      }
    }
  }
  std::printf("task grid model: seed %u, %d sequences, %d steps\n", kSeed, kSequences, steps);
}
