/*
 * Checks stored setting values by their names before they are restored: three named fields must be
 * empty or a decimal number within a range, names ending in "_Text" or "_Caption" must be short
 * text without control characters, and any other name passes. KeepFittingLines applies the same
 * text rule to every line of a string list.
 */
#include "app/stored_settings.h"

#include <algorithm>

#include "platform/rtl/string_list.h"

namespace {

bool TextFits(const std::string& text) {
  return text.size() <= MaxStoredText &&
         std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

bool NumberFits(const std::string& text, int low, int high) {
  if (text.empty()) return true;
  // At most nine digits keeps std::stoi from overflowing an int; a sign, blank or other character
  // is refused.
  if (text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const int value = std::stoi(text);
  return value >= low && value <= high;
}

}  // namespace

bool StoredValueFits(const std::string& name, const std::string& value) {
  static const struct {
    const char* name;
    int low, high;
  } numbers[] = {{"edTimeAlarmHour_Text", 0, 23}, {"edTimeAlarmMinute_Text", 0, 59}, {"edTimeCountDown_Text", 0, 255}};
  for (const auto& number : numbers)
    if (name == number.name) return NumberFits(value, number.low, number.high);
  auto endsWith = [&name](const std::string& end) {
    return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
  };
  return !(endsWith("_Text") || endsWith("_Caption")) || TextFits(value);
}

void KeepFittingLines(TStrings& lines) {
  // Walking backwards keeps the indices of lines not yet checked valid after each Delete.
  for (int i = lines.Count() - 1; i >= 0; --i)
    if (!TextFits(lines.Strings(i))) lines.Delete(i);
}
