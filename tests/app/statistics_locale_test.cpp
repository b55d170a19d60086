// The statistics fold task lines and the work file's keys with the tracker's own fold of the
// user's locale, by characters: a program whose lines differ only in the case of an accented
// letter is one program in every view, and one whose double-byte characters differ only in a
// trail byte that looks like a letter is two. Generated histories of each code page's names
// are checked against a plain reading that folds with the same function.

#include <gtest/gtest.h>

#include "app/statistic_charts.h"
#include "app/statistics.h"
#include "app/work_file.h"
#include "tests/app/plain_statistics.h"
#include "tests/app/statistics_fixture.h"
#include "tests/support/played_code_page.h"

namespace {

constexpr int Hour = 3600;
const TDateTime Mar5 = EncodeDate(2026, 3, 5);

// Under Windows the system's letters fold: a single-byte code page other than its own cannot be
// played there.
bool CanPlay(int codePage) { return codePage == 932 || HostLetterCodePage() != 0 || codePage == 1252; }

// The user fixed the case of a path in the options dialog; both lines stay in the task list.
TEST(StatisticsLocale, AProgramListedInTwoCasesCountsOnceInEveryView) {
  struct Case {
    int codePage;
    const char* listed;  // listed with "Editor" in group 1, and the day's program
    const char* relisted;
    int relistedSeconds;  // of the second path on the day
    int expected;
  } cases[] = {
      {1252, "C:\\APPS\\\xC9" "DIT.EXE", "C:\\APPS\\\xE9" "dit.exe", 0, Hour},  // É, é
      {1251, "C:\\APPS\\\xDF.EXE", "C:\\APPS\\\xFF.exe", 0, Hour},               // Я, я
      // Trail bytes 'A' and 'a': two programs.
      {932, "C:\\APPS\\" CP932_A ".EXE", "C:\\APPS\\" CP932_DI ".exe", Hour / 2, Hour + Hour / 2},
  };
  for (const Case& c : cases) {
    if (!CanPlay(c.codePage)) continue;
    SCOPED_TRACE(c.codePage);
    PlayedCodePage codePage(c.codePage);
    StatisticsFormat format;
    TStringList list;
    list.Add(std::string(c.listed) + "\tEditor\t1");
    list.Add(std::string(c.relisted) + "\tEditor\t1");
    StatTaskIndex index;
    index.Build(list);
    TempFolder folder;
    WorkFileMaker maker;
    maker.Add("ann", Mar5, c.listed, Hour);
    if (c.relistedSeconds > 0) maker.Add("ann", Mar5, c.relisted, c.relistedSeconds);
    maker.Write(folder.File("hl20work.txt"));
    const WorkFile work(folder.File("hl20work.txt"));
    for (const char* key : {"Editor", "1"}) {
      WeekTable week;
      week.Compute({Mar5, Mar5, false, "ann", key, NoneKey}, index, work);
      EXPECT_EQ(week.Total1(), c.expected) << key;
    }
    const StatDetail detail = GatherDetail({"ann", Mar5, Mar5}, index, work);
    ASSERT_EQ(detail.rows.size(), 1u);
    EXPECT_EQ(detail.rows[0].seconds, c.expected);
    EXPECT_EQ(detail.grandTotal, c.expected);
  }
}

// The characters names are made of: pairs of a small and a capital letter, and characters
// without case (with a double-byte code page, characters whose trail byte looks like a letter
// or a backslash).
struct Alphabet {
  int codePage;
  std::vector<std::pair<std::string, std::string>> letters;
  std::vector<std::string> caseless;
};

const Alphabet Alphabets[] = {
    {1252,
     {{"e", "E"}, {"\xE9", "\xC9"}, {"\xE8", "\xC8"}, {"\xF6", "\xD6"}, {"\xE7", "\xC7"}, {"\xFF", "\x9F"},
      {"\x9A", "\x8A"}, {"\x9C", "\x8C"}},
     {"\xDF", "\xF7", "\xD7", "\xB5", "-"}},
    {1251,
     {{"a", "A"}, {"\xE0", "\xC0"}, {"\xFF", "\xDF"}, {"\xF7", "\xD7"}, {"\xB8", "\xA8"}, {"\xBF", "\xAF"},
      {"\x90", "\x80"}, {"\xE9", "\xC9"}},
     {"\xB5", "\xB9", "-"}},
    {932, {{"a", "A"}, {"d", "D"}}, {CP932_A, CP932_DI, CP932_HYO, CP932_ZE, "\xB1", "\x82\x60", "\x82\x81"}},
};

// A month of one user's days over programs and descriptions named from the alphabet, each
// written in either case of its letters now and then: task lines with several spellings of a
// path or a description, some of a path with edge blanks, some unlisted; days with keys
// spelled otherwise than listed, now and then twice, and programs that are not listed.
bench::HistoryShape LocaleShape(const Alphabet& alphabet, uint32_t seed) {
  bench::HistoryShape shape = bench::NewShape("names of code page " + std::to_string(alphabet.codePage), 30);
  bench::ShapeRandom random(seed);
  const uint32_t symbols = static_cast<uint32_t>(alphabet.letters.size() + alphabet.caseless.size());
  auto name = [&] {
    std::vector<uint32_t> symbolsOfName(2 + random.Next(4));
    for (uint32_t& s : symbolsOfName) s = random.Next(symbols);
    return symbolsOfName;
  };
  auto spell = [&](const std::vector<uint32_t>& word, uint32_t capitalsOneIn) {
    std::string text;
    for (const uint32_t s : word) {
      if (s >= alphabet.letters.size()) text += alphabet.caseless[s - alphabet.letters.size()];
      else text += random.Next(capitalsOneIn) == 0 ? alphabet.letters[s].second : alphabet.letters[s].first;
    }
    return text;
  };
  std::vector<std::vector<uint32_t>> programs(24), descriptions(10);
  for (auto& p : programs) p = name();
  for (auto& d : descriptions) d = name();
  auto path = [&](size_t p) { return "C:\\" + spell(programs[p], 3) + "\\" + spell(programs[(p + 1) % programs.size()], 3) + ".exe"; };
  const char* const groups[] = {"1", "2", "3", "12", "0"};
  for (int i = 0; i < 120; ++i) {  // a group has more lines than a description, some of one program
    const size_t p = random.Next(static_cast<uint32_t>(programs.size() - 4));  // the last four are never listed
    const std::string blank = random.Next(12) == 0 ? " " : "";
    const std::string description = random.Next(15) == 0 ? std::string("7") : spell(descriptions[random.Next(10)], 4);
    shape.taskText += blank + path(p) + "\t" + description + "\t" + groups[random.Next(5)] + "\r\n";
  }
  for (int d = 0; d < shape.days; ++d) {
    std::string keys;
    int total = 0;
    for (int k = 0; k < 8; ++k) {
      const int seconds = 1 + static_cast<int>(random.Next(3600));
      total += seconds;
      keys += path(random.Next(static_cast<uint32_t>(programs.size()))) + "=" + WorkFileMaker::Clock(seconds) + "\r\n";
    }
    shape.workText += "[" + WorkSectionName(shape.user, shape.today - (shape.days - 1 - d)) + "]\r\ntotal=" +
                      WorkFileMaker::Clock(total) + "\r\n" + keys + "\r\n";
  }
  return shape;
}

TEST(StatisticsLocale, EveryViewAgreesWithAPlainReadingInEveryCodePage) {
  StatisticsFormat format;
  for (const Alphabet& alphabet : Alphabets) {
    if (!CanPlay(alphabet.codePage)) continue;
    PlayedCodePage codePage(alphabet.codePage);
    for (const uint32_t seed : {1u, 2u, 3u}) {
      const bench::HistoryShape shape = LocaleShape(alphabet, seed);
      // Every listed description and group, and each description in other letters.
      std::vector<std::string> keys = {std::string(TotalKey), "1", "3", "12", "0"};
      TStringList lines;
      lines.SetText(shape.taskText);
      for (int i = 0; i < lines.Count(); ++i) {
        std::string path, description, group;
        SplitTab3(lines.Strings(i), path, description, group);
        keys.insert(keys.end(), {description, AnsiUpperCase(description), AnsiLowerCase(description)});
      }
      std::sort(keys.begin(), keys.end());
      keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
      ExpectEveryViewAgrees(shape, keys);
    }
  }
}

}  // namespace
