/*
 * Caches the cells of button glyphs in image lists shared by cell size, and draws a button's
 * glyph, caption and popup mark, plus 3-D frames. A TKitButtonGlyph cuts the cell for a button
 * state out of its bitmap, adds it to a TGlyphList fetched from the global GlyphCache, and keeps
 * the slot per state in indexes_. Any change of bitmap or cell count frees those slots and offers
 * the list back to the cache, which destroys it once no slot in it is used. Draw lays the button
 * out first, then draws glyph, caption and mark in that order. The frame helpers draw nested
 * rings, shrinking the rectangle one pixel per ring.
 */
#include "kit/win/button_glyph.h"

#include <algorithm>

#include "kit/win/draw_utils_win.h"
#include "platform/rtl/ansi_chars.h"
#include "platform/rtl/exceptions.h"
#include "platform/wcl/win/bitmap.h"
#include "platform/wcl/win/built_in_texts.h"
#include "platform/wcl/win/graphics.h"

// Shared by every TKitButtonGlyph; null until the first glyph is constructed or needs a list, and
// deleted and reset to null by a glyph's destructor once the cache reports itself empty.
TGlyphCache* GlyphCache = nullptr;

namespace {

// Field-for-field conversions between the Win32 RECT and the layout code's TGlyphRect; right and
// bottom pass unchanged.
RECT ToRect(const TGlyphRect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }
TGlyphRect ToGlyphRect(const RECT& r) { return TGlyphRect{r.left, r.top, r.right, r.bottom}; }

// A see-through colour's image and mask as an image list wants them: the mask white where
// the image has maskColor, the image black there.
struct MaskedImage {
  TBitmap image;
  TBitmap mask;
  MaskedImage(TBitmap* source, TColor maskColor) {
    mask.Assign(source);
    mask.Canvas()->Brush()->SetColor(maskColor);
    mask.SetMonochrome(true);
    image.Assign(source);
    HDC dc = image.Canvas()->Handle();
    // With text black and background white, a monochrome source blitted into a colour DC gives
    // black for its 0 bits and white for its 1 bits; the DC's old colours are restored after, so
    // the canvas is left as it was.
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    constexpr DWORD kDestAndNotSource = 0x00220326;
    BitBlt(dc, 0, 0, image.Width(), image.Height(), mask.Canvas()->Handle(), 0, 0, kDestAndNotSource);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// TGlyphList

TGlyphList::TGlyphList(int width, int height) : TImageList(width, height) {}

// Takes a slot from slots_; if the image list holds no image at that index yet, one blank cell is
// appended so the slot exists. If the append did not grow the list, the slot goes back to slots_
// before EOutOfResources is thrown, so a failed allocation keeps no slot taken.
int TGlyphList::AllocateIndex() {
  bool grew = false;
  const int slot = slots_.Allocate(grew);
  if (Count() <= slot) {
    TBitmap blank;
    blank.SetSize(Width(), Height());
    TImageList::Add(&blank, nullptr);
    if (Count() <= slot) {
      slots_.Free(slot);
      throw EOutOfResources("Out of system resources");
    }
  }
  return slot;
}

// If Replace throws, the slot is freed before rethrowing, so a failed add leaves no slot in use.
int TGlyphList::Add(TBitmap* image, TBitmap* mask) {
  const int slot = AllocateIndex();
  try {
    Replace(slot, image, mask);
  } catch (...) {
    slots_.Free(slot);
    throw;
  }
  return slot;
}

// masked lives until Add returns, so both bitmaps stay valid while Replace copies them.
int TGlyphList::AddMasked(TBitmap* image, TColor maskColor) {
  MaskedImage masked(image, maskColor);
  return Add(&masked.image, &masked.mask);
}

// Only marks the slot free: the image stays in the list, and when AllocateIndex hands this slot
// out again it finds Count() above it, adds nothing, and Add's Replace overwrites the old cell.
void TGlyphList::Delete(int slot) { slots_.Free(slot); }

// ---------------------------------------------------------------------------------------
// TGlyphCache

TGlyphCache::TGlyphCache() = default;
TGlyphCache::~TGlyphCache() = default;

// Searches newest first for a list with the same cell size, so glyphs of equal size share one
// list; otherwise a new list is made and owned by lists_.
TGlyphList* TGlyphCache::GetList(int width, int height) {
  for (auto it = lists_.rbegin(); it != lists_.rend(); ++it)
    if ((*it)->Width() == width && (*it)->Height() == height) return it->get();
  lists_.push_back(std::make_unique<TGlyphList>(width, height));
  return lists_.back().get();
}

void TGlyphCache::ReturnList(TGlyphList* list) {
  // A list is destroyed only when none of its slots is used; one still shared by other glyphs
  // stays. After the erase any pointer to it dangles, so callers drop their list_ at once.
  if (list == nullptr || list->UsedCount() != 0) return;
  lists_.erase(std::remove_if(lists_.begin(), lists_.end(), [list](const auto& l) { return l.get() == list; }),
               lists_.end());
}

// ---------------------------------------------------------------------------------------
// TKitButtonGlyph

TKitButtonGlyph::TKitButtonGlyph() : glyph_(std::make_unique<TBitmap>()) {
  // Every change reported by the bitmap goes through GlyphChanged, which drops the cached cells.
  glyph_->OnChange = [this](TObject*) { GlyphChanged(); };
  if (GlyphCache == nullptr) GlyphCache = new TGlyphCache;
}

TKitButtonGlyph::~TKitButtonGlyph() {
  // The hook is cleared before the bitmap is destroyed so nothing calls back into this object
  // while it is being torn down; Invalidate then frees this glyph's slots.
  glyph_->OnChange = nullptr;
  glyph_.reset();
  Invalidate();
  if (GlyphCache != nullptr && GlyphCache->Empty()) {
    delete GlyphCache;
    GlyphCache = nullptr;
  }
}

void TKitButtonGlyph::SetGlyph(TBitmap* bitmap) {
  // The cells cached from the old bitmap are dropped before it is replaced.
  Invalidate();
  glyph_->Assign(bitmap);
}

void TKitButtonGlyph::SetNumGlyphs(int value) {
  // ClampNumGlyphs may keep the old count; an unchanged value leaves the cached cells alone.
  value = ClampNumGlyphs(value, numGlyphs_);
  if (value == numGlyphs_) return;
  Invalidate();
  numGlyphs_ = value;
}

// Frees each state's slot and resets it to -1, the mark CreateButtonGlyph reads as not built.
// list_ is cleared whether or not the cache destroyed it, so the next build fetches a list for the
// current cell size.
void TKitButtonGlyph::Invalidate() {
  for (int& index : indexes_) {
    if (index != -1 && list_ != nullptr) list_->Delete(index);
    index = -1;
  }
  if (list_ != nullptr && GlyphCache != nullptr) GlyphCache->ReturnList(list_);
  list_ = nullptr;
}

void TKitButtonGlyph::GlyphChanged() {
  Invalidate();
  // An empty or zero-height bitmap keeps the previous transparent colour and cell count; the
  // palette-relative bit is masked off the colour.
  if (!glyph_->Empty() && glyph_->Height() > 0) {
    transparentColor_ = glyph_->TransparentColor() & ~clPaletteRelative;
    numGlyphs_ = NumGlyphsForBitmap(glyph_->Width(), glyph_->Height(), numGlyphs_);
  }
  if (OnChange) OnChange(this);
}

// Returns the image-list slot for the state's cell, building it on first use. GlyphSourceFor picks
// which indexes_ entry, which cell and which method serve the state. A cached slot returns at
// once; an empty or zero-sized bitmap returns the entry's -1.
int TKitButtonGlyph::CreateButtonGlyph(TButtonState state) {
  const TGlyphSource source = GlyphSourceFor(state, numGlyphs_);
  int& index = indexes_[source.State];
  if (index != -1 || glyph_->Empty() || glyph_->Width() <= 0 || glyph_->Height() <= 0) return index;
  const int cellWidth = GlyphCellWidth(glyph_->Width(), numGlyphs_);
  const int cellHeight = glyph_->Height();
  // A bitmap narrower than its cells has nothing to show.
  if (cellWidth <= 0) return -1;
  // The list is fetched once, by cell size; the cache is made again here if a destructor deleted
  // it in the meantime.
  if (list_ == nullptr) {
    if (GlyphCache == nullptr) GlyphCache = new TGlyphCache;
    list_ = GlyphCache->GetList(cellWidth, cellHeight);
  }

  TBitmap scratch;
  scratch.SetSize(cellWidth, cellHeight);
  TCanvas* canvas = scratch.Canvas();
  // The scratch cell starts filled with clBtnFace, so pixels the methods leave untouched show the
  // button face.
  canvas->Brush()->SetColor(clBtnFace);
  const RECT cell{0, 0, cellWidth, cellHeight};
  canvas->FillRect(cell);
  switch (source.Method) {
    case gmCopy: {
      // Cells lie side by side: cell 2 of 16-pixel-wide cells copies the bitmap's columns 32 to
      // 47.
      const int left = source.Cell * cellWidth;
      canvas->CopyRect(cell, glyph_->Canvas(), RECT{left, 0, left + cellWidth, cellHeight});
      index = list_->AddMasked(&scratch, transparentColor_);
      break;
    }
    case gmEmboss: {
      std::unique_ptr<TBitmap> disabled = CreateDisabledBitmap(glyph_.get(), clBlack);
      // The disabled image is masked on clBtnFace, not on the glyph's transparent colour.
      index = list_->AddMasked(disabled.get(), clBtnFace);
      break;
    }
    case gmGrey: {
      // Both colours are turned into plain RGB once, outside the pixel loop, for MapColor to
      // compare against.
      const TColor transparent = ColorToRGB(transparentColor_);
      const TColor face = ColorToRGB(clBtnFace);
      TCanvas* source = glyph_->Canvas();
      for (int y = 0; y < cellHeight; ++y)
        for (int x = 0; x < cellWidth; ++x) canvas->SetPixels(x, y, MapColor(source->Pixels(x, y), transparent, face));
      index = list_->AddMasked(&scratch, transparentColor_);
      break;
    }
  }
  return index;
}

TButtonLayoutResult TKitButtonGlyph::CalcButtonLayout(TCanvas* canvas, const RECT& client, const std::string& caption,
                                                      TButtonLayout layout, int margin, int spacing, bool popupMark,
                                                      unsigned flags) {
  // Shortened in the characters of the caption's own code page (a lead byte keeps its trail).
  const TScopedAnsiLeadBytes characters(CodePageLeadBytes(ShownCodePage(caption)));
  int glyphWidth = glyph_->Empty() ? 0 : GlyphCellWidth(glyph_->Width(), numGlyphs_);
  // A bitmap too narrow to give a cell counts as no glyph at all: width and height are both 0.
  int glyphHeight = glyphWidth > 0 ? glyph_->Height() : 0;
  HDC dc = canvas->Handle();
  ScopedSelectObject font(dc, canvas->Font()->Handle());
  // DT_CALCRECT makes DrawTextA size r instead of drawing, so the second callback measures a
  // wrapped block within maxWidth; the first measures a single line.
  const unsigned measureFlags = DT_CALCRECT | DT_CENTER | (wordWrap_ ? DT_WORDBREAK : 0) | flags;
  return ::CalcButtonLayout(
      ToGlyphRect(client), caption, layout, margin, spacing, popupMark, glyphWidth, glyphHeight, wordWrap_,
      [dc](const std::string& text) {
        SIZE size{};
        GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
      },
      [dc, measureFlags](const std::string& text, int maxWidth) {
        RECT r{0, 0, maxWidth, 0};
        DrawTextA(dc, text.data(), static_cast<int>(text.size()), &r, measureFlags);
        return TGlyphPoint{r.right - r.left, r.bottom - r.top};
      });
}

void TKitButtonGlyph::DrawButtonText(TCanvas* canvas, const std::string& caption, RECT bounds, TButtonState state,
                                     unsigned flags) {
  // The caption is cut to kMaxButtonCaption bytes. A disabled caption is drawn twice: white one
  // pixel down and right, then gray over it, so it looks engraved. Background mode and text colour
  // are restored at the end.
  if (caption.empty()) return;
  const std::string text = AnsiLeftBytes(caption, kMaxButtonCaption);
  HDC dc = canvas->Handle();
  ScopedSelectObject font(dc, canvas->Font()->Handle());
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = GetTextColor(dc);
  const UINT drawFlags = flags | DT_VCENTER | (wordWrap_ ? DT_WORDBREAK : 0);
  auto draw = [&](RECT r, TColor color) {
    SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(color)));
    DrawTextA(dc, text.data(), static_cast<int>(text.size()), &r, drawFlags);
  };
  if (state == bsDisabled) {
    draw(RECT{bounds.left + 1, bounds.top + 1, bounds.right + 1, bounds.bottom + 1}, clWhite);
    draw(bounds, clGray);
  } else {
    draw(bounds, canvas->Font()->Color());
  }
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
}

void TKitButtonGlyph::DrawPopupMark(TCanvas* canvas, int x, int y, TButtonState state) {
  auto draw = [canvas](int atX, int atY, TColor color) {
    for (const TGlyphPoint& p : PopupMarkPixels(atX, atY)) canvas->SetPixels(p.X, p.Y, color);
  };
  // Same engraving as a disabled caption: highlight offset one pixel, shadow over it.
  if (state == bsDisabled) {
    draw(x + 1, y + 1, clBtnHighlight);
    draw(x, y, clBtnShadow);
  } else {
    draw(x, y, clBtnText);
  }
}

RECT TKitButtonGlyph::Draw(TCanvas* canvas, const RECT& client, const std::string& caption, TButtonLayout layout,
                           int margin, int spacing, bool popupMark, TButtonState state, unsigned flags) {
  const TButtonLayoutResult placed =
      CalcButtonLayout(canvas, client, caption, layout, margin, spacing, popupMark, flags);
  // drawn stays (0,0) when no glyph was drawn; PopupMarkPosition places the mark from it.
  TGlyphPoint drawn{0, 0};
  const int slot = CreateButtonGlyph(state);
  if (slot >= 0 && list_ != nullptr) {
    list_->Draw(canvas, placed.GlyphPos.X, placed.GlyphPos.Y, slot);
    drawn = TGlyphPoint{list_->Width(), list_->Height()};
  }
  const RECT text = ToRect(placed.TextBounds);
  DrawButtonText(canvas, placed.Caption, text, state, flags);
  if (popupMark) {
    const TGlyphPoint mark =
        PopupMarkPosition(placed, ToGlyphRect(client), layout, !glyph_->Empty() && glyph_->Width() > 0, drawn);
    DrawPopupMark(canvas, mark.X, mark.Y, state);
  }
  return text;
}

// ---------------------------------------------------------------------------------------
// Frames

void Frame3DRounded(TCanvas* canvas, RECT& rect, TColor topColor, TColor bottomColor, int width, int radius) {
  // Right and bottom are pulled in by one so the lines land on the last pixels inside rect, and
  // put back after the loop. Each ring shrinks rect by one on every side: rect 0,0,10,10 with
  // width 2 comes back as 2,2,8,8.
  TPen* pen = canvas->Pen();
  pen->SetWidth(1);
  --rect.right;
  --rect.bottom;
  for (int i = 0; i < width; ++i) {
    const int left = rect.left;
    const int top = rect.top;
    const int right = rect.right;
    const int bottom = rect.bottom;
    if (radius <= 0) {
      pen->SetColor(topColor);
      canvas->Polyline({{left, bottom}, {left, top}, {right, top}});
      pen->SetColor(bottomColor);
      // Polyline leaves out its final point, so ending at left - 1 still paints the bottom-left
      // corner pixel.
      canvas->Polyline({{right, top}, {right, bottom}, {left - 1, bottom}});
    } else {
      const int r = radius;
      pen->SetColor(topColor);
      // Arcs run counter-clockwise: from the top of the box round its left side.
      canvas->Arc(left, top, left + 2 * r, bottom, left + r, top, left + r, bottom);
      canvas->MoveTo(left + r, top);
      canvas->LineTo(right - r, top);
      pen->SetColor(bottomColor);
      // Counter-clockwise from the bottom to the top of the box, this arc runs round its right
      // side.
      canvas->Arc(right - 2 * r, top, right, bottom, right - r, bottom, right - r, top);
      canvas->MoveTo(left + r, bottom);
      canvas->LineTo(right - r, bottom);
    }
    InflateRect(&rect, -1, -1);
  }
  ++rect.right;
  ++rect.bottom;
}

RECT DrawButtonFrame(TCanvas* canvas, const RECT& client, bool isDown, bool isFlat, TButtonStyle style,
                     int roundRadius) {
  RECT rect = client;
  // Each ring shrinks rect by one pixel; a ShadowLineOnly ring draws only its top and left lines.
  // One more pixel is taken after the rings, and the rectangle returned is the inner area.
  for (const TFrameRing& ring : ButtonFrameRings(isDown, isFlat, UsesNewLook(style))) {
    if (ring.ShadowLineOnly) {
      canvas->Pen()->SetWidth(1);
      canvas->Pen()->SetColor(ring.TopLeft);
      canvas->Polyline({{rect.left, rect.bottom - 1}, {rect.left, rect.top}, {rect.right, rect.top}});
      InflateRect(&rect, -1, -1);
    } else {
      Frame3DRounded(canvas, rect, ring.TopLeft, ring.BottomRight, 1, roundRadius);
    }
  }
  InflateRect(&rect, -1, -1);
  return rect;
}
