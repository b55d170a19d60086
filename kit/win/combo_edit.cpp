/*
 * Builds a single-line edit with a button at its right edge that can open a drop-down window
 * beside it. TCustomComboEdit owns a host control that holds a TEditButton. A button click, or a
 * key whose shortcut equals ClickKey, goes through EditButtonClick and DoButtonClick, which raise
 * OnButtonClick and then open or close the TPopupWindow held in popup_. Opening places the popup
 * by the edit's screen rectangle and its monitor's work area, gives it the current text, and can
 * make the edit read-only with its caret hidden. Closing hides the popup, restores the input state
 * and, when accepted, turns the popup's value into the text. The popupVisible_ flag is the state
 * that the open, close, key and change paths all test.
 */
#include "kit/win/combo_edit.h"

#include <algorithm>

#include "kit/win/one_line_edit.h"
#include "platform/rtl/properties.h"
#include "platform/rtl/scoped_state.h"
#include "platform/wcl/win/bitmap.h"
#include "platform/wcl/win/form.h"
#include "platform/wcl/win/messages.h"

namespace {

// The system's combo box arrow (OBM_COMBO, declared only with OEMRESOURCE).
constexpr int kComboArrowBitmap = 32738;

const EnumInfo ComboAlignmentEnum{"TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}};
const EnumInfo GlyphKindEnum{"TGlyphKind", {"gkCustom", "gkDefault", "gkDropDown", "gkEllipsis"}};
const EnumInfo PopupAlignEnum{"TPopupAlign", {"epaRight", "epaLeft"}};

// Returns the line height of a stock GDI font measured on the screen DC, with the font selected
// only for the measurement. It returns 0 when no screen DC is available or the metrics call fails.
// MinHeight feeds it the system font.
int StockFontHeight(int stockFont) {
  WindowDc screen = WindowDc::ForClient(nullptr);
  if (!screen) return 0;
  ScopedSelectObject selected(screen.get(), GetStockObject(stockFont));
  TEXTMETRICA metrics{};
  return GetTextMetricsA(screen.get(), &metrics) ? metrics.tmHeight : 0;
}

// The work area of the monitor that shows window, in screen coordinates.
TComboRect WorkAreaOf(HWND window) {
  // cbSize must be set before GetMonitorInfoA, or the call fails.
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // MONITOR_DEFAULTTONEAREST gives a window that is off every monitor the nearest one. If the
  // query still fails, the primary screen's full size at origin 0,0 is used.
  if (!GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info))
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const RECT& r = info.rcWork;
  // RECT holds the right and bottom edges, while TComboRect holds width and height. For example,
  // left 1920 and right 3840 give a width of 1920.
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Walks up the parent chain, so a control counts as inside itself and a null control gives false.
// CancelMode uses it so that the popup's own children do not close the popup.
bool IsInside(TControl* control, TControl* container) {
  for (TControl* c = control; c != nullptr; c = c->Parent())
    if (c == container) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TPopupWindow

const ClassInfo* TPopupWindow::StaticClassInfo() {
  static const ClassInfo ci = ClassBuilder<TPopupWindow>("TPopupWindow", TCustomControl::StaticClassInfo()).Build();
  return &ci;
}

TPopupWindow::TPopupWindow(TWinControl* editor) : TCustomControl(editor), editor_(editor) {
  // A window of its own on the screen, not a child of the edit: its bounds are screen
  // coordinates, and it may reach beyond the edit's form.
  SetVisible(false);
}

void TPopupWindow::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // Style is assigned, not OR-ed: whatever the base class asked for, the window is a bordered
  // popup that clips its children.
  params.Style = WS_POPUP | WS_BORDER | WS_CLIPCHILDREN;
  // WS_EX_TOOLWINDOW keeps the popup off the taskbar.
  params.ExStyle |= WS_EX_TOOLWINDOW;
  // CS_SAVEBITS lets the system restore what the popup covered without repainting the windows
  // underneath.
  params.WindowClassStyle |= CS_SAVEBITS;
  params.WinClassName = "HlPopupWindow";
  // Owned by the edit's top-level window (when it has one yet; showing sets it again): it
  // stays above it and goes with it.
  params.WndParent = editor_ != nullptr && editor_->HandleAllocated() ? GetAncestor(editor_->Handle(), GA_ROOT) : nullptr;
}

// Asks the popup's owner to close it through OnCloseUp. Nothing is raised while the popup is being
// destroyed.
void TPopupWindow::CloseUp(bool accept) {
  if (OnCloseUp && !IsDestroying()) OnCloseUp(this, accept);
}

// Sets the owner again on each show, because the edit may now sit in another top-level window, or
// may have had none when the popup's handle was made.
void TPopupWindow::ShowAt(POINT screenPoint) {
  if (editor_ != nullptr)
    SetWindowLongPtrA(Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(GetAncestor(editor_->Handle(), GA_ROOT)));
  // SWP_NOACTIVATE keeps the activation with the edit, and SWP_NOSIZE keeps the size already set
  // on the control.
  SetWindowPos(Handle(), HWND_TOP, screenPoint.x, screenPoint.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // Keeps the control's Visible property in step with the window that SetWindowPos has just shown.
  SetVisible(true);
}

void TPopupWindow::HideWindow() {
  // Without a handle there is no window to hide, so only the property is cleared.
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetVisible(false);
}

void TPopupWindow::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (button != mbLeft) return;
  const RECT client = ClientRect();
  // A left release inside the client area closes the popup with acceptance, and a release anywhere
  // else closes it without. For example, a release at (-3, 10) gives accept false.
  CloseUp(PtInRect(&client, POINT{x, y}) != FALSE);
}

void TPopupWindow::WndProc(TMessage& msg) {
  if (msg.Msg == WM_MOUSEACTIVATE) {
    // The edit keeps the activation, the focus and the keys.
    msg.Result = MA_NOACTIVATE;
    return;
  }
  TCustomControl::WndProc(msg);
}

// ---------------------------------------------------------------------------------------
// TEditButton

const ClassInfo* TEditButton::StaticClassInfo() {
  static const ClassInfo ci = ClassBuilder<TEditButton>("TEditButton", TKitSpeedButton::StaticClassInfo()).Build();
  return &ci;
}

// ParentShowHint makes the button's hint follow the edit's ShowHint.
TEditButton::TEditButton(TCustomComboEdit* edit) : TKitSpeedButton(edit), edit_(edit) { SetParentShowHint(true); }

void TEditButton::Paint() {
  TKitSpeedButton::Paint();
  // A pressed button keeps the base look. Otherwise column 0 is redrawn in the face colour and
  // column 1 in the highlight colour.
  if (State() == bsDown) return;
  // The button's left edge blends into the edit's face.
  TCanvas* c = Canvas();
  c->Pen()->SetColor(clBtnFace);
  c->MoveTo(0, 0);
  c->LineTo(0, Height() - 1);
  c->Pen()->SetColor(clBtnHighlight);
  c->MoveTo(1, 1);
  c->LineTo(1, Height() - 2);
}

void TEditButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    // Records whether this press closes a visible popup, so that the Click that follows does
    // nothing.
    noAction_ = edit_->Popup() != nullptr && edit_->PopupVisible();
    // The popup closes, accepted, before the base class sees the press. With no popup open, the
    // press instead gives the edit the focus if it can take it.
    if (edit_->PopupVisible()) edit_->ClosePopup(edit_, true);
    else if (edit_->TabStop() && edit_->CanFocus() && !edit_->Focused()) edit_->SetFocus();
  }
  TKitSpeedButton::MouseDown(button, shift, x, y);
}

void TEditButton::Click() {
  // The press that closed the drop-down is not also one that opens it.
  if (noAction_) {
    // Cleared so the next press behaves normally again.
    noAction_ = false;
    return;
  }
  TKitSpeedButton::Click();
}

// ---------------------------------------------------------------------------------------
// TCustomComboEdit

const ClassInfo* TCustomComboEdit::StaticClassInfo() {
  // Published properties for streaming. ClickKey is limited to 0..0xFFFF, the range of the WORD
  // key value that KeyDown compares it with.
  static const ClassInfo ci =
      ClassBuilder<TCustomComboEdit>("TCustomComboEdit", TCustomMaskEdit::StaticClassInfo())
          .Enum("Alignment", &TCustomComboEdit::Alignment, &TCustomComboEdit::SetAlignment, &ComboAlignmentEnum)
          .Str("ButtonHint", &TCustomComboEdit::ButtonHint, &TCustomComboEdit::SetButtonHint)
          .Int("ButtonWidth", &TCustomComboEdit::ButtonWidth, &TCustomComboEdit::SetButtonWidth)
          .Int("ClickKey", &TCustomComboEdit::ClickKey, &TCustomComboEdit::SetClickKey, 0, 0xFFFF)
          .Bool("DirectInput", &TCustomComboEdit::DirectInput, &TCustomComboEdit::SetDirectInput)
          .Enum("GlyphKind", &TCustomComboEdit::GlyphKind, &TCustomComboEdit::SetGlyphKind, &GlyphKindEnum)
          .Int("NumGlyphs", &TCustomComboEdit::NumGlyphs, &TCustomComboEdit::SetNumGlyphs)
          .Enum("PopupAlign", &TCustomComboEdit::PopupAlign, &TCustomComboEdit::SetPopupAlign, &PopupAlignEnum)
          .Bool("ReadOnly", &TCustomComboEdit::ReadOnly, &TCustomComboEdit::SetReadOnly)
          .Build();
  return &ci;
}

const ClassInfo* TComboEdit::StaticClassInfo() {
  static const ClassInfo ci = ClassBuilder<TComboEdit>("TComboEdit", TCustomComboEdit::StaticClassInfo()).Build();
  return &ci;
}

// The host is parented to the edit and the button to the host before PlaceButton runs. creating_
// is cleared before PlaceButton, so any later SetButtonWidth is checked against the client width.
TCustomComboEdit::TCustomComboEdit(TComponent* owner) : TCustomMaskEdit(owner) {
  // The default height is 21 with a 17-pixel button. PlaceButton then fits the button to the real
  // size.
  SetHeight(21);
  buttonHost_ = new TWinControl(this);
  buttonHost_->SetBounds(0, 0, kComboButtonWidth, 17);
  buttonHost_->SetParent(this);
  button_ = new TEditButton(this);
  button_->SetBounds(0, 0, kComboButtonWidth, 17);
  button_->SetParent(buttonHost_);
  // Routes the click through EditButtonClick, which drops it while GetReadOnly() holds.
  button_->OnClick = [this](TObject*) { EditButtonClick(); };
  creating_ = false;
  PlaceButton();
}

TCustomComboEdit::~TCustomComboEdit() {
  // Unhooks the click and clears the pointers. The checks on buttonHost_ in FontChanged and Resize
  // then see null during the rest of destruction.
  if (button_ != nullptr) button_->OnClick = nullptr;
  button_ = nullptr;
  buttonHost_ = nullptr;
}

const std::string& TCustomComboEdit::ButtonHint() const { return button_->Hint(); }

void TCustomComboEdit::SetButtonHint(const std::string& value) { button_->SetHint(value); }

int TCustomComboEdit::ButtonWidth() const { return button_->Width(); }

void TCustomComboEdit::SetButtonWidth(int value) {
  if (value == ButtonWidth()) return;
  // Once construction is over, a width that would leave no room for text (value >= ClientWidth) is
  // ignored.
  if (!creating_ && value >= ClientWidth()) return;
  // A width of 0 or 1 hides the host. For example, 1 keeps the button 1 pixel wide but invisible.
  buttonHost_->SetVisible(value > 1);
  button_->SetWidth(value);
  PlaceButton();
  // The glyph is rebuilt because the ellipsis bitmap depends on the button width.
  RecreateGlyph();
}

TBitmap* TCustomComboEdit::Glyph() const { return button_->Glyph(); }

void TCustomComboEdit::SetGlyph(TBitmap* value) {
  button_->SetGlyph(value);
  // A glyph set directly makes the kind custom, so RecreateGlyph leaves it alone from then on.
  glyphKind_ = gkCustom;
}

int TCustomComboEdit::NumGlyphs() const { return button_->NumGlyphs(); }

void TCustomComboEdit::SetNumGlyphs(int value) {
  // value counts only for custom glyphs. Built-in kinds force their own count: 1 for the arrow and
  // the ellipsis, defNumGlyphs_ for the default glyph.
  switch (glyphKind_) {
    case gkDropDown:
    case gkEllipsis: button_->SetNumGlyphs(1); break;
    case gkDefault: button_->SetNumGlyphs(defNumGlyphs_); break;
    case gkCustom: button_->SetNumGlyphs(value); break;
  }
}

void TCustomComboEdit::SetGlyphKind(TGlyphKind value) {
  if (value == glyphKind_) return;
  glyphKind_ = value;
  // The glyph is rebuilt first, then the button is sized. The default kind gets a width from the
  // glyph's width through ComboButtonWidthFor, and the drop-down kind gets the system scroll-bar
  // width. SetButtonWidth may still refuse a width that would fill the client area.
  RecreateGlyph();
  TBitmap* glyph = button_->Glyph();
  if (value == gkDefault && glyph != nullptr && !glyph->Empty())
    SetButtonWidth(ComboButtonWidthFor(value, glyph->Width(), NumGlyphs(), ButtonWidth(), 0));
  else if (value == gkDropDown)
    SetButtonWidth(GetSystemMetrics(SM_CXVSCROLL));
}

void TCustomComboEdit::RecreateGlyph() {
  switch (glyphKind_) {
    case gkCustom: return;
    case gkDefault:
      // If GetDefaultGlyph returns null, the button keeps whatever glyph it had.
      if (TBitmap* glyph = GetDefaultGlyph()) {
        button_->SetGlyph(glyph);
        button_->SetNumGlyphs(defNumGlyphs_);
      }
      return;
    case gkDropDown: {
      TBitmap arrow;
      // If the system bitmap cannot be loaded, an empty bitmap is set in its place.
      if (HBITMAP handle = LoadBitmapA(nullptr, MAKEINTRESOURCEA(kComboArrowBitmap))) {
        arrow.SetHandle(handle);
        // Black on white, with a black line at its foot: the ground is white, whatever the
        // lower-left pixel says.
        arrow.SetTransparentColor(clWhite);
      }
      button_->SetGlyph(&arrow);
      button_->SetNumGlyphs(1);
      return;
    }
    case gkEllipsis: {
      // ComboEllipsisDots picks the bitmap width, the first dot's x and the gap for this button
      // width. Each dot is 2x2 pixels on rows 1 and 2 of a white bitmap 4 rows high.
      const TEllipsisDots dots = ComboEllipsisDots(ButtonWidth());
      TBitmap ellipsis;
      ellipsis.SetSize(dots.BitmapWidth, 4);
      TCanvas* c = ellipsis.Canvas();
      c->Brush()->SetColor(clWhite);
      c->FillRect(RECT{0, 0, dots.BitmapWidth, 4});
      c->Brush()->SetColor(clBlack);
      for (int i = 0; i < 3; ++i) {
        // Dots start at FirstX, FirstX+Gap+2 and FirstX+2*(Gap+2). For example, FirstX 1 and Gap 2
        // put them at 1, 5 and 9.
        const int x = dots.FirstX + i * (dots.Gap + 2);
        c->FillRect(RECT{x, 1, x + 2, 3});
      }
      button_->SetGlyph(&ellipsis);
      button_->SetNumGlyphs(1);
      return;
    }
  }
}

void TCustomComboEdit::SetAlignment(TAlignment value) {
  if (value == alignment_) return;
  alignment_ = value;
  // Alignment is a window style set in CreateParams, so the handle must be made again to apply it.
  RecreateWnd();
}

void TCustomComboEdit::SetDirectInput(bool value) {
  // There is no early exit here: the input state is recomputed even when the value is unchanged.
  directInput_ = value;
  ApplyInputState();
}

void TCustomComboEdit::SetReadOnly(bool value) {
  if (value == readOnly_) return;
  readOnly_ = value;
  ApplyInputState();
}

// The inner edit's read-only flag is always the negation of CanType().
void TCustomComboEdit::ApplyInputState() { TCustomEdit::SetReadOnly(!CanType()); }

// Sets the text as if the user had typed it. SetText inside the scope raises no change, then the
// modified flag is set and a single Change fires.
void TCustomComboEdit::ChangeText(const std::string& text) {
  {
    TScopedState suppress(suppressChange_);
    SetText(text);
  }
  SetModified(true);
  // Re-reads the popup's real visibility, so Change chooses PopupChange only while the popup is
  // showing.
  popupVisible_ = popup_ != nullptr && popup_->Visible();
  Change();
}

void TCustomComboEdit::Change() {
  if (suppressChange_) return;
  // While the popup is open, changes go to PopupChange instead of the mask edit's change handling.
  if (popupVisible_) PopupChange();
  else TCustomMaskEdit::Change();
}

// ---- The drop-down ---------------------------------------------------------------------

void TCustomComboEdit::EditButtonClick() {
  if (!GetReadOnly()) DoButtonClick();
}

void TCustomComboEdit::DoButtonClick() {
  // OnButtonClick fires first, whether or not there is a popup. With a popup, the click toggles
  // it, and opening makes the edit read-only.
  if (OnButtonClick && !IsDestroying()) OnButtonClick(this);
  if (popup_ == nullptr) return;
  if (popupVisible_) ClosePopup(this, true);
  else PopupDropDown(true);
}

void TCustomComboEdit::SetPopupValue(const TPopupValue& value) {
  if (popup_ != nullptr) popup_->SetValue(value);
}

TPopupValue TCustomComboEdit::GetPopupValue() {
  // Without a popup, the value holds an empty string.
  return popup_ != nullptr ? popup_->GetValue() : TPopupValue{std::string()};
}

void TCustomComboEdit::ShowPopup(POINT screenPoint) { popup_->ShowAt(screenPoint); }

void TCustomComboEdit::HidePopup() { popup_->HideWindow(); }

void TCustomComboEdit::AcceptValue(const TPopupValue& value) {
  const std::string text = PopupValueText(value);
  // Only a different text is written. Accepting an unchanged value therefore neither marks the
  // edit modified nor raises Change.
  if (Text() != text) ChangeText(text);
}

void TCustomComboEdit::PopupDropDown(bool disableEdit) {
  // Does nothing without a popup, on a read-only combo, or when the popup is already open.
  if (popup_ == nullptr || GetReadOnly() || popupVisible_) return;
  RECT window{};
  GetWindowRect(Handle(), &window);
  const TComboRect edit{window.left, window.top, window.right - window.left, window.bottom - window.top};
  // PopupPlace places the popup from the edit's window rectangle, the popup's size, the monitor's
  // work area and PopupAlign.
  const TPopupPlace place = PopupPlace(edit, popup_->Width(), popup_->Height(), WorkAreaOf(Handle()), popupAlign_);
  SetPopupValue(Text().empty() ? TPopupValue{} : TPopupValue{Text()});
  // Focus is taken before the popup shows, so the edit keeps the keys while it is open.
  if (CanFocus()) SetFocus();
  ShowPopup(POINT{place.X, place.Y});
  popupVisible_ = true;
  // The edit stays locked and its caret hidden until CloseDropDown undoes both through
  // HidePopupCaret(false) and ApplyInputState.
  if (disableEdit) {
    TCustomEdit::SetReadOnly(true);
    HidePopupCaret(true);
  }
}

// Used as the popup's close handler. It always takes the focus back.
void TCustomComboEdit::ClosePopup(TObject*, bool accept) { CloseDropDown(accept, true); }

// refocus is off while the focus is leaving the edit: taking it back then would fight the
// change of focus the user is making.
void TCustomComboEdit::CloseDropDown(bool accept, bool refocus) {
  // The order matters: cancel any capture, read the value, hide the popup, refocus, restore the
  // caret and input state, and only then accept. This way EditCanModify sees the restored
  // read-only state.
  if (popup_ == nullptr || !popupVisible_) return;
  // Raised until the popup is closed: what the closing sets off must not close it again.
  TScopeExit closed([this] { popupVisible_ = false; });
  {
    // WM_CANCELMODE makes the window holding the mouse capture release it.
    if (HWND capture = GetCapture()) SendMessageA(capture, WM_CANCELMODE, 0, 0);
    TPopupValue value = GetPopupValue();
    HidePopup();
    if (refocus) {
      // A failed SetFocus is swallowed so the rest of the close still runs.
      try {
        if (CanFocus()) SetFocus();
      } catch (...) {
        // The edit could not take the focus back; it stays where it went.
      }
    }
    HidePopupCaret(false);
    ApplyInputState();
    Invalidate();
    if (accept && AcceptPopup(value) && EditCanModify()) {
      AcceptValue(value);
      // The new text is selected only if the edit holds the focus, for example after a successful
      // refocus.
      if (Focused()) SelectAll();
    }
  }
}

void TCustomComboEdit::HidePopupCaret(bool hide) {
  // caretHidden_ keeps HideCaret and ShowCaret paired. Windows counts hides, so a repeated hide
  // would need two shows. CreateWnd clears the flag for a new window.
  if (!HandleAllocated() || hide == caretHidden_) return;
  caretHidden_ = hide;
  if (hide) HideCaret(Handle());
  else ShowCaret(Handle());
}

void TCustomComboEdit::CancelMode(TControl* sender) {
  // A cancel-mode notice from the edit, its button or any control inside the popup leaves the
  // popup open. Any other sender closes it, unaccepted, with a refocus.
  if (sender == this || sender == button_ || (popup_ != nullptr && IsInside(sender, popup_))) return;
  CloseDropDown(false, true);
}

// ---- Keys, mouse and focus -------------------------------------------------------------

void TCustomComboEdit::KeyDown(WORD& key, TShiftState shift) {
  TCustomMaskEdit::KeyDown(key, shift);
  // Nothing happens if the mask edit has already consumed the key, or if there is no button (width
  // 0 or less).
  if (key == 0 || ButtonWidth() <= 0) return;
  // If the key together with Shift, Ctrl and Alt equals ClickKey, it acts as a button click and is
  // cleared.
  if (ComboShortCut(key, (shift & ssShift) != 0, (shift & ssCtrl) != 0, (shift & ssAlt) != 0) != clickKey_) return;
  EditButtonClick();
  key = 0;
}

void TCustomComboEdit::KeyPress(char& key) {
  if (key != '\r' && key != '\x1b') {
    TCustomMaskEdit::KeyPress(key);
    return;
  }
  // With the popup open, Enter accepts and Escape cancels, and the key is eaten.
  if (popupVisible_) {
    ClosePopup(this, key == '\r');
    key = 0;
    return;
  }
  // Otherwise the key goes first to ForwardDialogChar and then to the mask edit. Enter is cleared
  // afterwards, and Escape is left as it is.
  ForwardDialogChar(this, key);
  TCustomMaskEdit::KeyPress(key);
  if (key == '\r') key = 0;
}

void TCustomComboEdit::PasteText(const std::string& text) {
  // Pasting is refused when typing is not allowed, and only the first line of the text is
  // inserted.
  if (CanType()) TCustomMaskEdit::PasteText(FirstLineOf(text));
}

void TCustomComboEdit::DoEnter() {
  // Selects everything on entry only with AutoSelect and direct input, and not when a left click
  // brings the focus. The base call goes straight to TWinControl, past the mask edit's DoEnter.
  if (AutoSelect() && !(ControlState() & csLButtonDown) && directInput_) SelectAll();
  TWinControl::DoEnter();
}

void TCustomComboEdit::EnabledChanged() {
  TCustomMaskEdit::EnabledChanged();
  button_->SetEnabled(Enabled());
}

void TCustomComboEdit::WndProc(TMessage& msg) {
  switch (msg.Msg) {
    case WM_SETFOCUS:
      focused_ = true;
      break;
    case WM_KILLFOCUS:
      focused_ = false;
      // Losing the focus closes the popup unaccepted, without taking the focus back.
      CloseDropDown(false, false);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // With a popup, a click first takes the focus and is swallowed if the focus did not arrive.
      // A click while the popup is open closes it, unaccepted, before the edit handles the click.
      if (popup_ != nullptr) {
        if (CanFocus()) SetFocus();
        if (!Focused()) {
          msg.Result = 0;
          return;
        }
        if (popupVisible_) CloseDropDown(false, true);
      }
      break;
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORSTATIC: {
      // A disabled edit shows its text in grey, unless its ground is that grey already.
      TCustomMaskEdit::WndProc(msg);
      const COLORREF gray = GetSysColor(COLOR_GRAYTEXT);
      if (!Enabled() && static_cast<COLORREF>(ColorToRGB(Color())) != gray)
        SetTextColor(reinterpret_cast<HDC>(msg.WParam), gray);
      return;
    }
    case WM_CUT:
      // Cut is refused when typing is not allowed, since it would change the text.
      if (!CanType()) {
        msg.Result = 0;
        return;
      }
      break;
    default:
      break;
  }
  TCustomMaskEdit::WndProc(msg);
}

// ---- Window and layout -----------------------------------------------------------------

void TCustomComboEdit::CreateParams(TCreateParams& params) {
  TCustomMaskEdit::CreateParams(params);
  // OneLineEditStyle turns the alignment into edit styles.
  params.Style |= OneLineEditStyle(alignment_);
}

void TCustomComboEdit::CreateWnd() {
  TCustomMaskEdit::CreateWnd();
  caretHidden_ = false;
  // The formatting rectangle belongs to one window, so a new handle needs it set again.
  SetEditRect();
}

int TCustomComboEdit::MinHeight() const {
  // Combines the system font height, the edit font's line height and the border metric.
  return ComboMinHeight(StockFontHeight(SYSTEM_FONT), FontLineHeight(Font()), GetSystemMetrics(SM_CYBORDER));
}

// A larger font may need a taller edit.
void TCustomComboEdit::FontChanged() {
  TCustomMaskEdit::FontChanged();
  // Skipped while buttonHost_ is null: before the constructor makes it and after the destructor
  // clears it.
  if (buttonHost_ == nullptr) return;
  Resize();
}

void TCustomComboEdit::BiDiModeChanged() {
  TCustomMaskEdit::BiDiModeChanged();
  // Keeps the popup's reading direction the same as the edit's.
  if (popup_ != nullptr) popup_->SetBiDiMode(BiDiMode());
}

void TCustomComboEdit::Resize() {
  TCustomMaskEdit::Resize();
  if (buttonHost_ == nullptr) return;  // still being made
  const int least = MinHeight();
  // A height below MinHeight is raised, and the button is placed on the second pass. For example,
  // with MinHeight 23 a height of 21 becomes 23.
  if (Height() < least) {
    SetHeight(least);  // comes back here
    return;
  }
  PlaceButton();
}

void TCustomComboEdit::PlaceButton() {
  // ComboButtonPlace gives the host's rectangle from the edit's size, the button width and whether
  // the border is single.
  const TComboRect r = ComboButtonPlace(Width(), Height(), ButtonWidth(), BorderStyle() == bsSingle);
  buttonHost_->SetBounds(r.Left, r.Top, r.Width, r.Height);
  // The button fills the host from its origin, then the text rectangle is narrowed to match.
  button_->SetBounds(0, 0, r.Width, r.Height);
  SetEditRect();
}

void TCustomComboEdit::SetEditRect() {
  if (!HandleAllocated()) return;
  // ComboTextRight ends the text where the button begins, so the text never runs under it.
  // EM_SETRECTNP sets the rectangle without a redraw.
  RECT rect{0, 0, ComboTextRight(ClientWidth(), buttonHost_->Width()), ClientHeight() + 1};
  SendMessageA(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&rect));
}
