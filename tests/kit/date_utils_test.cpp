/*
 * Checks the date helpers against a fixed clock and fixed format settings. The helpers covered are
 * calendar validation, date order taken from a short date format, two-digit year expansion,
 * parsing by order and by mask, conversion of text to a date, and building default formats and
 * masks. Each test changes the shared global FormatSettings, the clock or FarEastLocale. The
 * fixture's SetUp and TearDown put all three back, so tests can run in any order.
 */
#include "kit/date_utils.h"

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"

namespace {

// The clock reads noon on 10 May 2026, so ThisYear() is 2026 and any date without a year takes
// 2026.
TDateTime In2026() { return EncodeDate(2026, 5, 10) + 0.5; }
// With a clock in 2085, the two-digit window moves: the cut-off becomes 85 - 70 = 15.
TDateTime In2085() { return EncodeDate(2085, 1, 1); }

// English settings with a day-month-year order and "." as the date separator; the clock
// stands in 2026.
class DateUtilsTest : public ::testing::Test {
protected:
  // Defaults come first and the day-month-year order after, so no setting from an earlier test
  // survives into this one.
  void SetUp() override {
    FormatSettings() = DefaultFormatSettings();
    UseDayMonthYear('.');
    SetClock(&In2026);
  }
  // Puts back every global a test may touch: the clock hook, the Far East flag and the format
  // settings.
  void TearDown() override {
    SetClock(nullptr);
    FarEastLocale = false;
    ResetFormatSettings();
  }
  // The format always uses "/" while the real separator is given apart. ByOrder texts in these
  // tests therefore use "." even though the format shows "/".
  static void UseDayMonthYear(char separator) {
    FormatSettings().ShortDateFormat = "dd/mm/yyyy";
    FormatSettings().DateSeparator = separator;
  }
  // ParseDateByOrder counts positions from 1, so pos starts at 1 and reads the whole text from its
  // first character.
  static bool ByOrder(const std::string& text, int& d, int& m, int& y) {
    int pos = 1;
    return ParseDateByOrder(text, FormatSettings().ShortDateFormat, pos, d, m, y);
  }
};

}  // namespace

// 1900 is divisible by 100 but not by 400, so it has no 29 February; 2000 is divisible by 400.
// Years 0 and 10000 fall outside 1..9999, and an invalid month gives 0 days, not an error.
TEST_F(DateUtilsTest, CalendarRules) {
  EXPECT_FALSE(IsValidYMD(1900, 2, 29));
  EXPECT_TRUE(IsValidYMD(2000, 2, 29));
  EXPECT_FALSE(IsValidYMD(10000, 1, 1));
  EXPECT_FALSE(IsValidYMD(0, 1, 1));
  EXPECT_FALSE(IsValidYMD(2026, 4, 31));
  EXPECT_EQ(MonthDays(2024, 2), 29);
  EXPECT_EQ(MonthDays(2026, 13), 0);
  EXPECT_TRUE(IsValidDateValue(EncodeDate(2026, 1, 31)));
  EXPECT_FALSE(IsValidDateValue(1e12));
  EXPECT_EQ(ThisYear(), 2026);
}

TEST_F(DateUtilsTest, DateOrderFollowsTheFirstFieldLetter) {
  EXPECT_EQ(DateOrderOf("m/d/yyyy"), doMDY);
  EXPECT_EQ(DateOrderOf("dd.MM.yy"), doDMY);
  EXPECT_EQ(DateOrderOf("yyyy-mm-dd"), doYMD);
  // Any letter other than d or m in front, here e, is taken as a year-first order.
  EXPECT_EQ(DateOrderOf("ee/mm/dd"), doYMD);
  // A format with no field letters at all falls back to day-month-year.
  EXPECT_EQ(DateOrderOf("///"), doDMY);
}

TEST_F(DateUtilsTest, TwoDigitYearsNeverFallIntoThePreviousCentury) {
  EXPECT_EQ(ExpandTwoDigitYear(26), 2026);
  EXPECT_EQ(ExpandTwoDigitYear(99), 2099);
  EXPECT_EQ(ExpandTwoDigitYear(0), 2000);
  EXPECT_EQ(ExpandTwoDigitYear(1999), 1999);
  // From here on, years 0..15 go to 2100 + y and 16..99 stay in 2000 + y.
  SetClock(&In2085);
  EXPECT_EQ(ExpandTwoDigitYear(15), 2115);  // up to 85 - 70
  EXPECT_EQ(ExpandTwoDigitYear(16), 2016);
}

// Only a year typed with one or two digits is taken for one near this year.
TEST_F(DateUtilsTest, OnlyShortYearsAreExpanded) {
  // With a four-digit field, "0001" keeps year 1 because four digits were typed. "  01" and "   7"
  // are blank-padded and count as short years, so they become 2001 and 2007.
  UseDayMonthYear('.');
  const struct {
    const char* mask;
    const char* text;
    int year;
  } cases[] = {
      {"DD.MM.YYYY", "01.06.0001", 1},    {"DD.MM.YYYY", "01.06.0099", 99},
      {"DD.MM.YYYY", "01.06.  01", 2001}, {"DD.MM.YYYY", "01.06.   7", 2007},
      {"DD.MM.YY", "01.06.0001", 1},      {"DD.MM.YY", "01.06.99", 2099},
      {"YYYY.MM.DD", "0042.06.01", 42},
  };
  for (const auto& c : cases) {
    int d, m, y;
    EXPECT_TRUE(ParseDateByMask(c.mask, c.text, d, m, y)) << c.mask << " " << c.text;
    EXPECT_EQ(y, c.year) << c.mask << " " << c.text;
  }
  int d, m, y;
  FormatSettings().ShortDateFormat = "yyyy.mm.dd";
  ASSERT_TRUE(ByOrder("0042.6.1", d, m, y));
  EXPECT_EQ(y, 42);
}

// "3.4" gives d = 3 and m = 4, so 3 * 10000 + 4 * 100 = 30400, and the year comes from the clock.
TEST_F(DateUtilsTest, ParseByOrderReadsTwoOrThreeNumbersAndTheWholeText) {
  int d, m, y;
  ASSERT_TRUE(ByOrder("3.4", d, m, y));
  EXPECT_EQ(d * 10000 + m * 100, 30400);
  EXPECT_EQ(y, 2026);
  ASSERT_TRUE(ByOrder("03.04.26", d, m, y));
  EXPECT_EQ(y, 2026);
  ASSERT_TRUE(ByOrder(" 3 . 4 . 2026 .", d, m, y));  // blanks and one trailing separator
  EXPECT_FALSE(ByOrder("3.4.2026x", d, m, y));
  // 31 April does not exist, so a well-formed text still fails.
  EXPECT_FALSE(ByOrder("31.4.2026", d, m, y));
  // A single number is too few; at least day and month are needed.
  EXPECT_FALSE(ByOrder("3.", d, m, y));
  EXPECT_FALSE(ByOrder("", d, m, y));
  // At most four digits are taken while the value is below 1000; the rest is left over.
  EXPECT_FALSE(ByOrder("1.1.20260", d, m, y));

  // Under a month-first format the same two numbers swap roles: 4 becomes the month and 3 the day.
  FormatSettings().ShortDateFormat = "m/d/yyyy";
  ASSERT_TRUE(ByOrder("4.3", d, m, y));
  EXPECT_EQ(m, 4);
  EXPECT_EQ(d, 3);
  FormatSettings().ShortDateFormat = "yyyy/mm/dd";
  ASSERT_TRUE(ByOrder("2026.4.3", d, m, y));
  EXPECT_EQ(y * 10000 + m * 100 + d, 20260403);

  // An era format skips to the first digit; a text without digits fails without a hang.
  FormatSettings().ShortDateFormat = "gg yyyy/mm/dd";
  ASSERT_TRUE(ByOrder("AD 2026.4.3", d, m, y));
  EXPECT_FALSE(ByOrder("AD", d, m, y));
}

// Counting from 1, "3.4.2026 Fri AM 10:00" has 'A' of "AM" at position 14. The parse stops there,
// so text is left over and it returns false.
TEST_F(DateUtilsTest, FarEastTailSkipsWordsUpToTheTimeMarker) {
  FarEastLocale = true;
  FormatSettings().ShortDateFormat = "dd/mm/yyyy ddd";
  FormatSettings().ShortTimeFormat = "AMPM h:nn";
  int d, m, y, pos = 1;
  // The day name is passed; the AM part is where the date ends, so text remains.
  EXPECT_FALSE(ParseDateByOrder("3.4.2026 Fri AM 10:00", "dd/mm/yyyy", pos, d, m, y));
  EXPECT_EQ(pos, 14);
  pos = 1;
  EXPECT_TRUE(ParseDateByOrder("3.4.2026 Fri", "dd/mm/yyyy", pos, d, m, y));
}

TEST_F(DateUtilsTest, ParseByMaskCutsFieldsAtTheLetters) {
  int d, m, y;
  UseDayMonthYear('/');
  ASSERT_TRUE(ParseDateByMask("DD/MM/YYYY", "03/04/2026", d, m, y));
  EXPECT_EQ(y * 10000 + m * 100 + d, 20260403);
  // Blank-padded fields are trimmed before use: "  26" is a short year and becomes 2026.
  ASSERT_TRUE(ParseDateByMask("DD/MM/YYYY", " 3/ 4/  26", d, m, y));
  EXPECT_EQ(y, 2026);
  ASSERT_TRUE(ParseDateByMask("DD-MMM-YYYY", "03-apr-2026", d, m, y));
  EXPECT_EQ(m, 4);
  // Longer than the mask: read by order alone.
  ASSERT_TRUE(ParseDateByMask("DD/MM/YY", "03/04/2026", d, m, y));
  EXPECT_EQ(y, 2026);
  // Without a year field the current year is used.
  ASSERT_TRUE(ParseDateByMask("DD/MM", "03/04", d, m, y));
  EXPECT_EQ(y, 2026);
}

TEST_F(DateUtilsTest, GarbageFieldsNeverBecomeAValidDate) {
  int d, m, y;
  UseDayMonthYear('/');
  // A year field of blanks only or of letters must fail rather than fall back to the current year.
  EXPECT_FALSE(ParseDateByMask("DD/MM/YYYY", "03/04/    ", d, m, y));
  EXPECT_FALSE(ParseDateByMask("DD/MM/YYYY", "03/04/abcd", d, m, y));
  EXPECT_FALSE(ParseDateByMask("DD-MMM-YYYY", "03-xyz-2026", d, m, y));
  EXPECT_FALSE(ParseDateByMask("DD/MM/YYYY", "  /04/2026", d, m, y));
}

TEST_F(DateUtilsTest, TextToDateVariants) {
  UseDayMonthYear('/');
  TDateTime date = -1;
  // Empty text counts as success with date 0.0, not as a parse failure.
  ASSERT_TRUE(TextToDate("DD/MM/YYYY", "", date));
  EXPECT_EQ(date, 0.0);
  ASSERT_TRUE(TextToDate("DD/MM/YYYY", "03/04/2026", date));
  EXPECT_EQ(date, EncodeDate(2026, 4, 3));
  EXPECT_EQ(TextToDateOrRaise("DD/MM/YYYY", "29/02/2024"), EncodeDate(2024, 2, 29));
  try {
    TextToDateOrRaise("DD/MM/YYYY", "31/02/2024");
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'31/02/2024' is not a valid date");
  }
  // The default's time part (0.75) is dropped, so the fallback is the whole day 2 January 2026.
  EXPECT_EQ(TextToDateOrDefault("DD/MM/YYYY", "nonsense", EncodeDate(2026, 1, 2) + 0.75),
            EncodeDate(2026, 1, 2));
}

TEST_F(DateUtilsTest, DefaultFormatsAndMasksFollowTheShortDateOrder) {
  // The default format copies the short date order with upper-case fields and "/". The flag picks
  // four or two year digits.
  EXPECT_EQ(DefaultDateFormat(true), "DD/MM/YYYY");
  EXPECT_EQ(DefaultDateFormat(false), "DD/MM/YY");
  EXPECT_EQ(DefaultDateMask('_', true), "!99/99/9999;1;_");
  FormatSettings().ShortDateFormat = "yyyy-mm-dd";
  EXPECT_EQ(DefaultDateFormat(true), "YYYY/MM/DD");
  EXPECT_EQ(DefaultDateMask(' ', true), "!9999/99/99;1; ");
  EXPECT_EQ(DefaultDateMask(' ', false), "!99/99/99;1; ");
  FormatSettings().ShortDateFormat = "M/d/yy";
  EXPECT_EQ(DefaultDateFormat(false), "MM/DD/YY");
  // The second argument is how many letters to compare. "Ju" with 2 finds June before July, and an
  // unknown prefix gives 0.
  EXPECT_EQ(MonthByName("SEPT", 3), 9);
  EXPECT_EQ(MonthByName("Ju", 2), 6);
  EXPECT_EQ(MonthByName("Xy", 2), 0);
}
