#include "app/stored_settings.h"

#include <algorithm>

#include "platform/rtl/string_list.h"

bool StoredTextFits(const std::string& text, size_t maxBytes) {
  return text.size() <= maxBytes &&
         std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

bool StoredNumberFits(const std::string& text, int low, int high) {
  if (text.empty()) return true;
  if (text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const int value = std::stoi(text);
  return value >= low && value <= high;
}

bool StoredValueFits(const std::string& name, const std::string& value) {
  static const struct {
    const char* name;
    int low, high;
  } numbers[] = {{"edTimeAlarmHour_Text", 0, 23}, {"edTimeAlarmMinute_Text", 0, 59}, {"edTimeCountDown_Text", 0, 255}};
  for (const auto& number : numbers)
    if (name == number.name) return StoredNumberFits(value, number.low, number.high);
  auto endsWith = [&name](const std::string& end) {
    return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
  };
  return !(endsWith("_Text") || endsWith("_Caption")) || StoredTextFits(value);
}

void KeepFittingLines(TStrings& lines, size_t maxBytes) {
  for (int i = lines.Count() - 1; i >= 0; --i)
    if (!StoredTextFits(lines.Strings(i), maxBytes)) lines.Delete(i);
}
