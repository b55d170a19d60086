#pragma once
// A plain reading of a task list and a work file, to check the statistics against: the task
// list ordered with field-wise case-blind comparisons, every section and key of the work file
// put in maps, each key's lines looked for one by one. Every case-blind comparison folds with
// WorkFile::FoldName, as the statistics must. ExpectEveryViewAgrees compares every view.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

#include "app/statistic_charts.h"
#include "app/statistics.h"
#include "app/work_file.h"
#include "bench/history_shapes.h"
#include "platform/rtl/ansi_chars.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/sysutils.h"
#include "tests/app/statistics_fixture.h"

using PlainSeconds = std::map<std::string, int64_t>;  // folded key -> seconds

inline std::string PlainFold(const std::string& text) { return WorkFile::FoldName(text); }

class PlainStatistics {
public:
  PlainStatistics(const std::string& taskText, const std::string& workText) {
    std::vector<StatTask> listed;
    TStringList lines;
    lines.SetText(taskText);
    for (int i = 0; i < lines.Count(); ++i) {
      StatTask task;
      SplitTab3(lines.Strings(i), task.path, task.description, task.group);
      if (task.group != "0") listed.push_back(task);
    }
    // Ordered by the folded fields; equal lines keep their order.
    for (const bool group : {false, true}) {
      std::vector<std::tuple<std::string, std::string, std::string, size_t>> keys;
      for (size_t i = 0; i < listed.size(); ++i) {
        const StatTask& t = listed[i];
        keys.emplace_back(PlainFold(group ? t.group : t.description), PlainFold(group ? t.description : t.path),
                          PlainFold(group ? t.path : t.group), i);
      }
      std::sort(keys.begin(), keys.end());
      for (const auto& key : keys) (group ? byGroup : byName).push_back(listed[std::get<3>(key)]);
    }
    TStringList work;
    work.SetText(workText);
    PlainSeconds* day = nullptr;
    for (int i = 0; i < work.Count(); ++i) {
      const std::string line = Trim(work.Strings(i));
      if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
        day = &days_[PlainFold(line.substr(1, line.size() - 2))];
        continue;
      }
      const size_t eq = line.rfind('=');
      if (day == nullptr || eq == std::string::npos || line[0] == ';') continue;
      int h = 0, m = 0, s = 0;
      std::sscanf(line.c_str() + eq + 1, "%d:%d:%d", &h, &m, &s);
      day->emplace(PlainFold(Trim(line.substr(0, eq))), h * 3600 + m * 60 + s);  // the first value counts
    }
  }

  // The seconds of every key over the days from..to.
  PlainSeconds Range(const std::string& user, TDateTime from, TDateTime to) const {
    PlainSeconds sum;
    for (TDateTime d = from; d <= to + 0.5; d += 1) {
      const auto day = days_.find(PlainFold(WorkSectionName(user, d)));
      if (day == days_.end()) continue;
      for (const auto& [key, seconds] : day->second) sum[key] += seconds;
    }
    return sum;
  }

  // A key's seconds: the total, a group (digits) or a description; the lines of the key are
  // those from the first one that matches it ignoring case, while it is spelled exactly
  // alike, each program (path without edge blanks, ignoring case) once.
  int64_t KeySeconds(const std::string& key, const PlainSeconds& seconds) const {
    auto value = [&seconds](const std::string& folded) {
      const auto it = seconds.find(folded);
      return it == seconds.end() ? 0 : it->second;
    };
    if (key == TotalKey) return value(PlainFold(TotalKey));
    const bool group = !key.empty() && key.find_first_not_of("0123456789") == std::string::npos;
    const std::vector<StatTask>& lines = group ? byGroup : byName;
    auto field = [group](const StatTask& t) -> const std::string& { return group ? t.group : t.description; };
    auto& first = group ? firstOfGroup_ : firstOfDescription_;
    if (first.empty()) {
      for (size_t i = lines.size(); i-- > 0;) first[PlainFold(field(lines[i]))] = i;
    }
    const auto it = first.find(PlainFold(key));
    if (it == first.end()) return 0;
    std::set<std::string> counted;
    int64_t sum = 0;
    for (size_t i = it->second; i < lines.size() && field(lines[i]) == key; ++i) {
      const std::string program = PlainFold(Trim(lines[i].path));
      if (counted.insert(program).second) sum += value(program);
    }
    return sum;
  }

  int64_t DaySeconds(const std::string& user, TDateTime day, const std::string& key) const {
    return KeySeconds(key, Range(user, day, day));
  }

  StatDetail Detail(const std::string& user, TDateTime from, TDateTime to) const {
    const PlainSeconds range = Range(user, from, to);
    StatDetail detail;
    std::set<std::string> done;
    for (size_t i = 0; i < byName.size(); ++i) {
      if (!done.insert(byName[i].description).second) continue;
      const int64_t sum = KeySeconds(byName[i].description, range);
      detail.grandTotal += sum;
      if (sum > 0) detail.rows.push_back({byName[i].description, byName[i].path, static_cast<int>(i), sum});
    }
    std::stable_sort(detail.rows.begin(), detail.rows.end(), [](const StatDetailRow& a, const StatDetailRow& b) {
      return a.seconds != b.seconds ? a.seconds > b.seconds : a.nameIndex > b.nameIndex;
    });
    return detail;
  }

  std::vector<StatTask> byName, byGroup;

private:
  std::map<std::string, PlainSeconds> days_;
  mutable std::map<std::string, size_t> firstOfDescription_, firstOfGroup_;
};

template <typename TaskLines>
std::string PlainLines(const TaskLines& tasks) {
  std::string text;
  for (size_t i = 0; i < tasks.size(); ++i) {
    const StatTask t = tasks[i];
    text += t.path + "\t" + t.description + "\t" + t.group + "\n";
  }
  return text;
}

// The first tree as a plain walk over the by-group lines makes it: a node for each line whose
// description differs (exactly) from the line before, under a node for each change of group.
inline std::string PlainTree(const std::vector<StatTask>& byGroup) {
  std::string text = std::string(TotalKey) + "\n";
  std::string lastGroup;
  for (size_t i = 0; i < byGroup.size(); ++i) {
    const StatTask& t = byGroup[i];
    if (i > 0 && t.description == byGroup[i - 1].description) continue;
    if (text.size() == TotalKey.size() + 1 || t.group != lastGroup) text += "group " + t.group + "\n";
    lastGroup = t.group;
    text += "  " + AnsiLeftBytes(t.description, 36) + "|" + std::to_string(i) + "\n";
  }
  return text;
}

inline std::string TreeText(const std::vector<StatTaskNode>& nodes, const StatTaskIndex& index) {
  std::string text;
  for (const StatTaskNode& node : nodes)
    text += node.parent >= 0 ? "  " + node.text + "|" + std::to_string(node.line) + "\n"
            : node.text == TotalKey ? node.text + "\n"
                                    : "group " + NodeKey(node, index) + "\n";
  return text;
}

inline std::string DetailRows(const StatDetail& detail) {
  std::string text = std::to_string(detail.grandTotal) + "\n";
  for (const StatDetailRow& row : detail.rows)
    text.append(row.description).append("|").append(row.path).append("|" + std::to_string(row.nameIndex) + "|" + std::to_string(row.seconds) + "\n");
  return text;
}

// Two listings agree; where they part, the failure names the first line that differs (the
// whole of two listings of 100,000 lines in a failure message takes more memory than there is).
inline ::testing::AssertionResult SameListing(const std::string& got, const std::string& expected) {
  if (got == expected) return ::testing::AssertionSuccess();
  const size_t at = static_cast<size_t>(std::mismatch(got.begin(), got.end(), expected.begin(), expected.end()).first - got.begin());
  const size_t begin = at == 0 ? 0 : got.rfind('\n', at - 1) + 1;  // npos + 1 is 0
  auto lineOf = [begin](const std::string& text) { return text.substr(begin, text.find('\n', begin) - begin); };
  return ::testing::AssertionFailure() << "line " << std::count(got.begin(), got.begin() + begin, '\n') + 1
                                       << " is \"" << lineOf(got) << "\", expected \"" << lineOf(expected) << "\"";
}

// Every view of the shape's files against the plain reading: both orders, the first tree, the
// detail list over all days and the last 30 (through a new reader and through one kept), and
// the week table of each key (and of the middle description as listed and in other letters)
// compared with group "2", day by day. Each view's totals must be
// the sums of the days (or rows) they add up, and a detail row the total of its description's
// week table.
inline void ExpectEveryViewAgrees(const bench::HistoryShape& shape, const std::vector<std::string>& keys) {
  SCOPED_TRACE(shape.name);
  TempFolder folder;
  WriteBytes(folder.File("hl20work.txt"), shape.workText);
  const WorkFile work(folder.File("hl20work.txt"));
  TStringList lines;
  lines.SetText(shape.taskText);
  StatTaskIndex index;
  index.Build(lines);
  const PlainStatistics plain(shape.taskText, shape.workText);
  ASSERT_TRUE(SameListing(PlainLines(index.ByName()), PlainLines(plain.byName)));
  ASSERT_TRUE(SameListing(PlainLines(index.ByGroup()), PlainLines(plain.byGroup)));
  EXPECT_TRUE(SameListing(TreeText(index.Tree(false, [](int group) { return std::to_string(group); }), index),
                          PlainTree(plain.byGroup)));

  // One reader for all, as the window keeps it between computations.
  StatDayReader reader(work);
  const TDateTime first = shape.today - (shape.days - 1);
  for (const int days : {shape.days, 30}) {
    const StatDetailInput input{shape.user, shape.today - (days - 1), shape.today};
    const std::string expected = DetailRows(plain.Detail(shape.user, input.dateFrom, input.dateTo));
    EXPECT_TRUE(SameListing(DetailRows(GatherDetail(input, index, work)), expected)) << days << " days";
    const StatDetail detail = GatherDetail(input, index, reader);
    EXPECT_TRUE(SameListing(DetailRows(detail), expected)) << days << " days, the reader kept";
    int64_t rows = 0;
    for (const StatDetailRow& row : detail.rows) rows += row.seconds;
    EXPECT_EQ(detail.grandTotal, rows) << days << " days";
    for (size_t r = 0; r < detail.rows.size() && r < 10; ++r) {
      WeekTable week;
      week.Compute({input.dateFrom, input.dateTo, false, shape.user, std::string(detail.rows[r].description), NoneKey},
                   index, reader);
      EXPECT_EQ(week.Total1(), detail.rows[r].seconds) << detail.rows[r].description;
    }
  }
  std::vector<std::string> allKeys = keys;
  if (!plain.byName.empty()) {
    const std::string middle = plain.byName[plain.byName.size() / 2].description;
    allKeys.insert(allKeys.end(), {middle, AnsiLowerCase(middle), AnsiUpperCase(middle)});
  }
  for (const std::string& key : allKeys) {
    WeekTable week;
    week.Compute({first, shape.today, false, shape.user, key, "2"}, index, reader);
    std::vector<int64_t> got, expected;
    int64_t sums[2] = {0, 0};
    std::vector<int64_t> weeks(static_cast<size_t>(2 * week.Rows()), 0);
    for (int d = 0; d < shape.days; ++d) {
      const int k = week.FirstColumn() + d;
      for (int which = 1; which <= 2; ++which) {
        const int64_t seconds = week.DaySeconds(k % 7, k / 7, which);
        got.push_back(seconds);
        sums[which - 1] += seconds;
        weeks[static_cast<size_t>(2 * (k / 7) + which - 1)] += seconds;
      }
      expected.push_back(plain.DaySeconds(shape.user, first + d, key));
      expected.push_back(plain.DaySeconds(shape.user, first + d, "2"));
    }
    EXPECT_EQ(got, expected) << key;
    EXPECT_EQ(week.Total1(), sums[0]) << key;
    EXPECT_EQ(week.Total2(), sums[1]) << key;
    for (int row = 0; row < week.Rows(); ++row) {
      EXPECT_EQ(week.WeekSeconds(row, 1), weeks[static_cast<size_t>(2 * row)]) << key << " week " << row;
      EXPECT_EQ(week.WeekSeconds(row, 2), weeks[static_cast<size_t>(2 * row + 1)]) << key << " week " << row;
    }
  }
}
