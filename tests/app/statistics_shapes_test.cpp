// The statistics over whole generated histories of every shape the benchmarks time, checked
// against a plain reading of the same files (tests/app/plain_statistics.h). Both must agree to
// the second and in the same order.

#include <gtest/gtest.h>

#include "bench/history_shapes.h"
#include "bench/work_file_generator.h"
#include "tests/app/plain_statistics.h"

namespace {

bench::HistoryShape TenYears() {
  bench::HistoryShape shape;
  shape.name = "ten years";
  shape.user = bench::Users[0];
  shape.today = EncodeDate(2026, 12, 9);
  shape.days = bench::Years * 365;
  shape.workText = bench::GenerateWorkFile(shape.today);
  shape.taskText = bench::TaskFile();
  return shape;
}

class StatisticsShapes : public ::testing::TestWithParam<int> {};

TEST_P(StatisticsShapes, AgreeWithAPlainReadingOfTheFiles) {
  StatisticsFormat format;
  // The long task lists over a year of days (the benchmarks take three): the reading does not
  // change with the number of days, and the plain reading is slow. The benchmarks' list of
  // 300,000 lines is only longer than the one of 100,000 here: they alone take it.
  const bench::HistoryShape shape = GetParam() == 0   ? bench::LongTaskList(100000, 1, 40, 1)
                                    : GetParam() == 2 ? bench::ManyProgramsOneDay(20000, 3)
                                    : GetParam() == 3 ? TenYears()
                                                      : bench::MixedTaskList(6000, 1, 30, 4);
  ExpectEveryViewAgrees(shape, {std::string(TotalKey), std::string("3"), std::string("task 16"), std::string("Task 16")});
}

INSTANTIATE_TEST_SUITE_P(EveryShape, StatisticsShapes, ::testing::Values(0, 2, 3, 4));

}  // namespace
