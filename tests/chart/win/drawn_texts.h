#pragma once
// The texts a drawing puts on a canvas, each with the font it was written in: the drawing is
// made into an enhanced metafile and its records are read back.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/wcl/win/graphics.h"
#include "platform/wcl/win/handles.h"

struct TDrawnText {
  std::wstring text;
  POINT at{};       // the reference point
  RECT bounds{};    // what the text covers, as the metafile records it
  LOGFONTW font{};  // the font selected when it was written
};

namespace drawn_texts_detail {

struct TState {
  std::vector<LOGFONTW> fonts;  // by object index
  LOGFONTW current{};
  std::vector<LOGFONTW> saved;
  std::vector<TDrawnText> texts;
};

// One record of the metafile: fonts made and selected, and the texts written.
inline int CALLBACK Record(HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM data) {
  TState& s = *reinterpret_cast<TState*>(data);
  switch (r->iType) {
    case EMR_EXTCREATEFONTINDIRECTW: {
      const auto* f = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(r);
      if (s.fonts.size() <= f->ihFont) s.fonts.resize(f->ihFont + 1);
      s.fonts[f->ihFont] = f->elfw.elfLogFont;
      break;
    }
    case EMR_SELECTOBJECT: {
      const DWORD index = reinterpret_cast<const EMRSELECTOBJECT*>(r)->ihObject;
      if ((index & 0x80000000u) == 0 && index < s.fonts.size() && s.fonts[index].lfHeight != 0)
        s.current = s.fonts[index];
      break;
    }
    case EMR_SAVEDC: s.saved.push_back(s.current); break;
    case EMR_RESTOREDC:
      if (!s.saved.empty()) {
        s.current = s.saved.back();
        s.saved.pop_back();
      }
      break;
    case EMR_EXTTEXTOUTW:
    case EMR_EXTTEXTOUTA: {
      const auto* t = reinterpret_cast<const EMREXTTEXTOUTW*>(r);
      const char* base = reinterpret_cast<const char*>(r) + t->emrtext.offString;
      TDrawnText drawn;
      if (r->iType == EMR_EXTTEXTOUTW) {
        drawn.text.assign(reinterpret_cast<const wchar_t*>(base), t->emrtext.nChars);
      } else {
        for (DWORD i = 0; i < t->emrtext.nChars; ++i) drawn.text += static_cast<wchar_t>(static_cast<unsigned char>(base[i]));
      }
      drawn.at = POINT{t->emrtext.ptlReference.x, t->emrtext.ptlReference.y};
      drawn.bounds = RECT{t->rclBounds.left, t->rclBounds.top, t->rclBounds.right, t->rclBounds.bottom};
      drawn.font = s.current;
      s.texts.push_back(drawn);
      break;
    }
    default: break;
  }
  return 1;
}

}  // namespace drawn_texts_detail

// draw writes on the DC it is given, a width x height picture.
inline std::vector<TDrawnText> DrawnTextsOnDc(int width, int height, const std::function<void(HDC)>& draw) {
  const WindowDc screen = WindowDc::ForClient(nullptr);
  // The frame is in hundredths of a millimetre: one pixel of the screen per pixel drawn.
  const RECT frame{0, 0, MulDiv(width, 2540, GetDeviceCaps(screen.get(), LOGPIXELSX)),
                   MulDiv(height, 2540, GetDeviceCaps(screen.get(), LOGPIXELSY))};
  HDC dc = CreateEnhMetaFileW(screen.get(), nullptr, &frame, nullptr);
  draw(dc);
  HENHMETAFILE picture = CloseEnhMetaFile(dc);
  drawn_texts_detail::TState state;
  EnumEnhMetaFile(nullptr, picture, drawn_texts_detail::Record, &state, nullptr);
  DeleteEnhMetaFile(picture);
  return state.texts;
}

// The same, drawn on a canvas of its own.
inline std::vector<TDrawnText> DrawnTexts(int width, int height, const std::function<void(TCanvas*)>& draw) {
  return DrawnTextsOnDc(width, height, [&](HDC dc) {
    TCanvas canvas;
    CanvasOnDc on(&canvas, dc);
    draw(&canvas);
  });
}

// The font as the system realises it on the screen.
inline TEXTMETRICW RealisedFont(const LOGFONTW& font) {
  TEXTMETRICW metrics{};
  const WindowDc screen = WindowDc::ForClient(nullptr);
  const UniqueFont handle(CreateFontIndirectW(&font));
  ScopedSelectObject selected(screen.get(), handle.get());
  GetTextMetricsW(screen.get(), &metrics);
  return metrics;
}

inline const TDrawnText* FindDrawn(const std::vector<TDrawnText>& texts, const std::wstring& text) {
  for (const TDrawnText& t : texts)
    if (t.text == text) return &t;
  return nullptr;
}
