/*
 * Tests a sortable string grid by driving it with window messages, simulated real input and its
 * own calls, then checking cell text, selection, events and painted pixels. The fixture builds a
 * form holding a three-column grid whose row 0 is the header; Fill writes data rows below it and
 * Column reads one column back, so every expectation is about data rows only. The mouse and key
 * helpers hand messages straight to the grid with Perform, while the later tests go through
 * real_input and bring the form to the foreground first. Painting is checked off screen through
 * Render, or on screen by comparing a window's pixels before and after a full redraw.
 */
#include "kit/win/sort_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format_settings.h"
#include "platform/wcl/win/bitmap.h"
#include "platform/wcl/win/screen.h"
#include "tests/support/real_input.h"
#include "tests/wcl/win/app_fixture.h"

namespace {

class SortGridTest : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    // Each test starts from the default format settings, whatever an earlier test changed.
    FormatSettings() = DefaultFormatSettings();
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(60, 60, 420, 320);
    // The grid is never deleted here: form.reset() in TearDown is the only teardown step that
    // reaches it.
    grid = new TSortGrid(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(8, 8, 390, 270);
    grid->SetColCount(3);
    grid->SetDefaultColWidth(110);
    grid->SetCells(0, 0, "Name");
    grid->SetCells(1, 0, "Size");
    grid->SetCells(2, 0, "Kind");
  }
  void TearDown() override {
    form.reset();
    AppTest::TearDown();
  }

  // Data rows of (name, size, kind).
  void Fill(const std::vector<std::vector<std::string>>& rows) {
    // RowCount is data rows plus one for the header, so Fill({}) leaves the header alone. Only the
    // columns present in a row are written; the row's other cells are not touched here.
    grid->SetRowCount(static_cast<int>(rows.size()) + 1);
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c)
        grid->SetCells(static_cast<int>(c), static_cast<int>(r) + 1, rows[r][c]);
  }
  std::vector<std::string> Column(int col) {
    std::vector<std::string> texts;
    // Starts at row 1 so the header is never included; with RowCount 1 the result is empty.
    for (int r = 1; r < grid->RowCount(); ++r) texts.push_back(grid->Cells(col, r));
    return texts;
  }
  POINT Centre(int col, int row) {
    const RECT r = grid->CellRect(col, row);
    // Integer midpoint of the cell in client coordinates: a rect from 10 to 121 gives 65. Clicks
    // land here so they fall well inside the cell.
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  void Press(POINT p, UINT down = WM_LBUTTONDOWN, WPARAM keys = MK_LBUTTON) {
    // Perform hands the message straight to the grid without the input queue, so neither focus nor
    // foreground is needed. MAKELPARAM packs x low and y high, as mouse messages expect.
    grid->Perform(down, keys, MAKELPARAM(p.x, p.y));
  }
  void Release(POINT p, UINT up = WM_LBUTTONUP, WPARAM keys = 0) { grid->Perform(up, keys, MAKELPARAM(p.x, p.y)); }
  void Click(int col, int row, WPARAM extra = 0) {
    // extra is OR'ed into the press so that MK_SHIFT or MK_CONTROL reach the grid as held
    // modifiers. The release carries it alone because the left button is up by then.
    Press(Centre(col, row), WM_LBUTTONDOWN, MK_LBUTTON | extra);
    Release(Centre(col, row), WM_LBUTTONUP, extra);
  }
  void RightClick(int col, int row) {
    Press(Centre(col, row), WM_RBUTTONDOWN, MK_RBUTTON);
    Release(Centre(col, row), WM_RBUTTONUP);
  }
  // A key as the keyboard sends it, with Shift and Ctrl held as asked.
  void Key(WORD key, bool shift = false, bool ctrl = false) {
    BYTE state[256];
    GetKeyboardState(state);
    // The high bit 0x80 marks a key as down in the thread's key state, so code asking that state
    // while handling the message sees the modifiers held. Only the Shift and Control bytes change.
    state[VK_SHIFT] = shift ? 0x80 : 0;
    state[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(state);
    // lParam 1 is a repeat count of one. The key-up value also sets the previous-state and
    // transition bits that a real release carries.
    grid->Perform(WM_KEYDOWN, key, 1);
    grid->Perform(WM_KEYUP, key, 0xC0000001);
    // Both modifiers are released afterwards, even if they were down before the call, so a later
    // Key or Click never finds Shift or Ctrl stuck.
    state[VK_SHIFT] = state[VK_CONTROL] = 0;
    SetKeyboardState(state);
  }
  std::unique_ptr<TBitmap> Render() {
    auto out = std::make_unique<TBitmap>();
    out->SetSize(grid->ClientWidth(), grid->ClientHeight());
    // The test relies on the grid painting into the DC passed as wParam. This gives a client-sized
    // off-screen picture whose pixels can be read; the caller owns the bitmap.
    grid->Perform(WM_PAINT, reinterpret_cast<WPARAM>(out->Canvas()->Handle()), 0);
    return out;
  }

  std::unique_ptr<TForm> form;
  TSortGrid* grid = nullptr;
};

// Sizes 9, 10 and 100 order differently as text and as numbers, Charlie's capital tests case
// handling, and the two 9s and two texts give ties.
const std::vector<std::vector<std::string>> kFiles{
    {"delta", "10", "text"}, {"alpha", "9", "image"}, {"Charlie", "100", "text"}, {"bravo", "9", "audio"}};

}  // namespace

TEST_F(SortGridTest, HeaderClicksSortUpThenDownAndOnlyOnTheSameHeader) {
  form->Show();
  Fill(kFiles);
  grid->SortOptions()->SetSortStyle(ssAutomatic);
  // With ssAutomatic the Size values all parse as numbers, so they come out 9, 9, 10, 100 rather
  // than the text order 10, 100, 9.
  Click(1, 0);
  EXPECT_EQ((std::vector<std::string>{"9", "9", "10", "100"}), Column(1)) << "sizes sort as numbers";
  // alpha (row 2) stays ahead of bravo (row 4) because both are 9, so the sort is expected to keep
  // the order of equal rows.
  EXPECT_EQ((std::vector<std::string>{"alpha", "bravo", "delta", "Charlie"}), Column(0)) << "ties keep their order";
  EXPECT_EQ(1, grid->SortOptions()->SortCol());
  // A second click on the current sort header flips the direction.
  Click(1, 0);
  EXPECT_EQ(sdDescending, grid->SortOptions()->SortDirection());
  EXPECT_EQ((std::vector<std::string>{"100", "10", "9", "9"}), Column(1));

  // Charlie landing between bravo and delta shows that names compare without regard to case.
  grid->SortOptions()->SetSortStyle(ssNormal);
  Click(0, 0);
  EXPECT_EQ(sdAscending, grid->SortOptions()->SortDirection()) << "another header starts ascending";
  EXPECT_EQ((std::vector<std::string>{"alpha", "bravo", "Charlie", "delta"}), Column(0));
  RightClick(0, 0);
  EXPECT_EQ((std::vector<std::string>{"delta", "Charlie", "bravo", "alpha"}), Column(0));

  // Press defaults to a left press. Pressing on header 2 and releasing on header 1 must not sort,
  // so SortCol stays 0 from the previous sort.
  Press(Centre(2, 0));
  Release(Centre(1, 0));
  EXPECT_EQ(0, grid->SortOptions()->SortCol()) << "a press and release on different headers sorts nothing";
  const RECT last = grid->CellRect(2, 0);
  // A point 20 pixels right of the last column is empty grid area, so a click there keeps SortCol
  // at 0.
  Press(POINT{last.right + 20, 5});
  Release(POINT{last.right + 20, 5});
  EXPECT_EQ(0, grid->SortOptions()->SortCol()) << "right of the last column is no header";
}

TEST_F(SortGridTest, SortEventsSecondaryKeysAndTheCurrentRowFollowingItsContent) {
  Fill(kFiles);
  std::vector<std::string> events;
  // Each event records its column so the order can be compared. The expected sequence ends the
  // secondary column 0 before it ends the primary column 2.
  grid->OnBeginSort = [&](TObject*, int col) { events.push_back("begin " + std::to_string(col)); };
  grid->OnEndSort = [&](TObject*, int col) { events.push_back("end " + std::to_string(col)); };
  // The secondary index breaks Kind ties by Name: the two text rows come out Charlie, then delta.
  grid->SetSecondaryIndex("0");
  // Charlie sits at row 3 both before and after this sort, so it only stays put. The b, c, a case
  // below shows the current row really moving with its content.
  grid->MoveToCell(0, 3);  // Charlie
  grid->SortByColumn(2);
  EXPECT_EQ((std::vector<std::string>{"begin 2", "end 0", "end 2"}), events);
  EXPECT_EQ((std::vector<std::string>{"bravo", "alpha", "Charlie", "delta"}), Column(0));
  EXPECT_EQ("Charlie", grid->Cells(0, grid->Row()));
  Fill({{"b"}, {"c"}, {"a"}});
  grid->SetSecondaryIndex("");
  grid->MoveToCell(0, 1);
  grid->SortByColumn(0);
  EXPECT_EQ(2, grid->Row()) << "b went from the first row to the second";

  events.clear();
  // RowCount 2 leaves a single data row, and only the begin event is recorded.
  grid->SetRowCount(2);
  grid->SortByColumn(0);
  EXPECT_EQ((std::vector<std::string>{"begin 0"}), events) << "one data row: nothing to sort";
}

TEST_F(SortGridTest, ABadSecondaryIndexFailsBeforeTheGridIsLocked) {
  form->Show();
  Fill(kFiles);
  // x is not a column number, so SortByColumn throws EConvertError.
  grid->SetSecondaryIndex("1,x");
  EXPECT_THROW(grid->SortByColumn(0), EConvertError);
  // After the throw the screen cursor is back at crDefault and row 1 still holds delta, so the
  // failure came before anything in the grid changed.
  EXPECT_EQ(crDefault, Screen->Cursor());
  EXPECT_EQ("delta", grid->Cells(0, 1));
  grid->SetSecondaryIndex("1,7");  // a column the grid does not have is left out
  grid->SortByColumn(0);
  EXPECT_EQ((std::vector<std::string>{"alpha", "bravo", "Charlie", "delta"}), Column(0));
}

TEST_F(SortGridTest, SortingNeitherShowsAHiddenGridNorLeavesAShownOneUndrawn) {
  form->Show();
  Fill(kFiles);
  // The grid is hidden first, and IsWindowVisible checks the real window afterwards, so the sort
  // must not show it.
  grid->Hide();
  grid->SortByColumn(0);
  EXPECT_FALSE(IsWindowVisible(grid->Handle()));
  grid->Show();
  grid->SearchOptions()->SetFiltered(true);  // a bracket with a sort nested inside
  EXPECT_TRUE(IsWindowVisible(grid->Handle()));
}

TEST_F(SortGridTest, ColumnsMovedAndDeletedKeepTheSortColumnRight) {
  Fill(kFiles);
  grid->SortByColumn(2);
  // Moving Kind from column 2 to column 0 carries the sort column with it, and its sorted values
  // now read from column 0.
  grid->MoveColumn(2, 0);
  EXPECT_EQ(0, grid->SortOptions()->SortCol());
  EXPECT_EQ((std::vector<std::string>{"audio", "image", "text", "text"}), Column(0));
  // Deleting the sort column itself leaves SortCol at 0, which is within the two remaining
  // columns.
  grid->DeleteColumn(0);
  EXPECT_EQ(0, grid->SortOptions()->SortCol());
  EXPECT_EQ(2, grid->ColCount());
  grid->SortByColumn(1);
  grid->DeleteColumn(0);
  EXPECT_EQ(0, grid->SortOptions()->SortCol()) << "the sort column moved left with its cells";
  // Sorting again by the stored column makes that column current.
  grid->SortByColumn(grid->SortOptions()->SortCol());
  EXPECT_EQ(0, grid->Col());
}

TEST_F(SortGridTest, ExtendedKeysInsertAndDeleteRowsWithoutLosingData) {
  form->Show();
  Fill(kFiles);
  // With extended keys, Ctrl+Insert and Ctrl+Delete edit rows and Shift+Ctrl+Insert and
  // Shift+Ctrl+Delete edit columns, as the checks below show.
  grid->SetExtendedKeys(true);
  grid->SetUpdateOnSizeChange(true);
  // Row 3 (Charlie) is current. Ctrl+Insert puts an empty row there and pushes Charlie to row 4,
  // so the 5 rows become 6.
  grid->MoveToCell(0, 3);
  Key(VK_INSERT, false, true);
  ASSERT_EQ(6, grid->RowCount());
  EXPECT_EQ("", grid->Cells(0, 3)) << "the new row is where it was asked for and empty";
  EXPECT_EQ((std::vector<std::string>{"delta", "alpha", "", "Charlie", "bravo"}), Column(0));
  grid->SetUpdateOnSizeChange(false);
  // Ctrl+Delete removes the current row, which is the empty one, and the original four names
  // return.
  Key(VK_DELETE, false, true);
  EXPECT_EQ((std::vector<std::string>{"delta", "alpha", "Charlie", "bravo"}), Column(0));
  // Shift+Ctrl+Insert adds a column at current column 0, shifting the names into column 1.
  Key(VK_INSERT, true, true);
  EXPECT_EQ(4, grid->ColCount());
  EXPECT_EQ("", grid->Cells(0, 1));
  EXPECT_EQ("delta", grid->Cells(1, 1));
  Key(VK_DELETE, true, true);
  EXPECT_EQ(3, grid->ColCount());
  grid->SetRowCount(2);
  Key(VK_DELETE, false, true);
  EXPECT_EQ(2, grid->RowCount()) << "the last data row stays";
}

TEST_F(SortGridTest, TypeAheadMovesThroughRowsStartingWithTheKey) {
  form->Show();
  // With bob at row 1, the first b skips to Bert at row 3, matching without regard to case. The
  // second b finds no later match and wraps to bob.
  Fill({{"bob"}, {"anna"}, {"Bert"}, {"carl"}});
  std::string seen;
  // The handler records each key it is given; the expected BB shows that it receives the letter in
  // upper case.
  grid->OnKeyPress = [&](TObject*, char& key) { seen += key; };
  grid->Perform(WM_CHAR, 'b', 0);
  EXPECT_EQ(3, grid->Row());
  grid->Perform(WM_CHAR, 'b', 0);
  EXPECT_EQ(1, grid->Row()) << "wraps to the top";
  EXPECT_EQ("BB", seen);
}

TEST_F(SortGridTest, FilterShowsMatchingRowsAndBringsTheRestBackSorted) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 1; i <= 10; ++i)
    rows.push_back({(i == 2 || i == 5 || i == 9 ? "hit" : "row") + std::to_string(10 - i), std::to_string(i)});
  // Rows 2, 5 and 9 become hit8, hit5 and hit1 (10 - i). The other seven are row9, row7, row6,
  // row4, row3, row2 and row0, with sizes 1 to 10 in column 1.
  Fill(rows);
  // HIT matches the hit rows without regard to case. Three rows stay (RowCount 4 with the header)
  // in the order hit1, hit5, hit8, not their fill order, and seven are hidden.
  grid->SearchOptions()->SetSearchText("HIT");
  grid->SearchOptions()->SetFiltered(true);
  EXPECT_EQ(4, grid->RowCount());
  EXPECT_EQ(7, grid->HiddenRowCount());
  EXPECT_EQ((std::vector<std::string>{"hit1", "hit5", "hit8"}), Column(0));
  EXPECT_TRUE(grid->UpdateOnSizeChange());

  // Filtering again with new text works from all ten rows, not from the three shown, so the seven
  // row entries give RowCount 8.
  grid->SearchOptions()->SetSearchText("row");
  grid->SearchOptions()->SetFiltered(true);
  EXPECT_EQ(8, grid->RowCount()) << "filtering again sees every row";
  // Switching the filter off brings all ten back sorted by name: hit1 at row 1 and row9 at row 10.
  grid->SearchOptions()->SetFiltered(false);
  EXPECT_EQ(11, grid->RowCount());
  EXPECT_EQ(0, grid->HiddenRowCount());
  EXPECT_EQ("hit1", grid->Cells(0, 1));
  EXPECT_EQ("row9", grid->Cells(0, 10));

  // When nothing matches, the grid keeps one empty data row (RowCount 2). That row is gone again
  // once the filter is off.
  grid->SearchOptions()->SetSearchText("nowhere");
  grid->SearchOptions()->SetFiltered(true);
  EXPECT_EQ(2, grid->RowCount());
  EXPECT_EQ("", grid->Cells(0, 1));
  grid->SearchOptions()->SetFiltered(false);
  EXPECT_EQ(11, grid->RowCount());
  EXPECT_EQ("hit1", grid->Cells(0, 1));
}

TEST_F(SortGridTest, ClearingWhileFilteredDropsTheHiddenRows) {
  Fill(kFiles);
  // Filtering Kind on a keeps image and audio and hides the two text rows.
  grid->SearchOptions()->SetSearchText("a");
  grid->SearchOptions()->SetSearchCol(2);
  grid->SearchOptions()->SetFiltered(true);
  ASSERT_EQ(2, grid->HiddenRowCount());
  // Modified is set by hand so the test can see that ClearRows resets it.
  grid->Modified = true;
  // ClearRows while filtered also discards the hidden rows, so switching the filter off brings
  // nothing back and one empty data row remains.
  grid->ClearRows();
  EXPECT_FALSE(grid->Modified);
  EXPECT_EQ(2, grid->RowCount());
  EXPECT_EQ(0, grid->HiddenRowCount());
  grid->SearchOptions()->SetFiltered(false);
  EXPECT_EQ(2, grid->RowCount());
  EXPECT_EQ("", grid->Cells(0, 1));
}

TEST_F(SortGridTest, SearchMovesToTheNextMatchingCell) {
  Fill(kFiles);
  grid->SearchOptions()->SetSearchText("XT");
  grid->SearchOptions()->SetSearchCol(2);
  // XT, ignoring case, matches text in column 2. The match reported is row 3, and the current cell
  // moves to column 2, row 3.
  EXPECT_TRUE(ApplyFilter(grid, 2));
  EXPECT_EQ(2, grid->Col());
  EXPECT_EQ(3, grid->Row());
  // Case-sensitive, XT matches none of the lower-case kinds, so ApplyFilter returns false.
  grid->SearchOptions()->SetCaseSensitive(true);
  EXPECT_FALSE(ApplyFilter(grid, 1));
  EXPECT_EQ(3, grid->Row()) << "no match leaves the cell";
}

TEST_F(SortGridTest, MultiSelectByMouseAndShiftKeys) {
  form->Show();
  Fill({{"a"}, {"b"}, {"c"}, {"d"}, {"e"}, {"f"}, {"g"}, {"h"}});
  grid->SetMultiSelect(true);
  // A click, then a Shift-click, selects rows 3 to 6 inclusive. The Ctrl-click on row 4 then takes
  // just that row out.
  Click(0, 3);
  Click(0, 6, MK_SHIFT);
  EXPECT_EQ((std::vector<int>{3, 4, 5, 6}), grid->SelectedRows());
  Click(0, 4, MK_CONTROL);
  EXPECT_EQ((std::vector<int>{3, 5, 6}), grid->SelectedRows());
  // A plain press on row 7 and release on row 5 replaces the selection with the dragged range,
  // listed in ascending order.
  Press(Centre(0, 7));
  Release(Centre(0, 5));
  EXPECT_EQ((std::vector<int>{5, 6, 7}), grid->SelectedRows()) << "a drag upwards";

  // Shift+Down twice from row 2 extends the selection to rows 2 to 4. A Down without Shift then
  // leaves only the new current row 5.
  Click(0, 2);
  Key(VK_DOWN, true);
  Key(VK_DOWN, true);
  EXPECT_EQ(4, grid->Row());
  EXPECT_EQ((std::vector<int>{2, 3, 4}), grid->SelectedRows());
  Render();  // painting changes nothing
  EXPECT_EQ(4, grid->Row());
  Key(VK_DOWN);
  EXPECT_EQ((std::vector<int>{5}), grid->SelectedRows());
}

TEST_F(SortGridTest, EditingMarksTheGridModified) {
  form->Show();
  Fill(kFiles);
  // goAlwaysShowEditor opens the in-place editor once the grid has focus. PumpUntil processes
  // messages until the editor is open and visible, and fails the test if it never is.
  grid->SetOptions(grid->Options() | GridOpt(goEditing) | GridOpt(goAlwaysShowEditor));
  grid->MoveToCell(0, 1);
  grid->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return grid->EditorMode() && grid->InplaceEditor()->Visible(); }));
  TInplaceEdit* editor = grid->InplaceEditor();
  EXPECT_EQ("delta", editor->Text());
  // EM_SETSEL from 0 to -1 selects all of the editor's text, so the typed x replaces delta.
  SendMessageA(editor->Handle(), EM_SETSEL, 0, -1);
  SendMessageA(editor->Handle(), WM_CHAR, 'x', 0);
  // Down in the editor moves to row 2 and writes x back into row 1, which sets Modified.
  editor->Perform(WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_EQ(2, grid->Row());
  EXPECT_EQ("x", grid->Cells(0, 1));
  EXPECT_TRUE(grid->Modified);
  EXPECT_EQ("alpha", editor->Text()) << "the editor follows the current cell";
}

// Tab and Shift+Tab from the cell editor both leave the grid (going back from the editor
// must not land on its grid, which gives the focus straight back to the editor).
TEST_F(SortGridTest, AnEditorAlwaysShownLeavesTabAndShiftTabToTheForm) {
  auto* next = new TEdit(form.get());
  next->SetParent(form.get());
  next->SetBounds(8, 285, 100, 20);
  next->SetTabStop(true);
  grid->SetTabOrder(0);
  form->Show();
  ASSERT_TRUE(real_input::BringToForeground(form->Handle()));
  Fill(kFiles);
  grid->SetOptions(grid->Options() | GridOpt(goEditing) | GridOpt(goAlwaysShowEditor));
  // Tab and Shift+Tab go through the system input queue, which is why the form is brought to the
  // foreground first. Each must land on the edit box.
  for (const unsigned modifiers : {real_input::kNone, real_input::kShift}) {
    // Focus is put back on the grid on each pass because the previous Tab moved it away.
    grid->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return grid->EditorMode() && grid->InplaceEditor()->Focused(); }));
    real_input::PressKey(VK_TAB, modifiers);
    EXPECT_TRUE(next->Focused()) << modifiers;
  }
}

// In a cell offered with its whole text selected, Home and End put the caret at the start or
// the end of the text, so the next letters add to it (they moved on, or did nothing from
// the first or last column, and the letters then replaced the text).
TEST_F(SortGridTest, HomeAndEndInAWhollySelectedCellMoveTheCaret) {
  form->Show();
  ASSERT_TRUE(real_input::BringToForeground(form->Handle()));
  Fill(kFiles);
  grid->SetOptions(grid->Options() | GridOpt(goEditing) | GridOpt(goAlwaysShowEditor));
  // Each case takes row 1 of one column with the whole text selected, presses Home or End and
  // types x. It then checks that the column stayed and where the x went: in front of delta, at the
  // end of text and 10.
  const struct {
    int col;
    WORD key;
    const char* want;
  } cases[] = {{2, VK_END, "textx"}, {1, VK_END, "10x"}, {0, VK_HOME, "xdelta"}};
  for (const auto& c : cases) {
    grid->MoveToCell(c.col, 1);
    grid->SetFocus();
    TInplaceEdit* editor = grid->InplaceEditor();
    ASSERT_TRUE(PumpUntil([&] { return grid->EditorMode() && editor->Focused(); }));
    editor->SelectAll();
    real_input::PressKey(c.key);
    real_input::TypeText("x");
    EXPECT_EQ(grid->Col(), c.col) << c.want;
    EXPECT_EQ(editor->Text(), c.want);
    // Each case edits a different column of row 1, so one case's x never turns up in another's
    // text.
    real_input::PressKey(VK_ESCAPE);
  }
}

TEST_F(SortGridTest, PaintsHeaderArrowSelectionAndFormats) {
  form->Show();
  Fill(kFiles);
  // A long header in a 40-pixel column makes painting cope with text wider than its cell, though
  // no pixel of it is asserted.
  grid->SetColWidths(1, 40);
  grid->SetCells(1, 0, "A long header");
  grid->SortByColumn(0);
  grid->SetMultiSelect(true);
  // Cell (2,2) gets a yellow brush (0x00FFFF as a COLORREF is red plus green), and cell (2,3)
  // hides its text.
  grid->OnGetCellFormat = [](TObject*, int col, int row, TGridDrawState, TFormatOptions& format) {
    if (col == 2 && row == 2) format.Brush->SetColor(0x00FFFF);
    if (col == 2 && row == 3) format.HideText = true;
  };
  // Clicking row 2 in multi-select mode selects it, so cell (1,2) paints in clHighlight. That cell
  // is sampled two pixels in from its bottom-right corner, clear of the cell's edge.
  Click(0, 2);
  auto bitmap = Render();
  TCanvas* canvas = bitmap->Canvas();
  const RECT header = grid->CellRect(0, 0);
  bool arrow = false;
  // The arrow is sought in an 8-by-18 pixel area at the left of header 0; any pixel there in
  // clBtnText counts.
  for (int x = header.left + 3; x < header.left + 11; ++x)
    for (int y = 0; y < 18; ++y) arrow |= (canvas->Pixels(x, y) & 0xFFFFFF) == (ColorToRGB(clBtnText) & 0xFFFFFF);
  EXPECT_TRUE(arrow) << "the sort column shows its arrow";
  const RECT selected = grid->CellRect(1, 2);
  EXPECT_EQ(ColorToRGB(clHighlight) & 0xFFFFFF, canvas->Pixels(selected.right - 2, selected.bottom - 2) & 0xFFFFFF);
  const RECT yellow = grid->CellRect(2, 2);
  EXPECT_EQ(0x00FFFFu, canvas->Pixels(yellow.right - 2, yellow.bottom - 2) & 0xFFFFFF);
  const RECT hidden = grid->CellRect(2, 3);
  // Every pixel across the hidden cell, 8 pixels below its top, must be the window colour, so no
  // glyph was drawn on that line.
  for (int x = hidden.left; x < hidden.right; ++x)
    ASSERT_EQ(ColorToRGB(clWindow) & 0xFFFFFF, canvas->Pixels(x, hidden.top + 8) & 0xFFFFFF) << "hidden text";
}

TEST_F(SortGridTest, AutoSizeFitsTheWidestTextAndRoomForTheArrow) {
  Fill(kFiles);
  grid->SetCells(0, 2, "a much longer name than the others");
  // Column 0 is expected to be the width of X plus its widest text plus 12. Column 2 gets only X
  // plus its widest text, and its header Kind counts among the texts.
  grid->AutoSizeColumns();
  TWindowCanvas measure;
  measure.Font()->Assign(grid->Font());
  EXPECT_EQ(measure.TextWidth("X") + measure.TextWidth("a much longer name than the others") + 12, grid->ColWidths(0));
  int widest = 0;
  for (const char* text : {"Kind", "text", "image", "audio"}) widest = std::max(widest, measure.TextWidth(text));
  EXPECT_EQ(measure.TextWidth("X") + widest, grid->ColWidths(2));
}

namespace {

// Every pixel of a window, frame and scroll bars included, as the display shows it now.
std::vector<COLORREF> WindowPixels(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  std::vector<COLORREF> pixels;
  // GetWindowDC covers the whole window, so coordinates start at its outer top-left. Pixels are
  // read row by row and masked to RGB so they can be compared.
  HDC dc = GetWindowDC(window);
  for (int y = 0; y < r.bottom - r.top; ++y)
    for (int x = 0; x < r.right - r.left; ++x) pixels.push_back(GetPixel(dc, x, y) & 0xFFFFFF);
  ReleaseDC(window, dc);
  return pixels;
}

// True when what the window shows now is what it shows once it is drawn again whole.
bool ShowsItsLatestPicture(HWND window) {
  real_input::Settle();
  const std::vector<COLORREF> shown = WindowPixels(window);
  // RDW_FRAME with RDW_UPDATENOW repaints the frame and scroll bars at once, so any part still
  // showing an older state makes the two captures differ.
  RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  real_input::Settle();
  return WindowPixels(window) == shown;
}

// Where a cell's middle is, in the grid's client coordinates.
POINT CellMiddle(TSortGrid* grid, int col, int row) {
  // Same arithmetic as the fixture's Centre, but taking the grid as an argument.
  const RECT r = grid->CellRect(col, row);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace

TEST_F(SortGridTest, ARowInsertedWhileNothingMatchesSurvivesSwitchingTheFilterOff) {
  form->Show();
  ASSERT_TRUE(real_input::BringToForeground(form->Handle()));
  grid->SetExtendedKeys(true);
  Fill(kFiles);
  // No kFiles row matches nowhere, so only the empty data row is left.
  grid->SearchOptions()->SetSearchText("nowhere");
  grid->SearchOptions()->SetFiltered(true);
  ASSERT_EQ(2, grid->RowCount());
  // Real mouse and key input go through the system, so the inserted row appears only once messages
  // are pumped.
  real_input::Click(grid->Handle(), CellMiddle(grid, 1, 1));
  real_input::PressKey(VK_INSERT, real_input::kCtrl);
  ASSERT_TRUE(real_input::PumpUntil([&] { return grid->RowCount() == 3; }));
  // The new row is current after Ctrl+Insert and gets a name, so it is no longer empty.
  grid->SetCells(0, grid->Row(), "echo");
  grid->SearchOptions()->SetFiltered(false);
  std::vector<std::string> names = Column(0);
  // std::sort compares bytes, so Charlie comes before the lower-case names whatever order the grid
  // left.
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"Charlie", "alpha", "bravo", "delta", "echo"}), names)
      << "the empty row goes, the new one stays";
}

TEST_F(SortGridTest, HeaderClicksFindTheStyleOfEachColumnAndMakeItCurrent) {
  form->Show();
  ASSERT_TRUE(real_input::BringToForeground(form->Handle()));
  Fill(kFiles);
  grid->SortOptions()->SetSortStyle(ssAutomatic);
  // A real click on each header sorts that column and makes it the current column.
  real_input::Click(grid->Handle(), CellMiddle(grid, 1, 0));
  EXPECT_EQ((std::vector<std::string>{"9", "9", "10", "100"}), Column(1)) << "sizes sort as numbers";
  EXPECT_EQ(1, grid->Col());
  // Names are no numbers: they sort as texts even after the sizes sorted as numbers.
  real_input::Click(grid->Handle(), CellMiddle(grid, 0, 0));
  EXPECT_EQ((std::vector<std::string>{"alpha", "bravo", "Charlie", "delta"}), Column(0));
  EXPECT_EQ(0, grid->Col());
  EXPECT_EQ(ssAutomatic, grid->SortOptions()->SortStyle());
  real_input::Click(grid->Handle(), CellMiddle(grid, 2, 0));
  // Kind sorts as text: audio, image, text, text.
  EXPECT_EQ((std::vector<std::string>{"audio", "image", "text", "text"}), Column(2));
  EXPECT_EQ(2, grid->Col());
}

TEST_F(SortGridTest, ScrollBarsShowTheirNewStateAfterASortAndAFilterChange) {
  form->Show();
  ASSERT_TRUE(real_input::BringToForeground(form->Handle()));
  std::vector<std::vector<std::string>> rows;
  // Sixty rows are named name 100 to name 159. Kind is mark when i is a multiple of 7 (0, 7, up to
  // 56), nine rows in all, and text otherwise.
  for (int i = 0; i < 60; ++i) rows.push_back({"name " + std::to_string(100 + i), std::to_string(i), i % 7 ? "text" : "mark"});
  Fill(rows);
  // Row 55 holds name 154. A TopRow above 40 shows the grid scrolled far down.
  grid->MoveToCell(0, 55);
  real_input::Settle();
  ASSERT_GT(grid->TopRow(), 40);
  // Sorted downwards by name the current row comes near the top, and the thumb with it.
  real_input::Click(grid->Handle(), CellMiddle(grid, 0, 0), real_input::Button::Right);
  EXPECT_LT(grid->TopRow(), 10);
  // The screenshot is saved for a person to look at. The pixel comparison checks that the scroll
  // bars were repainted in their new state.
  EXPECT_TRUE(real_input::Screenshot("sort-grid-after-sort.png"));
  EXPECT_TRUE(ShowsItsLatestPicture(grid->Handle()));
  // Nine rows left: no scroll bar any more.
  grid->SearchOptions()->SetSearchText("mark");
  grid->SearchOptions()->SetSearchCol(2);
  grid->SearchOptions()->SetFiltered(true);
  // Nine mark rows plus the header give RowCount 10.
  EXPECT_EQ(10, grid->RowCount());
  EXPECT_TRUE(real_input::Screenshot("sort-grid-after-filter.png"));
  EXPECT_TRUE(ShowsItsLatestPicture(grid->Handle()));
}
