/*
 * Wraps the system EDIT, COMBOBOX and LISTBOX windows as components whose state lives in the
 * object while no window exists and in the window while one does. TCustomEdit keeps its modified
 * flag and selection in fields, copies them from the window in SaveWindowState and hands them back
 * in CreateWnd. TMemoLines stores nothing: each read splits the memo's Text, and each change
 * builds the whole text again and sets it. TListControlItems holds the item list; while the
 * control is Live each change goes straight to the window, otherwise it is marked in
 * changedInUpdate_ and PushItems resends every item when the batch ends. The combo box and list
 * box supply their own message tables through Messages() and add edit-text and multiple-selection
 * handling.
 */
#include "platform/wcl/win/edit_controls.h"

#include <algorithm>
#include <numeric>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/properties.h"
#include "platform/rtl/scoped_state.h"
#include "platform/wcl/win/built_in_texts.h"
#include "platform/wcl/win/messages.h"

namespace {

// Name tables for the enum properties that the class infos below register.
const EnumInfo EditBorderStyleEnum{"TBorderStyle", {"bsNone", "bsSingle"}};
const EnumInfo ScrollStyleEnum{"TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}};
const EnumInfo ComboBoxStyleEnum{"TComboBoxStyle", {"csDropDown", "csDropDownList"}};

// Every line break as CR LF, the only break an EDIT window shows.
std::string CrLfBreaks(const std::string& text) {
  std::string result;
  // The result is at least as long as the input, and longer when a lone CR or LF becomes two
  // characters.
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      result += "\r\n";
      // A CR directly followed by LF is one break, so the LF is skipped: "a\r\nb" stays as it is,
      // while "a\n\rb" gains two breaks because LF then CR counts as two.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}


}  // namespace

// Pixel width of a caption in the given font, measured on a screen DC; 0 when no DC can be had.
int CaptionWidth(TFont* font, const std::string& caption) {
  WindowDc screen = WindowDc::ForClient(nullptr);
  if (!screen) return 0;
  ScopedSelectObject selected(screen.get(), font->Handle());
  // Measured as the control shows it: a language's text goes to the window in UTF-16.
  const std::wstring shown = ShownText(caption);
  RECT rect{0, 0, 0, 0};
  // DT_CALCRECT only fills rect without drawing, and DT_SINGLELINE keeps breaks from adding lines,
  // so right - left is the single-line extent.
  DrawTextW(screen.get(), shown.c_str(), static_cast<int>(shown.size()), &rect, DT_CALCRECT | DT_SINGLELINE);
  return rect.right - rect.left;
}

// Pixel height of one line of the font, from tmHeight; 0 when the DC or the metrics call fails,
// which callers treat as "unknown".
int FontLineHeight(TFont* font) {
  WindowDc screen = WindowDc::ForClient(nullptr);
  if (!screen) return 0;
  ScopedSelectObject selected(screen.get(), font->Handle());
  TEXTMETRICA metrics{};
  if (!GetTextMetricsA(screen.get(), &metrics)) return 0;
  return metrics.tmHeight;
}

// ---------------------------------------------------------------------------------------
// TCustomEdit

const ClassInfo* TCustomEdit::StaticClassInfo() {
  // Registers the published properties with their getters and setters; MaxLength is limited to the
  // range given here.
  static const ClassInfo ci =
      ClassBuilder<TCustomEdit>("TCustomEdit", TWinControl::StaticClassInfo())
          .Bool("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect)
          .Enum("BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle, &EditBorderStyleEnum)
          .Int("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength, 0, 0x7FFFFFFE)
          .Bool("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly)
          .Str("Text", &TCustomEdit::Text, &TCustomEdit::SetText)
          .Build();
  return &ci;
}

const ClassInfo* TEdit::StaticClassInfo() {
  static const ClassInfo ci = ClassBuilder<TEdit>("TEdit", TCustomEdit::StaticClassInfo()).Build();
  return &ci;
}

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  // The EDIT window keeps the mouse itself while the user selects.
  SetControlStyle(csClickEvents | csDoubleClicks);
  SetTabStop(true);
  SetColor(clWindow);
  // Default size, which TMemo replaces in its own constructor.
  SetBounds(0, 0, 121, 21);
}

// The border is a creation style (WS_EX_CLIENTEDGE in CreateParams), so a change needs a new
// window; an equal value returns early to avoid a needless recreation.
void TCustomEdit::SetBorderStyle(TFormBorderStyle value) {
  if (value == borderStyle_) return;
  borderStyle_ = value;
  RecreateWnd();
}

void TCustomEdit::SetMaxLength(int value) {
  // Negative limits are stored as 0; the field is kept even without a window so that CreateWnd can
  // apply it.
  maxLength_ = std::max(value, 0);
  if (HandleAllocated()) SendMessageA(Handle(), EM_SETLIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
}

// While a window exists its flag is the truth; the field only holds the value between windows,
// refreshed by SaveWindowState.
bool TCustomEdit::Modified() const {
  if (!HandleAllocated()) return modified_;
  return SendMessageA(const_cast<TCustomEdit*>(this)->Handle(), EM_GETMODIFY, 0, 0) != 0;
}

void TCustomEdit::SetModified(bool value) {
  modified_ = value;
  if (HandleAllocated()) SendMessageA(Handle(), EM_SETMODIFY, value ? TRUE : FALSE, 0);
}

// Unlike the border, read-only can be switched on a live window, so no recreation is needed; the
// field still feeds CreateParams for later windows.
void TCustomEdit::SetReadOnly(bool value) {
  if (value == readOnly_) return;
  readOnly_ = value;
  if (HandleAllocated()) SendMessageA(Handle(), EM_SETREADONLY, value ? TRUE : FALSE, 0);
}

// Without a window the start comes from the stored field, which SaveWindowState or SetSelection
// last wrote.
int TCustomEdit::SelStart() const {
  if (!HandleAllocated()) return selStart_;
  DWORD start = 0, end = 0;
  SendMessageA(const_cast<TCustomEdit*>(this)->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(start);
}

int TCustomEdit::SelLength() const {
  // Without a window the length is derived from the two stored ends.
  if (!HandleAllocated()) return selEnd_ - selStart_;
  DWORD start = 0, end = 0;
  SendMessageA(const_cast<TCustomEdit*>(this)->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(end) - static_cast<int>(start);
}

void TCustomEdit::SetSelStart(int value) { SetSelection(value, value); }

// Keeps the current start and treats a negative length as 0; SetSelection clamps the end to the
// text.
void TCustomEdit::SetSelLength(int value) {
  const int start = SelStart();
  SetSelection(start, start + std::max(value, 0));
}

// Text() may be shorter than what the window shows, but SetSelection clamps the end to the shown
// length anyway.
void TCustomEdit::SelectAll() { SetSelection(0, static_cast<int>(Text().size())); }

void TCustomEdit::SetSelection(int start, int end) {
  // The length of what the window shows (a masked edit's Text may be shorter).
  const int length = static_cast<int>(TWinControl::GetText().size());
  // Both ends are clamped so that 0 <= start <= end <= length: with length 5, (3, 9) becomes (3,
  // 5) and (7, 2) becomes (5, 5).
  selStart_ = std::clamp(start, 0, length);
  selEnd_ = std::clamp(end, selStart_, length);
  if (HandleAllocated()) SendMessageA(Handle(), EM_SETSEL, static_cast<WPARAM>(selStart_), static_cast<LPARAM>(selEnd_));
}

void TCustomEdit::Change() {
  // No event while the control is being destroyed, so handlers never see a half-torn-down control.
  if (OnChange && !IsDestroying()) OnChange(this);
}

void TCustomEdit::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.SysClassName = "EDIT";
  // Lets a single-line edit scroll past its width; TMemo removes it again for word wrap.
  params.Style |= ES_AUTOHSCROLL;
  if (readOnly_) params.Style |= ES_READONLY;
  if (borderStyle_ == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomEdit::CreateWnd() {
  // Whatever the window reports while it is being made is not a change of the text.
  {
    // creating_ is true only for the base CreateWnd; WndProc checks it to suppress EN_CHANGE and
    // the WM_SETTEXT handling while the window first gets its text.
    TScopedState creating(creating_);
    TWinControl::CreateWnd();
  }
  // The saved limit, modified flag and selection can only be applied once the window exists, so
  // they follow creation.
  HWND window = Handle();
  SendMessageA(window, EM_SETLIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
  SendMessageA(window, EM_SETMODIFY, modified_ ? TRUE : FALSE, 0);
  SendMessageA(window, EM_SETSEL, static_cast<WPARAM>(selStart_), static_cast<LPARAM>(selEnd_));
}

void TCustomEdit::SaveWindowState() {
  // Copies the window's modified flag and selection into the fields before the window goes, so the
  // next CreateWnd restores them.
  TWinControl::SaveWindowState();
  if (!HandleAllocated()) return;
  modified_ = Modified();
  selStart_ = SelStart();
  // The stored end is rebuilt from start plus length, since the window reports them separately.
  selEnd_ = selStart_ + SelLength();
}

// Text set from code: the window (when there is one) reports the change itself.
void TCustomEdit::TextChanged() {
  TWinControl::TextChanged();
  // With a window, the EN_CHANGE or WM_SETTEXT path in WndProc fires Change, so firing here as
  // well would report the change twice.
  if (HandleAllocated()) return;
  // A text set from code without a window is treated as fresh: not modified, caret at 0.
  modified_ = false;
  selStart_ = selEnd_ = 0;
  Change();
}

void TCustomEdit::DoEnter() {
  // A click places the caret itself; a multi-line edit keeps its caret.
  if (autoSelect_ && !(ControlState() & csLButtonDown) && HandleAllocated() &&
      !(GetWindowLongPtrA(Handle(), GWL_STYLE) & ES_MULTILINE))
    SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::WndProc(TMessage& msg) {
  // EN_CHANGE is marked in changeReported_ so that the WM_SETTEXT branch below can tell whether
  // the window already reported the change.
  if (msg.Msg == CN_COMMAND && HIWORD(msg.WParam) == EN_CHANGE) {
    changeReported_ = true;
    if (!creating_) Change();
    return;
  }
  // Only an EDIT that sends no EN_CHANGE while handling WM_SETTEXT gets Change from here, so one
  // set text fires Change exactly once either way.
  if (msg.Msg == WM_SETTEXT && !creating_) {
    // A multi-line EDIT does not report text set from outside; it is a change all the same.
    changeReported_ = false;
    TWinControl::WndProc(msg);
    if (!changeReported_) Change();
    return;
  }
  TWinControl::WndProc(msg);
  // When TypesTab() is false the edit gives up Tab so that the dialog can move focus.
  if (msg.Msg == WM_GETDLGCODE && !TypesTab()) {
    msg.Result &= ~static_cast<LRESULT>(DLGC_WANTTAB);
    // For the Tab key itself the want-all-keys and want-message bits are also cleared, or the edit
    // would still claim that one key.
    if (msg.WParam == VK_TAB) msg.Result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTMESSAGE);
  }
}

// ---------------------------------------------------------------------------------------
// TMemo and its lines

std::vector<std::string> TMemoLines::Lines() const {
  // Split as every string list splits text.
  TStringList split;
  // Every access splits the memo's current Text again, so loops over indexes pay for a full split
  // on each call.
  split.SetText(memo_->Text());
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(split.Count()));
  for (int i = 0; i < split.Count(); ++i) lines.push_back(split.Strings(i));
  return lines;
}

void TMemoLines::SetLines(const std::vector<std::string>& lines) {
  std::string text;
  // Each line is followed by CR LF, including the last: {"a", "b"} becomes "a\r\nb\r\n".
  for (const std::string& line : lines) text.append(line).append("\r\n");
  memo_->SetText(text);
}

std::string TMemoLines::Get(int index) const {
  std::vector<std::string> lines = Lines();
  // The index is checked against a fresh split, so it always reflects the memo's current text.
  if (index < 0 || index >= static_cast<int>(lines.size())) IndexError(index);
  return lines[static_cast<size_t>(index)];
}

void TMemoLines::Put(int index, const std::string& s) {
  std::vector<std::string> lines = Lines();
  if (index < 0 || index >= static_cast<int>(lines.size())) IndexError(index);
  lines[static_cast<size_t>(index)] = s;
  SetLines(lines);
}

void TMemoLines::Insert(int index, const std::string& s) {
  std::vector<std::string> lines = Lines();
  // Insert also accepts index == count, which appends after the last line.
  if (index < 0 || index > static_cast<int>(lines.size())) IndexError(index);
  lines.insert(lines.begin() + index, s);
  SetLines(lines);
}

void TMemoLines::Delete(int index) {
  std::vector<std::string> lines = Lines();
  if (index < 0 || index >= static_cast<int>(lines.size())) IndexError(index);
  lines.erase(lines.begin() + index);
  SetLines(lines);
}

void TMemoLines::Clear() { memo_->SetText(""); }

int TMemoLines::GetCount() const { return static_cast<int>(Lines().size()); }

// Builds the text from the split lines, each ended by CR LF, rather than handing back the memo's
// Text unchanged.
std::string TMemoLines::GetTextStr() const {
  std::string text;
  for (const std::string& line : Lines()) text.append(line).append("\r\n");
  return text;
}

// Every break style is turned into CR LF before the text reaches the memo, since the EDIT window
// shows no other break.
void TMemoLines::SetTextStr(const std::string& text) { memo_->SetText(CrLfBreaks(text)); }

const ClassInfo* TMemo::StaticClassInfo() {
  static const ClassInfo ci = ClassBuilder<TMemo>("TMemo", TCustomEdit::StaticClassInfo())
                                  .Obj("Lines", &TMemo::Lines, nullptr)
                                  .Enum("ScrollBars", &TMemo::ScrollBars, &TMemo::SetScrollBars, &ScrollStyleEnum)
                                  .Bool("WantReturns", &TMemo::WantReturns, &TMemo::SetWantReturns)
                                  .Bool("WantTabs", &TMemo::WantTabs, &TMemo::SetWantTabs)
                                  .Bool("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap)
                                  .Build();
  return &ci;
}

// The lines object gets this memo as its back pointer and is owned through lines_.
TMemo::TMemo(TComponent* owner) : TCustomEdit(owner), lines_(std::make_unique<TMemoLines>(this)) {
  SetBounds(0, 0, 185, 89);
}

TMemo::~TMemo() = default;

// Scroll bars are creation styles (WS_VSCROLL, WS_HSCROLL), so a change recreates the window.
void TMemo::SetScrollBars(TScrollStyle value) {
  if (value == scrollBars_) return;
  scrollBars_ = value;
  RecreateWnd();
}

// Word wrap decides whether ES_AUTOHSCROLL is set at creation, so a change recreates the window.
void TMemo::SetWordWrap(bool value) {
  if (value == wordWrap_) return;
  wordWrap_ = value;
  RecreateWnd();
}

void TMemo::CreateParams(TCreateParams& params) {
  TCustomEdit::CreateParams(params);
  params.Style |= ES_MULTILINE | ES_AUTOVSCROLL;
  // Without horizontal auto-scroll the EDIT wraps lines at its width instead of scrolling.
  if (wordWrap_) params.Style &= ~static_cast<DWORD>(ES_AUTOHSCROLL);
  if (wantReturns_) params.Style |= ES_WANTRETURN;
  if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) params.Style |= WS_VSCROLL;
  if (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) params.Style |= WS_HSCROLL;
}

// Whether the memo keeps Enter (Tab: see TypesTab); what it does not keep reaches the form
// (the default button). Escape, which an edit has no use for, always reaches the form's
// cancel button.
void TMemo::WndProc(TMessage& msg) {
  // Runs after TCustomEdit, so WantTabs can put back the DLGC_WANTTAB that the base may have
  // removed.
  TCustomEdit::WndProc(msg);
  if (msg.Msg != WM_GETDLGCODE) return;
  if (wantTabs_) msg.Result |= DLGC_WANTTAB;
  // With WantReturns false, Enter is left to the dialog; Escape is always left to it, whatever
  // WantReturns says.
  if (!wantReturns_ || msg.WParam == VK_ESCAPE) msg.Result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTMESSAGE);
}

// ---------------------------------------------------------------------------------------
// TListControlItems

void TListControlItems::CheckIndex(int index) const {
  // Valid indexes are 0 to Count - 1; IndexError is called for anything else.
  if (index < 0 || index >= GetCount()) IndexError(index);
}

std::string TListControlItems::Get(int index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)].text;
}

TObject* TListControlItems::GetObject(int index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)].object;
}

void TListControlItems::PutObject(int index, TObject* object) {
  CheckIndex(index);
  items_[static_cast<size_t>(index)].object = object;
}

int TListControlItems::SortedIndex(const std::string& s) const {
  // upper_bound places a new item after every equal one: with "a", "b", "b", "c", inserting "b"
  // gives index 3, so equal items keep the order in which they were added.
  auto it = std::upper_bound(items_.begin(), items_.end(), s,
                             [this](const std::string& text, const Item& item) { return CompareStrings(text, item.text) < 0; });
  return static_cast<int>(it - items_.begin());
}

int TListControlItems::InsertItem(int index, const std::string& s, TObject* object) {
  // A sorted list ignores the requested index, so it is not range-checked in that case.
  if (sorted_) index = SortedIndex(s);
  else if (index < 0 || index > GetCount()) IndexError(index);
  items_.insert(items_.begin() + index, Item{s, object, false});
  if (control_->Live()) {
    // The window is told the same index and shifts its own selection.
    SendShownText(control_->Window(), control_->Messages().insertString, static_cast<WPARAM>(index), s);
  } else {
    // The choice moves with its item, as the window moves it.
    int& chosen = control_->itemIndex_;
    // Without live messages the stored choice shifts by hand: with item 2 chosen, inserting at 1
    // or at 2 moves the choice to 3.
    if (chosen >= index) ++chosen;
    // Marks the batch so that the end of the update pushes every item to the window.
    changedInUpdate_ = true;
  }
  // Returns where the item actually went, which for a sorted list may differ from the index asked
  // for.
  return index;
}

int TListControlItems::Add(const std::string& s) { return InsertItem(GetCount(), s, nullptr); }

int TListControlItems::AddObject(const std::string& s, TObject* object) { return InsertItem(GetCount(), s, object); }

void TListControlItems::Insert(int index, const std::string& s) { InsertItem(index, s, nullptr); }

void TListControlItems::InsertObject(int index, const std::string& s, TObject* object) {
  InsertItem(index, s, object);
}

void TListControlItems::Delete(int index) {
  CheckIndex(index);
  items_.erase(items_.begin() + index);
  if (control_->Live()) {
    SendMessageA(control_->Window(), control_->Messages().deleteString, static_cast<WPARAM>(index), 0);
  } else {
    int& chosen = control_->itemIndex_;
    // Deleting the chosen item leaves nothing chosen; with item 4 chosen, deleting item 2 moves
    // the choice to 3.
    if (chosen == index) chosen = -1;
    else if (chosen > index) --chosen;
    changedInUpdate_ = true;
  }
}

void TListControlItems::Clear() {
  items_.clear();
  if (control_->Live()) {
    SendMessageA(control_->Window(), control_->Messages().resetContent, 0, 0);
  } else {
    // Clearing also clears the stored choice, since no item is left to be chosen.
    control_->itemIndex_ = -1;
    changedInUpdate_ = true;
  }
}

// The line takes its new text in its place (a sorted list moves it to where it now
// belongs); it stays chosen when it was.
void TListControlItems::Put(int index, const std::string& s) {
  CheckIndex(index);
  // The delete and insert run as one batch, so the window gets a single full push when the scope
  // guard ends the update, even if the insert throws.
  BeginUpdate();
  TScopeExit ended([this] { EndUpdate(); });
  // The item is copied before Delete, which both removes it and clears the stored choice when this
  // line was chosen.
  Item item = items_[static_cast<size_t>(index)];
  const bool chosen = control_->itemIndex_ == index;
  Delete(index);
  const int at = InsertItem(index, s, item.object);
  // The selected flag is copied onto the new position, which a sorted list may have moved.
  items_[static_cast<size_t>(at)].selected = item.selected;
  if (chosen) control_->itemIndex_ = at;
}

void TListControlItems::Sort() {
  std::vector<int> order(items_.size());
  std::iota(order.begin(), order.end(), 0);
  // Indexes are sorted rather than items, so each new position can be mapped back to its old one;
  // stable_sort keeps equal texts in their current order.
  std::stable_sort(order.begin(), order.end(),
                   [this](int a, int b) { return CompareStrings(items_[a].text, items_[b].text) < 0; });
  BeginUpdate();
  std::vector<Item> sorted;
  sorted.reserve(items_.size());
  int chosen = -1;
  for (int i = 0; i < static_cast<int>(order.size()); ++i) {
    sorted.push_back(items_[static_cast<size_t>(order[i])]);
    // The choice follows its item: with "c", "a", "b" and item 0 chosen, order is [1, 2, 0], so
    // "c" ends at 2 and the choice becomes 2.
    if (order[i] == control_->itemIndex_) chosen = i;
  }
  items_ = std::move(sorted);
  control_->itemIndex_ = chosen;
  // Forces a full push at EndUpdate, since every position may have changed.
  changedInUpdate_ = true;
  EndUpdate();
}

// While lines change in a batch the window is left alone; it takes them all at the end.
void TListControlItems::SetUpdateState(bool updating) {
  // Without a window the fields are already the truth and nothing needs syncing.
  if (!control_->HandleAllocated()) return;
  if (updating) {
    // At the start of a batch the window's selection is copied into the fields, which stand in for
    // the window until the batch ends.
    control_->ReadSelection();
    changedInUpdate_ = false;
  } else if (changedInUpdate_) {
    // At the end, the window is rebuilt only if something changed during the batch.
    control_->PushItems();
  }
}

// ---------------------------------------------------------------------------------------
// TCustomListControl

const ClassInfo* TCustomListControl::StaticClassInfo() {
  static const ClassInfo ci =
      ClassBuilder<TCustomListControl>("TCustomListControl", TWinControl::StaticClassInfo())
          .Obj("Items", &TCustomListControl::Items, nullptr)
          .Int("ItemIndex", &TCustomListControl::ItemIndex, &TCustomListControl::SetItemIndex)
          .Bool("Sorted", &TCustomListControl::Sorted, &TCustomListControl::SetSorted)
          .Build();
  return &ci;
}

TCustomListControl::TCustomListControl(TComponent* owner)
    : TWinControl(owner), items_(std::make_unique<TListControlItems>(this)) {
  // The system window reports clicks and double clicks itself.
  SetControlStyle(0);
  SetTabStop(true);
  SetColor(clWindow);
}

TCustomListControl::~TCustomListControl() = default;

// Only then do changes go straight to the window; otherwise the fields hold the state and are
// pushed later.
bool TCustomListControl::Live() const { return HandleAllocated() && !items_->Updating(); }

int TCustomListControl::ItemIndex() const {
  if (!Live()) return itemIndex_;
  const int index = static_cast<int>(SendMessageA(Window(), Messages().getCurSel, 0, 0));
  // Any reply outside the item range, including a negative error value, is reported as -1.
  return index >= 0 && index < items_->Count() ? index : -1;
}

void TCustomListControl::SetItemIndex(int value) {
  // Out-of-range values mean no choice: with 5 items, 7 or -3 becomes -1.
  if (value < -1 || value >= items_->Count()) value = -1;
  itemIndex_ = value;
  if (Live()) {
    SendMessageA(Window(), Messages().setCurSel, static_cast<WPARAM>(value), 0);
    return;
  }
  // Not live: the choice is kept for the next push, and ItemIndexStored lets a subclass react as
  // the window would.
  items_->changedInUpdate_ = true;
  ItemIndexStored();
}

void TCustomListControl::SetSorted(bool value) {
  if (value == items_->sorted_) return;
  items_->sorted_ = value;
  // Turning Sorted on sorts the existing items; turning it off leaves their order as it is.
  if (value) items_->Sort();
}

void TCustomListControl::ReadSelection() {
  if (!HandleAllocated()) return;
  const int index = static_cast<int>(SendMessageA(Window(), Messages().getCurSel, 0, 0));
  // Same range rule as ItemIndex: anything outside the items becomes -1.
  itemIndex_ = index >= 0 && index < items_->Count() ? index : -1;
}

void TCustomListControl::WriteSelection() {
  SendMessageA(Window(), Messages().setCurSel, static_cast<WPARAM>(itemIndex_), 0);
}

// Resends every item in stored order; the selection comes last because resetting the content
// clears it in the window.
void TCustomListControl::PushItems() {
  HWND window = Window();
  const TListMessages& m = Messages();
  SendMessageA(window, m.resetContent, 0, 0);
  for (size_t i = 0; i < items_->items_.size(); ++i)
    SendShownText(window, m.insertString, static_cast<WPARAM>(i), items_->items_[i].text);
  WriteSelection();
}

void TCustomListControl::CreateWnd() {
  // A new window starts empty, so it takes the whole item list and the stored choice.
  TWinControl::CreateWnd();
  PushItems();
}

void TCustomListControl::SaveWindowState() {
  TWinControl::SaveWindowState();
  // In a batch the fields already hold the selection, and while the control is being destroyed it
  // is not read.
  if (Live() && !IsDestroying()) ReadSelection();
}

// ---------------------------------------------------------------------------------------
// TCustomComboBox

const ClassInfo* TCustomComboBox::StaticClassInfo() {
  static const ClassInfo ci =
      ClassBuilder<TCustomComboBox>("TCustomComboBox", TCustomListControl::StaticClassInfo())
          .Int("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount, 1, 1000)
          .Enum("Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle, &ComboBoxStyleEnum)
          .Str("Text", &TCustomComboBox::Text, &TCustomComboBox::SetText)
          .Build();
  return &ci;
}

const ClassInfo* TComboBox::StaticClassInfo() {
  static const ClassInfo ci = ClassBuilder<TComboBox>("TComboBox", TCustomComboBox::StaticClassInfo()).Build();
  return &ci;
}

TCustomComboBox::TCustomComboBox(TComponent* owner) : TCustomListControl(owner) { SetBounds(0, 0, 145, 21); }

const TCustomListControl::TListMessages& TCustomComboBox::Messages() const {
  // Fields in the order used elsewhere: insert, delete, reset, get choice, set choice.
  static const TListMessages messages{CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT, CB_GETCURSEL, CB_SETCURSEL};
  return messages;
}

void TCustomComboBox::SetStyle(TComboBoxStyle value) {
  if (value == style_) return;
  // The text typed in a drop-down edit is not an item; a list keeps only items.
  if (value == csDropDownList && ItemIndex() < 0) StoreText("");
  style_ = value;
  // The style is a creation style (CBS_DROPDOWN or CBS_DROPDOWNLIST), so the window is recreated.
  RecreateWnd();
}

void TCustomComboBox::SetDropDownCount(int value) {
  // At least one line; the bounds are applied again so that the window takes the new open height.
  dropDownCount_ = std::max(value, 1);
  if (HandleAllocated()) SetBounds(Left(), Top(), Width(), Height());
}

int TCustomComboBox::DroppedHeight() const {
  // A window that reports no usable item height (0 or negative) falls back to the font's line
  // height.
  int itemHeight = HandleAllocated() ? static_cast<int>(SendMessageA(Window(), CB_GETITEMHEIGHT, 0, 0))
                                     : FontLineHeight(Font());
  if (itemHeight <= 0) itemHeight = FontLineHeight(Font());
  // Closed height plus the open list plus 2 pixels: height 21, 8 lines of 16 gives 21 + 128 + 2 =
  // 151.
  return Height() + dropDownCount_ * itemHeight + 2;
}

// The window's height is that of the open list; the closed height follows the font.
void TCustomComboBox::SetBounds(int left, int top, int width, int height) {
  TCustomListControl::SetBounds(left, top, width, height);
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, Width(), DroppedHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TCustomComboBox::CreateParams(TCreateParams& params) {
  TCustomListControl::CreateParams(params);
  params.SysClassName = "COMBOBOX";
  params.Style |= WS_VSCROLL | CBS_AUTOHSCROLL | (style_ == csDropDownList ? CBS_DROPDOWNLIST : CBS_DROPDOWN);
  // The window is created at the open height, matching what SetBounds gives it later.
  params.Height = DroppedHeight();
}

void TCustomComboBox::Change() {
  if (OnChange && !IsDestroying()) OnChange(this);
}

std::string TCustomComboBox::GetText() const {
  if (style_ == csDropDown) {
    // A chosen item shown from a code page of its own is in the edit in UTF-16: while the
    // edit still holds it, the text is that item.
    const int index = ItemIndex();
    if (index >= 0 && HandleAllocated()) {
      const std::string& item = Items()->Strings(index);
      if (HasOwnCodePage(item) && HeldWindowText(Window()) == ShownText(item)) return item;
    }
    return TCustomListControl::GetText();
  }
  const int index = ItemIndex();
  // In a drop-down list the text is the chosen item, or empty when none is chosen.
  return index >= 0 ? Items()->Strings(index) : std::string();
}

// A list's text can only be one of its items: setting it chooses that item, or none.
void TCustomComboBox::TextChanged() {
  TCustomListControl::TextChanged();
  // IndexOf gives -1 for a text that is no item, which clears the choice.
  if (style_ == csDropDownList) SetItemIndex(Items()->IndexOf(TControl::GetText()));
}

// Without a window, choosing an item shows it in the edit as the window would.
void TCustomComboBox::ItemIndexStored() {
  // Only a drop-down has an edit that could show the item.
  if (style_ != csDropDown) return;
  const int index = StoredItemIndex();
  const std::string text = index >= 0 ? Items()->Strings(index) : std::string();
  // A window in a batch gets the text directly; without a window it is only stored.
  if (HandleAllocated()) ShowEditText(text);
  else StoreText(text);
}

// The window forgets its edit text with its items; a text that is no item is kept.
void TCustomComboBox::PushItems() {
  // The text is read before the base resets the content, which empties the edit.
  const std::string text = style_ == csDropDown ? GetText() : std::string();
  TCustomListControl::PushItems();
  // A chosen item is shown again by the setCurSel that the base sends; only a text that is no item
  // needs restoring.
  if (style_ == csDropDown && StoredItemIndex() < 0) ShowEditText(text);
}

// The new window's edit starts empty: it takes a text that is no item from the object.
void TCustomComboBox::CreateWnd() {
  TCustomListControl::CreateWnd();
  if (style_ == csDropDown && StoredItemIndex() < 0) ShowEditText(TControl::GetText());
}

// Goes through WndProc as WM_SETTEXT, so settingText_ is set while the window handles it.
void TCustomComboBox::ShowEditText(const std::string& text) { SendShownText(Handle(), WM_SETTEXT, 0, text); }

void TCustomComboBox::WndProc(TMessage& msg) {
  if (msg.Msg == WM_SETTEXT) {
    // Text set from code (or by the control itself) is not the user's change.
    TScopedState setting(settingText_);
    TCustomListControl::WndProc(msg);
    return;
  }
  if (msg.Msg == CN_COMMAND) {
    switch (HIWORD(msg.WParam)) {
      case CBN_SELCHANGE: {
        // The window puts the chosen item in its edit only after telling; the handlers
        // must see it there.
        const int index = ItemIndex();
        if (style_ == csDropDown && index >= 0) ShowEditText(Items()->Strings(index));
        Click();
        // Click comes before Change, and both see the item already in the edit.
        Change();
        return;
      }
      case CBN_EDITCHANGE:
        // Changes arriving while a WM_SETTEXT is being handled are not passed on as Change.
        if (!settingText_) Change();
        return;
      default:
        break;
    }
  }
  TCustomListControl::WndProc(msg);
}

// ---------------------------------------------------------------------------------------
// TCustomListBox

const ClassInfo* TCustomListBox::StaticClassInfo() {
  static const ClassInfo ci =
      ClassBuilder<TCustomListBox>("TCustomListBox", TCustomListControl::StaticClassInfo())
          .Bool("IntegralHeight", &TCustomListBox::IntegralHeight, &TCustomListBox::SetIntegralHeight)
          .Bool("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect)
          .Build();
  return &ci;
}

const ClassInfo* TListBox::StaticClassInfo() {
  static const ClassInfo ci = ClassBuilder<TListBox>("TListBox", TCustomListBox::StaticClassInfo()).Build();
  return &ci;
}

TCustomListBox::TCustomListBox(TComponent* owner) : TCustomListControl(owner) { SetBounds(0, 0, 121, 97); }

const TCustomListControl::TListMessages& TCustomListBox::Messages() const {
  static const TListMessages single{LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_GETCURSEL, LB_SETCURSEL};
  static const TListMessages multiple{LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_GETCARETINDEX,
                                      LB_SETCARETINDEX};
  // With MultiSelect, ItemIndex reads and sets the caret item instead of the current selection.
  return multiSelect_ ? multiple : single;
}

void TCustomListBox::SetMultiSelect(bool value) {
  if (value == multiSelect_) return;
  // The window keeps the choice in its own way: it gives it back as it goes, and the new
  // window takes it in the new way.
  const bool hadWindow = HandleAllocated();
  // The old window goes first, while multiSelect_ still has its old value, so its choice is read
  // back in the old mode.
  DestroyHandle();
  auto& items = ItemList()->items_;
  const int chosen = StoredItemIndex();
  if (value) {
    // Going to multiple selection, the chosen item becomes a selected one.
    if (chosen >= 0) items[static_cast<size_t>(chosen)].selected = true;
  } else {
    // Going back to single selection, the choice survives only if its item was also selected, and
    // every selected flag is dropped.
    if (chosen >= 0 && !items[static_cast<size_t>(chosen)].selected) SetItemIndex(-1);
    for (auto& item : items) item.selected = false;
  }
  multiSelect_ = value;
  // A new window is made only if there was one before, and it is built with the new mode.
  if (hadWindow) HandleNeeded();
}

void TCustomListBox::SetIntegralHeight(bool value) {
  if (value == integralHeight_) return;
  integralHeight_ = value;
  // Integral height is a creation style (LBS_NOINTEGRALHEIGHT), so a change recreates the window.
  RecreateWnd();
}

bool TCustomListBox::Selected(int index) const {
  ItemList()->CheckIndex(index);
  // In single selection, Selected means "is the chosen item".
  if (!multiSelect_) return ItemIndex() == index;
  if (Live()) return SendMessageA(Window(), LB_GETSEL, static_cast<WPARAM>(index), 0) > 0;
  // Not live: the stored flag, which ReadSelection filled at the start of the batch or SetSelected
  // set since.
  return ItemList()->items_[static_cast<size_t>(index)].selected;
}

void TCustomListBox::SetSelected(int index, bool value) {
  ItemList()->CheckIndex(index);
  if (!multiSelect_) {
    // In single selection, deselecting clears the choice only when this item is the chosen one.
    if (value) SetItemIndex(index);
    else if (ItemIndex() == index) SetItemIndex(-1);
    return;
  }
  ItemList()->items_[static_cast<size_t>(index)].selected = value;
  if (Live()) SendMessageA(Window(), LB_SETSEL, value ? TRUE : FALSE, static_cast<LPARAM>(index));
  else ItemList()->changedInUpdate_ = true;
}

int TCustomListBox::SelCount() const {
  // Single selection counts the choice: 1 or 0.
  if (!multiSelect_) return ItemIndex() >= 0 ? 1 : 0;
  if (Live()) return static_cast<int>(SendMessageA(Window(), LB_GETSELCOUNT, 0, 0));
  const auto& items = ItemList()->items_;
  return static_cast<int>(std::count_if(items.begin(), items.end(), [](const auto& item) { return item.selected; }));
}

int TCustomListBox::ItemHeight() const {
  if (HandleAllocated()) return static_cast<int>(SendMessageA(Window(), LB_GETITEMHEIGHT, 0, 0));
  // Without a window the font's line height is used as the item height.
  return FontLineHeight(Font());
}

void TCustomListBox::CreateParams(TCreateParams& params) {
  TCustomListControl::CreateParams(params);
  params.SysClassName = "LISTBOX";
  // LBS_NOTIFY makes the window send the LBN_SELCHANGE and LBN_DBLCLK that WndProc turns into
  // Click and DblClick.
  params.Style |= LBS_NOTIFY | LBS_HASSTRINGS | WS_VSCROLL;
  if (multiSelect_) params.Style |= LBS_EXTENDEDSEL;
  if (!integralHeight_) params.Style |= LBS_NOINTEGRALHEIGHT;
  params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListBox::ReadSelection() {
  // The base reads the choice (the caret item in multiple selection); the per-item flags are read
  // only in multiple selection.
  TCustomListControl::ReadSelection();
  if (!multiSelect_ || !HandleAllocated()) return;
  auto& items = ItemList()->items_;
  for (size_t i = 0; i < items.size(); ++i)
    items[i].selected = SendMessageA(Window(), LB_GETSEL, static_cast<WPARAM>(i), 0) > 0;
}

void TCustomListBox::WriteSelection() {
  if (multiSelect_) {
    const auto& items = ItemList()->items_;
    // Only true flags are sent, since PushItems has just reset the content and cleared every
    // selection.
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].selected) SendMessageA(Window(), LB_SETSEL, TRUE, static_cast<LPARAM>(i));
  }
  // The caret or choice is set after the flags.
  TCustomListControl::WriteSelection();
}

void TCustomListBox::WndProc(TMessage& msg) {
  if (msg.Msg == CN_COMMAND) {
    switch (HIWORD(msg.WParam)) {
      // A list box reports a changed selection as Click only; it fires no Change.
      case LBN_SELCHANGE:
        Click();
        return;
      case LBN_DBLCLK:
        DblClick();
        return;
      default:
        break;
    }
  }
  TCustomListControl::WndProc(msg);
}
