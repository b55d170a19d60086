/*
 * Extends the string grid with header-click sorting, search and filtering over the cells,
 * multi-row selection, a shared cell format for painting, and keyboard commands that insert and
 * delete rows and columns. Three option objects hold the sort, search and print settings, and the
 * search options call back into the grid when filtering turns on or off. Bulk changes run between
 * BeginUpdate and EndUpdate, mostly through UpdateScope, which holds back drawing of a visible
 * window and pauses the resort that size changes otherwise start. Row 0 is the header everywhere:
 * sorting, filtering and cursor moves work from row 1. The filter object is told of each
 * permutation, move and size change so it follows the cell store.
 */
#include "kit/win/sort_grid.h"

#include <algorithm>

#include "kit/win/draw_utils_win.h"
#include "platform/rtl/ansi_chars.h"
#include "platform/rtl/properties.h"
#include "platform/rtl/scoped_state.h"
#include "platform/wcl/win/built_in_texts.h"
#include "platform/wcl/win/screen.h"

namespace {

// Value names used by the class info below to store and read the enum properties.
const EnumInfo SortStyleEnum{"TSortStyle", {"ssAutomatic", "ssNormal", "ssNumeric", "ssExtended", "ssDateTime", "ssTime"}};
const EnumInfo SortDirectionEnum{"TSortDirection", {"sdAscending", "sdDescending"}};
const EnumInfo VertAlignmentEnum{"TVertAlignment", {"taTopJustify", "taBottomJustify", "taMiddle"}};
const EnumInfo BevelStyleEnum{"TCellBevelStyle", {"cbNone", "cbRaised", "cbLowered"}};
const EnumInfo SortAlignmentEnum{"TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}};

// The arrow pictures are 8 by 7 pixels.
constexpr int kArrowWidth = 8;
constexpr int kArrowHeight = 7;
// Room kept in the sort column's header for the arrow.
constexpr int kArrowRoom = 11;

// A filled triangle on the button face, pointing up or down.
std::unique_ptr<TBitmap> MakeArrowBitmap(bool up) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(kArrowWidth, kArrowHeight);
  TCanvas* canvas = bitmap->Canvas();
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(RECT{0, 0, kArrowWidth, kArrowHeight});
  canvas->Brush()->SetColor(clBtnText);
  canvas->Pen()->SetColor(clBtnText);
  // Each arrow is four points, giving a tip two pixels wide at x 3 and 4. The up arrow's base is
  // on row 5 and the down arrow's on row 1.
  if (up)
    canvas->Polygon({{1, 5}, {6, 5}, {3, 0}, {4, 0}});
  else
    canvas->Polygon({{1, 1}, {6, 1}, {4, 6}, {3, 6}});
  return bitmap;
}

// Keeps the editor from showing itself while rows or columns move under it.
class EditorHeldBack {
public:
  // The whole option set is saved but only goAlwaysShowEditor is cleared. The destructor puts back
  // the saved set, so any other option changed in between is undone as well.
  explicit EditorHeldBack(TCustomGrid* grid) : grid_(grid), options_(grid->Options()) {
    grid_->SetOptions(options_ & ~GridOpt(goAlwaysShowEditor));
  }
  ~EditorHeldBack() { grid_->SetOptions(options_); }
  EditorHeldBack(const EditorHeldBack&) = delete;
  EditorHeldBack& operator=(const EditorHeldBack&) = delete;

private:
  TCustomGrid* grid_;
  TGridOptions options_;
};

}  // namespace

// ---- Option objects --------------------------------------------------------------------

const ClassInfo* TSortOptions::StaticClassInfo() {
  // SortCol is registered with a getter only; the grid writes sortCol_ directly.
  static const ClassInfo ci =
      ClassBuilder<TSortOptions>("TSortOptions", nullptr)
          .Enum("SortStyle", &TSortOptions::SortStyle, &TSortOptions::SetSortStyle, &SortStyleEnum)
          .Bool("SortCaseSensitive", &TSortOptions::SortCaseSensitive, &TSortOptions::SetSortCaseSensitive)
          .Int("SortCol", &TSortOptions::SortCol)
          .Enum("SortDirection", &TSortOptions::SortDirection, &TSortOptions::SetSortDirection, &SortDirectionEnum)
          .Build();
  return &ci;
}

// The four fields are copied without their setters, so no resort or repaint follows. Any other
// source type goes to the base Assign.
void TSortOptions::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TSortOptions*>(source);
  if (other == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  sortStyle_ = other->sortStyle_;
  caseSensitive_ = other->caseSensitive_;
  sortCol_ = other->sortCol_;
  direction_ = other->direction_;
}

const ClassInfo* TPrintOptions::StaticClassInfo() {
  static const ClassInfo ci = ClassBuilder<TPrintOptions>("TPrintOptions", nullptr)
                                  .Str("JobTitle", &TPrintOptions::JobTitle, &TPrintOptions::SetJobTitle)
                                  .Str("PageTitle", &TPrintOptions::PageTitle, &TPrintOptions::SetPageTitle)
                                  .Int("Copies", &TPrintOptions::Copies, &TPrintOptions::SetCopies)
                                  .Int("FromRow", &TPrintOptions::FromRow, &TPrintOptions::SetFromRow)
                                  .Int("ToRow", &TPrintOptions::ToRow, &TPrintOptions::SetToRow)
                                  .Int("PreviewPage", &TPrintOptions::PreviewPage, &TPrintOptions::SetPreviewPage)
                                  .Build();
  return &ci;
}

void TPrintOptions::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TPrintOptions*>(source);
  if (other == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  *this = *other;
}

const ClassInfo* TSearchOptions::StaticClassInfo() {
  static const ClassInfo ci =
      ClassBuilder<TSearchOptions>("TSearchOptions", nullptr)
          .Bool("Filtered", &TSearchOptions::Filtered, &TSearchOptions::SetFiltered)
          .Int("SearchCol", &TSearchOptions::SearchCol, &TSearchOptions::SetSearchCol)
          .Bool("CaseSensitive", &TSearchOptions::CaseSensitive, &TSearchOptions::SetCaseSensitive)
          .Str("SearchText", &TSearchOptions::SearchText, &TSearchOptions::SetSearchText)
          .Build();
  return &ci;
}

void TSearchOptions::SetFiltered(bool value) {
  // Switching on again filters the full set, not only the rows shown.
  filtered_ = value;
  // grid_ is the grid passed at construction. When it is null, only the flag changes.
  if (grid_ != nullptr) grid_->FilterChanged(value);
}

void TSearchOptions::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TSearchOptions*>(source);
  if (other == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  // The spec is copied before SetFiltered so that the filter the grid reruns uses the new search
  // settings.
  spec_ = other->spec_;
  SetFiltered(other->filtered_);
}

// ---- The grid --------------------------------------------------------------------------

const ClassInfo* TSortGrid::StaticClassInfo() {
  static const ClassInfo ci =
      ClassBuilder<TSortGrid>("TSortGrid", TStringGrid::StaticClassInfo())
          .Obj("SearchOptions", &TSortGrid::SearchOptions, TSearchOptions::StaticClassInfo())
          .Obj("SortOptions", &TSortGrid::SortOptions, TSortOptions::StaticClassInfo())
          .Int("FixedRows", &TSortGrid::FixedRows)
          .Obj("PrintOptions", &TSortGrid::PrintOptions, TPrintOptions::StaticClassInfo())
          .Bool("MultiSelect", &TSortGrid::MultiSelect, &TSortGrid::SetMultiSelect)
          .Enum("AlignmentHorz", &TSortGrid::AlignmentHorz, &TSortGrid::SetAlignmentHorz, &SortAlignmentEnum)
          .Enum("AlignmentVert", &TSortGrid::AlignmentVert, &TSortGrid::SetAlignmentVert, &VertAlignmentEnum)
          .Enum("BevelStyle", &TSortGrid::BevelStyle, &TSortGrid::SetBevelStyle, &BevelStyleEnum)
          .Bool("ProportionalScrollBars", &TSortGrid::ProportionalScrollBars, &TSortGrid::SetProportionalScrollBars)
          .Bool("ExtendedKeys", &TSortGrid::ExtendedKeys, &TSortGrid::SetExtendedKeys)
          .Bool("UpdateOnSizeChange", &TSortGrid::UpdateOnSizeChange, &TSortGrid::SetUpdateOnSizeChange)
          .Str("SecondaryIndex", &TSortGrid::SecondaryIndex, &TSortGrid::SetSecondaryIndex)
          .Build();
  return &ci;
}

// selection_ starts at the initial row count, and FitSelection is called after later size changes.
// With no fixed columns, column 0 holds data and only row 0 acts as a header.
TSortGrid::TSortGrid(TComponent* owner)
    : TStringGrid(owner),
      searchOptions_(std::make_unique<TSearchOptions>(this)),
      sortOptions_(std::make_unique<TSortOptions>()),
      printOptions_(std::make_unique<TPrintOptions>()),
      selection_(RowCount()) {
  SetFixedCols(0);
  upArrow_ = MakeArrowBitmap(true);
  downArrow_ = MakeArrowBitmap(false);
}

TSortGrid::~TSortGrid() = default;

void TSortGrid::SetAlignmentHorz(TAlignment value) {
  alignmentHorz_ = value;
  Invalidate();
}

void TSortGrid::SetAlignmentVert(TVertAlignment value) {
  alignmentVert_ = value;
  Invalidate();
}

void TSortGrid::SetBevelStyle(TCellBevelStyle value) {
  bevelStyle_ = value;
  Invalidate();
}

void TSortGrid::SetProportionalScrollBars(bool value) {
  proportionalScrollBars_ = value;
  LayoutChanged();
}

void TSortGrid::ClearSelection() {
  selection_.Clear();
  Invalidate();
}

// ---- Update bracket --------------------------------------------------------------------

// Closes the update bracket however the work inside it ends.
class TSortGrid::UpdateScope {
public:
  explicit UpdateScope(TSortGrid* grid) : grid_(grid) { grid_->BeginUpdate(); }
  ~UpdateScope() { grid_->EndUpdate(); }
  UpdateScope(const UpdateScope&) = delete;
  UpdateScope& operator=(const UpdateScope&) = delete;

private:
  TSortGrid* grid_;
};

// The bracket does not count: an inner end already ends it, as the grid has always done.
void TSortGrid::BeginUpdate() {
  if (Screen != nullptr) Screen->SetCursor(crHourGlass);
  UpdateText();
  // Only a window that shows is kept from drawing: switching drawing back on would show a
  // hidden one.
  if (!redrawLocked_ && HandleAllocated() && (GetWindowLongPtrA(Handle(), GWL_STYLE) & WS_VISIBLE)) {
    SendMessageA(Handle(), WM_SETREDRAW, FALSE, 0);
    redrawLocked_ = true;
  }
  // The flag is saved here and restored by EndUpdate. While it is off, SizeChanged does not
  // resort.
  savedUpdateOnSizeChange_ = updateOnSizeChange_;
  updateOnSizeChange_ = false;
}

void TSortGrid::EndUpdate() {
  // Drawing is switched back on only if this bracket switched it off.
  if (redrawLocked_) {
    redrawLocked_ = false;
    if (HandleAllocated()) SendMessageA(Handle(), WM_SETREDRAW, TRUE, 0);
  }
  Invalidate();
  // The scroll bars belong to the frame, which the client area's repaint leaves alone: while
  // drawing was off they kept their old picture (or none).
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  updateOnSizeChange_ = savedUpdateOnSizeChange_;
  RefreshEditor();
  if (Screen != nullptr) Screen->SetCursor(crDefault);
}

// ---- Sorting ---------------------------------------------------------------------------

TSortStyle TSortGrid::DetectSortStyle(int col) {
  std::vector<std::string> texts;
  for (int r = 1; r < RowCount(); ++r) texts.push_back(Cells(col, r));
  return ::DetectSortStyle(texts);
}

// Sorts once per key from ParseSortKeys, after dropping keys outside the columns. Passes run from
// the last key to the first, so the first key's order is applied last. A col outside the columns
// still sorts by the keys but leaves the sort column unchanged.
void TSortGrid::SortByColumn(int col) {
  if (OnBeginSort && !IsDestroying()) OnBeginSort(this, col);
  // The keys are read before anything changes: a bad entry leaves the grid as it was.
  std::vector<int> keys = ParseSortKeys(col, secondaryIndex_);
  keys.erase(std::remove_if(keys.begin(), keys.end(), [this](int k) { return k < 0 || k >= ColCount(); }),
             keys.end());
  UpdateScope scope(this);
  if (col >= 0 && col < ColCount()) sortOptions_->sortCol_ = col;
  int current = Row();
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    // With at most one data row there is nothing to reorder.
    if (RowCount() <= 2) break;
    // An automatic style is found for each key column at each sort: a column of numbers
    // sorted once must not make the next column sort as numbers too.
    const TSortStyle style =
        sortOptions_->sortStyle_ == ssAutomatic ? DetectSortStyle(*key) : sortOptions_->sortStyle_;
    std::vector<std::string> texts;
    for (int r = 1; r < RowCount(); ++r) texts.push_back(Cells(*key, r));
    std::vector<int> order = SortedOrder(texts, style, sortOptions_->caseSensitive_, sortOptions_->direction_);
    // order lists, for each new position k, the old text index. For example, {2,0,1} becomes rows
    // {3,1,2}, and a current row of 1 is found at k=1, so it becomes row 2.
    int moved = current;
    for (size_t k = 0; k < order.size(); ++k) {
      ++order[k];  // text index to row number
      if (order[k] == current) moved = static_cast<int>(k) + 1;
    }
    current = moved;
    // The filter gets the same order so its bookkeeping follows the rows.
    CellStore().PermuteRows(1, order);
    filter_.RowsPermuted(1, order);
    if (OnEndSort && !IsDestroying()) OnEndSort(this, *key);
  }
  // The sorted column becomes the current one, in the row that followed its content.
  MoveToCell(col >= 0 && col < ColCount() ? col : Col(), current);
}

// Clamps to a data cell, with the row at least 1 even when only the header exists. It stops
// without scrolling if the grid refuses the cell or focus lands elsewhere. Otherwise it scrolls
// right until the column shows, stopping when LeftCol no longer moves.
void TSortGrid::MoveToCell(int col, int row) {
  col = std::clamp(col, 0, ColCount() - 1);
  row = std::clamp(row, 1, std::max(1, RowCount() - 1));
  if ((col != Col() || row != Row()) && !SelectCell(col, row)) return;
  FocusCell(col, row, true);
  if (Col() != col || Row() != row) return;
  while (col > LastVisibleCol()) {
    const int left = LeftCol();
    SetLeftCol(left + 1);
    if (LeftCol() == left) break;
  }
  // Puts the row one below the top where possible. With 50 rows and 10 visible, the limit is 40:
  // row 45 gives top 40, row 20 gives 19 and row 1 gives 1.
  const int limit = std::max(1, RowCount() - VisibleRowCount());
  if (row > limit) SetTopRow(limit);
  else if (row < 2) SetTopRow(1);
  else SetTopRow(row - 1);
}

void TSortGrid::ClearRows() {
  UpdateScope scope(this);
  // Everything below the header goes, hidden rows and rows cut off before included.
  filter_.Drop();
  CellStore().TruncateRows(1);
  Modified = false;
  // One empty data row is left under the header, Modified is cleared and the columns are fitted to
  // what remains.
  SetRowCount(2);
  AutoSizeColumns();
}

// ---- Rows and columns ------------------------------------------------------------------

void TSortGrid::InsertRow(int row) {
  {
    EditorHeldBack held(this);
    // No sorting on the size change: the new row must stay where it is put.
    UpdateScope scope(this);
    // The row is added at the end, moved to its place, and then its cells are cleared.
    SetRowCount(RowCount() + 1);
    TCustomGrid::MoveRow(RowCount() - 1, row);
    CellStore().ClearRow(row);
    FocusCell(Col(), row, true);
  }
  // The handler runs after both scopes close, so it sees drawing and the editor option already
  // restored.
  if (OnRowInsert && !IsDestroying()) OnRowInsert(this, row);
}

void TSortGrid::InsertColumn(int col) {
  {
    EditorHeldBack held(this);
    // While restructuring_ is set, ColumnMoved only adjusts the sort column number and does not
    // resort.
    TScopedState restructuring(restructuring_);
    SetColCount(ColCount() + 1);
    TCustomGrid::MoveColumn(ColCount() - 1, col);
    CellStore().ClearCol(col);
    FocusCell(col, Row(), true);
  }
  if (OnColumnInsert && !IsDestroying()) OnColumnInsert(this, col);
}

void TSortGrid::DeleteRow(int row) {
  {
    EditorHeldBack held(this);
    // The cells are cleared before the base removes the row.
    CellStore().ClearRow(row);
    TCustomGrid::DeleteRow(row);
  }
  if (OnRowDelete && !IsDestroying()) OnRowDelete(this, row);
}

void TSortGrid::DeleteColumn(int col) {
  {
    EditorHeldBack held(this);
    // Keeps ColumnMoved from resorting during the deletion.
    TScopedState restructuring(restructuring_);
    CellStore().ClearCol(col);
    TCustomGrid::DeleteColumn(col);
    // The sort column keeps naming the same column (the first when it was this one).
    sortOptions_->sortCol_ = std::min(SortColAfterDelete(sortOptions_->sortCol_, col), ColCount() - 1);
  }
  if (OnColumnDelete && !IsDestroying()) OnColumnDelete(this, col);
}

void TSortGrid::MoveRow(int from, int to) { TCustomGrid::MoveRow(from, to); }

void TSortGrid::MoveColumn(int from, int to) { TCustomGrid::MoveColumn(from, to); }

// For a=2 and b=5, row 5 moves to 2, pushing the old rows 2 to 4 down one. Then row 3, the old row
// 2, moves to 5. Only the two rows trade places. Equal indices do nothing.
void TSortGrid::SwapRows(int a, int b) {
  if (a < b) {
    MoveRow(b, a);
    MoveRow(a + 1, b);
  } else if (b < a) {
    MoveRow(a, b);
    MoveRow(b + 1, a);
  }
}

void TSortGrid::SwapColumns(int a, int b) {
  if (a < b) {
    MoveColumn(b, a);
    MoveColumn(a + 1, b);
  } else if (b < a) {
    MoveColumn(a, b);
    MoveColumn(b + 1, a);
  }
}

// A moved column can change the sort column's number, and the grid resorts when it does. While
// restructuring_ is set, only a move to a lower index updates the number, and no resort runs.
void TSortGrid::ColumnMoved(int from, int to) {
  TStringGrid::ColumnMoved(from, to);
  if (restructuring_) {
    if (from > to) sortOptions_->sortCol_ = SortColAfterMove(sortOptions_->sortCol_, from, to);
    return;
  }
  const int sortCol = SortColAfterMove(sortOptions_->sortCol_, from, to);
  if (sortCol != sortOptions_->sortCol_) {
    sortOptions_->sortCol_ = sortCol;
    SortByColumn(sortCol);
  }
}

// ---- Sizes -----------------------------------------------------------------------------

void TSortGrid::RowMoved(int from, int to) {
  TStringGrid::RowMoved(from, to);
  // The filter is told of each row move so its rows stay matched.
  filter_.RowMoved(from, to);
}

void TSortGrid::SizeChanged(int oldColCount, int oldRowCount) {
  TStringGrid::SizeChanged(oldColCount, oldRowCount);
  filter_.RowCountChanged(RowCount());
  FitSelection();
  LayoutChanged();
  // While updateOnSizeChange_ is set, every size change resorts by the sort column.
  if (updateOnSizeChange_) SortByColumn(sortOptions_->sortCol_);
  if (OnSizeChanged && !IsDestroying()) OnSizeChanged(this, oldColCount, oldRowCount);
}

void TSortGrid::ColWidthsChanged() {
  TStringGrid::ColWidthsChanged();
  if (OnColumnWidthsChanged && !IsDestroying()) OnColumnWidthsChanged(this);
  LayoutChanged();
}

void TSortGrid::RowHeightsChanged() {
  TStringGrid::RowHeightsChanged();
  if (OnRowHeightsChanged && !IsDestroying()) OnRowHeightsChanged(this);
  LayoutChanged();
}

void TSortGrid::Resize() {
  TStringGrid::Resize();
  Invalidate();
  LayoutChanged();
}

void TSortGrid::SetEditText(int col, int row, const std::string& value) {
  // Modified is set only when the text really differs from the stored cell.
  if (value != Cells(col, row)) Modified = true;
  TStringGrid::SetEditText(col, row, value);
}

// ---- Painting and measuring ------------------------------------------------------------

TFormatOptions TSortGrid::DefaultFormat(TCanvas* canvas) const {
  TFormatOptions format;
  format.Brush = canvas->Brush();
  format.Font = canvas->Font();
  format.AlignmentHorz = alignmentHorz_;
  format.AlignmentVert = alignmentVert_;
  format.Bevel = bevelStyle_;
  // Raised puts the light edge top-left. Lowered swaps the colours so the light edge falls
  // bottom-right. With no bevel, both are the window colour.
  switch (bevelStyle_) {
    case cbRaised:
      format.HighlightColor = clBtnHighlight;
      format.ShadowColor = clBtnShadow;
      break;
    case cbLowered:
      format.HighlightColor = clBtnShadow;
      format.ShadowColor = clBtnHighlight;
      break;
    default:
      format.HighlightColor = format.ShadowColor = clWindow;
  }
  return format;
}

void TSortGrid::DrawCell(int col, int row, const RECT& rect, TGridDrawState state) {
  TCanvas* canvas = Canvas();
  // Selected rows of a multi-select grid are filled first so the text drawn over them uses the
  // highlight colours.
  if (multiSelect_ && col >= 0 && row >= 1 && selection_.IsSelected(row)) {
    canvas->Font()->SetColor(clHighlightText);
    canvas->Brush()->SetColor(clHighlight);
    canvas->FillRect(rect);
  }
  TFormatOptions format = DefaultFormat(canvas);
  // The state handed to OnGetCellFormat is rebuilt. Fixed is set only for row 0, focus only for
  // the current cell while the grid has focus, and selected from the grid's selection.
  TGridDrawState formatState = state & ~static_cast<TGridDrawState>(gdFocused | gdSelected | gdFixed);
  if (row == 0) formatState |= gdFixed;
  if (GridFocused() && col == Col() && row == Row()) formatState |= gdFocused;
  if (Selection().Contains(col, row)) formatState |= gdSelected;
  if (OnGetCellFormat && !IsDestroying()) OnGetCellFormat(this, col, row, formatState, format);
  if (!DefaultDrawing()) {
    TStringGrid::DrawCell(col, row, rect, state);
    return;
  }
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  const bool sortHeader = row == 0 && col == sortOptions_->sortCol_;
  std::string text = Cells(col, row);
  // Shortened in the characters of the text's own code page (a lead byte keeps its trail).
  const TScopedAnsiLeadBytes characters(CodePageLeadBytes(ShownCodePage(text)));
  if (row == 0)
    text = ShortenHeaderText(text, HeaderTextRoom(width, sortHeader),
                             [canvas](const std::string& t) { return canvas->TextWidth(t); });
  else
    text = ShortenTextToWidth(text, canvas, width - 4);  // a text wider than its cell ends in "..."
  int dx = HorzTextOffset(format.AlignmentHorz, width, canvas->TextWidth(text));
  const int dy = VertTextOffset(format.AlignmentVert, height, canvas->TextHeight(text.empty() ? "W" : text));
  // The sort header's text is pushed right past the arrow's 11 pixels.
  if (sortHeader) dx += kArrowRoom;
  canvas->Brush()->SetStyle(bsSolid);
  // HideText still paints the cell background but leaves it without text.
  canvas->TextRect(rect, rect.left + dx, rect.top + dy, format.HideText ? std::string() : text);
  if (sortHeader) PaintSortArrow(rect);
  if (format.Bevel != cbNone && row >= 1) PaintBevel(rect, format);
  // This calls TDrawGrid's DrawCell directly, bypassing TStringGrid's, after the text has been
  // drawn here.
  TDrawGrid::DrawCell(col, row, rect, state);
}

void TSortGrid::PaintSortArrow(const RECT& rect) {
  // SortArrowWidth may narrow the arrow for a slim column; at 0 nothing is drawn.
  const int size = SortArrowWidth(rect.right - rect.left);
  if (size <= 0) return;
  TBitmap* arrow = sortOptions_->direction_ == sdDescending ? downArrow_.get() : upArrow_.get();
  // Centres the 7-pixel arrow on the header height: a header 24 high gives y 8, so the arrow
  // covers rows 8 to 14. Only the left size pixels of the picture are copied.
  const int y = RowHeights(0) / 2 - 4;
  Canvas()->SetCopyMode(cmSrcCopy);
  Canvas()->CopyRect(RECT{rect.left + 3, y, rect.left + size + 3, y + kArrowHeight}, arrow->Canvas(),
                     RECT{0, 0, size, kArrowHeight});
}

void TSortGrid::PaintBevel(const RECT& rect, const TFormatOptions& format) {
  TCanvas* canvas = Canvas();
  auto line = [canvas](TColor color, int x1, int y1, int x2, int y2) {
    canvas->Pen()->SetColor(color);
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
  };
  // Each edge is drawn only when the matching fixed grid line option is on. The highlight lines go
  // last, so they win at the top-right and bottom-left corners they share with the shadow lines.
  if (HasOption(goFixedVertLine)) line(format.ShadowColor, rect.right - 1, rect.top, rect.right - 1, rect.bottom);
  if (HasOption(goFixedHorzLine)) line(format.ShadowColor, rect.left, rect.bottom - 1, rect.right, rect.bottom - 1);
  if (HasOption(goFixedVertLine)) line(format.HighlightColor, rect.left, rect.top, rect.left, rect.bottom);
  if (HasOption(goFixedHorzLine)) line(format.HighlightColor, rect.left, rect.top, rect.right, rect.top);
}

void TSortGrid::AutoSizeColumn(int col) {
  if (col < 0 || col >= ColCount()) return;
  TWindowCanvas canvas;
  int widest = 0;
  int header = 0;
  // OnGetCellFormat is called for every row before it is measured, with the canvas font reset to
  // the grid's each time. The header width is kept apart from the widest data text.
  for (int r = 0; r < RowCount(); ++r) {
    canvas.Font()->Assign(Font());
    TFormatOptions format = DefaultFormat(&canvas);
    const TGridDrawState state = r == 0 ? TGridDrawState{gdFixed} : 0;
    if (OnGetCellFormat && !IsDestroying()) OnGetCellFormat(this, col, r, state, format);
    const int width = canvas.TextWidth(Cells(col, r));
    if (r == 0) header = width;
    else widest = std::max(widest, width);
  }
  canvas.Font()->Assign(Font());
  // The sort flag and the widths of "xx" and "X" let AutoColumnWidth add room for the arrow and
  // padding.
  SetColWidths(col, AutoColumnWidth(widest, header, col == sortOptions_->sortCol_, canvas.TextWidth("xx"),
                                    canvas.TextWidth("X")));
}

void TSortGrid::AutoSizeColumns() {
  for (int c = 0; c < ColCount(); ++c) AutoSizeColumn(c);
}

// ---- Keys and mouse --------------------------------------------------------------------

void TSortGrid::KeyDown(WORD& key, TShiftState shift) {
  const TShiftState keys = shift & (ssShift | ssAlt | ssCtrl);
  // With extended keys and no editor open, Ctrl+Insert and Ctrl+Delete insert or delete a row, and
  // adding Shift does the same for a column. Deletion keeps at least one data row and one column,
  // but the key is zeroed even when it is refused.
  if (extendedKeys_ && !EditorMode()) {
    if (keys == ssCtrl && key == VK_INSERT) {
      InsertRow(Row());
      key = 0;
    } else if (keys == ssCtrl && key == VK_DELETE) {
      if (RowCount() > 2) DeleteRow(Row());
      key = 0;
    } else if (keys == (ssCtrl | ssShift) && key == VK_INSERT) {
      InsertColumn(Col());
      key = 0;
    } else if (keys == (ssCtrl | ssShift) && key == VK_DELETE) {
      if (ColCount() > 1) DeleteColumn(Col());
      key = 0;
    }
    if (key == 0) return;
  }
  const bool navigation = IsNavigationKey(key);
  FitSelection();
  // A navigation key that is not a Shift extension in a multi-select grid goes to the selection
  // before the base moves the cursor. With exactly Shift held, the row reached afterwards is
  // passed to NavigationMoved.
  if (navigation && (!multiSelect_ || !(shift & ssShift))) {
    selection_.NavigationKeyDown(false);
    if (multiSelect_) Invalidate();
  }
  TStringGrid::KeyDown(key, shift);
  if (navigation && multiSelect_ && keys == ssShift) {
    selection_.NavigationMoved(Row(), true);
    Invalidate();
  }
}

void TSortGrid::KeyUp(WORD& key, TShiftState shift) {
  // On release of a plain navigation key, the selection gets the row the cursor reached.
  if (multiSelect_ && !(shift & ssShift) && IsNavigationKey(key)) {
    FitSelection();
    selection_.NavigationKeyUp(Row());
    Invalidate();
  }
  TStringGrid::KeyUp(key, shift);
}

void TSortGrid::KeyPress(char& key) {
  if (!EditorMode()) {
    // The key is upper-cased for the base grid too. TypeAheadRow sees the first column with its
    // header, and a result below 1 leaves the cursor where it is.
    key = UpperKey(key);
    std::vector<std::string> firstColumn;
    for (int r = 0; r < RowCount(); ++r) firstColumn.push_back(Cells(0, r));
    const int row = TypeAheadRow(firstColumn, Row(), key);
    if (row >= 1) MoveToCell(0, row);
  }
  TStringGrid::KeyPress(key);
}

TGridCoord TSortGrid::PointerCell(int x, int y) {
  TGridCoord cell = MouseCoord(x, y);
  // A point below the last row, but not above the grid, counts as the last row.
  if (cell.Y < 0 && y >= 0) cell.Y = RowCount() - 1;
  return cell;
}

void TSortGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // The left column and the pressed column are kept for MouseUp, which restores the scroll and
  // checks that the click stayed on one header.
  mouseDownLeftCol_ = LeftCol();
  const TGridCoord cell = PointerCell(x, y);
  mouseDownCol_ = cell.X;
  if (multiSelect_) {
    FitSelection();
    const TShiftState state = shift & (ssShift | ssAlt | ssCtrl | ssLeft | ssRight | ssMiddle);
    // The two flags are a plain left click and a left click with only Ctrl held.
    selection_.MouseDown(cell.Y, button == mbLeft && state == ssLeft,
                         button == mbLeft && state == (ssLeft | ssCtrl));
    Invalidate();
  }
  TStringGrid::MouseDown(button, shift, x, y);
}

void TSortGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  SetLeftCol(mouseDownLeftCol_);
  const TGridCoord cell = PointerCell(x, y);
  const bool sizing = GridState() == gsColSizing;
  // A header sorts only if pressed and released on the same column, and not at the end of a column
  // resize.
  if (!sizing && cell.Y == 0 && cell.X == mouseDownCol_ && cell.X >= 0 && cell.X < ColCount()) {
    TSortDirection direction = sdAscending;
    // Clicking the current sort column while it is ascending turns it descending. Any other left
    // click sorts ascending, and a right click always sorts descending.
    if (cell.X == sortOptions_->sortCol_ && sortOptions_->direction_ == sdAscending) direction = sdDescending;
    if (button == mbRight) direction = sdDescending;
    sortOptions_->direction_ = direction;
    SortByColumn(cell.X);
  }
  if (multiSelect_) {
    FitSelection();
    selection_.MouseUp(cell.Y, (shift & (ssShift | ssAlt | ssCtrl)) == ssShift);
    Invalidate();
  }
  TStringGrid::MouseUp(button, shift, x, y);
}

// ---- Search and filter -----------------------------------------------------------------

bool TSortGrid::ApplyFilter(int startRow) {
  const TSearchSpec& spec = searchOptions_->Spec();
  // Without filtering this is a search: the cursor moves to the first matching cell from startRow,
  // and the result tells whether one was found.
  if (!searchOptions_->Filtered()) {
    const TGridCoord found = FindCell(CellStore(), ColCount(), RowCount(), spec, startRow);
    if (found.Y < 0) return false;
    MoveToCell(found.X, found.Y);
    return true;
  }
  // filter_.Apply returns the row count to show. The cursor then goes to the first data row, and
  // later size changes resort the rows.
  const int rows = filter_.Apply(CellStore(), ColCount(), RowCount(), spec);
  SetRowCount(rows);
  MoveToCell(0, 1);
  updateOnSizeChange_ = true;
  Invalidate();
  return filter_.Matched();
}

void TSortGrid::FilterChanged(bool on) {
  {
    UpdateScope scope(this);
    // Turning the filter on filters from row 1. Turning it off takes back the full row count from
    // filter_.Restore. Either way the rows are resorted inside the one bracket, and FitSelection
    // runs after it closes.
    if (on) {
      ApplyFilter(1);
    } else {
      SetRowCount(filter_.Restore(CellStore(), RowCount()));
    }
    SortByColumn(sortOptions_->sortCol_);
  }
  FitSelection();
}
