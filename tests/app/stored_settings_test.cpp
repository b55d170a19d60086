#include "app/stored_settings.h"

#include <gtest/gtest.h>

#include "platform/rtl/string_list.h"

TEST(StoredSettings, TextsAndNumbersADamagedStoreHoldsAreDropped) {
  const struct {
    std::string text;
    bool fits;
  } texts[] = {{"", true},
               {"Take a break", true},
               {std::string(MaxStoredText, 'x'), true},
               {std::string(MaxStoredText + 1, 'x'), false},
               {std::string(1 << 20, '7'), false},
               {"ann\r\n[other]", false},
               {"ann\tx", false}};
  for (const auto& t : texts) EXPECT_EQ(StoredTextFits(t.text), t.fits) << t.text.substr(0, 20);

  const struct {
    const char* text;
    bool fits;
  } minutes[] = {{"", true},   {"0", true},   {"255", true}, {"007", true}, {"256", false},
                 {"-1", false}, {"1e3", false}, {" 5", false}, {"99999999999", false}};
  for (const auto& m : minutes) EXPECT_EQ(StoredNumberFits(m.text, 0, 255), m.fits) << m.text;

  const struct {
    const char* name;
    std::string value;
    bool fits;
  } values[] = {{"edTimeAlarmHour_Text", "23", true},      {"edTimeAlarmHour_Text", "24", false},
                {"edTimeAlarmMinute_Text", "60", false},   {"edTimeCountDown_Text", "255", true},
                {"edUser_Text", "ann\r\n", false},          {"edCountDownComment_Caption", "tea", true},
                {"edRemindEveryMessage_Text", std::string(MaxStoredText + 1, 'm'), false},
                {"cbAutoHide_Checked", std::string(MaxStoredText + 1, 'x'), true}};
  for (const auto& v : values) EXPECT_EQ(StoredValueFits(v.name, v.value), v.fits) << v.name << "=" << v.value.substr(0, 9);

  TStringList comments;
  comments.SetText("tea\r\n" + std::string(MaxStoredText + 1, 'c') + "\r\ncall\r\n");
  KeepFittingLines(comments);
  EXPECT_EQ(comments.Text(), "tea\r\ncall\r\n");
}
