/*
 * Implements a status bar whose panels form a collection, and a progress bar, both mirroring their
 * stored properties onto system windows. A panel setter stores its value and calls Changed; the
 * collection's Update passes the panel, or nullptr, to the bar's UpdatePanels. UpdatePanels then
 * resends one panel's text, or the whole part layout and every text. The bar's and the progress
 * bar's setters send to the window only when a handle exists, and each CreateWnd replays the
 * stored values. Properties set before the window exists therefore still appear. The progress bar
 * keeps Min <= Position <= Max itself, so its stored values match what the window shows.
 */
#include "platform/wcl/win/status_controls.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/properties.h"
#include "platform/wcl/win/built_in_texts.h"

// ---------------------------------------------------------------------------------------
// TStatusPanel, TStatusPanels

const ClassInfo* TStatusPanel::StaticClassInfo() {
  // Built once, on the first call. Width is published with a range of 0 to 100000, while SetWidth
  // itself only clamps at 0 from below.
  static const ClassInfo ci =
      ClassBuilder<TStatusPanel>("TStatusPanel", TCollectionItem::StaticClassInfo())
          .Enum("Alignment", &TStatusPanel::Alignment, &TStatusPanel::SetAlignment, &AlignmentEnum)
          .Str("Text", &TStatusPanel::Text, &TStatusPanel::SetText)
          .Int("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth, 0, 100000)
          .Build();
  return &ci;
}

void TStatusPanel::SetText(const std::string& value) {
  if (value == text_) return;
  text_ = value;
  Changed(false);
}

void TStatusPanel::SetWidth(int value) {
  // A negative width becomes 0. For example, -5 on a panel already 0 wide changes nothing and
  // signals nothing.
  value = std::max(value, 0);
  if (value == width_) return;
  width_ = value;
  Changed(true);
}

void TStatusPanel::SetAlignment(TAlignment value) {
  if (value == alignment_) return;
  alignment_ = value;
  Changed(false);
}

void TStatusPanel::Assign(TPersistent* source) {
  // The fields are copied directly rather than through the setters, so one Changed(true) covers
  // all three. Any other source goes to the base class.
  if (auto* panel = dynamic_cast<TStatusPanel*>(source)) {
    text_ = panel->text_;
    width_ = panel->width_;
    alignment_ = panel->alignment_;
    Changed(true);
    return;
  }
  TCollectionItem::Assign(source);
}

const ClassInfo* TStatusPanels::StaticClassInfo() {
  static const ClassInfo ci = ClassBuilder<TStatusPanels>("TStatusPanels", TCollection::StaticClassInfo()).Build();
  return &ci;
}

// The bar is both the collection's owner and the target of Update. The bar owns this collection
// through panels_, so the pointer lives as long as the panels do.
TStatusPanels::TStatusPanels(TStatusBar* statusBar)
    : TCollection(ItemClass<TStatusPanel>(), statusBar), statusBar_(statusBar) {}

// The cast holds because the collection was built with ItemClass<TStatusPanel>. A null item stays
// null, which makes UpdatePanels redo every panel.
void TStatusPanels::Update(TCollectionItem* item) { statusBar_->UpdatePanels(static_cast<TStatusPanel*>(item)); }

// ---------------------------------------------------------------------------------------
// TStatusBar

namespace {

// The bar takes its texts in UTF-16, each from the code page it is shown from; the tabs that
// place it go before the converted text.
void ShowPartText(HWND bar, WPARAM part, const std::string& text, const wchar_t* tabs = L"") {
  // The tabs go in front of the converted text. The string is a local that outlives the
  // synchronous SendMessageW.
  const std::wstring shown = tabs + ShownText(text);
  SendMessageW(bar, SB_SETTEXTW, part, reinterpret_cast<LPARAM>(shown.c_str()));
}

}  // namespace

const ClassInfo* TStatusBar::StaticClassInfo() {
  static const ClassInfo ci = ClassBuilder<TStatusBar>("TStatusBar", TWinControl::StaticClassInfo())
                                  .Obj("Panels", &TStatusBar::Panels, TStatusPanels::StaticClassInfo())
                                  .Bool("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel)
                                  .Str("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText)
                                  .Bool("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip)
                                  .Build();
  return &ci;
}

// The default size is 200 by 19 pixels, and the bar is aligned to the bottom of its parent.
TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner), panels_(std::make_unique<TStatusPanels>(this)) {
  SetBounds(0, 0, 200, 19);
  SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::SetSimplePanel(bool value) {
  if (value == simplePanel_) return;
  simplePanel_ = value;
  // Without a window the value is only stored; CreateWnd sends it once the window exists.
  if (HandleAllocated()) SendMessageA(Handle(), SB_SIMPLE, value ? TRUE : FALSE, 0);
}

void TStatusBar::SetSimpleText(const std::string& value) {
  if (value == simpleText_) return;
  simpleText_ = value;
  if (HandleAllocated())
    ShowPartText(Handle(), SB_SIMPLEID, simpleText_);
}

void TStatusBar::SetSizeGrip(bool value) {
  if (value == sizeGrip_) return;
  sizeGrip_ = value;
  // SBARS_SIZEGRIP is a creation style applied in CreateParams, so the window is recreated to show
  // or hide the grip.
  RecreateWnd();
}

void TStatusBar::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.SysClassName = STATUSCLASSNAMEA;
  // The object places the bar (Align); the window keeps to the bounds it is given.
  params.Style |= CCS_NOPARENTALIGN | CCS_NORESIZE;
  if (sizeGrip_) params.Style |= SBARS_SIZEGRIP;
}

void TStatusBar::CreateWnd() {
  TWinControl::CreateWnd();
  // The parts and their texts go first, then the simple text, then the simple mode, so the window
  // matches every stored value.
  UpdatePanels(nullptr);
  ShowPartText(Handle(), SB_SIMPLEID, simpleText_);
  SendMessageA(Handle(), SB_SIMPLE, simplePanel_ ? TRUE : FALSE, 0);
}

// A tab before the text centres it, two put it at the right.
void TStatusBar::ShowPanelText(int index) {
  TStatusPanel* panel = panels_->Items(index);
  // taCenter gives one tab and taRightJustify gives two; any other alignment gives none.
  const wchar_t* tabs = panel->Alignment() == taCenter ? L"\t" : panel->Alignment() == taRightJustify ? L"\t\t" : L"";
  ShowPartText(Handle(), static_cast<WPARAM>(index), panel->Text(), tabs);
}

void TStatusBar::UpdatePanels(TStatusPanel* panel) {
  // Nothing is sent before the window exists; CreateWnd calls this with nullptr to catch up.
  if (!HandleAllocated()) return;
  if (panel != nullptr) {
    ShowPanelText(panel->Index());
    return;
  }
  // The right edges of the parts; the last part reaches the end of the bar. That end is
  // given as the bar's width, not as "to the end": the bar does not follow its own size
  // (it is placed by its parent), and parts given again unchanged are not laid out again.
  const int count = panels_->Count();
  RECT client{};
  GetClientRect(Handle(), &client);
  // Take widths 50, 80 and 60 on a bar 300 wide. The edges become 50, 130 and max(130, 300) = 300,
  // so the third panel's own width is ignored. With no panels, the single -1 entry means one part
  // that reaches the bar's right end.
  std::vector<int> edges(static_cast<size_t>(std::max(count, 1)), -1);
  int edge = 0;
  // Each edge is the running sum of the widths before it plus this panel's width.
  for (int i = 0; i + 1 < count; ++i) edges[static_cast<size_t>(i)] = edge += panels_->Items(i)->Width();
  if (count > 0) edges.back() = std::max<int>(edge, client.right);
  SendMessageA(Handle(), SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
  // With no panels, the one part left is cleared of any earlier text.
  if (count == 0) ShowPartText(Handle(), 0, "");
  for (int i = 0; i < count; ++i) ShowPanelText(i);
}

// ---------------------------------------------------------------------------------------
// TProgressBar

const ClassInfo* TProgressBar::StaticClassInfo() {
  static const ClassInfo ci = ClassBuilder<TProgressBar>("TProgressBar", TWinControl::StaticClassInfo())
                                  .Int("Max", &TProgressBar::Max, &TProgressBar::SetMax)
                                  .Int("Min", &TProgressBar::Min, &TProgressBar::SetMin)
                                  .Int("Position", &TProgressBar::Position, &TProgressBar::SetPosition)
                                  .Int("Step", &TProgressBar::Step, &TProgressBar::SetStep)
                                  .Build();
  return &ci;
}

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 150, 16); }

// Raising Min above Max lifts Max with it. For example, SetMin(150) with Max 100 gives the range
// 150..150.
void TProgressBar::SetMin(int value) { SetRange(value, std::max(value, max_)); }

// Lowering Max below Min pulls Min down with it. For example, SetMax(-10) with Min 0 gives the
// range -10..-10.
void TProgressBar::SetMax(int value) { SetRange(std::min(value, min_), value); }

void TProgressBar::SetRange(int min, int max) {
  min_ = min;
  max_ = max;
  if (HandleAllocated()) SendMessageA(Handle(), PBM_SETRANGE32, static_cast<WPARAM>(min_), static_cast<LPARAM>(max_));
  // Position is clamped again to the new range. For example, a position of 80 becomes 50 after
  // SetMax(50).
  SetPosition(position_);
}

void TProgressBar::SetPosition(int value) {
  // std::clamp needs min_ <= max_, which SetMin and SetMax both keep.
  position_ = std::clamp(value, min_, max_);
  if (HandleAllocated()) SendMessageA(Handle(), PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}

void TProgressBar::StepIt() {
  // The sum is computed in long long, so position plus step cannot overflow int.
  long long next = static_cast<long long>(position_) + step_;
  const long long span = static_cast<long long>(max_) - min_;
  // Take Min 0 and Max 100, a span of 100. Position 95 with step 10 gives 105, which wraps to 5.
  // Position 3 with step -10 gives -7, and (-7 % 100 + 100) % 100 = 93. Landing exactly on Max
  // does not wrap, and a zero span only clamps.
  if (span > 0 && (next > max_ || next < min_)) next = min_ + ((next - min_) % span + span) % span;
  SetPosition(static_cast<int>(std::clamp<long long>(next, min_, max_)));
}

// Unlike StepIt, this never wraps. For example, position 95 with delta 10 stops at 100.
void TProgressBar::StepBy(int delta) { SetPosition(static_cast<int>(std::clamp<long long>(static_cast<long long>(position_) + delta, min_, max_))); }

void TProgressBar::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.SysClassName = PROGRESS_CLASSA;
}

void TProgressBar::CreateWnd() {
  TWinControl::CreateWnd();
  HWND window = Handle();
  // The range is sent before the position, so the system bar does not clamp the position against
  // its default range.
  SendMessageA(window, PBM_SETRANGE32, static_cast<WPARAM>(min_), static_cast<LPARAM>(max_));
  SendMessageA(window, PBM_SETSTEP, static_cast<WPARAM>(step_), 0);
  SendMessageA(window, PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}

void TStatusBar::Resize() {
  TWinControl::Resize();
  // The last panel's right edge is the client width, so the parts are laid out again at every new
  // size.
  UpdatePanels(nullptr);
}

void TStatusBar::ChangeScale(int m, int d) {
  for (int i = 0; i < panels_->Count(); ++i) {
    TStatusPanel* panel = panels_->Items(i);
    // MulDiv scales with rounding. For example, a width of 50 with m 144 and d 96 becomes 75; each
    // panel's SetWidth signals its own change.
    panel->SetWidth(MulDiv(panel->Width(), m, d));
  }
  TWinControl::ChangeScale(m, d);
}
