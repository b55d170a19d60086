// The recorder of drawn texts (drawn_text.h) finds what a user cannot read and nothing else:
// each drawing of the table on a window of its own, with the finding it must give.

#include "tests/wcl/win/drawn_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/rtl/language_texts.h"

namespace {

// A font of the face, height and character set, turned by the escapement.
HFONT Font(const wchar_t* face, int height, int escapement = 0, BYTE charset = ANSI_CHARSET) {
  // The negative height asks GDI for the character height rather than the cell height. The
  // escapement is passed as both escapement and orientation, in tenths of a degree, so 900 turns
  // the text a quarter turn upward.
  return CreateFontW(-height, 0, escapement, escapement, FW_NORMAL, 0, 0, 0, charset, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

// One row of the table: name labels a failure, draw paints on the window's device context, and
// finding is compared only as a prefix of what the recorder reports.
struct Drawing {
  const char* name;
  std::function<void(HDC)> draw;
  const char* finding;  // the start of the one finding expected; "" for none
};

const char kLong[] = "A text far longer than its room";
const char kData1[] = "Quarterly report 1 of the year";
const char kData12[] = "Quarterly report 12 of the year";
const char kGreek[] = "\xC5\xF0\xE5\xEE\xE5\xF1\xE3\xE1\xF3\xDF\xE1";  // "Edit" in code page 1253

// A count of -1 lets DrawTextA measure up to the terminator, and DT_NOPREFIX prints '&' as itself.
// Without DT_NOCLIP the text is clipped to rect, which is how the narrow rectangles cut kLong.
void Text(HDC dc, RECT rect, UINT flags, const char* text = kLong) {
  DrawTextA(dc, text, -1, &rect, flags | DT_SINGLELINE | DT_NOPREFIX);
}

// The old font is selected back before the turned one is deleted, so the device context never
// holds a deleted font. The label is 12 characters, and the test passes the same text to Findings.
void Upward(HDC dc, const wchar_t* face) {
  HFONT font = Font(face, 13, 900);
  HGDIOBJ old = SelectObject(dc, font);
  TextOutA(dc, 20, 150, "Time (hours)", 12);
  DeleteObject(SelectObject(dc, old));
}

// The test registers kGreek as a language text of code page 1253, so GREEK_CHARSET can draw its
// letters, while ANSI_CHARSET is expected to give "wrong letters:".
void InCharset(HDC dc, BYTE charset) {
  HFONT font = Font(L"Tahoma", 13, 0, charset);
  HGDIOBJ old = SelectObject(dc, font);
  Text(dc, RECT{10, 10, 290, 30}, 0, kGreek);
  DeleteObject(SelectObject(dc, old));
}

// The window is 300 pixels wide, so a rectangle from 250 to 600 runs past its edge, while one from
// 10 to 60 leaves kLong only 50 pixels.
const Drawing kDrawings[] = {
    {"whole", [](HDC dc) { Text(dc, RECT{10, 10, 290, 30}, 0); }, ""},
    {"cut at its rectangle", [](HDC dc) { Text(dc, RECT{10, 10, 60, 30}, 0); }, "cut:"},
    {"shortened with dots", [](HDC dc) { Text(dc, RECT{10, 10, 60, 30}, DT_END_ELLIPSIS); }, ""},
    {"beyond the window", [](HDC dc) { Text(dc, RECT{250, 10, 600, 30}, 0); }, "cut:"},
    {"over another text",
     [](HDC dc) {
       TextOutA(dc, 10, 10, "First", 5);
       // Drawn 4 pixels right of and 2 below "First", so the two texts overlap.
       TextOutA(dc, 14, 12, "Second", 6);
     },
     "overlap:"},
    {"grey, drawn twice a pixel apart",
     [](HDC dc) {
       TextOutA(dc, 10, 10, "Stop", 4);
       // The same text one pixel off is expected to give no finding, unlike two different texts.
       TextOutA(dc, 11, 11, "Stop", 4);
     },
     ""},
    {"through a bitmap, copied in part",
     [](HDC dc) {
       HDC memory = CreateCompatibleDC(dc);
       HBITMAP bitmap = CreateCompatibleBitmap(dc, 300, 30);
       HGDIOBJ old = SelectObject(memory, bitmap);
       Text(memory, RECT{0, 0, 300, 30}, DT_NOCLIP);
       // The text is drawn whole into the 300-wide bitmap, but only its first 40 columns are
       // copied to the window, so what shows is cut.
       BitBlt(dc, 10, 10, 40, 30, memory, 0, 0, SRCCOPY);
       SelectObject(memory, old);
       DeleteObject(bitmap);
       DeleteDC(memory);
     },
     "cut:"},
    {"upwards in a font that turns", [](HDC dc) { Upward(dc, L"Tahoma"); }, ""},
    {"upwards in a font that cannot turn", [](HDC dc) { Upward(dc, L"MS Sans Serif"); }, "level:"},
    {"a language text in its script's font", [](HDC dc) { InCharset(dc, GREEK_CHARSET); }, ""},
    {"a language text in a Western font", [](HDC dc) { InCharset(dc, ANSI_CHARSET); }, "wrong letters:"},
    // Two of the user's texts that start alike: the one drawn is whole.
    {"a user's text whole", [](HDC dc) { TextOutA(dc, 10, 10, kData12, sizeof kData12 - 1); }, ""},
    {"a user's text cut short", [](HDC dc) { TextOutA(dc, 10, 10, kData12, 17); }, "cut:"},
};

// The recorder, the language text and the user's texts are set up before any drawing and undone in
// reverse order at the end, so other tests do not see them.
TEST(DrawnText, FindsWhatCannotBeRead) {
  drawn_text::Install();
  BeginLanguageTexts(1253);
  AddLanguageText(kGreek);
  drawn_text::SetDataTexts({kData1, kData12});
  HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  for (const Drawing& drawing : kDrawings) {
    // Cleared for each row so findings of one drawing do not count against the next.
    drawn_text::Clear();
    HDC dc = GetDC(window);
    // With a transparent background a second text does not paint its background box over the
    // first.
    SetBkMode(dc, TRANSPARENT);
    drawing.draw(dc);
    ReleaseDC(window, dc);
    std::string found;
    // Each finding becomes one line of found, so an empty string means none were made.
    for (const std::string& line : drawn_text::Findings(window, {"Time (hours)"})) found += line + "\n";
    if (*drawing.finding == '\0') {
      EXPECT_EQ(found, "") << drawing.name;
    } else {
      // rfind from position 0 returns 0 only when found begins with the expected prefix.
      EXPECT_EQ(found.rfind(drawing.finding, 0), 0u) << drawing.name << ": " << found;
    }
  }
  DestroyWindow(window);
  BeginLanguageTexts(0);
  drawn_text::SetDataTexts({});
  drawn_text::Stop();
}

}  // namespace
