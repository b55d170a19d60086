/*
 * Wraps the Windows list-view control, keeping columns, items, sub-item texts, checks and the
 * selection in program objects and copying them into the window. Item setters call the view's Show
 * methods, which do nothing without a window handle, so CreateWnd can push the whole state into
 * each new window. In the on-demand mode the window holds only a count and the selection, and asks
 * for texts and images through GiveItem. Send raises pushing_ so that notifications caused by the
 * program's own messages are not taken for user actions. BeginUpdate and EndUpdate nest, and in
 * the on-demand mode they hold back count and selection updates until the outermost EndUpdate.
 */
#include "platform/wcl/win/list_view.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/properties.h"
#include "platform/wcl/win/built_in_texts.h"
#include "platform/wcl/win/messages.h"

namespace {

// The order of these names matches the viewStyles table in CreateParams, which is indexed by
// viewStyle_.
const EnumInfo ViewStyleEnum{"TViewStyle", {"vsIcon", "vsSmallIcon", "vsList", "vsReport"}};

// State image 2 marks a checked box and 1 an unchecked one; HandleNotify compares the whole state
// image with the value for true to read a check back.
UINT CheckStateImage(bool checked) { return INDEXTOSTATEIMAGEMASK(checked ? 2 : 1); }

}  // namespace

// ---------------------------------------------------------------------------------------
// TListColumn, TListColumns

const ClassInfo* TListColumn::StaticClassInfo() {
  // Built once, on the first call, as a function-local static; Width is published with the range 0
  // to 100000.
  static const ClassInfo ci =
      ClassBuilder<TListColumn>("TListColumn", TCollectionItem::StaticClassInfo())
          .Enum("Alignment", &TListColumn::Alignment, &TListColumn::SetAlignment, &AlignmentEnum)
          .Str("Caption", &TListColumn::Caption, &TListColumn::SetCaption)
          .Int("Width", &TListColumn::Width, &TListColumn::SetWidth, 0, 100000)
          .Build();
  return &ci;
}

TListView* TListColumn::ListView() const {
  // Null when the column is not in a collection or that collection's owner is not a TListView.
  return Collection() != nullptr ? dynamic_cast<TListView*>(Collection()->GetOwner()) : nullptr;
}

void TListColumn::SetCaption(const std::string& value) {
  if (value == caption_) return;
  caption_ = value;
  Changed(false);
}

int TListColumn::Width() const { return width_; }

void TListColumn::SetWidth(int value) {
  // Negative widths are clamped, so -5 is stored as 0; an unchanged width reports nothing.
  value = std::max(value, 0);
  if (value == width_) return;
  width_ = value;
  Changed(false);
}

void TListColumn::SetAlignment(TAlignment value) {
  if (value == alignment_) return;
  alignment_ = value;
  Changed(false);
}

// The three fields are copied directly and reported by a single Changed, not one per setter; other
// sources fall to the base class.
void TListColumn::Assign(TPersistent* source) {
  if (auto* column = dynamic_cast<TListColumn*>(source)) {
    caption_ = column->caption_;
    width_ = column->width_;
    alignment_ = column->alignment_;
    Changed(false);
    return;
  }
  TCollectionItem::Assign(source);
}

const ClassInfo* TListColumns::StaticClassInfo() {
  static const ClassInfo ci = ClassBuilder<TListColumns>("TListColumns", TCollection::StaticClassInfo()).Build();
  return &ci;
}

TListColumns::TListColumns(TListView* listView) : TCollection(ItemClass<TListColumn>(), listView), listView_(listView) {}

// Any column edit rebuilds every column in the window; the item argument is ignored.
void TListColumns::Update(TCollectionItem*) { listView_->ShowColumns(); }

// ---------------------------------------------------------------------------------------
// TListItem

// Items have no published properties: the walks by name reach their captions through the
// item list.
const ClassInfo* TListItem::StaticClassInfo() {
  static const ClassInfo ci = ClassBuilder<TListItem>("TListItem", nullptr).Build();
  return &ci;
}

TListItem::TListItem(TListItems* owner) : owner_(owner), subItems_(std::make_unique<TStringList>()) {
  // Edits to the sub-item strings reach the window and the OnChange event through SubItemsChanged.
  subItems_->OnChange = [this](TObject*) { SubItemsChanged(); };
}

// Cleared before the string list is destroyed, so that no change it reports during teardown calls
// back into this item.
TListItem::~TListItem() { subItems_->OnChange = nullptr; }

TListView* TListItem::ListView() const { return owner_->Owner(); }

int TListItem::Index() const { return owner_->IndexOf(this); }

TPersistent* TListItem::GetOwner() const { return owner_; }

// Each setter stores the value, updates the window, and only then raises the change event, so a
// handler sees the window already updated.
void TListItem::SetCaption(const std::string& value) {
  if (value == caption_) return;
  caption_ = value;
  ListView()->ShowItem(this, LVIF_TEXT);
  ListView()->ItemChanged(this, ctText);
}

void TListItem::SetImageIndex(int value) {
  if (value == imageIndex_) return;
  imageIndex_ = value;
  ListView()->ShowItem(this, LVIF_IMAGE);
  ListView()->ItemChanged(this, ctImage);
}

void TListItem::SetChecked(bool value) {
  if (value == checked_) return;
  checked_ = value;
  ListView()->ShowItemState(this);
  ListView()->ItemChanged(this, ctState);
}

// No early exit here: SelectItem skips unchanged items and deselects the others.
void TListItem::SetSelected(bool value) { ListView()->SelectItem(this, value); }

void TListItem::SubItemsChanged() {
  ListView()->ShowSubItems(this);
  ListView()->ItemChanged(this, ctText);
}

// ---------------------------------------------------------------------------------------
// TListItems

const ClassInfo* TListItems::StaticClassInfo() {
  static const ClassInfo ci = ClassBuilder<TListItems>("TListItems", nullptr).Build();
  return &ci;
}

TListItems::TListItems(TListView* listView) : listView_(listView) {}

TListItems::~TListItems() = default;

TPersistent* TListItems::GetOwner() const { return listView_; }

// last is inclusive. Items passes Count()-1 and Insert passes Count(), so with 3 items Insert(3)
// appends while Items(3) throws.
void TListItems::CheckIndex(int index, int last) const {
  if (index < 0 || index > last) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

TListItem* TListItems::Items(int index) const {
  CheckIndex(index, Count() - 1);
  return items_[static_cast<size_t>(index)].get();
}

TListItem* TListItems::Insert(int index) {
  CheckIndex(index, Count());
  items_.insert(items_.begin() + index, std::make_unique<TListItem>(this));
  // The hint lets the calls that follow on the new item find it at once; hints of later items go
  // stale and IndexOf recovers them by searching.
  items_[static_cast<size_t>(index)]->indexHint_ = index;
  listView_->ShowInsertedItem(index);
  return items_[static_cast<size_t>(index)].get();
}

void TListItems::Delete(int index) {
  CheckIndex(index, Count() - 1);
  // ShowItemCount and ShowSelection read Count() and Selected(), so in this mode the item must
  // already be gone.
  if (listView_->OnDemand()) {
    // A window that asks for its items is told after the item has gone.
    items_.erase(items_.begin() + index);
    listView_->ShowDeletedItem(index);
    return;
  }
  listView_->ShowDeletedItem(index);
  items_.erase(items_.begin() + index);
}

void TListItems::BeginUpdate() {
  // Only the outermost call turns drawing off: Begin, Begin, End, End turns it off and on once.
  if (updating_++ == 0) listView_->BeginDrawingOff();
}

void TListItems::EndUpdate() {
  // An extra EndUpdate with the counter at zero is ignored. Inserts and deletes made while
  // updating skipped the on-demand count, so it is set once here.
  if (updating_ == 0 || --updating_ > 0) return;
  if (listView_->OnDemand()) {
    listView_->ShowItemCount();
    listView_->ShowSelection();
  }
  listView_->EndDrawingOff();
}

void TListItems::Clear() {
  // The window is emptied before the items it refers to are destroyed.
  listView_->ShowNoItems();
  items_.clear();
}

int TListItems::IndexOf(const TListItem* item) const {
  // An item is mostly changed where it was last found (a list is filled item by item), so
  // the place it stood is tried before the search.
  if (item == nullptr) return -1;
  const int hint = item->indexHint_;
  // indexHint_ is written from this const method. If item 0 is deleted, an item hinted at 4 now
  // stands at 3; the check fails, the search finds 3 and the hint becomes 3.
  if (hint >= 0 && hint < Count() && items_[static_cast<size_t>(hint)].get() == item) return hint;
  auto it = std::find_if(items_.begin(), items_.end(), [item](const auto& p) { return p.get() == item; });
  // An item that is not in this list gives -1.
  if (it == items_.end()) return -1;
  item->indexHint_ = static_cast<int>(it - items_.begin());
  return item->indexHint_;
}

TPersistent* TListItems::ListedItem(int index) const {
  // Unlike Items, an index out of range gives null rather than throwing.
  return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)].get() : nullptr;
}

// ---------------------------------------------------------------------------------------
// TListView

const ClassInfo* TListView::StaticClassInfo() {
  static const ClassInfo ci = ClassBuilder<TListView>("TListView", TWinControl::StaticClassInfo())
                                  .Bool("Checkboxes", &TListView::Checkboxes, &TListView::SetCheckboxes)
                                  .Bool("ColumnClick", &TListView::ColumnClick, &TListView::SetColumnClick)
                                  .Obj("Columns", &TListView::Columns, TListColumns::StaticClassInfo())
                                  .Obj("Items", &TListView::Items, TListItems::StaticClassInfo())
                                  .Bool("ReadOnly", &TListView::ReadOnly, &TListView::SetReadOnly)
                                  .Bool("RowSelect", &TListView::RowSelect, &TListView::SetRowSelect)
                                  .Enum("ViewStyle", &TListView::ViewStyle, &TListView::SetViewStyle, &ViewStyleEnum)
                                  .Build();
  return &ci;
}

TListView::TListView(TComponent* owner)
    : TWinControl(owner), columns_(std::make_unique<TListColumns>(this)), items_(std::make_unique<TListItems>(this)) {
  // The window reports its own clicks (NM_CLICK, NM_DBLCLK).
  SetControlStyle(0);
  SetTabStop(true);
  SetColor(clWindow);
  // Default size of 250 by 150.
  SetBounds(0, 0, 250, 150);
}

TListView::~TListView() = default;

// A counter rather than a flag, so that sends nested inside notifications still leave it above
// zero until the outermost one returns.
LRESULT TListView::Send(UINT msg, WPARAM wParam, LPARAM lParam) {
  ++pushing_;
  const LRESULT result = SendMessageA(Handle(), msg, wParam, lParam);
  --pushing_;
  return result;
}

void TListView::SetViewStyle(TViewStyle value) {
  if (value == viewStyle_) return;
  viewStyle_ = value;
  // The view style is a window style set only in CreateParams, so the window is made again.
  RecreateWnd();
}

void TListView::SetCheckboxes(bool value) {
  if (value == checkboxes_) return;
  checkboxes_ = value;
  // Without a handle only the field changes; CreateWnd applies it later.
  if (!HandleAllocated()) return;
  if (itemsOnDemand_) {
    // The window holds the items' check boxes: it is made again with copies of the items.
    RecreateWnd();
    return;
  }
  ShowExtendedStyle();
  // Every item's state is sent again, since the state image bits are included only while
  // checkboxes_ is set.
  for (int i = 0; i < items_->Count(); ++i) ShowItemState(items_->Items(i));
}

void TListView::SetColumnClick(bool value) {
  if (value == columnClick_) return;
  columnClick_ = value;
  // Header sorting and label editing are window styles taken at creation, so these setters
  // recreate the window.
  RecreateWnd();
}

void TListView::SetReadOnly(bool value) {
  if (value == readOnly_) return;
  readOnly_ = value;
  RecreateWnd();
}

void TListView::SetRowSelect(bool value) {
  if (value == rowSelect_) return;
  rowSelect_ = value;
  // Extended styles can change on a live window, so no recreation is needed.
  ShowExtendedStyle();
}

void TListView::SetItemsOnDemand(bool value) {
  if (value == itemsOnDemand_) return;
  itemsOnDemand_ = value;
  if (!checkboxes_) RecreateWnd();
}

void TListView::SetSmallImages(TImageList* value) {
  // LVS_SHAREIMAGELISTS is set in CreateParams, so the window takes the lists without owning them.
  smallImages_ = value;
  ShowImages();
}

void TListView::SetLargeImages(TImageList* value) {
  largeImages_ = value;
  ShowImages();
}

TListItem* TListView::Selected() const {
  // A linear scan that returns the first selected item; SelectItem keeps at most one selected.
  for (int i = 0; i < items_->Count(); ++i)
    if (items_->Items(i)->selected_) return items_->Items(i);
  return nullptr;
}

void TListView::SetSelected(TListItem* item) {
  if (item != nullptr) SelectItem(item, true);
  else if (TListItem* selected = Selected()) SelectItem(selected, false);
}

int TListView::ItemIndex() const {
  TListItem* selected = Selected();
  return selected != nullptr ? selected->Index() : -1;
}

void TListView::SetItemIndex(int value) {
  // An index out of range, such as -1 or Count(), clears the selection instead of throwing.
  SetSelected(value >= 0 && value < items_->Count() ? items_->Items(value) : nullptr);
}

void TListView::ItemChanged(TListItem* item, TItemChange change) {
  // No event while the view is being destroyed.
  if (OnChange && !IsDestroying()) OnChange(this, item, change);
}

// Single selection: every other selected item is deselected first, with its own events, so
// deselect events come before the select event.
void TListView::SelectItem(TListItem* item, bool value) {
  if (value)
    for (int i = 0; i < items_->Count(); ++i)
      if (TListItem* other = items_->Items(i); other != item && other->selected_) SelectItem(other, false);
  if (item->selected_ == value) return;
  item->selected_ = value;
  ShowItemState(item);
  ItemChanged(item, ctState);
  if (OnSelectItem && !IsDestroying()) OnSelectItem(this, item, value);
}

void TListView::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.SysClassName = WC_LISTVIEWA;
  static const DWORD viewStyles[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
  // The image lists belong to the program: the window must not destroy them.
  params.Style |= viewStyles[viewStyle_] | LVS_SHAREIMAGELISTS | LVS_SINGLESEL;
  if (!readOnly_) params.Style |= LVS_EDITLABELS;
  if (!columnClick_) params.Style |= LVS_NOSORTHEADER;
  if (OnDemand()) params.Style |= LVS_OWNERDATA;
  params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TListView::CreateWnd() {
  TWinControl::CreateWnd();
  ShowExtendedStyle();
  ShowImages();
  // A new window has no columns, so the count is reset; otherwise ShowColumns would delete columns
  // that are not there.
  shownColumns_ = 0;
  ShowColumns();
  // A new window draws, so a stale flag must not make EndDrawingOff send redraw messages.
  drawingOff_ = false;
  if (OnDemand()) {
    ShowItemCount();
    ShowSelection();
    return;
  }
  // In the copied mode each item is inserted with its text, image, state and sub-items.
  for (int i = 0; i < items_->Count(); ++i) ShowInsertedItem(i);
}

void TListView::SaveWindowState() {
  TWinControl::SaveWindowState();
  if (!HandleAllocated()) return;
  // Widths, including any the user dragged, are read back before the window goes, so the recreated
  // window keeps them. Only columns both shown and still in the collection are read.
  for (int i = 0; i < std::min(shownColumns_, columns_->Count()); ++i)
    columns_->Items(i)->width_ = static_cast<int>(SendMessageA(Handle(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0));
}

void TListView::ShowExtendedStyle() {
  if (!HandleAllocated()) return;
  const DWORD style = (checkboxes_ ? LVS_EX_CHECKBOXES : 0) | (rowSelect_ ? LVS_EX_FULLROWSELECT : 0);
  // The mask in WPARAM limits the change to these two bits and leaves other extended styles alone.
  Send(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT, style);
}

void TListView::ShowImages() {
  if (!HandleAllocated()) return;
  // A missing list is sent as null, which takes the image list off the window.
  Send(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(smallImages_ ? smallImages_->Handle() : nullptr));
  Send(LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(largeImages_ ? largeImages_->Handle() : nullptr));
}

void TListView::ShowColumns() {
  if (!HandleAllocated()) return;
  // Deleting column 0 shownColumns_ times removes all columns; shownColumns_ counts up again as
  // columns are inserted, so the next rebuild removes the right number.
  for (; shownColumns_ > 0; --shownColumns_) Send(LVM_DELETECOLUMN, 0, 0);
  for (int i = 0; i < columns_->Count(); ++i) {
    TListColumn* column = columns_->Items(i);
    // Texts go in UTF-16, each from the code page it is shown from.
    std::wstring caption = ShownText(column->caption_);
    LVCOLUMNW lvc{};
    lvc.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    lvc.fmt = column->alignment_ == taRightJustify ? LVCFMT_RIGHT : column->alignment_ == taCenter ? LVCFMT_CENTER : LVCFMT_LEFT;
    lvc.cx = column->width_;
    lvc.pszText = caption.data();
    lvc.iSubItem = i;
    Send(LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&lvc));
    ++shownColumns_;
  }
}

void TListView::BeginDrawingOff() {
  // Drawing is turned off only for a visible window, and the flag records it so that EndDrawingOff
  // undoes only what was done.
  drawingOff_ = HandleAllocated() && (GetWindowLongPtrA(Handle(), GWL_STYLE) & WS_VISIBLE) != 0;
  if (drawingOff_) Send(WM_SETREDRAW, FALSE, 0);
}

void TListView::EndDrawingOff() {
  if (!drawingOff_ || !HandleAllocated()) return;
  drawingOff_ = false;
  Send(WM_SETREDRAW, TRUE, 0);
  // Invalidate repaints what changed while drawing was off.
  Invalidate();
}

void TListView::ShowItemCount() {
  // LVSICF_NOSCROLL keeps the scroll position when the count changes.
  if (HandleAllocated()) Send(LVM_SETITEMCOUNT, static_cast<WPARAM>(items_->Count()), LVSICF_NOSCROLL);
}

// A window that asks for its items keeps only their selection, by place: after items were
// put in or taken out before the selected one, it is told again where the selection is.
void TListView::ShowSelection() {
  if (!HandleAllocated()) return;
  LVITEMA none{};
  none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // Index -1 applies the state to all items; state 0 under this mask clears selection and focus
  // everywhere.
  Send(LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
  if (TListItem* selected = Selected()) ShowItemState(selected);
}

void TListView::ShowInsertedItem(int index) {
  if (!HandleAllocated()) return;
  if (OnDemand()) {
    // Skipped while updating; the outermost EndUpdate sets the count and selection once.
    if (items_->Updating()) return;
    ShowItemCount();
    // An item added at the end moves no other.
    if (index + 1 < items_->Count()) ShowSelection();
    return;
  }
  TListItem* item = items_->Items(index);
  std::wstring caption = ShownText(item->caption_);
  LVITEMW lvi{};
  lvi.mask = LVIF_TEXT | LVIF_IMAGE;
  lvi.iItem = index;
  lvi.pszText = caption.data();
  lvi.iImage = item->imageIndex_;
  Send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&lvi));
  ShowItemState(item);
  // A newly inserted row has no sub-item texts, so none need blanking.
  item->shownSubItems_ = 0;
  ShowSubItems(item);
}

void TListView::ShowItem(TListItem* item, UINT mask) {
  if (!HandleAllocated()) return;
  if (OnDemand()) {
    // The window asks for the new text or image when it draws the item again.
    if (!items_->Updating()) {
      const int index = item->Index();
      // Redraws the single row from index to index.
      Send(LVM_REDRAWITEMS, static_cast<WPARAM>(index), index);
    }
    return;
  }
  std::wstring caption = ShownText(item->caption_);
  LVITEMW lvi{};
  // The mask picks whether the text or the image is taken; both fields are filled either way.
  lvi.mask = mask;
  lvi.iItem = item->Index();
  lvi.pszText = caption.data();
  lvi.iImage = item->imageIndex_;
  Send(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&lvi));
}

void TListView::ShowItemState(TListItem* item) {
  if (!HandleAllocated()) return;
  LVITEMA lvi{};
  // Focus is in the mask only when selecting, so deselecting leaves the focus where it is:
  // selected gives mask and state SELECTED|FOCUSED, deselected gives mask SELECTED and state 0.
  lvi.stateMask = LVIS_SELECTED | (item->selected_ ? LVIS_FOCUSED : 0);
  lvi.state = item->selected_ ? LVIS_SELECTED | LVIS_FOCUSED : 0;
  if (checkboxes_) {
    lvi.stateMask |= LVIS_STATEIMAGEMASK;
    lvi.state |= CheckStateImage(item->checked_);
  }
  Send(LVM_SETITEMSTATE, static_cast<WPARAM>(item->Index()), reinterpret_cast<LPARAM>(&lvi));
}

// The window is given every sub-item text, and an empty text for those it had before.
void TListView::ShowSubItems(TListItem* item) {
  if (!HandleAllocated()) return;
  if (OnDemand()) {
    ShowItem(item, LVIF_TEXT);
    return;
  }
  const int count = item->subItems_->Count();
  const int index = item->Index();
  // With 3 texts shown and 1 now, i runs 0 to 2: sub-item 1 gets its text, 2 and 3 get empty text,
  // and shownSubItems_ becomes 1.
  for (int i = 0; i < std::max(count, item->shownSubItems_); ++i) {
    const std::string text = i < count ? item->subItems_->Strings(i) : std::string();
    std::wstring shown = ShownText(text);
    LVITEMW lvi{};
    lvi.iSubItem = i + 1;
    lvi.pszText = shown.data();
    Send(LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&lvi));
  }
  item->shownSubItems_ = count;
}

void TListView::ShowDeletedItem(int index) {
  if (!HandleAllocated()) return;
  if (!OnDemand()) {
    Send(LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
  } else if (!items_->Updating()) {
    ShowItemCount();
    ShowSelection();
    // Rows after the deleted one now show other items, so the whole window repaints.
    Invalidate();
  }
}

void TListView::ShowNoItems() {
  if (HandleAllocated()) Send(LVM_DELETEALLITEMS, 0, 0);
}

void TListView::WndProc(TMessage& msg) {
  if (msg.Msg == CN_NOTIFY) {
    // Reflected notifications go only to HandleNotify.
    HandleNotify(msg);
    return;
  }
  if (msg.Msg == WM_SETFOCUS) {
    TWinControl::WndProc(msg);
    // The list shows where its focus is: with no item holding it, the first one takes it
    // (without being selected), or nothing on the list would tell that it has the focus.
    if (HandleAllocated() && items_->Count() > 0 &&
        SendMessageA(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED) < 0) {
      // Sent directly, not through Send; the change notice it raises carries only the focus bit,
      // which HandleNotify does not act on.
      LVITEMA lvi{};
      lvi.state = LVIS_FOCUSED;
      lvi.stateMask = LVIS_FOCUSED;
      SendMessageA(Handle(), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&lvi));
    }
    return;
  }
  // Ignored while the program is sending, as ShowColumns does when inserting columns.
  if (msg.Msg == WM_NOTIFY && pushing_ == 0) {
    // The header tells of a column the user dragged wider or narrower.
    const auto* header = reinterpret_cast<const NMHEADERA*>(msg.LParam);
    // Both A and W codes are read through the A layout; mask and cxy come before the text pointer
    // in either form.
    if ((header->hdr.code == HDN_ITEMCHANGEDA || header->hdr.code == HDN_ITEMCHANGEDW) && header->pitem != nullptr &&
        (header->pitem->mask & HDI_WIDTH) && header->iItem >= 0 && header->iItem < std::min(shownColumns_, columns_->Count()))
      columns_->Items(header->iItem)->width_ = header->pitem->cxy;
  }
  TWinControl::WndProc(msg);
}

// What the window tells of the user's doings: the selection and check boxes changed, a
// caption edited in place, clicks.
void TListView::HandleNotify(TMessage& msg) {
  const auto* hdr = reinterpret_cast<const NMHDR*>(msg.LParam);
  msg.Result = 0;
  switch (hdr->code) {
    case LVN_ITEMCHANGED: {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(msg.LParam);
      // Changes the program sent itself, and changes that carry no state, are ignored.
      if (pushing_ > 0 || !(change->uChanged & LVIF_STATE)) return;
      // The XOR keeps only the bits that changed.
      const UINT changed = change->uOldState ^ change->uNewState;
      const int first = change->iItem < 0 ? 0 : change->iItem;
      // iItem -1 means all items, so with 4 items i runs 0 to 3; an iItem at or past Count()
      // leaves last below first and nothing runs.
      const int last = change->iItem < 0 ? items_->Count() - 1 : std::min(change->iItem, items_->Count() - 1);
      for (int i = first; i <= last; ++i) {
        TListItem* item = items_->Items(i);
        if (checkboxes_ && (changed & LVIS_STATEIMAGEMASK)) {
          const bool checked = (change->uNewState & LVIS_STATEIMAGEMASK) == CheckStateImage(true);
          if (checked != item->checked_) {
            item->checked_ = checked;
            ItemChanged(item, ctState);
          }
        }
        if (changed & LVIS_SELECTED) {
          const bool selected = (change->uNewState & LVIS_SELECTED) != 0;
          if (selected != item->selected_) {
            item->selected_ = selected;
            ItemChanged(item, ctState);
            if (OnSelectItem && !IsDestroying()) OnSelectItem(this, item, selected);
          }
        }
      }
      return;
    }
    case LVN_ENDLABELEDITA: {
      const auto* edit = reinterpret_cast<const NMLVDISPINFOA*>(msg.LParam);
      // A null text means the edit was cancelled; only the A form of this notice is handled.
      if (edit->item.pszText == nullptr || edit->item.iItem < 0 || edit->item.iItem >= items_->Count()) return;
      TListItem* item = items_->Items(edit->item.iItem);
      // Stored directly, not through SetCaption, since the window already shows the new text; a
      // Result of TRUE accepts the edit.
      item->caption_ = edit->item.pszText;
      ItemChanged(item, ctText);
      msg.Result = TRUE;
      return;
    }
    case LVN_GETDISPINFOA:
    case LVN_GETDISPINFOW:
      GiveItem(msg);
      return;
    case NM_CLICK:
      Click();
      return;
    case NM_DBLCLK:
      DblClick();
      return;
    default:
      return;
  }
}

void TListView::GiveItem(TMessage& msg) {
  const auto* hdr = reinterpret_cast<const NMHDR*>(msg.LParam);
  // The item parts are laid out alike in the A and W forms; the text is not.
  auto* info = reinterpret_cast<NMLVDISPINFOA*>(msg.LParam);
  LVITEMA& asked = info->item;
  if (asked.iItem < 0 || asked.iItem >= items_->Count()) return;
  const TListItem* item = items_->Items(asked.iItem);
  // Only column 0 has an image; sub-items get -1.
  if (asked.mask & LVIF_IMAGE) asked.iImage = asked.iSubItem == 0 ? item->imageIndex_ : -1;
  if ((asked.mask & LVIF_TEXT) == 0 || asked.pszText == nullptr || asked.cchTextMax <= 0) return;
  const int sub = asked.iSubItem;
  const std::string empty;
  // Column 1 reads Strings(0); a column past the sub-item count gets empty text.
  const std::string& text = sub == 0                               ? item->caption_
                            : sub <= item->subItems_->Count() ? item->subItems_->Strings(sub - 1)
                                                                   : empty;
  // One place is kept for the terminator: with cchTextMax 5, "Hello world" is given as "Hell".
  const auto room = static_cast<size_t>(asked.cchTextMax - 1);
  if (hdr->code == LVN_GETDISPINFOW) {
    // Shown from its own code page, as the items the window holds.
    const std::wstring shown = ShownText(text);
    const size_t n = std::min(shown.size(), room);
    auto* target = reinterpret_cast<wchar_t*>(asked.pszText);
    std::copy_n(shown.data(), n, target);
    target[n] = L'\0';
  } else {
    const size_t n = std::min(text.size(), room);
    std::copy_n(text.data(), n, asked.pszText);
    asked.pszText[n] = '\0';
  }
}

void TListView::ChangeScale(int m, int d) {
  for (int i = 0; i < columns_->Count(); ++i) {
    TListColumn* column = columns_->Items(i);
    // MulDiv rounds, so a width of 100 scaled by 144/96 becomes 150.
    column->SetWidth(MulDiv(column->Width(), m, d));
  }
  TWinControl::ChangeScale(m, d);
}
