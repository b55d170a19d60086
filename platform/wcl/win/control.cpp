/*
 * Builds the tree of windowed and non-windowed controls on Win32. Each library window class is
 * registered on demand, either on its own or built on a system class. One window procedure finds
 * the object behind a handle and passes it every message, and any exception goes to
 * ReportException. TControl keeps bounds, visibility, font, colour, direction and hint settings,
 * and inherits the parent's values through flags. TWinControl owns the window and the lists of
 * children and tab order: it creates child windows after its own, sends child notifications back
 * to the child as CN_ messages, routes mouse messages to non-windowed children and paints them
 * over its own painting. Two globals note the non-windowed control that holds the capture and the
 * one under the mouse; a control clears them when it goes. The helpers at the end space a row of
 * controls and widen a form to hold them.
 */
#include "platform/wcl/win/control.h"

#include <windowsx.h>
#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/rtl/ansi_chars.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/properties.h"
#include "platform/rtl/scoped_state.h"
#include "platform/wcl/win/application.h"
#include "platform/wcl/win/built_in_texts.h"
#include "platform/wcl/win/edit_controls.h"
#include "platform/wcl/win/form.h"
#include "platform/wcl/win/menus.h"
#include "platform/wcl/win/messages.h"

namespace {

// The non-windowed control that holds the mouse (its parent window has the capture), and
// the control the mouse is over; both are cleared when the control goes.
TControl* g_captureControl = nullptr;
TControl* g_mouseControl = nullptr;

// Null for a non-windowed control; the code uses this test throughout to choose between the two
// kinds of behaviour.
TWinControl* AsWindowed(TControl* control) { return dynamic_cast<TWinControl*>(control); }

// ---------------------------------------------------------------------------------------
// Window classes and the window procedure

// The object behind each of the process's library windows, by handle. Every message needs
// this lookup; kept in the process rather than as a window property, which some systems
// answer only through a call to another process, and which would also answer for a window
// of another program.
std::mutex g_targetsLock;
// Entries are added on WM_NCCREATE and removed on WM_NCDESTROY by LibraryWindowProc; every read
// and write takes g_targetsLock.
std::unordered_map<HWND, TWindowTarget*> g_targets;

// Null for a handle that has no entry: a window before its WM_NCCREATE, after its WM_NCDESTROY, or
// a window that was not made through CreateTargetWindow.
TWindowTarget* TargetOf(HWND window) {
  std::lock_guard<std::mutex> lock(g_targetsLock);
  const auto found = g_targets.find(window);
  return found != g_targets.end() ? found->second : nullptr;
}

// A null target erases the entry, so the map never holds a null value. A second set for the same
// handle replaces the first.
void SetTargetOf(HWND window, TWindowTarget* target) {
  std::lock_guard<std::mutex> lock(g_targetsLock);
  if (target != nullptr)
    g_targets[window] = target;
  else
    g_targets.erase(window);
}

// sysClass is empty for a class built on no system class. defaultProc is the ANSI procedure a
// message falls back to, and the wide procedure is used for text with its own code page.
struct ClassEntry {
  std::string sysClass;
  WNDPROC defaultProc;
  WNDPROC wideProc;  // the system class's procedure for UTF-16 messages
};

// Our registered classes by name, with the procedure that handles what the objects leave.
std::map<std::string, ClassEntry>& Classes() {
  // A function-local static, so the map exists before the first registration whatever the order of
  // static initialisation. Entries are added by RegisterTargetClass and never removed.
  static std::map<std::string, ClassEntry> classes;
  return classes;
}

// The entry of a window of one of our classes, or nullptr.
const ClassEntry* ClassOf(HWND window) {
  // A failing GetClassNameA (for example on a handle already destroyed) gives null, and both
  // callers then fall back to DefWindowProc.
  char name[256];
  if (GetClassNameA(window, name, sizeof name) <= 0) return nullptr;
  auto it = Classes().find(name);
  return it != Classes().end() ? &it->second : nullptr;
}

// DefWindowProcA for a window whose class is not in the map, so every message still gets an
// answer.
WNDPROC ClassDefaultProc(HWND window) {
  const ClassEntry* entry = ClassOf(window);
  return entry != nullptr ? entry->defaultProc : DefWindowProcA;
}

// The wide counterpart: DefWindowProcW unless the class recorded the system class's wide
// procedure.
WNDPROC ClassWideProc(HWND window) {
  const ClassEntry* entry = ClassOf(window);
  return entry != nullptr ? entry->wideProc : DefWindowProcW;
}

// The static lambda calls InitCommonControlsEx once per process, the first time a system class is
// needed. If it fails, a common control class is missing later and GetClassInfoExA in
// RegisterTargetClass throws.
void EnsureCommonControls() {
  static const bool done = [] {
    INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES | ICC_DATE_CLASSES};
    return InitCommonControlsEx(&icc) != FALSE;
  }();
  (void)done;
}

// The one procedure of every library class. It attaches the object on WM_NCCREATE, detaches it on
// WM_NCDESTROY, and otherwise hands the message to the object's DispatchWindowMessage. Any
// exception stops here, so none crosses into Win32.
LRESULT CALLBACK LibraryWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TWindowTarget* target = TargetOf(window);
  // Messages sent before WM_NCCREATE (WM_GETMINMAXINFO comes first) find no target and go to the
  // class's default procedure. lpCreateParams is the target that CreateTargetWindow passed as the
  // last argument of CreateWindowExA.
  if (target == nullptr && message == WM_NCCREATE) {
    target = static_cast<TWindowTarget*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    if (target != nullptr) {
      SetTargetOf(window, target);
      // The object gets its handle here, before CreateWindowExA returns, so handlers of
      // WM_NCCREATE and WM_CREATE can already use it.
      target->WindowAttached(window);
    }
  }
  if (target == nullptr) return CallWindowProcA(ClassDefaultProc(window), window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // The last message: the object lets go of the window before the class cleans up.
    SetTargetOf(window, nullptr);
    target->WindowDetached();
    return CallWindowProcA(ClassDefaultProc(window), window, message, wParam, lParam);
  }
  // The handler may delete the object, so the sender is taken first and the object is not
  // touched after the dispatch.
  TObject* sender = target->ExceptionSender();
  // Result starts at 0, which is what the window gets back if the handler throws before setting
  // it.
  TMessage msg{message, wParam, lParam, 0};
  try {
    target->DispatchWindowMessage(msg);
  } catch (...) {
    ReportException(sender);
  }
  // Read from the local message rather than from the object, which the handler may have deleted.
  return msg.Result;
}

// Registers a library class once per name and returns the procedure it falls back to. A later
// request with the same name and the same system class returns the recorded procedure. A different
// system class throws, because one name cannot be built on two classes.
WNDPROC RegisterTargetClass(const TCreateParams& params) {
  auto& classes = Classes();
  auto found = classes.find(params.WinClassName);
  if (found != classes.end()) {
    if (found->second.sysClass != params.SysClassName)
      throw EInvalidOperation("Window class " + params.WinClassName + " is already built on " +
                              (found->second.sysClass.empty() ? "no system class" : found->second.sysClass));
    return found->second.defaultProc;
  }
  // Starts zeroed. For a class built on a system class it is then filled from that class, so the
  // cursor, brush and extra bytes are the system class's.
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  WNDPROC defaultProc = DefWindowProcA;
  WNDPROC wideProc = DefWindowProcW;
  if (!params.SysClassName.empty()) {
    EnsureCommonControls();
    // A null instance looks among the system-wide and common control classes.
    if (!GetClassInfoExA(nullptr, params.SysClassName.c_str(), &wc))
      throw EOSError("Window class " + params.SysClassName + " is not available");
    defaultProc = wc.lpfnWndProc;
    WNDCLASSEXW wide{};
    wide.cbSize = sizeof wide;
    // Each byte becomes one UTF-16 unit, so an ASCII class name keeps the same spelling in the
    // wide lookup.
    const std::wstring sysName(params.SysClassName.begin(), params.SysClassName.end());
    // If the wide lookup fails, DefWindowProcW stays as the wide fallback.
    if (GetClassInfoExW(nullptr, sysName.c_str(), &wide)) wideProc = wide.lpfnWndProc;
    // The style is copied from the system class, but the new class does not become global to the
    // process.
    wc.style &= ~static_cast<UINT>(CS_GLOBALCLASS);
  } else {
    // A class of its own takes its styles from the parameters and the arrow cursor. It has no
    // background brush, so the background is erased only where WM_ERASEBKGND is handled.
    wc.style = params.WindowClassStyle;
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  }
  wc.cbSize = sizeof wc;
  // Every library window enters through LibraryWindowProc, whether or not it is built on a system
  // class. The procedure recorded above answers what the object leaves.
  wc.lpfnWndProc = LibraryWindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = params.WinClassName.c_str();
  wc.hIconSm = nullptr;
  // ERROR_CLASS_ALREADY_EXISTS counts as success, so a class already registered under this name is
  // reused and recorded in the map.
  if (RegisterClassExA(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    throw EOSError("Cannot register window class " + params.WinClassName);
  // The class is recorded only after registration succeeds, so a throw leaves no entry and the
  // next call tries again.
  classes[params.WinClassName] = ClassEntry{params.SysClassName, defaultProc, wideProc};
  return defaultProc;
}

// Ends a paint cycle however the painting ends.
class PaintCycle {
public:
  explicit PaintCycle(HWND window) : window_(window) { dc_ = BeginPaint(window, &ps_); }
  ~PaintCycle() { EndPaint(window_, &ps_); }
  // Not copyable, so exactly one EndPaint runs for each BeginPaint.
  PaintCycle(const PaintCycle&) = delete;
  PaintCycle& operator=(const PaintCycle&) = delete;
  HDC dc() const { return dc_; }

private:
  HWND window_;
  PAINTSTRUCT ps_{};
  HDC dc_;
};

// Only client-area button and move messages. Wheel and non-client messages go the ordinary way
// through WndProc.
bool IsMouseMessage(UINT message) {
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      return true;
    default:
      return false;
  }
}

// A double click counts as a press, so it also cancels the hint and starts mouse routing the way a
// press does.
bool IsButtonDown(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN ||
         message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDOWN || message == WM_MBUTTONDBLCLK;
}

// The character a dialog key leaves behind in the queue once translated.
char DialogKeyChar(WORD key) {
  // Any other key gives 0, and HandleKeyDown then drops no character.
  switch (key) {
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return '\x1b';
    case VK_TAB: return '\t';
    default: return 0;
  }
}

// True for any window without WS_CHILD, which includes forms and owned popups.
bool IsTopLevel(HWND window) { return (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) == 0; }

// What WM_GETDLGCODE answers when a control wants the key for itself.
LRESULT WantedCodes(WORD key) {
  // Only Tab, the arrows, Enter and Escape are dialog keys. For any other key the answer is 0, and
  // HandleKeyDown then asks no WM_GETDLGCODE. The DLGC_WANTALLKEYS and DLGC_WANTMESSAGE bits also
  // match a control that claims every key.
  switch (key) {
    case VK_TAB: return DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: return DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE;
    case VK_RETURN:
    case VK_ESCAPE: return DLGC_WANTALLKEYS | DLGC_WANTMESSAGE;
    default: return 0;
  }
}

// Once a dialog key acted, its character must not reach the control (an edit would beep).
void DropPendingChar(HWND window, char ch) {
  // Removes only the leading run of WM_CHAR messages equal to ch. The first different character
  // stops the loop, so text typed after it stays in the queue.
  MSG pending;
  while (PeekMessageA(&pending, window, WM_CHAR, WM_CHAR, PM_NOREMOVE) &&
         static_cast<char>(pending.wParam) == ch)
    PeekMessageA(&pending, window, WM_CHAR, WM_CHAR, PM_REMOVE);
}

// Used by the Align and BiDiMode entries of TControl's class info below.
const EnumInfo AlignEnum{"TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"}};
const EnumInfo BiDiModeEnum{"TBiDiMode", {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign",
                                          "bdRightToLeftReadingOnly"}};

}  // namespace

// ---------------------------------------------------------------------------------------
// Free functions

TShiftState KeyboardShiftState() {
  // GetKeyState is negative while the key is down. It gives the state as of the message being
  // handled, not the keyboard's state at this instant.
  TShiftState shift = 0;
  if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
  if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  return shift;
}

// The key flags of a mouse message have no Alt bit, so Alt is read from the keyboard state.
TShiftState MouseShiftState(WPARAM keys) {
  TShiftState shift = 0;
  if (keys & MK_SHIFT) shift |= ssShift;
  if (keys & MK_CONTROL) shift |= ssCtrl;
  if (keys & MK_LBUTTON) shift |= ssLeft;
  if (keys & MK_RBUTTON) shift |= ssRight;
  if (keys & MK_MBUTTON) shift |= ssMiddle;
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  return shift;
}

// Registers the class and makes the window, passing the target as the create parameter
// (LibraryWindowProc attaches it on WM_NCCREATE), then sets the caption. The fallback procedure is
// stored through defaultProc before the window exists, because messages sent during
// CreateWindowExA already reach the object's DefaultHandler.
HWND CreateTargetWindow(TWindowTarget* target, const TCreateParams& params, WNDPROC* defaultProc) {
  WNDPROC proc = RegisterTargetClass(params);
  if (defaultProc != nullptr) *defaultProc = proc;
  // For a child, the menu argument carries the control id, which WM_COMMAND and WM_MEASUREITEM
  // later report. A top-level window gets no menu.
  HMENU id = (params.Style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(params.ChildId)) : nullptr;
  // The window is made without its text, which goes in afterwards: a window name passed to
  // CreateWindowEx may be cut to 16 bits of length (a long text then makes no window, or a
  // window with a piece of its text), while a text set on the window is kept whole.
  HWND window = CreateWindowExA(params.ExStyle, params.WinClassName.c_str(), "", params.Style, params.X, params.Y,
                                params.Width, params.Height, params.WndParent, id, GetModuleHandleA(nullptr), target);
  if (window == nullptr)
    throw EOSError("Cannot create a window of class " + params.WinClassName + " (error " +
                   std::to_string(GetLastError()) + ")");
  if (!params.Caption.empty()) SendShownText(window, WM_SETTEXT, 0, params.Caption);
  return window;
}

// A text without a code page of its own goes through SendMessageA unchanged. Any other text is
// converted by ShownText and passed straight to the class's wide procedure, past LibraryWindowProc
// and the object's handlers.
LRESULT SendShownText(HWND window, UINT message, WPARAM wParam, const std::string& text) {
  if (!HasOwnCodePage(text)) return SendMessageA(window, message, wParam, reinterpret_cast<LPARAM>(text.c_str()));
  const std::wstring shown = ShownText(text);
  return CallWindowProcW(ClassWideProc(window), window, message, wParam, reinterpret_cast<LPARAM>(shown.c_str()));
}

// Reads through the wide procedure, so characters outside the ANSI code page come back intact. The
// buffer holds one unit more than the reported length for the terminator, and the returned count
// is clamped to it. Example: a length of 5 gives a buffer of 6, and a reply of 5 keeps 5 units; a
// failing reply keeps none.
std::wstring HeldWindowText(HWND window) {
  const WNDPROC proc = ClassWideProc(window);
  const LRESULT length = CallWindowProcW(proc, window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
  const LRESULT got =
      CallWindowProcW(proc, window, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(std::clamp<LRESULT>(got, 0, static_cast<LRESULT>(text.size()) - 1)));
  return text;
}

// A null handle gives null without taking the lock. Any other handle gives the object only when
// the window is a library window.
TWindowTarget* FindWindowTarget(HWND window) {
  if (window == nullptr) return nullptr;
  return TargetOf(window);
}

// Also null when the target has no control bound to it.
TWinControl* FindControl(HWND window) {
  TWindowTarget* target = FindWindowTarget(window);
  return target != nullptr ? target->BoundControl() : nullptr;
}

// Climbs to the topmost parent and returns it only if it is a form, so a control inside a
// parentless panel gets null. A form returns itself.
TCustomForm* GetParentForm(const TControl* control) {
  if (control == nullptr) return nullptr;
  while (control->Parent() != nullptr) control = control->Parent();
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(control));
}

// The hint is split at the bar AnsiFind reports. Example: "Open|Opens a file" gives "Open" here
// and "Opens a file" from GetLongHint. A hint without a bar serves as both parts.
std::string GetShortHint(const std::string& hint) {
  auto bar = AnsiFind(hint, '|');
  return bar == std::string::npos ? hint : hint.substr(0, bar);
}

std::string GetLongHint(const std::string& hint) {
  auto bar = AnsiFind(hint, '|');
  return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

// ---------------------------------------------------------------------------------------
// TUtilityWindow

namespace {
// A popup tool window of its own class. It has no WS_VISIBLE, so it is made hidden, and
// WS_EX_TOOLWINDOW keeps it off the taskbar.
TCreateParams UtilityParams() {
  TCreateParams params;
  params.WinClassName = "HlUtilityWindow";
  params.Style = WS_POPUP;
  params.ExStyle = WS_EX_TOOLWINDOW;
  return params;
}
}  // namespace

TUtilityWindow::TUtilityWindow(THandler handler, TObject* sender)
    : TUtilityWindow(std::move(handler), UtilityParams(), sender) {}

// defaultProc_ is set before the window exists, so messages during creation already fall back to
// the right procedure.
TUtilityWindow::TUtilityWindow(THandler handler, const TCreateParams& params, TObject* sender)
    : handler_(std::move(handler)), sender_(sender) {
  CreateTargetWindow(this, params, &defaultProc_);
}

TUtilityWindow::~TUtilityWindow() {
  // DestroyWindow ends in WM_NCDESTROY, which takes the window out of the target map before the
  // object is gone.
  if (handle_ != nullptr) DestroyWindow(handle_);
}

void TUtilityWindow::DispatchWindowMessage(TMessage& msg) {
  // A handler that answers true has set Result itself. With no handler, or an answer of false, the
  // class's default procedure answers.
  if (handler_ && handler_(msg)) return;
  msg.Result = CallWindowProcA(defaultProc_, handle_, msg.Msg, msg.WParam, msg.LParam);
}

// ---------------------------------------------------------------------------------------
// TControl

const ClassInfo* TControl::StaticClassInfo() {
  // Built once on first use. Each entry pairs a published name with its getter and setter, and the
  // chain to TComponent's info carries the inherited properties.
  static const ClassInfo ci =
      ClassBuilder<TControl>("TControl", TComponent::StaticClassInfo())
          .Enum("Align", &TControl::Align, &TControl::SetAlign, &AlignEnum)
          .Enum("BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode, &BiDiModeEnum)
          .Int("Color", &TControl::Color, &TControl::SetColor)
          .Int("Cursor", &TControl::Cursor, &TControl::SetCursor)
          .Bool("Enabled", &TControl::Enabled, &TControl::SetEnabled)
          .Obj("Font", &TControl::Font, TFont::StaticClassInfo())
          .Int("Height", &TControl::Height, &TControl::SetHeight)
          .Int("HelpContext", &TControl::HelpContext, &TControl::SetHelpContext)
          .Str("Hint", &TControl::Hint, &TControl::SetHint)
          .Int("Left", &TControl::Left, &TControl::SetLeft)
          .Bool("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode)
          .Bool("ParentColor", &TControl::ParentColor, &TControl::SetParentColor)
          .Bool("ParentFont", &TControl::ParentFont, &TControl::SetParentFont)
          .Bool("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint)
          .Ref("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu, TPopupMenu::StaticClassInfo())
          .Bool("ShowHint", &TControl::ShowHint, &TControl::SetShowHint)
          .Int("Top", &TControl::Top, &TControl::SetTop)
          .Bool("Visible", &TControl::Visible, &TControl::SetVisible)
          .Int("Width", &TControl::Width, &TControl::SetWidth)
          .Build();
  return &ci;
}

TControl::TControl(TComponent* owner) : TComponent(owner), font_(std::make_unique<TFont>()) {
  // The lambda captures this; the font is owned by the control and goes with it. Each change
  // reaches OwnFontChanged, which decides whether the font becomes the control's own.
  font_->OnChange = [this](TObject*) { OwnFontChanged(); };
}

TControl::~TControl() {
  // Destroying comes first, so the events (each checks IsDestroying) stop firing. Then the globals
  // and the application forget the control, and finally the parent removes it from its lists.
  Destroying();
  if (g_captureControl == this) g_captureControl = nullptr;
  if (g_mouseControl == this) g_mouseControl = nullptr;
  if (Application != nullptr) Application->ControlDestroyed(this);
  if (parent_ != nullptr) parent_->RemoveControl(this);
}

// Walks up from the new parent: meeting this control on the way would make a cycle, and it throws
// before anything changes. Example: making a panel the parent of its own child throws.
void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  for (TControl* p = parent; p != nullptr; p = p->parent_)
    if (p == this) throw EInvalidOperation("A control cannot be its own parent");
  // RemoveControl destroys a windowed child's window; InsertControl makes a new one when the new
  // parent already has its window.
  if (parent_ != nullptr) parent_->RemoveControl(this);
  if (parent != nullptr) parent->InsertControl(this);
}

// Both the old and the new rectangle are invalidated on the parent, so a non-windowed control is
// erased where it was and drawn where it now is. Only a change of size fires Resize.
void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  const RECT old = BoundsRect();
  const bool sized = width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  InvalidateGraphic(old);
  InvalidateGraphic(BoundsRect());
  // Realign may call SetBounds on this control again. The nesting ends because Realign returns
  // while aligning_ is held.
  if (parent_ != nullptr && align_ != alNone) parent_->Realign();
  if (sized) Resize();
}

void TControl::ScaleBy(int m, int d) {
  // m/d is the scale ratio. Factors of zero or less, and a ratio of 1, leave the control
  // unchanged.
  if (m <= 0 || d <= 0 || m == d) return;
  ChangeScale(m, d);
}

void TControl::ChangeScale(int m, int d) {
  ScaleOwnFont(m, d);
  ScaleBounds(m, d);
}

// Edges are scaled rather than sizes, so that controls that meet at 96 pixels per inch
// still meet.
void TControl::ScaleBounds(int m, int d) {
  // Example with m=3 and d=2, for a control at left 1 with width 1 and a neighbour at left 2.
  // Scaling the edges gives left 2 and right 3, which meets the neighbour's new left of 3. Scaling
  // the width alone (1 to 2) would end the control at 4, over the neighbour.
  const int left = MulDiv(left_, m, d);
  const int top = MulDiv(top_, m, d);
  SetBounds(left, top, MulDiv(left_ + width_, m, d) - left, MulDiv(top_ + height_, m, d) - top);
}

void TControl::ScaleOwnFont(int m, int d) {
  // A font that follows the parent is skipped, because the parent's scaled font reaches it through
  // ApplyParentFont. settingFont_ keeps the scaled font from being marked as the control's own.
  if (parentFont_) return;
  TScopedState setting(settingFont_);
  font_->SetHeight(MulDiv(font_->Height(), m, d));
}

RECT TControl::BoundsRect() const { return RECT{left_, top_, left_ + width_, top_ + height_}; }

void TControl::SetBoundsRect(const RECT& rect) {
  SetBounds(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// A non-windowed control's client area is its whole size, starting at 0,0.
RECT TControl::ClientRect() const { return RECT{0, 0, width_, height_}; }

int TControl::ClientWidth() const {
  RECT r = ClientRect();
  return r.right - r.left;
}

int TControl::ClientHeight() const {
  RECT r = ClientRect();
  return r.bottom - r.top;
}

// The frame stays the same size: width_ minus ClientWidth is the frame. Example: width 120 with a
// client width of 100, asked for 200, sets the width to 220.
void TControl::SetClientWidth(int value) { SetWidth(width_ + value - ClientWidth()); }

void TControl::SetClientHeight(int value) { SetHeight(height_ + value - ClientHeight()); }

bool TControl::MirroredClient() const {
  // A non-windowed control draws on its parent's window and so shares its mirroring. A windowed
  // control without a window counts as not mirrored.
  const auto* windowed = dynamic_cast<const TWinControl*>(this);
  if (windowed == nullptr) return parent_ != nullptr && parent_->MirroredClient();
  return windowed->handle_ != nullptr &&
         (GetWindowLongPtrA(windowed->handle_, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
}

// In a mirrored window the client origin is the top-right corner and x runs leftwards.
POINT TControl::ClientOrigin() const {
  // A parentless control's left and top count as screen coordinates.
  if (parent_ == nullptr) return POINT{left_, top_};
  POINT origin = parent_->ClientOrigin();
  // Example: a mirrored parent with origin x 500 and a child at left 30 gives the child an origin
  // x of 470.
  return POINT{parent_->MirroredClient() ? origin.x - left_ : origin.x + left_, origin.y + top_};
}

POINT TControl::ClientToScreen(POINT point) const {
  POINT origin = ClientOrigin();
  // Example: mirrored, with origin x 470, client x 10 is screen x 460.
  return POINT{MirroredClient() ? origin.x - point.x : origin.x + point.x, point.y + origin.y};
}

POINT TControl::ScreenToClient(POINT point) const {
  POINT origin = ClientOrigin();
  // The inverse of ClientToScreen: with mirroring, x is the origin minus the screen x, so screen
  // 460 gives back 10.
  return POINT{MirroredClient() ? origin.x - point.x : point.x - origin.x, point.y - origin.y};
}

void TControl::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  // InvalidateGraphic does not look at visibility, so hiding a control also erases it from the
  // parent.
  InvalidateGraphic(BoundsRect());
  VisibleChanged();
  if (parent_ != nullptr && align_ != alNone) parent_->Realign();
}

void TControl::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  EnabledChanged();
}

void TControl::SetText(const std::string& value) {
  // Compares with GetText, which reads a windowed control's text from its window, so text the user
  // typed also counts. text_ is updated whether or not there is a window.
  if (GetText() == value) return;
  text_ = value;
  if (TWinControl* self = AsWindowed(this); self != nullptr && self->HandleAllocated()) {
    // A top-level window shows its caption through ShowCaption; a child gets WM_SETTEXT through
    // SendShownText.
    if (IsTopLevel(self->Handle())) ShowCaption(self->Handle(), value);
    else SendShownText(self->Handle(), WM_SETTEXT, 0, value);
  }
  TextChanged();
}

TColor TControl::Color() const {
  // With ParentColor the parent's colour is read at each call, up the chain. color_ keeps its own
  // value in the meantime.
  if (parentColor_ && parent_ != nullptr) return parent_->Color();
  return color_;
}

void TControl::SetColor(TColor value) {
  // Setting a colour ends ParentColor even when the value equals the stored one, so the control
  // stops following its parent.
  if (value == color_ && !parentColor_) return;
  color_ = value;
  parentColor_ = false;
  ColorChanged();
}

void TControl::SetParentColor(bool value) {
  if (value == parentColor_) return;
  parentColor_ = value;
  if (value) ApplyParentColor();
}

void TControl::ApplyParentColor() {
  // Called on insertion and when the parent's colour changes. A control with its own colour
  // ignores the call.
  if (parentColor_ && parent_ != nullptr) ColorChanged();
}

void TControl::SetBiDiMode(TBiDiMode value) {
  // Cleared before the equality test, so any explicit setting detaches the control from the
  // parent's direction.
  parentBiDiMode_ = false;
  if (value == biDiMode_) return;
  TakeBiDiMode(value);
  ShowBiDiMode();
}

void TControl::SetParentBiDiMode(bool value) {
  // Only switching it on takes the parent's mode. Switching it off keeps the current mode as the
  // control's own.
  if (value == parentBiDiMode_) return;
  parentBiDiMode_ = value;
  if (value && parent_ != nullptr && parent_->biDiMode_ != biDiMode_) {
    TakeBiDiMode(parent_->biDiMode_);
    ShowBiDiMode();
  }
}

void TControl::TakeBiDiMode(TBiDiMode value) {
  biDiMode_ = value;
  // The followers change first; the window made again below carries theirs with it.
  if (auto* windowed = AsWindowed(this))
    for (TControl* child : std::vector<TControl*>(windowed->controls_))
      if (child->parentBiDiMode_ && child->biDiMode_ != value) child->TakeBiDiMode(value);
  BiDiModeChanged();
}

void TControl::ShowBiDiMode() {
  // A windowed control needs a new window, because AddBiDiStyles applies the direction only when
  // the window is created. A non-windowed control is only repainted.
  if (auto* windowed = AsWindowed(this))
    windowed->RecreateWnd();
  else
    Invalidate();
}

void TControl::SetParentFont(bool value) {
  if (value == parentFont_) return;
  parentFont_ = value;
  if (value) ApplyParentFont();
}

void TControl::ApplyParentFont() {
  if (!parentFont_ || parent_ == nullptr) return;
  // settingFont_ is held, so OwnFontChanged, which Assign fires, does not clear parentFont_.
  TScopedState setting(settingFont_);
  font_->Assign(parent_->Font());
}

void TControl::OwnFontChanged() {
  // A font set from code is the control's own from now on.
  if (!settingFont_) parentFont_ = false;
  FontChanged();
}

bool TControl::ShowHint() const {
  // Follows the parent chain while ParentShowHint holds.
  if (parentShowHint_ && parent_ != nullptr) return parent_->ShowHint();
  return showHint_;
}

void TControl::SetShowHint(bool value) {
  // Always ends ParentShowHint, even when the value is unchanged.
  showHint_ = value;
  parentShowHint_ = false;
}

void TControl::SetAlign(TAlign value) {
  if (value == align_) return;
  align_ = value;
  // The parent places its aligned children again; this also covers a change back to alNone.
  if (parent_ != nullptr) parent_->Realign();
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
  if (menu == popupMenu_) return;
  // FreeNotification makes the menu tell this control when it is destroyed, and Notification then
  // clears the pointer. The old menu's notification is removed so it stops reporting here.
  if (popupMenu_ != nullptr) RemoveFreeNotification(popupMenu_);
  popupMenu_ = menu;
  if (menu != nullptr) menu->FreeNotification(this);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Only the popup menu is tracked here; other components are left to TComponent.
  if (operation == opRemove && component != nullptr && component == popupMenu_) popupMenu_ = nullptr;
}

void TControl::Click() {
  // Like every event of this file, OnClick does not fire while the control is being destroyed.
  if (OnClick && !IsDestroying()) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick && !IsDestroying()) OnDblClick(this);
}

void TControl::InvalidateGraphic(const RECT& rect) const {
  // Only non-windowed children draw on the parent's window, so windowed controls, parentless
  // controls and parents without a window invalidate nothing.
  if (parent_ == nullptr || !parent_->HandleAllocated() || AsWindowed(const_cast<TControl*>(this)) != nullptr)
    return;
  // The background is erased first unless the control is csOpaque and paints its whole rectangle.
  InvalidateRect(parent_->handle_, &rect, (controlStyle_ & csOpaque) ? FALSE : TRUE);
}

void TControl::Invalidate() { InvalidateGraphic(BoundsRect()); }

void TControl::Repaint() {
  // Update follows Invalidate, so the painting happens now rather than on the next WM_PAINT from
  // the queue.
  Invalidate();
  Update();
}

void TControl::Update() {
  // A non-windowed control has no window of its own, so the parent's pending painting is done.
  if (parent_ != nullptr) parent_->Update();
}

void TControl::BringToFront() {
  // The end of the parent's list is the top of the z-order: PaintControls paints in list order,
  // and ControlAtPos searches from the end. The tab order is not changed.
  if (parent_ != nullptr) {
    auto& list = parent_->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
  }
  // A windowed control moves its window to the top as well; a non-windowed control only repaints.
  if (TWinControl* self = AsWindowed(this); self != nullptr && self->HandleAllocated())
    SetWindowPos(self->handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  else
    Invalidate();
}

void TControl::SendToBack() {
  // The mirror image of BringToFront: the control goes to the front of the list, which is painted
  // first and searched last.
  if (parent_ != nullptr) {
    auto& list = parent_->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.insert(list.begin(), this);
  }
  if (TWinControl* self = AsWindowed(this); self != nullptr && self->HandleAllocated())
    SetWindowPos(self->handle_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  else
    Invalidate();
}

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Hands the message straight to the object's WndProc, with no window or message queue involved,
  // and returns the result it set.
  TMessage message{msg, wParam, lParam, 0};
  WndProc(message);
  return message.Result;
}

void TControl::WndProc(TMessage& msg) {
  // Mouse messages become events here. Everything else reaches DefaultHandler, which answers 0 for
  // a non-windowed control.
  if (IsMouseMessage(msg.Msg)) {
    HandleMouseMessage(msg);
    return;
  }
  DefaultHandler(msg);
}

void TControl::DefaultHandler(TMessage& msg) { msg.Result = 0; }

// Sets the fields only, with no invalidating, realigning or Resize. Callers use it for bounds the
// window already has, or do the rest themselves.
void TControl::UpdateBoundsFromWindow(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
}

void TControl::EnabledChanged() { Invalidate(); }
void TControl::VisibleChanged() {}
void TControl::TextChanged() { Invalidate(); }
void TControl::FontChanged() { Invalidate(); }
void TControl::ColorChanged() { Invalidate(); }

void TControl::Resize() {
  if (OnResize && !IsDestroying()) OnResize(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown && !IsDestroying()) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove && !IsDestroying()) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp && !IsDestroying()) OnMouseUp(this, button, shift, x, y);
}

void TControl::SetMouseCapture(bool value) {
  // A windowed control captures for its own window (Handle makes one if needed). A non-windowed
  // control captures its parent's window and is noted in g_captureControl, so RouteMouseToChild
  // sends it every mouse message until the release.
  if (TWinControl* self = AsWindowed(this)) {
    if (value) SetCapture(self->Handle());
    else if (self->HandleAllocated() && GetCapture() == self->handle_) ReleaseCapture();
    return;
  }
  if (value) {
    // A control without a parent has no window to capture.
    if (parent_ == nullptr) return;
    g_captureControl = this;
    SetCapture(parent_->Handle());
  } else if (g_captureControl == this) {
    g_captureControl = nullptr;
    ReleaseCapture();
  }
}

bool TControl::MouseCapture() const {
  if (TWinControl* self = AsWindowed(const_cast<TControl*>(this)))
    return self->HandleAllocated() && GetCapture() == self->handle_;
  // For a non-windowed control this is the global note. WM_CAPTURECHANGED on the parent clears it
  // when the capture moves elsewhere.
  return g_captureControl == this;
}

// Mouse messages in the control's own client coordinates: the press/release pairs become
// Click and DblClick, all of them the mouse events.
void TControl::HandleMouseMessage(TMessage& msg) {
  // The coordinates are already the control's own: RouteMouseToChild moved them to the child's
  // origin.
  const int x = GET_X_LPARAM(msg.LParam);
  const int y = GET_Y_LPARAM(msg.LParam);
  TShiftState shift = MouseShiftState(msg.WParam);
  switch (msg.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // A double click counts as one only with csDoubleClicks; otherwise it is handled as a second
      // press.
      const bool dbl = msg.Msg == WM_LBUTTONDBLCLK && (controlStyle_ & csDoubleClicks);
      // The form hears of the press, with this control named, before the control takes the
      // capture.
      if (TCustomForm* form = GetParentForm(this)) form->SendCancelMode(this);
      if (controlStyle_ & csCaptureMouse) SetMouseCapture(true);
      controlState_ |= csLButtonDown;
      // csClicked marks the press, so that the matching release can fire Click.
      if (controlStyle_ & csClickEvents) controlState_ |= csClicked;
      if (dbl) {
        // DblClick fires before MouseDown, and the MouseDown for that press carries ssDouble.
        DblClick();
        shift |= ssDouble;
      }
      MouseDown(mbLeft, shift, x, y);
      break;
    }
    case WM_LBUTTONUP: {
      if (controlStyle_ & csCaptureMouse) SetMouseCapture(false);
      // The click state is read before it is cleared, and it is cleared whether or not Click
      // fires.
      const bool clicked = (controlState_ & csClicked) != 0;
      controlState_ &= ~static_cast<TControlState>(csClicked | csLButtonDown);
      const RECT client = ClientRect();
      const POINT point{x, y};
      // Click fires only for a press on this control whose release lies inside the client
      // rectangle. Example: a 50x20 control released at (60, 5) gets MouseUp but no Click.
      if (clicked && PtInRect(&client, point)) Click();
      MouseUp(mbLeft, shift, x, y);
      break;
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      // The right and middle buttons only give MouseDown and MouseUp, with ssDouble on a double
      // click; they never fire Click.
      MouseDown(mbRight, shift | (msg.Msg == WM_RBUTTONDBLCLK ? TShiftState{ssDouble} : 0u), x, y);
      break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      MouseDown(mbMiddle, shift | (msg.Msg == WM_MBUTTONDBLCLK ? TShiftState{ssDouble} : 0u), x, y);
      break;
    case WM_RBUTTONUP: MouseUp(mbRight, shift, x, y); break;
    case WM_MBUTTONUP: MouseUp(mbMiddle, shift, x, y); break;
    case WM_MOUSEMOVE: MouseMove(shift, x, y); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------
// TWinControl

const ClassInfo* TWinControl::StaticClassInfo() {
  static const ClassInfo ci = ClassBuilder<TWinControl>("TWinControl", TControl::StaticClassInfo())
                                  .Int("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder)
                                  .Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop)
                                  .Build();
  return &ci;
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // The windows go first, the children's before this one's. Then each child is deleted from the
  // back; its destructor removes it from controls_ through RemoveControl, so the list shrinks
  // until it is empty.
  Destroying();
  DestroyHandle();
  // The children go with their parent, whoever owns them.
  while (!controls_.empty()) delete controls_.back();
}

TControl* TWinControl::Controls(int index) const {
  // An index into controls_, the z-order list that holds both kinds of child. An index out of
  // range throws EListError.
  if (index < 0 || index >= ControlCount())
    throw EListError("Control index out of bounds (" + std::to_string(index) + ")");
  return controls_[static_cast<size_t>(index)];
}

// A copy of the tab list, so callers may create or destroy windows while walking it.
std::vector<TWinControl*> TWinControl::WindowedChildren() const { return tabList_; }

int TWinControl::NextControlId() const {
  // One more than the largest id among the windowed children, so ids stay unique after removals
  // leave gaps. Example: ids 1, 2 and 5 give 6; no windowed children give 1.
  int id = 0;
  for (TWinControl* w : tabList_) id = std::max(id, w->controlId_);
  return id + 1;
}

void TWinControl::InsertControl(TControl* control) {
  // The child goes to the top of the z-order and, when windowed, to the end of the tab order with
  // a new id. It then takes the parent's font, colour and direction where it follows them, gets a
  // window if this control has one, and is placed if it is aligned.
  controls_.push_back(control);
  control->parent_ = this;
  if (TWinControl* windowed = AsWindowed(control)) {
    windowed->controlId_ = NextControlId();
    tabList_.push_back(windowed);
  }
  control->ApplyParentFont();
  control->ApplyParentColor();
  // A windowed child has no window here (leaving its old parent destroyed it): the one made
  // for it takes the new direction.
  if (control->parentBiDiMode_ && control->biDiMode_ != biDiMode_) control->TakeBiDiMode(biDiMode_);
  if (handle_ != nullptr) {
    if (TWinControl* windowed = AsWindowed(control)) windowed->CreateHandle();
    else control->Invalidate();
  }
  if (control->align_ != alNone) Realign();
}

void TWinControl::RemoveControl(TControl* control) {
  // The form hears of the removal while the control is still in the tree.
  if (TCustomForm* form = GetParentForm(this)) form->ControlRemoved(control);
  // The control may be half destroyed: only its TControl part is used here.
  if (TWinControl* windowed = AsWindowed(control); windowed != nullptr && windowed->HandleAllocated())
    windowed->DestroyHandle();
  // Invalidates the parent where a non-windowed control was; InvalidateGraphic skips windowed
  // ones.
  control->InvalidateGraphic(control->BoundsRect());
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  tabList_.erase(std::remove_if(tabList_.begin(), tabList_.end(),
                                [control](TWinControl* w) { return static_cast<TControl*>(w) == control; }),
                 tabList_.end());
  control->parent_ = nullptr;
  // The capture note must not name a control that has left this window, or mouse messages would
  // still be routed to it.
  if (g_captureControl == control) g_captureControl = nullptr;
  if (control->align_ != alNone) Realign();
}

HWND TWinControl::Handle() {
  // The window is made on first use, and that also makes the parents' windows up the chain.
  if (handle_ == nullptr) CreateHandle();
  return handle_;
}

void TWinControl::CreateHandle() {
  if (handle_ != nullptr) return;
  // A child's window needs its parent's; making the parent's makes the children's too.
  if (parent_ != nullptr) {
    parent_->Handle();
    if (handle_ != nullptr) return;
  }
  // Stops a call made while CreateWnd runs from starting a second window.
  if (creatingHandle_) return;
  {
    TScopedState creating(creatingHandle_);
    CreateWnd();
  }
  // The children come after this window, because their windows need it as their parent.
  CreateChildHandles();
}

void TWinControl::CreateChildHandles() {
  for (TWinControl* child : WindowedChildren())
    if (child->handle_ == nullptr) child->CreateHandle();
}

void TWinControl::CreateParams(TCreateParams& params) {
  // The base parameters of a child window, taken from the object's state. The style bits follow
  // visible, enabled and tab stop, and the parent is the parent's window, null when it has none
  // (CreateWnd rejects a child without one).
  params.Caption = text_;
  params.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  if (visible_) params.Style |= WS_VISIBLE;
  if (!enabled_) params.Style |= WS_DISABLED;
  if (tabStop_) params.Style |= WS_TABSTOP;
  params.X = left_;
  params.Y = top_;
  params.Width = width_;
  params.Height = height_;
  params.WndParent = parent_ != nullptr ? parent_->handle_ : nullptr;
  params.ChildId = controlId_;
  AddBiDiStyles(params);
}

void TWinControl::AddBiDiStyles(TCreateParams& params) const {
  // A right-to-left control that mirrors its children gets a mirrored window. Otherwise the
  // reading order, right alignment and left scroll bar are set one by one, as the queries answer.
  if (biDiMode_ == bdRightToLeft && MirrorsChildren()) {
    // The children are placed from the right; their own windows are not mirrored, so that
    // each keeps its own direction.
    params.ExStyle |= WS_EX_LAYOUTRTL | WS_EX_NOINHERITLAYOUT | WS_EX_RTLREADING;
    return;
  }
  if (UseRightToLeftReading()) params.ExStyle |= WS_EX_RTLREADING;
  if (UseRightToLeftAlignment()) params.ExStyle |= WS_EX_RIGHT;
  if (UseRightToLeftScrollBar()) params.ExStyle |= WS_EX_LEFTSCROLLBAR;
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  // A control that names no class gets "HlWindow", or "Hl" followed by its system class, so each
  // system class gets one library class. Example: "BUTTON" gives "HlBUTTON".
  if (params.WinClassName.empty())
    params.WinClassName = params.SysClassName.empty() ? "HlWindow" : "Hl" + params.SysClassName;
  if ((params.Style & WS_CHILD) && params.WndParent == nullptr)
    throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  CreateTargetWindow(this, params, &defaultProc_);
  // A child's caption already went in through SendShownText in CreateTargetWindow. A top-level
  // window's caption with its own code page is shown through ShowCaption.
  if (!(params.Style & WS_CHILD) && HasOwnCodePage(params.Caption)) ShowCaption(handle_, params.Caption);
  // The font goes in without a redraw (FALSE), because the new window has not painted yet.
  SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), FALSE);
}

void TWinControl::DestroyHandle() {
  if (handle_ == nullptr) return;
  // The children's windows go first, each through its own DestroyWnd, before the parent's window
  // is destroyed.
  for (TWinControl* child : WindowedChildren()) child->DestroyHandle();
  DestroyWnd();
}

void TWinControl::DestroyWnd() {
  // WM_DESTROY reaches this object first, and SaveWindowState hands the window's text to StoreText
  // while the window still exists.
  if (handle_ != nullptr) DestroyWindow(handle_);
  // A window that would not go (another thread's) is forgotten all the same.
  handle_ = nullptr;
}

void TWinControl::RecreateWnd() {
  // Remakes the window with the current parameters, for example after a change of direction. Focus
  // is given back, and a top-level window that was shown is shown again.
  if (handle_ == nullptr) return;
  const bool hadFocus = Focused();
  // A shown top-level window (a form) is shown by a call of its own, not by its style.
  const bool shownTopLevel = IsTopLevel(handle_) && IsWindowVisible(handle_);
  DestroyHandle();
  CreateHandle();
  // SW_SHOWNA shows the window without activating it.
  if (shownTopLevel && !IsWindowVisible(handle_)) ShowWindow(handle_, SW_SHOWNA);
  // The focus is given back only if the control can still take it.
  if (hadFocus && CanFocus()) ::SetFocus(handle_);
}

void TWinControl::SaveWindowState() {
  if (handle_ != nullptr) StoreText(GetText());
}

// Called from LibraryWindowProc on WM_NCCREATE, so the handle is set before CreateWindowExA
// returns.
void TWinControl::WindowAttached(HWND window) noexcept { handle_ = window; }

void TWinControl::WindowDetached() noexcept {
  handle_ = nullptr;
  // A non-windowed child's capture went with this window, so its note is dropped.
  if (g_captureControl != nullptr && g_captureControl->parent_ == this) g_captureControl = nullptr;
}

std::string TWinControl::GetText() const {
  const std::string& given = TControl::GetText();
  if (handle_ == nullptr) return given;
  // A text with a code page of its own is in the window in UTF-16 (through the ANSI calls it
  // would come in the system's code page): while the window holds it, it is the text given;
  // what the user typed over it is taken in the ANSI code page.
  if (HasOwnCodePage(given)) {
    const std::wstring held = HeldWindowText(handle_);
    return held == ShownText(given) ? given : WideToCodePage(held, CP_ACP);
  }
  // Plain text is read through the ANSI calls. The buffer has room for the terminator and is cut
  // to the count returned, so a failed read gives an empty string.
  const int length = GetWindowTextLengthA(handle_);
  std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
  const int got = GetWindowTextA(handle_, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return text;
}

int TWinControl::TabOrder() const {
  // The position in the parent's tab list, or -1 without a parent.
  if (parent_ == nullptr) return -1;
  const auto& list = parent_->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int value) {
  if (parent_ == nullptr) return;
  auto& list = parent_->tabList_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // Clamped to the list. Example: -5 puts the control first, and 99 among 3 other controls puts it
  // last. Only the tab list changes, not the z-order.
  value = std::clamp(value, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + value, this);
}

void TWinControl::SetTabStop(bool value) {
  if (value == tabStop_) return;
  tabStop_ = value;
  // Without a window, CreateParams applies WS_TABSTOP when the window is made. With a window, the
  // style bit is updated here.
  if (handle_ == nullptr) return;
  LONG_PTR style = GetWindowLongPtrA(handle_, GWL_STYLE);
  style = value ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
  SetWindowLongPtrA(handle_, GWL_STYLE, style);
}

bool TWinControl::Showing() const {
  // True only if every windowed control up the chain has its visible flag set; the window's own
  // state is not consulted.
  for (const TWinControl* c = this; c != nullptr; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

// A control can take the focus when it and its parents up to the form are visible and
// enabled; the form itself may still be hidden (the focus then waits for its showing).
bool TWinControl::CanFocus() const {
  const TCustomForm* form = GetParentForm(this);
  for (const TWinControl* c = this; c != nullptr && c != form; c = c->parent_)
    if (!c->visible_ || !c->enabled_) return false;
  return form != nullptr || (visible_ && enabled_);
}

bool TWinControl::Focused() const { return handle_ != nullptr && GetFocus() == handle_; }

void TWinControl::SetFocus() {
  // Inside a form, the form moves the focus through FocusControl. Only a form itself, or a control
  // with no form above it, sets the system focus directly, and it throws if it cannot take it.
  TCustomForm* form = GetParentForm(this);
  if (form != nullptr && form != this) {
    form->FocusControl(this);
    return;
  }
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  ::SetFocus(Handle());
}

void TWinControl::CollectTabOrder(std::vector<TWinControl*>& list) const {
  // Depth first: each child is followed by its own children, so Tab goes into a panel before
  // moving on to the panel's next sibling.
  for (TWinControl* child : tabList_) {
    list.push_back(child);
    child->CollectTabOrder(list);
  }
}

bool TWinControl::SelectNext(TWinControl* current, bool forward, bool checkTabStop) {
  // Walks the flattened tab order around from current and focuses the first candidate that can
  // take the focus and, when checkTabStop is set, has a tab stop. The walk stops after one full
  // round or on reaching current.
  std::vector<TWinControl*> list;
  CollectTabOrder(list);
  const int count = static_cast<int>(list.size());
  if (count == 0) return false;
  int start = static_cast<int>(std::find(list.begin(), list.end(), current) - list.begin());
  // A current that is not in the list starts before the first entry going forward, or after the
  // last going backward.
  if (start == count) start = forward ? -1 : count;
  for (int step = 1; step <= count; ++step) {
    // The double modulo keeps the index in range going backward. Example: count 4, start 0, one
    // step back: (-1 % 4 + 4) % 4 = 3, the last entry.
    const int i = ((forward ? start + step : start - step) % count + count) % count;
    TWinControl* candidate = list[static_cast<size_t>(i)];
    if (candidate == current) break;
    if ((!checkTabStop || candidate->tabStop_) && candidate->CanFocus()) {
      candidate->SetFocus();
      return true;
    }
  }
  return false;
}

void TWinControl::Realign() {
  // Skipped while aligning (the SetBounds calls inside AlignControls come back here), while being
  // destroyed, and when no child is aligned.
  if (aligning_ > 0 || IsDestroying()) return;
  if (std::none_of(controls_.begin(), controls_.end(), [](TControl* c) { return c->align_ != alNone; }))
    return;
  TScopedState aligning(aligning_);
  RECT rect = ClientRect();
  // The client rectangle passes through AdjustClientRect before the children are placed in it.
  AdjustClientRect(rect);
  AlignControls(rect);
}

// Top and bottom controls take full-width strips from the outside in, then left and right
// ones take full-height strips of what is left, and client controls fill the rest. Controls
// of one kind keep their order on the screen (the list order breaks ties).
void TWinControl::AlignControls(RECT& rect) {
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl*> group;
    for (TControl* c : controls_)
      if (c->align_ == align && c->visible_) group.push_back(c);
    std::stable_sort(group.begin(), group.end(), [align](TControl* a, TControl* b) {
      switch (align) {
        case alTop: return a->top_ < b->top_;
        // The bottom group is sorted lowest edge first, so the lowest control takes the bottom
        // strip.
        case alBottom: return a->top_ + a->height_ > b->top_ + b->height_;
        case alLeft: return a->left_ < b->left_;
        case alRight: return a->left_ + a->width_ > b->left_ + b->width_;
        default: return false;
      }
    });
    // Example: a 200x100 client area with a top bar 20 high and a left panel 30 wide. The bar gets
    // (0,0,200,20), the panel (0,20,30,80), and a client control (30,20,170,80).
    for (TControl* c : group) {
      // Clamped at zero, so controls placed after the area is used up get empty sizes, not
      // negative ones.
      const int width = std::max(0, static_cast<int>(rect.right - rect.left));
      const int height = std::max(0, static_cast<int>(rect.bottom - rect.top));
      switch (align) {
        case alTop:
          c->SetBounds(rect.left, rect.top, width, c->height_);
          rect.top += c->height_;
          break;
        case alBottom:
          c->SetBounds(rect.left, rect.bottom - c->height_, width, c->height_);
          rect.bottom -= c->height_;
          break;
        case alLeft:
          c->SetBounds(rect.left, rect.top, c->width_, height);
          rect.left += c->width_;
          break;
        case alRight:
          c->SetBounds(rect.right - c->width_, rect.top, c->width_, height);
          rect.right -= c->width_;
          break;
        default:
          c->SetBounds(rect.left, rect.top, width, height);
          break;
      }
    }
  }
}

TControl* TWinControl::ControlAtPos(POINT point, bool allowDisabled) const {
  // Searches the non-windowed children from the top of the z-order down; windowed children get
  // their messages from Windows. Hidden ones never count, disabled ones only with allowDisabled.
  // The point is in this control's client coordinates.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (AsWindowed(c) != nullptr || !c->visible_ || !(c->enabled_ || allowDisabled)) continue;
    const RECT bounds = c->BoundsRect();
    if (PtInRect(&bounds, point)) return c;
  }
  return nullptr;
}

void TWinControl::Broadcast(TMessage& msg) {
  // Stops at the first child that sets a non-zero result. It works on a copy, so a handler may
  // change the child list.
  const std::vector<TControl*> children = controls_;
  for (TControl* child : children) {
    child->WndProc(msg);
    if (msg.Result != 0) return;
  }
}

TBrush* TWinControl::Brush() {
  // Made on first use with the current colour; ColorChanged keeps it in step after that.
  if (!brush_) {
    brush_ = std::make_unique<TBrush>();
    brush_->SetColor(Color());
  }
  return brush_.get();
}

POINT TWinControl::ClientOrigin() const {
  if (handle_ != nullptr) {
    POINT origin{0, 0};
    ::ClientToScreen(handle_, &origin);
    return origin;
  }
  // Without a window the frame's size comes from the creation parameters.
  TCreateParams params;
  const_cast<TWinControl*>(this)->CreateParams(params);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, params.Style, FALSE, params.ExStyle);
  // Only a child is placed relative to its parent; a top-level window's left and top are screen
  // coordinates.
  POINT origin = parent_ != nullptr && (params.Style & WS_CHILD) ? parent_->ClientOrigin() : POINT{0, 0};
  // A bordered frame has negative left and top, so subtracting them moves the origin inside the
  // border. Example: a 3-pixel border gives frame.left -3, and 3 is added.
  return POINT{origin.x + left_ - frame.left, origin.y + top_ - frame.top};
}

RECT TWinControl::ClientRect() const {
  RECT rect{0, 0, 0, 0};
  // A minimised window's client area is empty, so then, as when there is no window, the stored
  // size less the frame is used. Example: a 300x200 window whose frame takes 16 across and 39 down
  // gives 284x161, never less than zero.
  if (handle_ != nullptr && !IsIconic(handle_)) {
    GetClientRect(handle_, &rect);
    return rect;
  }
  TCreateParams params;
  const_cast<TWinControl*>(this)->CreateParams(params);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, params.Style, HasMenuBar(), params.ExStyle);
  rect.right = std::max(0, Width() - static_cast<int>(frame.right - frame.left));
  rect.bottom = std::max(0, Height() - static_cast<int>(frame.bottom - frame.top));
  return rect;
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  // Unlike TControl's version it invalidates nothing, since the window repaints itself. On a
  // change of size it places its own children again before Resize fires.
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  const bool sized = width != width_ || height != height_;
  // The fields are set first: SetWindowPos sends WM_WINDOWPOSCHANGED, and HandleWindowPosChanged
  // then finds matching bounds and does nothing.
  UpdateBoundsFromWindow(left, top, width, height);
  if (handle_ != nullptr)
    SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  if (parent_ != nullptr && Align() != alNone) parent_->Realign();
  if (sized) {
    Realign();
    Resize();
  }
}

void TWinControl::SetVisible(bool value) {
  if (value == Visible()) return;
  // The form hears of the hiding while the control is still visible.
  if (!value)
    if (TCustomForm* form = GetParentForm(this); form != nullptr && form != this) form->DefocusControl(this);
  TControl::SetVisible(value);
  // The flags change only the visibility, without moving, sizing, reordering or activating the
  // window.
  if (handle_ != nullptr)
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                     (value ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TWinControl::SetEnabled(bool value) {
  if (value == Enabled()) return;
  // The form hears of the disabling while the control is still enabled; the window is then
  // disabled too.
  if (!value)
    if (TCustomForm* form = GetParentForm(this); form != nullptr && form != this) form->DefocusControl(this);
  TControl::SetEnabled(value);
  if (handle_ != nullptr) EnableWindow(handle_, value ? TRUE : FALSE);
}

void TWinControl::Invalidate() {
  // A windowed control invalidates its own window, not an area of its parent.
  if (handle_ != nullptr) InvalidateRect(handle_, nullptr, TRUE);
}

void TWinControl::Update() {
  if (handle_ != nullptr) UpdateWindow(handle_);
}

void TWinControl::FontChanged() {
  // The window gets the new font and redraws. Then children that follow the parent's font take it,
  // and each passes it on to its own children through FontChanged.
  if (handle_ != nullptr) SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), TRUE);
  TControl::FontChanged();
  for (TControl* child : std::vector<TControl*>(controls_)) child->ApplyParentFont();
}

void TWinControl::ColorChanged() {
  // The brush follows the new colour, then children that follow the parent's colour are told.
  if (brush_) brush_->SetColor(Color());
  TControl::ColorChanged();
  for (TControl* child : std::vector<TControl*>(controls_)) child->ApplyParentColor();
}

// No repaint: the window already shows the text it received through WM_SETTEXT.
void TWinControl::TextChanged() {}

void TWinControl::Resize() { TControl::Resize(); }

// The font first (children that follow it measure with the new one), then the children,
// with the alignment held, then the control's bounds; the aligned children are placed again
// in the scaled client area at the end.
void TWinControl::ChangeScale(int m, int d) {
  {
    // aligning_ is held while the font, children and bounds are scaled, so the children's
    // SetBounds calls do not realign after every step.
    TScopedState aligning(aligning_);
    ScaleOwnFont(m, d);
    for (TControl* child : std::vector<TControl*>(controls_)) child->ChangeScale(m, d);
    ScaleBounds(m, d);
  }
  Realign();
}

void TWinControl::KeyDown(WORD& key, TShiftState shift) {
  // A handler can set key to 0 to use up the key; HandleKeyDown checks for that.
  if (OnKeyDown && !IsDestroying()) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift) {
  if (OnKeyUp && !IsDestroying()) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char& key) {
  if (OnKeyPress && !IsDestroying()) OnKeyPress(this, key);
}

void TWinControl::DoEnter() {
  if (OnEnter && !IsDestroying()) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit && !IsDestroying()) OnExit(this);
}

void TWinControl::DefaultHandler(TMessage& msg) {
  // HandleReflected builds CN_ messages by adding CN_BASE to a system message. An unhandled one is
  // answered here and is never passed to the window's procedure.
  if (msg.Msg >= CN_BASE && msg.Msg < CN_BASE + 0x400) {
    // A notification the child did not handle: colours follow the control's own.
    switch (msg.Msg) {
      case CN_CTLCOLORMSGBOX:
      case CN_CTLCOLOREDIT:
      case CN_CTLCOLORLISTBOX:
      case CN_CTLCOLORBTN:
      case CN_CTLCOLORDLG:
      case CN_CTLCOLORSCROLLBAR:
      case CN_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(msg.WParam);
        SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(Font()->Color())));
        SetBkColor(dc, static_cast<COLORREF>(ColorToRGB(Color())));
        // The returned brush must stay valid after the message, and the control keeps it for its
        // lifetime.
        msg.Result = reinterpret_cast<LRESULT>(Brush()->Handle());
        return;
      }
      default:
        msg.Result = 0;
        return;
    }
  }
  // Without a window there is no procedure to call, for example for a Perform before the window
  // exists.
  if (handle_ == nullptr) {
    msg.Result = 0;
    return;
  }
  msg.Result = CallWindowProcA(defaultProc_, handle_, msg.Msg, msg.WParam, msg.LParam);
}

void TWinControl::WndProc(TMessage& msg) {
  if (IsMouseMessage(msg.Msg)) {
    // A message over a non-windowed child goes to that child alone; this window's class does not
    // see it.
    if (RouteMouseToChild(msg)) return;
    if (msg.Msg == WM_MOUSEMOVE) TrackMouseControl(this);
    if (IsButtonDown(msg.Msg) && Application != nullptr) Application->CancelHint();
    const HWND window = handle_;
    DefaultHandler(msg);
    // The window class may have ended the window (a click that closed the form).
    if (window != nullptr && handle_ == window) HandleMouseMessage(msg);
    return;
  }
  switch (msg.Msg) {
    case WM_MOUSELEAVE:
      // Leaving the window ends the hover of this control or of any non-windowed child of it, and
      // the application's hint control is cleared.
      if (g_mouseControl != nullptr && (g_mouseControl == this || g_mouseControl->parent_ == this)) {
        TControl* left = g_mouseControl;
        g_mouseControl = nullptr;
        left->MouseLeave();
        if (Application != nullptr) Application->HintControlChanged(nullptr);
      }
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (HandleKeyDown(msg)) return;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      WORD key = static_cast<WORD>(msg.WParam);
      TShiftState shift = KeyboardShiftState();
      TCustomForm* form = GetParentForm(this);
      // Key releases follow the same order as presses: the previewing form, then the control, and
      // a key set to 0 stops there.
      if (form != nullptr && form != this && form->KeyPreview()) {
        static_cast<TWinControl*>(form)->KeyUp(key, shift);
        if (key == 0) return;
      }
      KeyUp(key, shift);
      if (key == 0) return;
      // A key changed by a handler goes on to the window's procedure.
      msg.WParam = key;
      break;
    }
    case WM_CHAR:
      if (HandleChar(msg)) return;
      break;
    case WM_SYSCHAR:
      // Alt and a caption's accelerator.
      if (TCustomForm* form = GetParentForm(this); form != nullptr && form->DialogChar(static_cast<char>(msg.WParam))) {
        msg.Result = 0;
        return;
      }
      break;
    case WM_SETFOCUS:
      // The class procedure handles the focus first; the form then learns which control holds it.
      DefaultHandler(msg);
      if (TCustomForm* form = GetParentForm(this); form != nullptr && form != this) form->FocusChanged(this);
      return;
    case WM_PAINT:
      // A window that does not paint itself and has no non-windowed child is left to its class.
      // Otherwise painting goes through PaintHandler, on the DC in WParam if the sender passed
      // one, and otherwise in a BeginPaint cycle.
      if (!PaintsItself() && std::none_of(controls_.begin(), controls_.end(),
                                          [](TControl* c) { return AsWindowed(c) == nullptr; }))
        break;
      if (msg.WParam != 0) {
        PaintHandler(reinterpret_cast<HDC>(msg.WParam));
      } else {
        PaintCycle paint(handle_);
        PaintHandler(paint.dc());
      }
      return;
    case WM_ERASEBKGND:
      // Only a window that paints itself fills its background with its brush and answers 1
      // (erased); other windows leave it to their class.
      if (!PaintsItself()) break;
      {
        RECT client;
        GetClientRect(handle_, &client);
        FillRect(reinterpret_cast<HDC>(msg.WParam), &client, Brush()->Handle());
        msg.Result = 1;
      }
      return;
    case WM_WINDOWPOSCHANGED:
      DefaultHandler(msg);
      HandleWindowPosChanged();
      return;
    case WM_DESTROY:
      // The text is saved while the window still exists to be read.
      SaveWindowState();
      break;
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
      // Reflected to the child the message names. If there is none, this window's class handles
      // the message.
      if (HandleReflected(msg)) return;
      break;
    case WM_CONTEXTMENU:
      HandleContextMenu(msg);
      return;
    case WM_SETCURSOR:
      if (HandleSetCursor(msg)) return;
      break;
    case WM_CAPTURECHANGED:
      // The capture went to another window, so the note for a non-windowed child of this one is
      // dropped.
      if (g_captureControl != nullptr && g_captureControl->parent_ == this) g_captureControl = nullptr;
      break;
    default:
      break;
  }
  DefaultHandler(msg);
}

// Hands a mouse message over the parent's window to the non-windowed child that holds the
// mouse or lies under it, in the child's coordinates.
bool TWinControl::RouteMouseToChild(TMessage& msg) {
  POINT point{GET_X_LPARAM(msg.LParam), GET_Y_LPARAM(msg.LParam)};
  TControl* target = nullptr;
  // While this window holds the capture, the capturing child gets every message, even outside its
  // bounds. Otherwise the message goes to the topmost enabled child under the point.
  if (g_captureControl != nullptr && g_captureControl->parent_ == this && GetCapture() == handle_)
    target = g_captureControl;
  else
    target = ControlAtPos(point);
  if (target == nullptr) return false;
  if (msg.Msg == WM_MOUSEMOVE) TrackMouseControl(target);
  if (IsButtonDown(msg.Msg) && Application != nullptr) Application->CancelHint();
  // The coordinates move to the child's origin. Example: a press at (50, 40) on a child at left
  // 30, top 10 arrives at (20, 30).
  TMessage routed{msg.Msg, msg.WParam, MAKELPARAM(point.x - target->left_, point.y - target->top_), 0};
  target->WndProc(routed);
  msg.Result = routed.Result;
  return true;
}

// Keeps note of the control under the mouse: MouseEnter and MouseLeave, the hint, and a
// request for WM_MOUSELEAVE when the mouse leaves this window.
void TWinControl::TrackMouseControl(TControl* control) {
  if (g_mouseControl != control) {
    TControl* left = g_mouseControl;
    g_mouseControl = control;
    // The old control gets MouseLeave before the new one gets MouseEnter.
    if (left != nullptr) left->MouseLeave();
    control->MouseEnter();
    if (Application != nullptr) Application->HintControlChanged(control);
  }
  // Asked again on every move, because each request ends once it has posted one WM_MOUSELEAVE.
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, handle_, 0};
  TrackMouseEvent(&track);
}

void TWinControl::PaintHandler(HDC dc) {
  // The control's own painting, by PaintWindow or by the class's WM_PAINT on the same DC, comes
  // first; the non-windowed children are drawn over it.
  if (PaintsItself()) {
    PaintWindow(dc);
  } else {
    TMessage paint{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
    DefaultHandler(paint);
  }
  PaintControls(dc);
}

// Paints the visible non-windowed children in z-order, each clipped to its rectangle with
// the origin at its top-left corner.
void TWinControl::PaintControls(HDC dc) {
  for (TControl* child : std::vector<TControl*>(controls_)) {
    if (AsWindowed(child) != nullptr || !child->visible_) continue;
    const RECT bounds = child->BoundsRect();
    // Children outside the DC's clip region are skipped.
    if (!RectVisible(dc, &bounds)) continue;
    // SaveDC and RestoreDC undo the offset, clip and layout before the next child. The restore is
    // in a scope guard, so it also runs if the child's painting throws.
    const int saved = SaveDC(dc);
    // On a mirrored window the control is placed from the right, but pictures copied onto it
    // (a button's glyph and caption drawn off screen) keep their own orientation.
    if (const DWORD layout = GetLayout(dc); layout & LAYOUT_RTL) SetLayout(dc, layout | LAYOUT_BITMAPORIENTATIONPRESERVED);
    OffsetViewportOrgEx(dc, child->left_, child->top_, nullptr);
    IntersectClipRect(dc, 0, 0, child->width_, child->height_);
    TScopeExit restored([dc, saved] { RestoreDC(dc, saved); });
    // The message reaches the child's WndProc, where TGraphicControl paints on a WM_PAINT that
    // carries a DC.
    child->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  }
}

// The window moved or changed size by itself (the user, the system): the object takes the
// new bounds over.
void TWinControl::HandleWindowPosChanged() {
  // A minimised window's rectangle is the icon's, and the bounds must not take it.
  if (handle_ == nullptr || IsIconic(handle_)) return;
  RECT r;
  GetWindowRect(handle_, &r);
  const bool child = (GetWindowLongPtrA(handle_, GWL_STYLE) & WS_CHILD) != 0;
  // A child's window rectangle is mapped into the parent's client coordinates, which the bounds
  // use. A top-level window's stays in screen coordinates.
  if (child && parent_ != nullptr && parent_->handle_ != nullptr)
    MapWindowPoints(nullptr, parent_->handle_, reinterpret_cast<POINT*>(&r), 2);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  // Bounds that already match return here, which is the case after the object's own SetBounds.
  if (r.left == Left() && r.top == Top() && width == Width() && height == Height()) return;
  const bool sized = width != Width() || height != Height();
  UpdateBoundsFromWindow(r.left, r.top, width, height);
  if (sized) {
    Realign();
    Resize();
  }
}

// Keys: a form with KeyPreview sees them first, then the control; a dialog key the control
// does not want goes to the form (Tab moves the focus, Enter and Escape click the default
// and cancel buttons). Answers true when the key was used up.
bool TWinControl::HandleKeyDown(TMessage& msg) {
  WORD key = static_cast<WORD>(msg.WParam);
  TShiftState shift = KeyboardShiftState();
  // Bit 29 of lParam is the context code, set while Alt is down. It also covers WM_SYSKEYDOWN.
  if (msg.LParam & (1 << 29)) shift |= ssAlt;
  if (Application != nullptr) Application->CancelHint();
  TCustomForm* form = GetParentForm(this);
  if (form != nullptr && form != this && form->KeyPreview()) {
    static_cast<TWinControl*>(form)->KeyDown(key, shift);
    if (key == 0) return true;
  }
  KeyDown(key, shift);
  if (key == 0) return true;
  msg.WParam = key;
  const LRESULT wanted = WantedCodes(key);
  // Only for WM_KEYDOWN of a dialog key inside a form, and only when the control does not claim
  // the key through WM_GETDLGCODE. Example: Tab in a control that answers without DLGC_WANTTAB
  // goes to the form's DialogKey.
  if (form != nullptr && msg.Msg == WM_KEYDOWN && wanted != 0) {
    // Asked without the message: an EDIT given one takes itself to be in a dialog box and
    // then acts on Enter and Escape on its own (a multi-line one closes its parent).
    const LRESULT codes = Perform(WM_GETDLGCODE, msg.WParam, 0);
    if ((codes & wanted) == 0) {
      // The handle is taken before DialogKey runs, so the object is not read after it.
      const HWND window = handle_;
      if (form->DialogKey(key, shift)) {
        if (char ch = DialogKeyChar(key)) DropPendingChar(window, ch);
        return true;
      }
    }
  }
  return false;
}

bool TWinControl::HandleChar(TMessage& msg) {
  char key = static_cast<char>(msg.WParam);
  TCustomForm* form = GetParentForm(this);
  if (form != nullptr && form != this && form->KeyPreview()) {
    static_cast<TWinControl*>(form)->KeyPress(key);
    if (key == 0) return true;
  }
  KeyPress(key);
  if (key == 0) return true;
  // Stored back as an unsigned byte, so a character above 127 does not sign-extend into WParam.
  // Control characters never go on to DialogChar, and a printable one goes there only if the
  // control does not take characters.
  msg.WParam = static_cast<unsigned char>(key);
  // A character that the focused control does not type may be a caption's accelerator.
  if (form != nullptr && msg.Msg == WM_CHAR && static_cast<unsigned char>(key) >= ' ' &&
      (Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0 && form->DialogChar(key))
    return true;
  return false;
}

// The accelerator is the character after the first single '&'; "&&" is a literal ampersand and is
// skipped. Both characters are upper-cased in the ANSI code page before they are compared.
// Example: "Save &As" matches 'a' and 'A', and "R&&D" has no accelerator.
bool IsAccel(char key, const std::string& caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    char pair[2] = {caption[i + 1], key};
    CharUpperBuffA(pair, 2);
    return pair[0] == pair[1];
  }
  return false;
}

// Notifications that a parent gets about a child window go back to the child's object as
// CN_ messages; menu commands go to their menu items.
bool TWinControl::HandleReflected(TMessage& msg) {
  TWinControl* child = nullptr;
  switch (msg.Msg) {
    case WM_COMMAND:
      // A WM_COMMAND with no control handle comes from a menu (notification code 0) or an
      // accelerator. Only menu commands are dispatched, by id.
      if (msg.LParam == 0) return HIWORD(msg.WParam) == 0 && DispatchMenuCommand(LOWORD(msg.WParam));
      child = FindControl(reinterpret_cast<HWND>(msg.LParam));
      break;
    case WM_NOTIFY:
      child = FindControl(reinterpret_cast<NMHDR*>(msg.LParam)->hwndFrom);
      break;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(msg.LParam);
      // Owner-drawn menu items are drawn by the menu code, and the answer says whether it did.
      if (item->CtlType == ODT_MENU) return DrawMenuItemImage(*item, msg.Result);
      child = FindControl(item->hwndItem);
      break;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(msg.LParam);
      if (item->CtlType == ODT_MENU) return MeasureMenuItemImage(*item, msg.Result);
      // WM_MEASUREITEM carries no window handle, so the child is found by the control id it got
      // from NextControlId when it was created.
      for (TWinControl* w : tabList_)
        if (static_cast<UINT>(w->controlId_) == item->CtlID) child = w;
      break;
    }
    default:  // WM_CTLCOLOR*, WM_HSCROLL, WM_VSCROLL
      child = FindControl(reinterpret_cast<HWND>(msg.LParam));
      break;
  }
  // A notification from an unknown window, or from this window itself, goes on to the class.
  if (child == nullptr || child == this) return false;
  // Example: a button's WM_COMMAND to its parent reaches the button as CN_BASE + WM_COMMAND.
  msg.Result = child->Perform(CN_BASE + msg.Msg, msg.WParam, msg.LParam);
  return true;
}

// A right click (or the menu key) pops up the menu of the control under the mouse, or of
// this control, when it pops up by itself.
void TWinControl::HandleContextMenu(TMessage& msg) {
  POINT screen{GET_X_LPARAM(msg.LParam), GET_Y_LPARAM(msg.LParam)};
  TControl* control = this;
  // The point (-1, -1) means the keyboard opened the menu; it then shows at this control's client
  // top-left corner.
  if (screen.x == -1 && screen.y == -1) {
    screen = ClientToScreen(POINT{0, 0});
  } else if (TControl* child = ControlAtPos(ScreenToClient(screen), true)) {
    // A child under the mouse, disabled ones included, is used only if it has a menu of its own;
    // otherwise this control's menu serves.
    if (child->popupMenu_ != nullptr) control = child;
  }
  TPopupMenu* menu = control->popupMenu_;
  if (menu != nullptr && menu->AutoPopup()) {
    menu->SetPopupComponent(control);
    menu->Popup(screen.x, screen.y);
    msg.Result = 1;
    return;
  }
  // Without a menu that pops up by itself, the class procedure gets the message; DefWindowProc
  // passes it on to a child's parent.
  DefaultHandler(msg);
}

bool TWinControl::HandleSetCursor(TMessage& msg) {
  // Only for this window's client area. A cursor set on Screen comes first; otherwise the cursor
  // of the non-windowed child under the mouse, disabled ones included, or this control's own.
  // crDefault all the way leaves it to the class cursor.
  if (reinterpret_cast<HWND>(msg.WParam) != handle_ || LOWORD(msg.LParam) != HTCLIENT) return false;
  TCursor cursor = Screen != nullptr ? Screen->Cursor() : crDefault;
  if (cursor == crDefault) {
    POINT point;
    GetCursorPos(&point);
    TControl* under = ControlAtPos(ScreenToClient(point), true);
    cursor = under != nullptr ? under->Cursor() : Cursor();
  }
  if (cursor == crDefault || Screen == nullptr) return false;
  ::SetCursor(Screen->Cursors(cursor));
  msg.Result = TRUE;
  return true;
}

// ---------------------------------------------------------------------------------------
// TGraphicControl and TCustomControl

const ClassInfo* TGraphicControl::StaticClassInfo() {
  static const ClassInfo ci = ClassBuilder<TGraphicControl>("TGraphicControl", TControl::StaticClassInfo()).Build();
  return &ci;
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner), canvas_(std::make_unique<TCanvas>()) {}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::WndProc(TMessage& msg) {
  // A WM_PAINT that carries a DC, as PaintControls sends it, puts the canvas on that DC while
  // Paint runs. Every other message goes the TControl way.
  if (msg.Msg == WM_PAINT && msg.WParam != 0) {
    CanvasOnDc paint(canvas_.get(), reinterpret_cast<HDC>(msg.WParam));
    Paint();
    return;
  }
  TControl::WndProc(msg);
}

const ClassInfo* TCustomControl::StaticClassInfo() {
  static const ClassInfo ci = ClassBuilder<TCustomControl>("TCustomControl", TWinControl::StaticClassInfo()).Build();
  return &ci;
}

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner), canvas_(std::make_unique<TCanvas>()) {}

TCustomControl::~TCustomControl() = default;

void TCustomControl::PaintWindow(HDC dc) {
  // Called through PaintHandler for a control that paints itself, so Paint draws on the paint DC
  // through the canvas.
  CanvasOnDc paint(canvas_.get(), dc);
  Paint();
}

int KeepApart(const std::vector<TControl*>& row, int gap) {
  // Pushes each control right, in the row's order, until it starts at least gap past the previous
  // control's right edge; a control already far enough stays where it is. Returns the last right
  // edge, or INT_MIN for an empty row. Example: gap 8, A at 0 with width 50, B at 40: B moves to
  // 58.
  int right = INT_MIN;
  for (TControl* control : row) {
    if (right != INT_MIN && control->Left() < right + gap) control->SetLeft(right + gap);
    right = control->Left() + control->Width();
  }
  return right;
}

int CaptionShortfall(TControl* control, int margin) {
  // How many pixels the control is too narrow for its caption plus the margin, 0 when it fits.
  // Example: a caption 70 wide, margin 10, width 60 gives 20.
  return std::max(0, CaptionWidth(control->Font(), control->Caption()) + margin - control->Width());
}

void WidenToHold(TWinControl* parent, int margin) {
  // Finds the furthest right edge plus margin among the visible controls at non-negative
  // positions. When that passes the parent's client width, the form grows by the difference.
  // Nothing happens outside a form. Example: an edge at 300 with margin 10 and a client width of
  // 300 adds 10 to the form.
  TCustomForm* form = GetParentForm(parent);
  if (form == nullptr) return;
  int right = 0;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* control = parent->Controls(i);
    if (!control->Visible() || control->Left() < 0 || control->Top() < 0) continue;
    right = std::max(right, control->Left() + control->Width() + margin);
  }
  if (right > parent->ClientWidth()) form->SetClientWidth(form->ClientWidth() + right - parent->ClientWidth());
}
