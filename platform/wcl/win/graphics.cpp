/*
 * Wraps GDI fonts, brushes and pens in objects that keep their settings as fields and build the
 * GDI handle lazily in Handle(), rebuilding it after a change has marked stale_. Every setter goes
 * through Store, so only a real change calls Changed, which fires OnChange; TCanvas hooks that
 * event to take the object out of its DC before the old handle can be replaced. TCanvas selects
 * the font, pen and brush into its DC only when a drawing call needs them (RequireState), keeps
 * what they replaced, and puts that back in Deselect. Each drawing call is bracketed by OnChanging
 * and OnChange, and TWindowCanvas supplies a window's client DC on demand.
 */
#include "platform/wcl/win/graphics.h"

#include <cstring>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/properties.h"
#include "platform/wcl/win/bitmap.h"
#include "platform/wcl/win/built_in_texts.h"

// Colours that IsSystemColor accepts carry an index in their low byte, which GetSysColor turns
// into the current RGB value; any other colour is returned unchanged.
TColor ColorToRGB(TColor color) {
  if (IsSystemColor(color)) return static_cast<TColor>(GetSysColor(color & 0xFF));
  return color;
}

int ScreenLogPixels() {
  // Measured once, on the first call, and cached for the process; if no screen DC is obtained or
  // it reports no resolution, 96 pixels per inch is assumed.
  static const int value = [] {
    WindowDc dc = WindowDc::ForClient(nullptr);
    const int pixels = dc ? GetDeviceCaps(dc.get(), LOGPIXELSY) : 0;
    return pixels > 0 ? pixels : 96;
  }();
  return value;
}

namespace {

// Every colour handed to GDI here goes through ColorToRGB, so system colours reach GDI as RGB
// values.
COLORREF GdiColor(TColor color) { return static_cast<COLORREF>(ColorToRGB(color)); }

// Stores value into field and reports whether it changed.
template <typename T>
bool Store(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace

// handleChanged false is for settings applied to the DC rather than built into the handle: the
// handle is kept, but OnChange still fires, so a canvas deselects the object and reapplies those
// settings on the next drawing call.
void TGraphicsObject::Changed(bool handleChanged) {
  if (handleChanged) stale_ = true;
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------------------
// TFont

// A font's points become pixels at the screen's resolution; its default height is that of
// an 8-point font at 96 pixels per inch, as the forms are designed (they scale it with
// themselves on other screens).
TFont::TFont() : pixelsPerInch_(ScreenLogPixels()) {}

// Built once, on the first call; Size and Height both appear as properties, and both read and
// write height_.
const ClassInfo* TFont::StaticClassInfo() {
  static const EnumInfo pitchEnum{"TFontPitch", {"fpDefault", "fpVariable", "fpFixed"}};
  static const EnumInfo styleEnum{"TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}};
  static const ClassInfo ci = ClassBuilder<TFont>("TFont", nullptr)
                                  .Int("Charset", &TFont::Charset, &TFont::SetCharset)
                                  .Int("Color", &TFont::Color, &TFont::SetColor)
                                  .Int("Height", &TFont::Height, &TFont::SetHeight)
                                  .Str("Name", &TFont::Name, &TFont::SetName)
                                  .Enum("Pitch", &TFont::Pitch, &TFont::SetPitch, &pitchEnum)
                                  .Int("Size", &TFont::Size, &TFont::SetSize)
                                  .Set("Style", &TFont::Style, &TFont::SetStyle, &styleEnum)
                                  .Build();
  return &ci;
}

void TFont::SetName(const std::string& name) {
  // An empty name is ignored, so the face name set before stays.
  if (!name.empty() && Store(name_, name)) Changed();
}

int TFont::Size() const { return -MulDiv(height_, 72, pixelsPerInch_); }

// The inverse of Size: 8 points at 96 pixels per inch become -MulDiv(8, 96, 72) = -11 pixels; at
// 120 pixels per inch they would be -13.
void TFont::SetSize(int points) { SetHeight(-MulDiv(points, pixelsPerInch_, 72)); }

void TFont::SetHeight(int pixels) {
  if (Store(height_, pixels)) Changed();
}

void TFont::SetPixelsPerInch(int value) {
  // Only the conversion factor changes: height_ stays and no change is reported, so Size reads
  // differently afterwards. Zero and negative values are ignored, which keeps the divisor in Size
  // nonzero.
  if (value > 0) pixelsPerInch_ = value;
}

void TFont::SetStyle(TFontStyles style) {
  // Bits outside the four styles are dropped before comparing, so they are never stored and never
  // count as a change.
  if (Store(style_, style & (fsBold | fsItalic | fsUnderline | fsStrikeOut))) Changed();
}

void TFont::SetColor(TColor color) {
  // The colour is applied by whoever draws; the HFONT stays.
  if (Store(color_, color)) Changed(false);
}

void TFont::SetCharset(TFontCharset charset) {
  if (Store(charset_, charset)) Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
  if (Store(pitch_, pitch)) Changed();
}

HFONT TFont::Handle() {
  // A null handle means none was built yet or SetHandle was given null; either way the handle is
  // built from the fields.
  if (stale_ || !handle_) {
    LOGFONTA logFont{};
    logFont.lfHeight = height_;
    logFont.lfWeight = (style_ & fsBold) != 0 ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = (style_ & fsItalic) != 0;
    logFont.lfUnderline = (style_ & fsUnderline) != 0;
    logFont.lfStrikeOut = (style_ & fsStrikeOut) != 0;
    logFont.lfCharSet = charset_;
    logFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
    logFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    logFont.lfQuality = DEFAULT_QUALITY;
    logFont.lfPitchAndFamily = pitch_ == fpFixed ? FIXED_PITCH : pitch_ == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
    // The LOGFONT was zeroed and at most LF_FACESIZE - 1 characters are copied, so the face name
    // ends with a terminator even when name_ is longer.
    std::strncpy(logFont.lfFaceName, name_.c_str(), LF_FACESIZE - 1);
    // The old handle goes only now: a DC that held it has been told of the change.
    handle_.reset(CreateFontIndirectA(&logFont));
    stale_ = false;
  }
  return handle_.get();
}

void TFont::SetHandle(HFONT handle) {
  LOGFONTA logFont{};
  // Only a handle whose LOGFONT can be read updates the fields; otherwise they stay as they were
  // and only the handle is taken.
  if (handle != nullptr && GetObjectA(handle, sizeof logFont, &logFont) == sizeof logFont) {
    height_ = logFont.lfHeight;
    // Any weight from FW_BOLD up counts as bold and anything lighter as normal.
    style_ = (logFont.lfWeight >= FW_BOLD ? fsBold : 0u) | (logFont.lfItalic ? fsItalic : 0u) |
             (logFont.lfUnderline ? fsUnderline : 0u) | (logFont.lfStrikeOut ? fsStrikeOut : 0u);
    charset_ = logFont.lfCharSet;
    // The low two bits of lfPitchAndFamily hold the pitch; the family bits above them are not
    // kept.
    int pitch = logFont.lfPitchAndFamily & 3;
    pitch_ = pitch == FIXED_PITCH ? fpFixed : pitch == VARIABLE_PITCH ? fpVariable : fpDefault;
    if (logFont.lfFaceName[0] != '\0') name_ = logFont.lfFaceName;
  }
  // Changed fires before the handle is replaced, so a canvas has already deselected the old handle
  // when reset lets it go.
  Changed();
  handle_.reset(handle);
  // A given handle is used as it is until the next change; a null one leaves the font to be built
  // from its fields on the next Handle call.
  stale_ = handle == nullptr;
}

void TFont::Assign(TPersistent* source) {
  auto* font = dynamic_cast<TFont*>(source);
  // Other sources go to the base class; assigning a font to itself does nothing and reports no
  // change.
  if (font == nullptr) return TPersistent::Assign(source);
  if (font == this) return;
  name_ = font->name_;
  // For a source at 120 pixels per inch with height -20 (12 points), this font at 96 pixels per
  // inch ends with -MulDiv(12, 96, 72) = -16.
  height_ = font->height_;
  // A font made for another resolution keeps its point size here.
  if (pixelsPerInch_ != font->pixelsPerInch_) height_ = -MulDiv(font->Size(), pixelsPerInch_, 72);
  style_ = font->style_;
  color_ = font->color_;
  charset_ = font->charset_;
  pitch_ = font->pitch_;
  // The fields are copied without Store, so a change is reported even when nothing differed, and
  // the handle is rebuilt on its next use.
  Changed();
}

// ---------------------------------------------------------------------------------------
// TBrush

void TBrush::SetColor(TColor color) {
  // Both the colour and the style may change here, and Changed fires once for either.
  bool changed = Store(color_, color);
  // Choosing a colour makes a clear brush solid again.
  if (style_ == bsClear && bitmap_ == nullptr) changed = Store(style_, bsSolid) || changed;
  if (changed) Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
  if (Store(style_, style)) Changed();
}

void TBrush::SetBitmap(TBitmap* bitmap) {
  if (Store(bitmap_, bitmap)) Changed();
}

HBRUSH TBrush::Handle() {
  // A clear brush without a bitmap uses the stock null brush, which is not created here; any
  // handle built earlier is reset first rather than kept beside it.
  if (bitmap_ == nullptr && style_ == bsClear) {
    handle_.reset();
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  }
  if (stale_ || !handle_) {
    // A bitmap gives a pattern brush from its current handle, ignoring colour; if the bitmap has
    // no handle, the brush falls back to a solid colour.
    HBITMAP pattern = bitmap_ != nullptr ? bitmap_->Handle() : nullptr;
    handle_.reset(pattern != nullptr ? CreatePatternBrush(pattern) : CreateSolidBrush(GdiColor(color_)));
    stale_ = false;
  }
  return handle_.get();
}

void TBrush::Assign(TPersistent* source) {
  auto* brush = dynamic_cast<TBrush*>(source);
  if (brush == nullptr) return TPersistent::Assign(source);
  if (brush == this) return;
  color_ = brush->color_;
  style_ = brush->style_;
  // Only the bitmap pointer is copied, so both brushes then draw with the same TBitmap object.
  bitmap_ = brush->bitmap_;
  Changed();
}

// ---------------------------------------------------------------------------------------
// TPen

void TPen::SetColor(TColor color) {
  if (Store(color_, color)) Changed();
}

void TPen::SetWidth(int width) {
  // Negative widths are ignored; zero is kept as given.
  if (width >= 0 && Store(width_, width)) Changed();
}

void TPen::SetStyle(TPenStyle style) {
  if (Store(style_, style)) Changed();
}

void TPen::SetMode(TPenMode mode) {
  // The mode is a raster operation set on the DC in TCanvas::RequireState, not part of the HPEN,
  // so the handle stays.
  if (Store(mode_, mode)) Changed(false);
}

HPEN TPen::Handle() {
  if (stale_ || !handle_) {
    // style_ indexes this table directly, so its order has to match the order of the TPenStyle
    // values.
    static const int kStyles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
    handle_.reset(CreatePen(kStyles[style_], width_, GdiColor(color_)));
    stale_ = false;
  }
  return handle_.get();
}

void TPen::Assign(TPersistent* source) {
  auto* pen = dynamic_cast<TPen*>(source);
  if (pen == nullptr) return TPersistent::Assign(source);
  if (pen == this) return;
  color_ = pen->color_;
  width_ = pen->width_;
  style_ = pen->style_;
  mode_ = pen->mode_;
  Changed();
}

// ---------------------------------------------------------------------------------------
// TCanvas

TCanvas::TCanvas() {
  // A change of a drawing object takes it out of the DC at once, so that the object may
  // make a new handle and free the old one, which must not be selected anywhere.
  font_.OnChange = [this](TObject*) { Deselect(kFontSelected); };
  brush_.OnChange = [this](TObject*) { Deselect(kBrushSelected); };
  pen_.OnChange = [this](TObject*) { Deselect(kPenSelected); };
}

// Puts the objects that were in the DC before the canvas selected its own back into it, while the
// DC is still known.
TCanvas::~TCanvas() { SetHandle(nullptr); }

HDC TCanvas::Handle() {
  // CreateHandle lets a subclass supply a DC on demand; if there is still none, drawing is refused
  // with an exception instead of passing a null DC to GDI.
  if (dc_ == nullptr) CreateHandle();
  if (dc_ == nullptr) throw EInvalidOperation("Canvas does not allow drawing");
  return dc_;
}

void TCanvas::SetHandle(HDC dc) {
  if (dc == dc_) return;
  // The original objects go back into the old DC before it is dropped, so the canvas's handles are
  // not left selected there.
  Deselect(kFontSelected | kPenSelected | kBrushSelected);
  dc_ = dc;
}

void TCanvas::Deselect(unsigned objects) {
  // Only objects actually selected are restored; with no DC the bits are just cleared, so the next
  // RequireState selects afresh.
  objects &= selected_;
  if (dc_ != nullptr) {
    if ((objects & kFontSelected) != 0) SelectObject(dc_, oldFont_);
    if ((objects & kPenSelected) != 0) SelectObject(dc_, oldPen_);
    if ((objects & kBrushSelected) != 0) SelectObject(dc_, oldBrush_);
  }
  selected_ &= ~objects;
}

HDC TCanvas::RequireState(unsigned objects) {
  HDC dc = Handle();
  // Only objects not yet selected are selected, so repeated drawing calls reuse the selection; the
  // handle each SelectObject replaces is kept for Deselect.
  unsigned missing = objects & ~selected_;
  if ((missing & kFontSelected) != 0) {
    oldFont_ = SelectObject(dc, font_.Handle());
    // Text colour, raster mode and background are set only when their object is selected; since
    // every change deselects the object, a new colour or mode reaches the DC on the next drawing
    // call.
    SetTextColor(dc, GdiColor(font_.Color()));
  }
  if ((missing & kPenSelected) != 0) {
    oldPen_ = SelectObject(dc, pen_.Handle());
    static const int kModes[] = {R2_COPYPEN, R2_NOT, R2_XORPEN};
    // The pen mode indexes this table directly, so its order has to match the order of the
    // TPenMode values.
    SetROP2(dc, kModes[pen_.Mode()]);
  }
  if ((missing & kBrushSelected) != 0) {
    oldBrush_ = SelectObject(dc, brush_.Handle());
    SetBkColor(dc, GdiColor(brush_.Color()));
    // A clear brush makes text backgrounds transparent; otherwise they are filled with the brush
    // colour.
    SetBkMode(dc, brush_.Style() == bsClear ? TRANSPARENT : OPAQUE);
  }
  selected_ |= missing;
  return dc;
}

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

POINT TCanvas::PenPos() {
  POINT position{};
  // Reading and moving the pen position selects no objects and fires no change events.
  GetCurrentPositionEx(Handle(), &position);
  return position;
}

void TCanvas::MoveTo(int x, int y) { MoveToEx(Handle(), x, y, nullptr); }

void TCanvas::LineTo(int x, int y) {
  // Every drawing call is bracketed by Changing and Changed, so handlers of OnChanging and
  // OnChange run before and after the DC is drawn on.
  Changing();
  ::LineTo(RequireState(kPenSelected | kBrushSelected), x, y);
  Changed();
}

void TCanvas::Polyline(const std::vector<POINT>& points) {
  Changing();
  ::Polyline(RequireState(kPenSelected | kBrushSelected), points.data(), static_cast<int>(points.size()));
  Changed();
}

void TCanvas::Polygon(const std::vector<POINT>& points) {
  Changing();
  ::Polygon(RequireState(kPenSelected | kBrushSelected), points.data(), static_cast<int>(points.size()));
  Changed();
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  Changing();
  ::Rectangle(RequireState(kPenSelected | kBrushSelected), x1, y1, x2, y2);
  Changed();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  Changing();
  ::Ellipse(RequireState(kPenSelected | kBrushSelected), x1, y1, x2, y2);
  Changed();
}

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  Changing();
  ::Arc(RequireState(kPenSelected | kBrushSelected), x1, y1, x2, y2, x3, y3, x4, y4);
  Changed();
}

void TCanvas::FillRect(const RECT& rect) {
  Changing();
  ::FillRect(RequireState(kBrushSelected), &rect, brush_.Handle());
  Changed();
}

void TCanvas::FrameRect(const RECT& rect) {
  Changing();
  ::FrameRect(RequireState(kBrushSelected), &rect, brush_.Handle());
  Changed();
}

void TCanvas::DrawFocusRect(const RECT& rect) {
  Changing();
  ::DrawFocusRect(RequireState(kBrushSelected), &rect);
  Changed();
}

// Texts are drawn and measured in UTF-16: a language's text from its own code page, every
// other text (the user's own) from the system's, whatever character set the font was given.
void TCanvas::TextOut(int x, int y, const std::string& text) {
  Changing();
  HDC dc = RequireState(kFontSelected | kBrushSelected);
  const std::wstring shown = ShownText(text);
  // After drawing, the current position moves to the end of the text, so the next output can
  // continue on the same line.
  ExtTextOutW(dc, x, y, 0, nullptr, shown.data(), static_cast<UINT>(shown.size()), nullptr);
  MoveToEx(dc, x + TextWidth(text), y, nullptr);
  Changed();
}

void TCanvas::TextRect(const RECT& rect, int x, int y, const std::string& text) {
  Changing();
  HDC dc = RequireState(kFontSelected | kBrushSelected);
  // ETO_CLIPPED keeps the text inside rect; unless the brush is clear, ETO_OPAQUE also fills rect
  // with the background colour that RequireState took from the brush.
  UINT options = ETO_CLIPPED | (brush_.Style() != bsClear ? ETO_OPAQUE : 0);
  const std::wstring shown = ShownText(text);
  ExtTextOutW(dc, x, y, options, &rect, shown.data(), static_cast<UINT>(shown.size()), nullptr);
  Changed();
}

SIZE TCanvas::TextExtent(const std::string& text) {
  SIZE size{};
  const std::wstring shown = ShownText(text);
  // Measuring needs only the font and fires no change events, since nothing is drawn.
  GetTextExtentPoint32W(RequireState(kFontSelected), shown.data(), static_cast<int>(shown.size()), &size);
  return size;
}

void TCanvas::Draw(int x, int y, TGraphic* graphic) {
  if (graphic == nullptr || graphic->Empty()) return;
  // The graphic is drawn at its own size, through StretchDraw with a rectangle exactly Width by
  // Height.
  StretchDraw(RECT{x, y, x + graphic->Width(), y + graphic->Height()}, graphic);
}

void TCanvas::StretchDraw(const RECT& rect, TGraphic* graphic) {
  // A null or empty graphic draws nothing and fires no events.
  if (graphic == nullptr || graphic->Empty()) return;
  Changing();
  RequireState(kFontSelected | kPenSelected | kBrushSelected);
  graphic->Draw(this, rect);
  Changed();
}

void TCanvas::CopyRect(const RECT& dest, TCanvas* canvas, const RECT& source) {
  Changing();
  HDC dc = RequireState(kFontSelected | kPenSelected | kBrushSelected);
  // The source canvas may create its own DC here; when the two rectangles differ in size,
  // StretchBlt scales between them, with copyMode_ as the raster operation.
  HDC sourceDc = canvas->Handle();
  StretchBlt(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, sourceDc, source.left,
             source.top, source.right - source.left, source.bottom - source.top, copyMode_);
  Changed();
}

// Reads straight from the DC without selecting objects or firing events.
TColor TCanvas::Pixels(int x, int y) { return static_cast<TColor>(GetPixel(Handle(), x, y)); }

void TCanvas::SetPixels(int x, int y, TColor color) {
  Changing();
  SetPixel(RequireState(kPenSelected | kBrushSelected), x, y, GdiColor(color));
  Changed();
}

// ---------------------------------------------------------------------------------------
// TWindowCanvas

TWindowCanvas::~TWindowCanvas() { FreeHandle(); }

void TWindowCanvas::FreeHandle() {
  // The canvas lets go of the DC, restoring its original objects, before the window DC itself is
  // released.
  SetHandle(nullptr);
  dc_.reset();
}

void TWindowCanvas::CreateHandle() {
  // A DC for the client area of window_, obtained when drawing first needs one.
  dc_ = WindowDc::ForClient(window_);
  SetHandle(dc_.get());
}
