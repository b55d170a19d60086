/*
 * Shows a report document's pages on screen as a print preview. TReportPageView draws one page as
 * white paper with a shadow on a grey desk, scaled from the screen DPI and a zoom percentage,
 * where zoom 0 fits the whole page into the view. It keeps its own scroll offsets and copies them
 * to the window's scroll bars. TReportPreview is a form that owns that view and a button bar,
 * sends paging, zoom, print and keyboard actions to the view, and then calls UpdateControls to
 * refresh the buttons and the page label.
 */
#include "platform/report/win/report_preview.h"

#include <algorithm>
#include <cmath>

#include "platform/report/win/band_report.h"
#include "platform/report/win/report_render.h"
#include "platform/wcl/win/bitmap.h"
#include "platform/wcl/win/edges.h"
#include "platform/wcl/win/screen.h"
#include "platform/wcl/win/std_controls.h"

namespace {

constexpr int kDesk = 12;      // grey border round the paper
constexpr int kShadow = 4;     // the paper's shadow
constexpr int kWheelStep = 60;

// Falls back to 96 pixels per inch when no Screen object exists.
int ScreenDpi() { return Screen ? Screen->PixelsPerInch() : 96; }

}  // namespace

// ---------------------------------------------------------------------------------------
// TReportPageView

TReportPageView::TReportPageView(TComponent* owner) : TCustomControl(owner) {
  SetColor(clGray);
  SetControlStyle(ControlStyle() | csOpaque);
}

void TReportPageView::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // Both bars exist from creation; SetScrollBars hides one by giving it a zero range.
  params.Style |= WS_VSCROLL | WS_HSCROLL;
}

void TReportPageView::CreateWnd() {
  TCustomControl::CreateWnd();
  // UpdateScrollBars does nothing before the handle exists, so this is the first point where the
  // bars can be set.
  UpdateScrollBars();
}

void TReportPageView::SetDocument(const TReportDocument* doc) {
  doc_ = doc;
  // A new document starts at its first page, which also keeps the index inside the new page list.
  pageIndex_ = 0;
  UpdateScrollBars();
  Invalidate();
}

void TReportPageView::SetPageIndex(int value) {
  if (!doc_ || doc_->Pages.empty()) return;
  // Clamped to the page list: with 7 pages, 9 becomes 6 and -1 becomes 0.
  value = std::max(0, std::min(value, static_cast<int>(doc_->Pages.size()) - 1));
  if (value == pageIndex_) return;
  pageIndex_ = value;
  // A new page keeps the horizontal offset but starts from its top.
  ScrollTo(scrollX_, 0);
  Invalidate();
}

void TReportPageView::SetZoom(int value) {
  // Zero or less means fit the whole page; other values are kept within 10 to 400, so 500 gives
  // 400 and 5 gives 10.
  zoom_ = value <= 0 ? 0 : std::max(10, std::min(400, value));
  scrollX_ = scrollY_ = 0;
  UpdateScrollBars();
  Invalidate();
}

int TReportPageView::EffectiveZoom() const {
  // A fixed zoom, or a fit without a usable paper size, is never below 10.
  if (zoom_ > 0 || !doc_ || doc_->PaperWidth <= 0 || doc_->PaperHeight <= 0) return std::max(zoom_, 10);
  // The whole page within the view, less the desk round it.
  const RECT client = ClientRect();
  // DPI over 254 gives pixels per tenth of a millimetre at 100 %. At 96 dpi, a width of 2100 is
  // about 794 pixels; in a 1000-pixel client, fitX is (1000 - 28) / 794 ≈ 1.22, and the smaller
  // fit floors to 122 %.
  const double perTenth = ScreenDpi() / 254.0;
  const double fitX = (client.right - 2 * kDesk - kShadow) / (doc_->PaperWidth * perTenth);
  const double fitY = (client.bottom - 2 * kDesk - kShadow) / (doc_->PaperHeight * perTenth);
  // Never below 5 %, even in a very small window.
  return std::max(5, static_cast<int>(std::floor(std::min(fitX, fitY) * 100)));
}

SIZE TReportPageView::PaperPixels() const {
  if (!doc_) return SIZE{0, 0};
  const double perTenth = ScreenDpi() / 254.0 * EffectiveZoom() / 100.0;
  return SIZE{static_cast<LONG>(std::lround(doc_->PaperWidth * perTenth)),
              static_cast<LONG>(std::lround(doc_->PaperHeight * perTenth))};
}

RECT TReportPageView::PaperRect() const {
  const SIZE paper = PaperPixels();
  const RECT client = ClientRect();
  // Centred while it fits, otherwise from the desk's edge, moved by the scroll position.
  const int left = paper.cx + 2 * kDesk < client.right ? (client.right - paper.cx) / 2 : kDesk - scrollX_;
  const int top = paper.cy + 2 * kDesk < client.bottom ? (client.bottom - paper.cy) / 2 : kDesk - scrollY_;
  return RECT{left, top, left + paper.cx, top + paper.cy};
}

void TReportPageView::UpdateScrollBars() {
  if (!HandleAllocated()) return;
  // A bar shown or hidden changes the room left for the other: set both again until the
  // client area stays as it is.
  for (int round = 0; round < 3; ++round) {
    const RECT before = ClientRect();
    SetScrollBars();
    const RECT after = ClientRect();
    if (after.right == before.right && after.bottom == before.bottom) return;
  }
}

void TReportPageView::SetScrollBars() {
  const SIZE paper = PaperPixels();
  const RECT client = ClientRect();
  // The scrollable size is the paper plus the desk on both sides plus the shadow.
  const int extents[2] = {paper.cx + 2 * kDesk + kShadow, paper.cy + 2 * kDesk + kShadow};
  const int pages[2] = {static_cast<int>(client.right), static_cast<int>(client.bottom)};
  int* positions[2] = {&scrollX_, &scrollY_};
  for (int i = 0; i < 2; ++i) {
    // This is how far the content overflows the view; the stored offset is clamped to it, so a
    // larger window or a smaller zoom never leaves the offset past the end.
    const int range = std::max(0, extents[i] - pages[i]);
    *positions[i] = std::max(0, std::min(*positions[i], range));
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // With an extent of 1000 and a page of 800, nMax is 999 and the last position is 200. With no
    // overflow, range and page are both 0, which hides the bar.
    info.nMax = range > 0 ? extents[i] - 1 : 0;
    info.nPage = range > 0 ? static_cast<UINT>(pages[i]) : 0;
    info.nPos = *positions[i];
    SetScrollInfo(Handle(), i == 0 ? SB_HORZ : SB_VERT, &info, TRUE);
  }
}

void TReportPageView::ScrollTo(int x, int y) {
  // No clamping here; SetScrollBars clamps the offsets, and only once the handle exists.
  scrollX_ = x;
  scrollY_ = y;
  UpdateScrollBars();
  Invalidate();
}

// Returns whether the offset actually moved, so callers can tell that the page's edge was reached.
bool TReportPageView::Scroll(int bar, int code) {
  if (!HandleAllocated()) return false;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(Handle(), bar, &info);
  int pos = bar == SB_HORZ ? scrollX_ : scrollY_;
  const int page = std::max<int>(1, static_cast<int>(info.nPage));
  switch (code) {
    // Line steps are 20 pixels.
    case SB_LINEUP: pos -= 20; break;
    case SB_LINEDOWN: pos += 20; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = info.nTrackPos; break;
    case SB_TOP: pos = 0; break;
    // nMax lies beyond the last position; the clamp in SetScrollBars pulls it back, so 999 becomes
    // 200 in the example above.
    case SB_BOTTOM: pos = info.nMax; break;
    default: return false;
  }
  const int before = bar == SB_HORZ ? scrollX_ : scrollY_;
  if (bar == SB_HORZ)
    ScrollTo(pos, scrollY_);
  else
    ScrollTo(scrollX_, pos);
  // Compared after clamping, so a step at either edge reports false.
  return (bar == SB_HORZ ? scrollX_ : scrollY_) != before;
}

void TReportPageView::WndProc(TMessage& msg) {
  switch (msg.Msg) {
    case WM_HSCROLL: Scroll(SB_HORZ, LOWORD(msg.WParam)); return;
    case WM_VSCROLL: Scroll(SB_VERT, LOWORD(msg.WParam)); return;
    case WM_MOUSEWHEEL:
      // One wheel notch moves 60 pixels; turning the wheel away from the user gives a positive
      // delta and scrolls up.
      ScrollTo(scrollX_, scrollY_ - GET_WHEEL_DELTA_WPARAM(msg.WParam) * kWheelStep / WHEEL_DELTA);
      return;
    default: TCustomControl::WndProc(msg);
  }
}

void TReportPageView::Resize() {
  TCustomControl::Resize();
  UpdateScrollBars();
  Invalidate();
}

void TReportPageView::Paint() {
  const RECT client = ClientRect();
  // Drawn into a bitmap of at least 1×1 and copied in one step, so the screen never shows a
  // half-drawn page.
  TBitmap buffer;
  buffer.SetSize(std::max<int>(1, client.right), std::max<int>(1, client.bottom));
  TCanvas* canvas = buffer.Canvas();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(client);
  if (doc_ && !doc_->Pages.empty()) {
    const RECT paper = PaperRect();
    canvas->Brush()->SetColor(clBlack);
    // The shadow is the paper's rectangle moved kShadow down and right; painting the paper over it
    // leaves only the offset strip black.
    canvas->FillRect(RECT{paper.left + kShadow, paper.top + kShadow, paper.right + kShadow, paper.bottom + kShadow});
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(paper);
    // Screen-DPI scale times the zoom, with the origin at the paper's top-left corner, so page
    // units land on the paper drawn above.
    TPageScale scale = PageScaleForDpi(ScreenDpi(), ScreenDpi());
    scale.X *= EffectiveZoom() / 100.0;
    scale.Y *= EffectiveZoom() / 100.0;
    scale.OriginX = paper.left;
    scale.OriginY = paper.top;
    HDC dc = canvas->Handle();
    const int saved = SaveDC(dc);
    // Clipping keeps rendering off the desk; RestoreDC then removes the clip again.
    IntersectClipRect(dc, paper.left, paper.top, paper.right, paper.bottom);
    RenderReportPage(dc, doc_->Pages[pageIndex_], scale);
    RestoreDC(dc, saved);
  }
  Canvas()->Draw(0, 0, &buffer);
}

// ---------------------------------------------------------------------------------------
// TReportPreview

TReportPreview::TReportPreview(TComponent* owner, const TReportDocument& doc, const TReportLayout& layout)
    : TForm(owner), doc_(doc), layout_(layout) {
  SetCaption(doc.Title.empty() ? "Print preview" : "Print preview - " + doc.Title);
  SetPosition(poScreenCenter);
  const TScreenSize screen = EdgeScreenSize();
  // Three quarters of the screen width and seven eighths of its height, but at least 480 by 400.
  SetBounds(0, 0, std::max(480, screen.Width * 3 / 4), std::max(400, screen.Height * 7 / 8));
  SetKeyPreview(true);

  bar_ = new TPanel(this);
  bar_->SetParent(this);
  bar_->SetAlign(alTop);
  bar_->SetHeight(34);
  bar_->SetBevelOuter(bvNone);
  int left = 6;
  // Places each button to the right of the last one, 4 pixels apart, by moving the shared left.
  auto button = [&](const std::string& caption, int width, const std::string& name) {
    auto* b = new TButton(this);
    b->SetName(name);
    b->SetParent(bar_);
    b->SetBounds(left, 5, width, 24);
    b->SetCaption(caption);
    left += width + 4;
    return b;
  };
  prior_ = button("< Previous", 80, "btPrior");
  next_ = button("Next >", 80, "btNext");
  left += 8;
  wholePage_ = button("Whole page", 84, "btWholePage");
  realSize_ = button("100 %", 60, "btRealSize");
  left += 8;
  print_ = button("Print...", 70, "btPrint");
  close_ = button("Close", 70, "btClose");
  // Escape presses Close, and its modal result ends a modal showing.
  close_->SetCancel(true);
  close_->SetModalResult(mrCancel);
  pageLabel_ = new TLabel(this);
  pageLabel_->SetParent(bar_);
  // The label sits just right of the last button.
  pageLabel_->SetBounds(left + 12, 10, 160, 16);

  view_ = new TReportPageView(this);
  view_->SetParent(this);
  view_->SetAlign(alClient);
  // Zoom is set before the document, so the first scroll-bar setup already uses it.
  view_->SetZoom(layout.Zoom());
  view_->SetDocument(&doc_);

  prior_->OnClick = [this](TObject*) { ShowPage(PageIndex() - 1); };
  next_->OnClick = [this](TObject*) { ShowPage(PageIndex() + 1); };
  wholePage_->OnClick = [this](TObject*) {
    view_->SetZoom(0);
    UpdateControls();
  };
  realSize_->OnClick = [this](TObject*) {
    view_->SetZoom(100);
    UpdateControls();
  };
  print_->OnClick = [this](TObject*) {
    // A PrintHandler, when set, takes the place of PrintReportDocument.
    if (PrintHandler)
      PrintHandler(doc_, layout_, Handle());
    else
      PrintReportDocument(doc_, layout_, Handle());
  };
  // The buttons hold the focus; the page takes the viewing keys through the form.
  OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) {
    // Ctrl or Alt combinations pass on untouched; a handled key is zeroed so the focused button
    // does not also act on it.
    if (!(shift & (ssCtrl | ssAlt)) && ScrollKey(key)) key = 0;
  };
  LoadedAll(this);
  UpdateControls();
}

void TReportPreview::ShowPage(int index) {
  view_->SetPageIndex(index);
  UpdateControls();
}

bool TReportPreview::ScrollKey(WORD key) {
  switch (key) {
    case VK_UP: view_->Scroll(SB_VERT, SB_LINEUP); break;
    case VK_DOWN: view_->Scroll(SB_VERT, SB_LINEDOWN); break;
    case VK_LEFT: view_->Scroll(SB_HORZ, SB_LINEUP); break;
    case VK_RIGHT: view_->Scroll(SB_HORZ, SB_LINEDOWN); break;
    case VK_HOME: view_->Scroll(SB_VERT, SB_TOP); break;
    case VK_END: view_->Scroll(SB_VERT, SB_BOTTOM); break;
    // On the last page SetPageIndex changes nothing, yet the key still counts as handled.
    case VK_NEXT:
      // Past the page's end the next page follows, from its top.
      if (!view_->Scroll(SB_VERT, SB_PAGEDOWN)) ShowPage(PageIndex() + 1);
      break;
    case VK_PRIOR:
      // Before the page's top the previous page follows, from its end.
      if (!view_->Scroll(SB_VERT, SB_PAGEUP) && PageIndex() > 0) {
        ShowPage(PageIndex() - 1);
        // ShowPage put the previous page at its top; SB_BOTTOM then moves it to its clamped end.
        view_->Scroll(SB_VERT, SB_BOTTOM);
      }
      break;
    default: return false;
  }
  return true;
}

std::string TReportPreview::PageText() const {
  // The page number shown is one-based.
  return "Page " + std::to_string(PageIndex() + 1) + " of " + std::to_string(doc_.Pages.size());
}

void TReportPreview::UpdateControls() {
  const int pages = static_cast<int>(doc_.Pages.size());
  prior_->SetEnabled(PageIndex() > 0);
  // With no pages, or on the last one, Next is disabled.
  next_->SetEnabled(PageIndex() < pages - 1);
  // A zoom button is disabled while its zoom is already in use.
  wholePage_->SetEnabled(view_->Zoom() != 0);
  realSize_->SetEnabled(view_->Zoom() != 100);
  pageLabel_->SetCaption(PageText());
}
