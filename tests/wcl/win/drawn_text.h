#pragma once
// What the program's own drawing puts on the screen, text by text. The text calls of the
// test program (DrawText, ExtTextOut, TextOut) and its copies between device contexts (BitBlt,
// StretchBlt) are routed through recorders in the program's import table, so every text the
// canvas, the chart, the report preview, the kit and the forms draw is seen as drawn: the
// characters the font turns the bytes into, the font, where the text lies and the room it was
// given. A text drawn into a memory bitmap follows the bitmap when it is copied, so it ends up
// where it shows on the screen.
//
// Findings reads what a window (and its children) drew since the last Clear: a text cut
// where it meets its room or its window without "...", two texts over each other, a text
// that reads differently from what the program meant (another code page's letters), a
// font without the glyphs of the text's script, and a text meant to run upwards drawn level.

#include "platform/rtl/win/windows_api.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/wcl/win/built_in_texts.h"

namespace drawn_text {

struct Drawn {
  std::wstring shown;  // what the font turns the text into
  std::wstring meant;  // what the program means it to read
  std::string bytes;   // what an ANSI call was given (empty for a wide one)
  std::string face;
  int height = 0;      // the font's cell height, pixels
  int leading = 0;     // its internal leading, pixels
  bool trueType = false;
  int escapement = 0;  // tenths of a degree the font asks for
  bool turned = false;  // drawn at an angle (a font that can turn, asked to)
  bool ellipsis = false;  // the drawer shortens it with "..." where it does not fit
  std::string shortened;  // the user's text it shows the start of, without "..."
  int foreign = 0;        // letters that are not the language's script (nor the user's text)
  int missingGlyphs = 0;
  HDC dc = nullptr;
  HWND window = nullptr;  // nullptr while it lies in a memory bitmap
  RECT box{};   // where the whole text lies (screen coordinates once on a window)
  RECT room{};  // where it can show: the rectangle it was given, within the clip
};

struct State {
  bool installed = false;
  bool recording = false;
  bool busy = false;
  std::vector<Drawn> records;
  std::vector<std::string> dataTexts;  // the user's own texts, in the system's code page
  UINT script = 0;                     // the code page of the language in use, when not the system's
  decltype(&::DrawTextA) drawTextA = nullptr;
  decltype(&::DrawTextW) drawTextW = nullptr;
  decltype(&::ExtTextOutA) extTextOutA = nullptr;
  decltype(&::ExtTextOutW) extTextOutW = nullptr;
  decltype(&::TextOutA) textOutA = nullptr;
  decltype(&::BitBlt) bitBlt = nullptr;
  decltype(&::StretchBlt) stretchBlt = nullptr;
  UINT(WINAPI* gdiCodePage)(HDC) = nullptr;
};

inline State& S() {
  static State state;
  return state;
}

// Logical to device coordinates of a DC, then to the screen for a window's DC.
inline RECT ToDevice(HDC dc, RECT r) {
  POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
  LPtoDP(dc, p, 2);
  RECT out{std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x), std::max(p[0].y, p[1].y)};
  if (WindowFromDC(dc) != nullptr) {
    POINT origin{};
    GetDCOrgEx(dc, &origin);
    OffsetRect(&out, origin.x, origin.y);
  }
  return out;
}

inline std::wstring Widen(HDC dc, const char* text, int n) {
  const UINT codePage = S().gdiCodePage != nullptr ? S().gdiCodePage(dc) : CP_ACP;
  return WideFromCodePage(std::string(text, static_cast<size_t>(n)), codePage);
}

// The texts the user typed (descriptions): drawn in the system's code page, whole or with "...".
inline void SetDataTexts(std::vector<std::string> texts) { S().dataTexts = std::move(texts); }
// The code page of the language in use (0: one of the system's code page).
inline void SetScript(UINT codePage) { S().script = codePage; }

// The user's text whose start bytes show (at least twelve bytes of it), or nullptr; of texts
// that start alike, the one that shows furthest.
inline const std::string* DataIn(const std::string& bytes, size_t* at = nullptr) {
  const std::string* best = nullptr;
  size_t bestLength = 0;
  for (const std::string& data : S().dataTexts) {
    const size_t found = bytes.find(data.substr(0, 12));
    if (found == std::string::npos) continue;
    size_t n = 0;
    while (n < data.size() && found + n < bytes.size() && bytes[found + n] == data[n]) ++n;
    if (best != nullptr && n <= bestLength) continue;
    best = &data, bestLength = n;
    if (at != nullptr) *at = found;
  }
  return best;
}

// What a text should read: a language (or built-in) text from its own code page, also when
// it is put together from one ("Total: ..."); the user's own text from the system's; any
// other text as it shows.
inline std::wstring Meant(const std::string& bytes, const std::wstring& shown) {
  if (HasOwnCodePage(bytes)) return ShownText(bytes);
  if (DataIn(bytes) != nullptr) return WideFromCodePage(bytes, CP_ACP);
  for (const char* cut : {": ", " - ", "\t", " ("}) {
    const size_t at = bytes.find(cut);
    if (at == std::string::npos) continue;
    for (const std::string& part : {bytes.substr(0, at), bytes.substr(at + std::strlen(cut))})
      if (HasOwnCodePage(part)) return WideFromCodePage(bytes, ShownCodePage(part));
  }
  return shown;
}

// A user's text that shows only in part, cut by the program without "...": what it cut.
inline std::string Shortened(const std::string& bytes) {
  size_t at = 0;
  const std::string* data = DataIn(bytes, &at);
  if (data == nullptr) return std::string();
  size_t n = 0;
  while (n < data->size() && at + n < bytes.size() && bytes[at + n] == (*data)[n]) ++n;
  if (n == data->size()) return std::string();
  const std::string rest = bytes.substr(at + n);
  if (rest.rfind("...", 0) == 0 || rest.rfind("\x85", 0) == 0) return std::string();
  return *data;
}

// The letters of shown outside the language's script (the user's own texts aside).
inline int Foreign(const std::string& bytes, const std::wstring& shown) {
  const UINT script = S().script;
  if (script == 0 || DataIn(bytes) != nullptr) return 0;
  int count = 0;
  for (wchar_t c : shown) {
    if (c < 0x80) continue;
    BOOL lost = FALSE;
    char out[4];
    const int n = WideCharToMultiByte(script, WC_NO_BEST_FIT_CHARS, &c, 1, out, sizeof out, nullptr, &lost);
    if (n <= 0 || lost) ++count;
  }
  return count;
}

// The font state of a record, and the glyphs the font lacks for its text.
inline void TakeFont(HDC dc, Drawn& d) {
  LOGFONTW font{};
  GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof font, &font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  d.face = WideToCodePage(face, CP_ACP);
  d.height = metrics.tmHeight;
  d.leading = metrics.tmInternalLeading;
  d.trueType = (metrics.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR)) != 0;
  d.escapement = font.lfEscapement;
  d.turned = d.escapement != 0 && d.trueType;
  std::vector<WORD> glyphs(d.shown.size() + 1);
  if (!d.shown.empty() &&
      GetGlyphIndicesW(dc, d.shown.c_str(), static_cast<int>(d.shown.size()), glyphs.data(),
                       GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR)
    for (size_t i = 0; i < d.shown.size(); ++i)
      if (d.shown[i] > L' ' && glyphs[i] == 0xFFFF) ++d.missingGlyphs;
}

inline RECT ClipOf(HDC dc) {
  RECT clip{};
  if (GetClipBox(dc, &clip) == NULLREGION) return RECT{};
  return clip;
}

inline void Keep(HDC dc, Drawn d, RECT box, RECT room) {
  // Where nothing can show (a window hidden or wholly covered), nothing is seen.
  RECT visible{};
  if (GetClipBox(dc, &visible) == NULLREGION) return;
  d.dc = dc;
  d.window = WindowFromDC(dc);
  d.box = ToDevice(dc, box);
  RECT clip = ClipOf(dc);
  IntersectRect(&room, &room, &clip);
  d.room = ToDevice(dc, room);
  S().records.push_back(std::move(d));
}

inline bool Blank(const std::wstring& text) {
  return text.find_first_not_of(L" \t\r\n") == std::wstring::npos;
}

// A record of a text; bytes: what an ANSI call was given (empty for a wide call).
inline Drawn Start(const std::wstring& shown, const std::string& bytes) {
  Drawn d;
  d.shown = shown;
  d.meant = bytes.empty() ? shown : Meant(bytes, shown);
  d.bytes = bytes;
  if (!bytes.empty()) d.shortened = Shortened(bytes), d.foreign = Foreign(bytes, shown);
  return d;
}

inline void NoteDrawText(HDC dc, const std::wstring& shown, const std::string& bytes, const RECT* rect, UINT flags) {
  if ((flags & DT_CALCRECT) != 0 || rect == nullptr || Blank(shown)) return;
  Drawn d = Start(shown, bytes);
  TakeFont(dc, d);
  d.ellipsis = (flags & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) != 0;
  RECT need = *rect;
  std::wstring copy = shown;
  S().drawTextW(dc, copy.data(), static_cast<int>(copy.size()), &need,
                (flags & ~(DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS | DT_MODIFYSTRING)) | DT_CALCRECT);
  const int width = need.right - need.left, height = need.bottom - need.top;
  RECT box{rect->left, rect->top, rect->left + width, rect->top + height};
  if ((flags & DT_CENTER) != 0) OffsetRect(&box, (rect->right - rect->left - width) / 2, 0);
  else if ((flags & DT_RIGHT) != 0) OffsetRect(&box, rect->right - rect->left - width, 0);
  if ((flags & DT_SINGLELINE) != 0) {
    if ((flags & DT_VCENTER) != 0) OffsetRect(&box, 0, (rect->bottom - rect->top - height) / 2);
    else if ((flags & DT_BOTTOM) != 0) OffsetRect(&box, 0, rect->bottom - rect->top - height);
  }
  // A shortened text ends where its rectangle does.
  if (d.ellipsis) box.left = std::max(box.left, rect->left), box.right = std::min(box.right, rect->right);
  const RECT room = (flags & DT_NOCLIP) != 0 ? box : *rect;
  Keep(dc, std::move(d), box, room);
}

inline void NoteTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const std::wstring& shown,
                        const std::string& bytes) {
  if (Blank(shown)) return;
  Drawn d = Start(shown, bytes);
  TakeFont(dc, d);
  SIZE size{};
  GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
  const UINT align = GetTextAlign(dc);
  if ((align & TA_UPDATECP) != 0) {
    POINT at{};
    GetCurrentPositionEx(dc, &at);
    x = at.x, y = at.y;
  }
  int along = (align & TA_CENTER) == TA_CENTER ? size.cx / 2 : (align & TA_RIGHT) != 0 ? size.cx : 0;
  int down = (align & TA_BASELINE) == TA_BASELINE ? d.height - d.leading : (align & TA_BOTTOM) != 0 ? d.height : 0;
  if ((align & TA_BASELINE) == TA_BASELINE) {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    down = metrics.tmAscent;
  }
  RECT box{x - along, y - down, x - along + size.cx, y - down + size.cy};
  // Turned a quarter upwards (or downwards), the text runs along y.
  if (d.turned && (d.escapement == 900 || d.escapement == 2700)) {
    box = d.escapement == 900 ? RECT{x - down, y - size.cx + along, x - down + size.cy, y + along}
                              : RECT{x + down - size.cy, y - along, x + down, y - along + size.cx};
  }
  RECT room = box;
  if ((options & ETO_CLIPPED) != 0 && rect != nullptr) IntersectRect(&room, &room, rect);
  Keep(dc, std::move(d), box, room);
}

// A copy from a memory bitmap takes the texts that lie in the copied part along to the
// destination, scaled as the copy is.
inline void Follow(HDC to, int x, int y, int w, int h, HDC from, int sx, int sy, int sw, int sh) {
  if (WindowFromDC(from) != nullptr || w == 0 || h == 0 || sw == 0 || sh == 0) return;
  const RECT source = ToDevice(from, RECT{sx, sy, sx + sw, sy + sh});
  const RECT target = ToDevice(to, RECT{x, y, x + w, y + h});
  const double fx = double(target.right - target.left) / (source.right - source.left);
  const double fy = double(target.bottom - target.top) / (source.bottom - source.top);
  auto map = [&](RECT r) {
    return RECT{target.left + int((r.left - source.left) * fx), target.top + int((r.top - source.top) * fy),
                target.left + int((r.right - source.left) * fx), target.top + int((r.bottom - source.top) * fy)};
  };
  RECT clip = ClipOf(to);
  clip = ToDevice(to, clip);
  for (Drawn& d : S().records) {
    RECT both;
    if (d.dc != from || d.window != nullptr || !IntersectRect(&both, &d.box, &source)) continue;
    IntersectRect(&d.room, &d.room, &source);
    d.box = map(d.box);
    d.room = map(d.room);
    IntersectRect(&d.room, &d.room, &clip);
    d.dc = to;
    d.window = WindowFromDC(to);
  }
}

inline int WINAPI DrawTextAHook(HDC dc, LPCSTR text, int n, LPRECT rect, UINT flags) {
  State& s = S();
  if (s.recording && !s.busy && text != nullptr) {
    s.busy = true;
    const int length = n < 0 ? lstrlenA(text) : n;
    NoteDrawText(dc, Widen(dc, text, length), std::string(text, length), rect, flags);
    s.busy = false;
  }
  return s.drawTextA(dc, text, n, rect, flags);
}

inline int WINAPI DrawTextWHook(HDC dc, LPCWSTR text, int n, LPRECT rect, UINT flags) {
  State& s = S();
  if (s.recording && !s.busy && text != nullptr) {
    s.busy = true;
    const std::wstring wide(text, n < 0 ? lstrlenW(text) : n);
    NoteDrawText(dc, wide, std::string(), rect, flags);
    s.busy = false;
  }
  return s.drawTextW(dc, text, n, rect, flags);
}

inline BOOL WINAPI ExtTextOutAHook(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT n,
                                   const INT* dx) {
  State& s = S();
  if (s.recording && !s.busy && text != nullptr && (options & ETO_GLYPH_INDEX) == 0) {
    s.busy = true;
    NoteTextOut(dc, x, y, options, rect, Widen(dc, text, static_cast<int>(n)), std::string(text, n));
    s.busy = false;
  }
  return s.extTextOutA(dc, x, y, options, rect, text, n, dx);
}

inline BOOL WINAPI ExtTextOutWHook(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT n,
                                   const INT* dx) {
  State& s = S();
  if (s.recording && !s.busy && text != nullptr && (options & ETO_GLYPH_INDEX) == 0) {
    s.busy = true;
    const std::wstring wide(text, n);
    NoteTextOut(dc, x, y, options, rect, wide, std::string());
    s.busy = false;
  }
  return s.extTextOutW(dc, x, y, options, rect, text, n, dx);
}

inline BOOL WINAPI TextOutAHook(HDC dc, int x, int y, LPCSTR text, int n) {
  State& s = S();
  if (s.recording && !s.busy && text != nullptr) {
    s.busy = true;
    NoteTextOut(dc, x, y, 0, nullptr, Widen(dc, text, n), std::string(text, static_cast<size_t>(n)));
    s.busy = false;
  }
  return s.textOutA(dc, x, y, text, n);
}

inline BOOL WINAPI BitBltHook(HDC to, int x, int y, int w, int h, HDC from, int sx, int sy, DWORD rop) {
  const BOOL done = S().bitBlt(to, x, y, w, h, from, sx, sy, rop);
  if (from != nullptr) Follow(to, x, y, w, h, from, sx, sy, w, h);
  return done;
}

inline BOOL WINAPI StretchBltHook(HDC to, int x, int y, int w, int h, HDC from, int sx, int sy, int sw, int sh,
                                  DWORD rop) {
  const BOOL done = S().stretchBlt(to, x, y, w, h, from, sx, sy, sw, sh, rop);
  if (from != nullptr) Follow(to, x, y, w, h, from, sx, sy, sw, sh);
  return done;
}

// Points the program's import of function at hook; returns the function it called before.
inline void* Reroute(void* function, void* hook) {
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); module->Name != 0;
       ++module)
    for (auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk); slot->u1.Function != 0; ++slot) {
      if (reinterpret_cast<void*>(slot->u1.Function) != function) continue;
      DWORD old = 0;
      VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &old);
      slot->u1.Function = reinterpret_cast<ULONG_PTR>(hook);
      VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, old, &old);
    }
  return function;
}

// Starts recording (routing the calls once per program); the texts drawn from now on are kept.
inline void Install() {
  State& s = S();
  s.recording = true;
  if (s.installed) return;
  s.installed = true;
  const HMODULE user = GetModuleHandleW(L"user32.dll"), gdi = GetModuleHandleW(L"gdi32.dll");
  auto take = [](HMODULE module, const char* name) { return reinterpret_cast<void*>(GetProcAddress(module, name)); };
  s.gdiCodePage = reinterpret_cast<UINT(WINAPI*)(HDC)>(take(gdi, "GdiGetCodePage"));
  s.drawTextA = reinterpret_cast<decltype(s.drawTextA)>(Reroute(take(user, "DrawTextA"), reinterpret_cast<void*>(&DrawTextAHook)));
  s.drawTextW = reinterpret_cast<decltype(s.drawTextW)>(Reroute(take(user, "DrawTextW"), reinterpret_cast<void*>(&DrawTextWHook)));
  s.extTextOutA = reinterpret_cast<decltype(s.extTextOutA)>(Reroute(take(gdi, "ExtTextOutA"), reinterpret_cast<void*>(&ExtTextOutAHook)));
  s.extTextOutW = reinterpret_cast<decltype(s.extTextOutW)>(Reroute(take(gdi, "ExtTextOutW"), reinterpret_cast<void*>(&ExtTextOutWHook)));
  s.textOutA = reinterpret_cast<decltype(s.textOutA)>(Reroute(take(gdi, "TextOutA"), reinterpret_cast<void*>(&TextOutAHook)));
  s.bitBlt = reinterpret_cast<decltype(s.bitBlt)>(Reroute(take(gdi, "BitBlt"), reinterpret_cast<void*>(&BitBltHook)));
  s.stretchBlt = reinterpret_cast<decltype(s.stretchBlt)>(Reroute(take(gdi, "StretchBlt"), reinterpret_cast<void*>(&StretchBltHook)));
}

inline void Clear() { S().records.clear(); }

// Ends recording (the routes stay, and pass every call straight on) until the next Install.
inline void Stop() {
  S().recording = false;
  Clear();
}

// The texts of the window (drawn since the last Clear, and held by its controls) that are
// the program's own and not plain ASCII: what a language switch must replace.
inline std::vector<std::string> LanguageBytes(HWND window) {
  std::vector<std::string> texts;
  for (const Drawn& d : S().records) {
    if (d.window == nullptr || (d.window != window && !IsChild(window, d.window)) || DataIn(d.bytes) != nullptr) continue;
    if (std::any_of(d.bytes.begin(), d.bytes.end(), [](char c) { return (c & 0x80) != 0; })) texts.push_back(d.bytes);
  }
  return texts;
}

// The finding lines are read in a log: UTF-8 shows every script there.
inline std::string Narrow(const std::wstring& text) { return WideToCodePage(text, CP_UTF8); }

inline std::string Where(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

// What the window and its children drew since the last Clear that the user cannot read
// whole, one line each. upward: texts that must run upwards (an axis title).
inline std::vector<std::string> Findings(HWND window, const std::vector<std::string>& upward = {}) {
  std::vector<const Drawn*> mine;
  for (const Drawn& d : S().records) {
    if (d.window == nullptr || (d.window != window && !IsChild(window, d.window))) continue;
    // A text drawn again where it was (a second paint) is one text.
    if (std::none_of(mine.begin(), mine.end(), [&](const Drawn* o) { return o->shown == d.shown && EqualRect(&o->box, &d.box); }))
      mine.push_back(&d);
  }
  std::vector<std::string> out;
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  for (size_t i = 0; i < mine.size(); ++i) {
    const Drawn& d = *mine[i];
    const std::string what = "\"" + Narrow(d.shown) + "\" (" + d.face + " " + std::to_string(d.height) + "px)";
    // The edges of the letters: a cut through the leading above them or the descent
    // below them goes unseen.
    const int slack = std::max(1, d.leading);
    RECT ink = d.box;
    if (!d.turned) ink.top += d.leading, ink.bottom -= slack;
    RECT room = d.room;
    // A view that scrolls shows the rest of a text cut at its edge when the user scrolls.
    if ((GetWindowLongW(d.window, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) != 0) {
      RECT client{};
      GetClientRect(d.window, &client);
      MapWindowPoints(d.window, nullptr, reinterpret_cast<POINT*>(&client), 2);
      if (std::abs(room.left - client.left) <= 1) room.left = LONG_MIN / 2;
      if (std::abs(room.right - client.right) <= 1) room.right = LONG_MAX / 2;
      if (std::abs(room.top - client.top) <= 1) room.top = LONG_MIN / 2;
      if (std::abs(room.bottom - client.bottom) <= 1) room.bottom = LONG_MAX / 2;
    }
    const bool cut = ink.left < room.left - 1 || ink.right > room.right + 1 || ink.top < room.top - 1 ||
                     ink.bottom > room.bottom + 1;
    if (cut && !d.ellipsis) out.push_back("cut: " + what + " at " + Where(d.box) + " shows only " + Where(d.room));
    if (!d.shortened.empty())
      out.push_back("cut: " + what + " shows the start of \"" + Narrow(WideFromCodePage(d.shortened, CP_ACP)) + "\" without \"...\"");
    if (d.shown != d.meant) out.push_back("wrong letters: " + what + " should read \"" + Narrow(d.meant) + "\"");
    if (d.foreign > 0) out.push_back("wrong letters: " + what + " holds " + std::to_string(d.foreign) + " letters of another script");
    // Nothing smaller than the smallest text of the designed screen, grown with the screen.
    // (A pixel less, as a font's height rounds.)
    if (!d.turned && d.height < MulDiv(9, dpi, 96) - 1)
      out.push_back("tiny: " + what + " is below " + std::to_string(MulDiv(9, dpi, 96) - 1) + "px at " + std::to_string(dpi) + " dpi");
    if (d.missingGlyphs > 0)
      out.push_back("no glyphs: " + what + " lacks " + std::to_string(d.missingGlyphs) + " of its characters");
    for (const std::string& text : upward)
      if (d.meant == ShownText(text) && !d.turned)
        out.push_back("level: " + what + " should run upwards (escapement " + std::to_string(d.escapement) +
                      (d.trueType ? "" : ", a font that cannot turn") + ")");
    for (size_t j = 0; j < i; ++j) {
      const Drawn& o = *mine[j];
      // A grey text drawn twice, a pixel apart, is one text standing out from the face.
      if (o.shown == d.shown && std::abs(o.box.left - d.box.left) <= 2 && std::abs(o.box.top - d.box.top) <= 2) continue;
      RECT a, b, both;
      IntersectRect(&a, &d.box, &d.room);
      IntersectRect(&b, &o.box, &o.room);
      if (!IntersectRect(&both, &a, &b)) continue;
      const int least = std::min(a.bottom - a.top, b.bottom - b.top) / 4;
      if (both.right - both.left > 2 && both.bottom - both.top > std::max(2, least))
        out.push_back("overlap: " + what + " at " + Where(d.box) + " over \"" + Narrow(o.shown) + "\" at " + Where(o.box));
    }
  }
  return out;
}

}  // namespace drawn_text
