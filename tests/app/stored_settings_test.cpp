/*
 * Checks which values read back from a store are accepted: counts only in plain digits within
 * their range, leading zeros allowed; texts without line breaks or TABs and at most MaxStoredText
 * long, while a check box value passes at any length. It also checks that KeepFittingLines drops a
 * line over that limit and keeps the others in order.
 */
#include "app/stored_settings.h"

#include <gtest/gtest.h>

#include "platform/rtl/string_list.h"

TEST(StoredSettings, ValuesADamagedStoreHoldsAreDroppedAndGoodOnesKept) {
  // Exactly MaxStoredText characters, the longest text that still fits; one more character is too
  // long, as the remind message case shows.
  const std::string longest(MaxStoredText, 'x');
  const struct {
    const char* name;
    std::string value;
    bool fits;
  } values[] = {{"edTimeCountDown_Text", "", true},          {"edTimeCountDown_Text", "255", true},
                {"edTimeCountDown_Text", "007", true},       {"edTimeCountDown_Text", "256", false},
                {"edTimeCountDown_Text", "-1", false},       {"edTimeCountDown_Text", " 5", false},
                {"edTimeCountDown_Text", "99999999999", false}, {"edTimeCountDown_Text", std::string(1 << 20, '7'), false},
                {"edTimeAlarmHour_Text", "23", true},        {"edTimeAlarmHour_Text", "24", false},
                {"edTimeAlarmMinute_Text", "60", false},     {"edUser_Text", "ann", true},
                {"edUser_Text", "ann\r\n[x]", false},        {"edUser_Text", "ann\tx", false},
                {"edCountDownComment_Caption", longest, true}, {"edRemindEveryMessage_Text", longest + "m", false},
                {"cbAutoHide_Checked", longest + "x", true}};
  for (const auto& v : values) EXPECT_EQ(StoredValueFits(v.name, v.value), v.fits) << v.name << "=" << v.value.substr(0, 12);

  TStringList comments;
  // Only the middle line is one character over the limit, so only it is dropped.
  comments.SetText("tea\r\n" + longest + "c\r\ncall\r\n");
  KeepFittingLines(comments);
  EXPECT_EQ(comments.Text(), "tea\r\ncall\r\n");
}
