/*
 * Tests a list view control against the native list view window it drives. The test reads the
 * window back through list view messages and fakes the user by sending state changes straight to
 * the window. Items, columns and options are set before Handle() creates the window, so the model
 * must carry them over at creation. After that, each change must reach the window at once, and
 * changes made in the window must come back into the model and its events.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/properties.h"
#include "platform/wcl/win/form.h"
#include "platform/wcl/win/list_view.h"
#include "tests/wcl/win/app_fixture.h"

namespace {

using ListViewTest = AppTest;

// The form is passed both as owner and as parent, and the tests never delete the returned view
// themselves.
TListView* MakeListView(TForm& form, const std::string& name) {
  auto* view = new TListView(&form);
  view->SetName(name);
  view->SetParent(&form);
  return view;
}

// Sub-item 0 is the caption and 1 is the first sub-item. The zeroed buffer makes a cell with no
// text read back as "", and texts longer than 255 characters are cut.
std::string ItemText(HWND window, int item, int subItem) {
  char text[256] = {};
  LVITEMA lvi{};
  lvi.iSubItem = subItem;
  lvi.pszText = text;
  lvi.cchTextMax = sizeof text;
  SendMessageA(window, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lvi));
  return text;
}

// With only LVCF_TEXT in the mask, LVM_GETCOLUMNA fills in just the caption.
std::string ColumnCaption(HWND window, int column) {
  char text[256] = {};
  LVCOLUMNA lvc{};
  lvc.mask = LVCF_TEXT;
  lvc.pszText = text;
  lvc.cchTextMax = sizeof text;
  SendMessageA(window, LVM_GETCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&lvc));
  return text;
}

// Only the bits named in mask come back, so 0 means every one of them is clear.
UINT ItemState(HWND window, int item, UINT mask) {
  return static_cast<UINT>(SendMessageA(window, LVM_GETITEMSTATE, static_cast<WPARAM>(item), mask));
}

// Changes an item's state in the window as the user's click would.
void UserSetsState(HWND window, int item, UINT state, UINT mask) {
  LVITEMA lvi{};
  lvi.state = state;
  lvi.stateMask = mask;
  // The message goes to the window, not the view, so the view learns of the change only through
  // the window's own notification.
  SendMessageA(window, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lvi));
}

}  // namespace

// The same list shown both ways: with copies of the items in the window, and with the window
// asking for the items it draws.
class ListViewShownTest : public ListViewTest, public ::testing::WithParamInterface<bool> {};

// Bool() runs each test with false (copies in the window) and then with true (items given on
// demand).
INSTANTIATE_TEST_SUITE_P(CopiesOrOnDemand, ListViewShownTest, ::testing::Bool());

// Everything up to Handle() is set on the model alone, with no window yet.
TEST_P(ListViewShownTest, ReportItemsAndColumnsWaitForTheWindow) {
  TForm form(nullptr);
  TListView* view = MakeListView(form, "ListView");
  view->SetItemsOnDemand(GetParam());
  view->SetViewStyle(vsReport);
  view->SetReadOnly(true);
  view->SetRowSelect(true);
  view->SetColumnClick(false);
  TListColumn* name = view->Columns()->Add();
  name->SetCaption("Task name");
  name->SetWidth(300);
  TListColumn* time = view->Columns()->Add();
  time->SetCaption("Worked time");
  time->SetWidth(100);
  time->SetAlignment(taRightJustify);
  int value = 7;
  for (const char* task : {"editor", "browser", "mail"}) {
    TListItem* item = view->Items()->Add();
    item->SetCaption(task);
    item->SubItems()->Add(std::string(task) + " time");
    // Count() is read after Add, so the three items get images 1, 2 and 3. After "first" is
    // inserted at 0, "browser" becomes item 2 with image 2.
    item->SetImageIndex(view->Items()->Count());
    item->SetData(&value);
  }
  // The earlier items shift to 1 through 3. That makes 4 items, so Items(4) is out of range and
  // throws EListError.
  view->Items()->Insert(0)->SetCaption("first");
  EXPECT_EQ(view->Items()->Count(), 4);
  EXPECT_EQ(view->Items()->Items(2)->Caption(), "browser");
  EXPECT_EQ(view->Items()->Items(2)->Index(), 2);
  EXPECT_EQ(view->Items()->Items(3)->Data(), &value);
  EXPECT_THROW(view->Items()->Items(4), EListError);
  // ItemN in a path is zero-based: Item1 is "editor", and Columns.Item1 is the second column.
  EXPECT_EQ(ResolvePath(&form, "ListView.Items.Item1"), view->Items()->Items(1));
  EXPECT_EQ(GetTextByPath(&form, "ListView.Columns.Item1.Caption"), "Worked time");

  HWND window = view->Handle();
  ASSERT_EQ(SendMessageA(window, LVM_GETITEMCOUNT, 0, 0), 4);
  EXPECT_EQ(ItemText(window, 1, 0), "editor");
  EXPECT_EQ(ItemText(window, 3, 1), "mail time");
  // "first" was never given a sub-item, so its second column reads empty.
  EXPECT_EQ(ItemText(window, 0, 1), "");
  EXPECT_EQ(ColumnCaption(window, 0), "Task name");
  EXPECT_EQ(SendMessageA(window, LVM_GETCOLUMNWIDTH, 1, 0), 100);
  EXPECT_TRUE(SendMessageA(window, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT);
  // SetColumnClick(false) shows as LVS_NOSORTHEADER, and SetReadOnly(true) as the absence of
  // LVS_EDITLABELS.
  EXPECT_TRUE(GetWindowLongPtrA(window, GWL_STYLE) & LVS_NOSORTHEADER);
  EXPECT_FALSE(GetWindowLongPtrA(window, GWL_STYLE) & LVS_EDITLABELS);
  LVITEMA image{};
  image.mask = LVIF_IMAGE;
  image.iItem = 2;
  SendMessageA(window, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&image));
  EXPECT_EQ(image.iImage, 2);
  EXPECT_EQ((GetWindowLongPtrA(window, GWL_STYLE) & LVS_OWNERDATA) != 0, GetParam());

  // The selection from code and from the window; an item put in before it moves it along.
  view->SetItemIndex(2);
  EXPECT_EQ(ItemState(window, 2, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
  // Selecting item 1 in the window moves the view's ItemIndex from 2 to 1.
  UserSetsState(window, 1, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(view->ItemIndex(), 1);
  view->Items()->BeginUpdate();
  view->Items()->Insert(0)->SetCaption("new");
  // The model moves the selection at once, even inside BeginUpdate; the window catches up at
  // EndUpdate.
  EXPECT_EQ(view->ItemIndex(), 2);
  view->Items()->EndUpdate();
  EXPECT_EQ(ItemState(window, 2, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
  EXPECT_EQ(ItemState(window, 1, LVIS_SELECTED), 0u);
  EXPECT_EQ(ItemText(window, 0, 0), "new");
  // The row drawn at a point is the item there.
  RECT row{};
  // LVM_GETITEMRECT reads which part to measure from left on input; LVIR_BOUNDS asks for the whole
  // row.
  row.left = LVIR_BOUNDS;
  ASSERT_TRUE(SendMessageA(window, LVM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&row)));
  LVHITTESTINFO hit{};
  hit.pt = POINT{row.left + 40, (row.top + row.bottom) / 2};
  EXPECT_EQ(SendMessageA(window, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 3);
  // Items are now new, first, editor, browser, mail, with editor selected at 2. Deleting "new"
  // moves editor to 1.
  view->Items()->Delete(0);
  EXPECT_EQ(ItemState(window, 1, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));

  // Changes reach the window at once.
  view->Items()->Items(1)->SetCaption("editor 2");
  view->Items()->Items(3)->SubItems()->Clear();
  // After the deletes, editor 2, browser and mail are left, and mail's sub-items are gone.
  view->Items()->Delete(0);
  SetTextByPath(&form, "ListView.Columns.Item0.Caption", "Task");
  ASSERT_EQ(SendMessageA(window, LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(ItemText(window, 0, 0), "editor 2");
  EXPECT_EQ(ItemText(window, 2, 1), "");
  EXPECT_EQ(ColumnCaption(window, 0), "Task");
  // Changing the caption leaves the column's width of 300 alone.
  EXPECT_EQ(SendMessageA(window, LVM_GETCOLUMNWIDTH, 0, 0), 300);

  // A column the user makes narrower keeps its width when the window goes.
  SendMessageA(window, LVM_SETCOLUMNWIDTH, 0, 123);
  EXPECT_EQ(name->Width(), 123);
  view->Columns()->Add()->SetCaption("Third");
  // The first column was already 123 in the model, so adding a column keeps that width.
  EXPECT_EQ(SendMessageA(window, LVM_GETCOLUMNWIDTH, 0, 0), 123);
  // Destroying the windows must not lose the width read back from the window.
  form.DestroyHandle();
  EXPECT_EQ(name->Width(), 123);
  view->Items()->Clear();
  // Handle() makes a new window, which starts from the cleared model.
  EXPECT_EQ(SendMessageA(view->Handle(), LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(ListViewTest, ChangesFromCodeAndFromTheWindowRunTheEvents) {
  TForm form(nullptr);
  TListView* view = MakeListView(form, "lvGroupList");
  view->SetViewStyle(vsList);
  // With check boxes, state image 1 shows unchecked and 2 shows checked.
  view->SetCheckboxes(true);
  for (const char* group : {"Work", "Games", "Web"}) view->Items()->Add()->SetCaption(group);
  std::vector<std::pair<int, TItemChange>> changes;
  std::vector<std::pair<int, bool>> selections;
  const TLVChangeEvent onChange = [&](TObject*, TListItem* item, TItemChange change) {
    changes.emplace_back(item->Index(), change);
  };
  view->OnChange = onChange;
  view->OnSelectItem = [&](TObject*, TListItem* item, bool selected) { selections.emplace_back(item->Index(), selected); };
  view->Items()->Items(1)->SetChecked(true);
  // Setting the same value again is no change, so only one ctState is recorded.
  view->Items()->Items(1)->SetChecked(true);
  EXPECT_EQ(changes, (std::vector<std::pair<int, TItemChange>>{{1, ctState}}));

  HWND window = view->Handle();
  EXPECT_EQ(ItemState(window, 1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
  EXPECT_EQ(ItemState(window, 0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
  EXPECT_EQ(changes.size(), 1u);  // showing the items is no change

  // The user checks an item: taken back and reported; detached, nothing is reported.
  UserSetsState(window, 2, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK);
  EXPECT_TRUE(view->Items()->Items(2)->Checked());
  EXPECT_EQ(changes.back(), std::make_pair(2, ctState));
  // With no handler, the window's uncheck and the caption change still reach the model but are not
  // recorded.
  view->OnChange = nullptr;
  UserSetsState(window, 2, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK);
  view->Items()->Items(0)->SetCaption("Office");
  EXPECT_FALSE(view->Items()->Items(2)->Checked());
  EXPECT_EQ(changes.size(), 2u);
  view->OnChange = onChange;

  // One selected item at the most, from code or from the window.
  view->SetItemIndex(1);
  view->SetItemIndex(0);
  EXPECT_EQ(view->Selected(), view->Items()->Items(0));
  EXPECT_EQ(ItemState(window, 0, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
  EXPECT_EQ(ItemState(window, 1, LVIS_SELECTED), 0u);
  UserSetsState(window, 2, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(view->ItemIndex(), 2);
  // SetItemIndex(1) gives {1,true}. SetItemIndex(0) gives {1,false},{0,true}. The user's pick of
  // item 2 gives {0,false},{2,true}.
  EXPECT_EQ(selections, (std::vector<std::pair<int, bool>>{{1, true}, {1, false}, {0, true}, {0, false}, {2, true}}));
  // With 3 items, index 9 leaves nothing selected rather than throwing.
  view->SetItemIndex(9);
  EXPECT_EQ(view->Selected(), nullptr);

  // A caption edited in place by the user.
  NMLVDISPINFOA edit{};
  // Builds the end-of-edit notification the list would send to its parent, naming the list by its
  // control id.
  edit.hdr = {window, static_cast<UINT_PTR>(GetDlgCtrlID(window)), static_cast<UINT>(LVN_ENDLABELEDITA)};
  edit.item.iItem = 1;
  char text[] = "Fun";
  edit.item.pszText = text;
  // The notification goes to the form, which hands it to the view; the view takes "Fun" as item
  // 1's caption and reports ctText.
  SendMessageA(form.Handle(), WM_NOTIFY, edit.hdr.idFrom, reinterpret_cast<LPARAM>(&edit));
  EXPECT_EQ(view->Items()->Items(1)->Caption(), "Fun");
  EXPECT_EQ(changes.back(), std::make_pair(1, ctText));
}

// A list reached by the keyboard shows where its focus is: its first item takes the focus
// rectangle when none had it (nothing is selected by that), an item that had it keeps it.
TEST_F(ListViewTest, TabbingIntoAListShowsItsFocusedItem) {
  // Real key presses need a shown form in the foreground.
  TForm form(nullptr);
  form.SetBounds(40, 40, 300, 220);
  // A control ahead of the list so that Tab moves the focus into the list.
  auto* before = new TCustomButton(&form);
  before->SetParent(&form);
  before->SetBounds(8, 8, 80, 24);
  TListView* view = MakeListView(form, "lvList");
  view->SetBounds(8, 40, 260, 120);
  view->SetViewStyle(vsList);
  view->SetCheckboxes(true);
  for (const char* caption : {"one", "two", "three"}) view->Items()->Add()->SetCaption(caption);
  form.Show();
  ASSERT_TRUE(real_input::BringToForeground(form.Handle()));
  const HWND list = view->Handle();
  // -1 is the round where no item had the focus; 2 is the round where the window gave it to item
  // 2.
  for (const int focusedBefore : {-1, 2}) {
    SCOPED_TRACE(focusedBefore);
    before->SetFocus();
    if (focusedBefore >= 0) UserSetsState(list, focusedBefore, LVIS_FOCUSED, LVIS_FOCUSED);
    real_input::PressKey(VK_TAB);
    ASSERT_TRUE(real_input::WaitForFocusIn(list));
    // Searching from -1 with LVNI_FOCUSED finds the focused item, or -1 when no item has the
    // focus.
    const int focused = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    EXPECT_EQ(focused, focusedBefore >= 0 ? focusedBefore : 0);
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
  }
}
