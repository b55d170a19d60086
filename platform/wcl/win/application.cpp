/*
 * Gives the program one application object that owns a hidden utility window and runs the message
 * loop. Run pumps messages through ProcessMessage until a retrieved WM_QUIT sets terminated_; an
 * exception from a handler goes to HandleException, and the loop goes on. The window's messages
 * reach WindowMessage, which offers them to the hooks first and then handles thread calls,
 * minimize and restore, activation, closing and the hint timers. Tooltips follow a timer chain:
 * HintControlChanged arms the show timer, ShowHintWindow shows the tip and arms the hide timer,
 * and CancelHint or HideHintWindow take it down.
 */
#include "platform/wcl/win/application.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/wcl/win/built_in_texts.h"
#include "platform/wcl/win/edges.h"
#include "platform/wcl/win/messages.h"
#include "platform/wcl/win/screen.h"
#include "platform/wcl/win/thread.h"

// Set by the first TApplication constructed and cleared only by that same object's destructor;
// ReportException reads it.
TApplication* Application = nullptr;

namespace {

// Timer ids on the application window; WM_TIMER tells them apart by WParam.
constexpr UINT_PTR kHintShowTimer = 1;
constexpr UINT_PTR kHintHideTimer = 2;
// How long a tooltip stays up.
constexpr UINT kHintHidePause = 2500;

// The hint of a control, or of its nearest parent that has one.
std::string InheritedHint(const TControl* control) {
  // Walks up the parent chain and stops at the first non-empty hint, so a button without a hint
  // shows its panel's hint.
  for (; control != nullptr; control = control->Parent())
    if (!control->Hint().empty()) return control->Hint();
  return std::string();
}

// Strips folder and extension: "C:\app\tool.exe" gives "tool", used as the message box caption
// when no title is set.
std::string BaseName(const std::string& path) {
  return ChangeFileExt(ExtractFileName(path), "");
}

}  // namespace

// The global pointer is taken only if no application exists yet, and a screen is created only when
// none exists, so a second instance neither replaces nor duplicates them.
TApplication::TApplication(TComponent* owner) : TComponent(owner), mainThreadId_(GetCurrentThreadId()) {
  if (Application == nullptr) Application = this;
  if (Screen == nullptr) screen_ = std::make_unique<TScreen>(nullptr);
  TCreateParams params;
  params.WinClassName = "HlApplication";
  params.Style = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;
  TScreenSize screen = EdgeScreenSize();
  params.X = screen.Width / 2;
  params.Y = screen.Height / 2;
  // The lambda routes every message of the utility window into WindowMessage, whose return value
  // says whether it was handled.
  window_ = std::make_unique<TUtilityWindow>([this](TMessage& msg) { return WindowMessage(msg); }, params, this);
}

TApplication::~TApplication() {
  Destroying();
  // The forms go first, while the screen and the application window still exist.
  DestroyComponents();
  // Hiding first kills the hide timer while the application window still has a handle to kill it
  // on.
  HideHintWindow();
  hintWindow_.reset();
  window_.reset();
  screen_.reset();
  // A quit request left in the queue must not end the next message loop of this thread.
  MSG pending;
  while (PeekMessageA(&pending, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  if (Application == this) Application = nullptr;
}

HWND TApplication::Handle() const { return window_ ? window_->Handle() : nullptr; }

void TApplication::SetTitle(const std::string& value) {
  title_ = value;
  if (Handle() != nullptr) ShowCaption(Handle(), value);
}

std::string TApplication::ExeName() const {
  // GetModuleFileNameA returns the buffer size when the path was cut short, so the buffer doubles
  // (260, 520, ...) until the returned length fits below it.
  std::string path(MAX_PATH, '\0');
  for (;;) {
    DWORD got = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (got < path.size()) {
      path.resize(got);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

bool TApplication::HelpContext(int context) {
  // Without a help file nothing is called and false is returned.
  if (helpFile_.empty()) return false;
  return WinHelpA(Handle(), helpFile_.c_str(), HELP_CONTEXT, static_cast<ULONG_PTR>(context)) != FALSE;
}

void TApplication::SetHint(const std::string& value) {
  // OnHint fires only on a real change, so resting on the same control does not repeat it.
  if (value == hint_) return;
  hint_ = value;
  if (OnHint) OnHint(this);
}

void TApplication::SetShowHint(bool value) {
  showHint_ = value;
  if (!value) CancelHint();
}

void TApplication::Run() {
  // The application window is shown before the main form, and only when there is a main form to
  // show.
  if (mainForm_ != nullptr && showMainForm_) {
    ShowWindow(Handle(), SW_SHOWNORMAL);
    mainForm_->Show();
  }
  // An exception from any handler is reported and the loop continues; only a retrieved WM_QUIT
  // ends it.
  while (!terminated_) {
    try {
      HandleMessage();
    } catch (...) {
      HandleException(this);
    }
  }
}

bool TApplication::ProcessMessage() {
  MSG msg;
  // Returns false only when the queue is empty, which lets HandleMessage block in WaitMessage
  // instead of spinning.
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  // WM_QUIT is consumed here and never dispatched; the flag it sets ends Run after the current
  // iteration.
  if (msg.message == WM_QUIT) {
    terminated_ = true;
    return true;
  }
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
  return true;
}

void TApplication::HandleMessage() {
  if (!ProcessMessage()) WaitMessage();
}

void TApplication::ProcessMessages() {
  while (ProcessMessage()) {
  }
}

// Only queues WM_QUIT; the loop ends later, when ProcessMessage retrieves it.
void TApplication::Terminate() { PostQuitMessage(0); }

// For callers that must not throw: any exception escaping HandleException is swallowed.
void ReportException(TObject* sender) noexcept {
  try {
    if (Application != nullptr) Application->HandleException(sender);
  } catch (...) {
  }
}

void TApplication::HandleException(TObject* sender) {
  // Meaningful only inside a catch block; called with no current exception it does nothing.
  std::exception_ptr error = std::current_exception();
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (const EAbort&) {
    // A silent abort: nothing to show.
  } catch (const std::exception& e) {
    // A handler that returns normally replaces the message box entirely.
    if (OnException) {
      try {
        OnException(sender, e);
        return;
      } catch (...) {
        // A failing handler still lets the user see the original error.
      }
    }
    ShowException(e.what());
  } catch (...) {
    ShowException("An unknown error occurred");
  }
}

void TApplication::ShowException(const std::string& message) { MessageBox(message, BoxCaption(), MB_OK | MB_ICONSTOP); }

// An explicit title wins; otherwise the executable's base name is the caption.
std::string TApplication::BoxCaption() const { return title_.empty() ? BaseName(ExeName()) : title_; }

int TApplication::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
  return EdgeMessageBox(text, caption, flags);
}

void TApplication::Minimize() {
  // Does nothing when already minimized, so OnMinimize fires once per change; Restore below
  // mirrors this.
  if (Minimized()) return;
  ShowWindow(Handle(), SW_MINIMIZE);
  if (OnMinimize) OnMinimize(this);
}

void TApplication::Restore() {
  if (!Minimized()) return;
  ShowWindow(Handle(), SW_RESTORE);
  if (OnRestore) OnRestore(this);
}

bool TApplication::Minimized() const { return Handle() != nullptr && IsIconic(Handle()); }

void TApplication::BringToFront() {
  if (TCustomForm* modal = ModalForm()) {
    // A box the modal form shows stands in front of it.
    HWND target = GetLastActivePopup(modal->Handle());
    // Falls back to the modal form when its last popup is hidden or disabled.
    if (!IsWindowVisible(target) || !IsWindowEnabled(target)) target = modal->Handle();
    SetForegroundWindow(target);
    return;
  }
  // Without a modal form, the screen's active form comes first, then the main form.
  TCustomForm* form = Screen != nullptr && Screen->ActiveForm() != nullptr ? Screen->ActiveForm() : mainForm_;
  if (form != nullptr && form->HandleAllocated() && form->Visible()) SetForegroundWindow(form->Handle());
}

TCustomForm* TApplication::ModalForm() const {
  if (Screen == nullptr) return nullptr;
  // A modal form disables the others, those running modally below it included.
  TCustomForm* found = nullptr;
  // Every visible modal form counts; the first one found is kept unless a later one is enabled.
  // With A disabled by B and B enabled, B wins.
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* form = Screen->Forms(i);
    if (!form->Modal() || !form->HandleAllocated() || !IsWindowVisible(form->Handle())) continue;
    if (found == nullptr || IsWindowEnabled(form->Handle())) found = form;
  }
  return found;
}

int TApplication::HookMainWindow(TWindowHook hook) {
  // Ids come from a counter that only grows, so an id is never handed out twice.
  hooks_.emplace_back(nextHookId_, std::move(hook));
  return nextHookId_++;
}

void TApplication::UnhookMainWindow(int id) {
  // An unknown id leaves the list unchanged.
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [id](const auto& h) { return h.first == id; }),
               hooks_.end());
}

bool TApplication::WindowMessage(TMessage& msg) {
  // A hook may unhook itself, so the list is copied first.
  const auto hooks = hooks_;
  for (const auto& hook : hooks)
    if (hook.second && hook.second(msg)) return true;
  switch (msg.Msg) {
    case HLM_THREADCALL:
      CheckSynchronize();
      return true;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are used by Windows itself and must be masked before
      // comparing.
      switch (msg.WParam & 0xFFF0) {
        case SC_MINIMIZE: Minimize(); return true;
        case SC_RESTORE: Restore(); return true;
        default: return false;
      }
    case WM_ACTIVATEAPP:
      if (msg.WParam != 0) {
        if (OnActivate) OnActivate(this);
      } else {
        CancelHint();
        if (OnDeactivate) OnDeactivate(this);
      }
      // Returns false so default processing of activation still runs.
      return false;
    case WM_CLOSE:
      // Closing the application window closes the main form instead, whose destruction then
      // terminates the program.
      if (mainForm_ != nullptr) mainForm_->Close();
      return true;
    case WM_TIMER:
      if (msg.WParam == kHintShowTimer) {
        // The show timer is one-shot: it is killed before the tip appears so it does not fire
        // again.
        KillTimer(Handle(), kHintShowTimer);
        ShowHintWindow();
        return true;
      }
      if (msg.WParam == kHintHideTimer) {
        HideHintWindow();
        return true;
      }
      return false;
    default:
      return false;
  }
}

// The mouse came over another control: its long hint becomes the application's hint, and
// its short hint shows as a tooltip once the mouse has rested for HintPause.
void TApplication::HintControlChanged(TControl* control) {
  // Moving within the same control does not restart the timer.
  if (control == hintControl_) return;
  CancelHint();
  hintControl_ = control;
  const std::string hint = InheritedHint(control);
  SetHint(GetLongHint(hint));
  // The timer runs only if a short hint exists and both the application and the control allow
  // hints; the pause is at least 1 ms.
  if (control != nullptr && showHint_ && control->ShowHint() && !GetShortHint(hint).empty())
    SetTimer(Handle(), kHintShowTimer, static_cast<UINT>(std::max(hintPause_, 1)), nullptr);
}

void TApplication::CancelHint() {
  if (Handle() != nullptr) KillTimer(Handle(), kHintShowTimer);
  HideHintWindow();
}

void TApplication::ControlDestroyed(TControl* control) {
  // Forgetting the control keeps a pending show timer from reading a destroyed control.
  if (control == hintControl_) {
    CancelHint();
    hintControl_ = nullptr;
  }
}

void TApplication::FormDestroyed(TCustomForm* form) {
  if (form != mainForm_) return;
  mainForm_ = nullptr;
  // The program cannot go on without its main form.
  if (!(ComponentState() & csDestroying)) Terminate();
}

void TApplication::ShowHintWindow() {
  if (hintControl_ == nullptr) return;
  const std::string text = GetShortHint(InheritedHint(hintControl_));
  if (text.empty()) return;
  if (!hintWindow_) {
    // The tooltip window is created once, on the first hint, and reused; its creation failing just
    // means no tip.
    hintWindow_.reset(CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                                      GetModuleHandleA(nullptr), nullptr));
    if (!hintWindow_) return;
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    // Tracking with absolute position lets the tip appear wherever TTM_TRACKPOSITION puts it,
    // independent of the mouse over a tool rectangle.
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = Handle();
    tool.uId = 1;
    // Registered with empty text; the real text is set on every show below.
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(hintWindow_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  // Wide, so that a built-in hint reads right (see built_in_texts.h).
  std::wstring shown = ShownText(text);
  TOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = Handle();
  tool.uId = 1;
  // shown outlives the call, since SendMessageW returns only after the tooltip has taken the text.
  tool.lpszText = shown.data();
  SendMessageW(hintWindow_.get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  POINT cursor;
  GetCursorPos(&cursor);
  // The tip sits 20 pixels below the cursor so the pointer does not cover it.
  SendMessageA(hintWindow_.get(), TTM_TRACKPOSITION, 0, MAKELPARAM(cursor.x, cursor.y + 20));
  SendMessageA(hintWindow_.get(), TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  // The tip hides after kHintHidePause (2500 ms) unless something cancels it first.
  SetTimer(Handle(), kHintHideTimer, kHintHidePause, nullptr);
}

void TApplication::HideHintWindow() {
  // The hide timer is killed even when no tooltip exists, so a stale timer cannot fire later.
  if (Handle() != nullptr) KillTimer(Handle(), kHintHideTimer);
  if (!hintWindow_) return;
  TOOLINFOA tool{};
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  tool.hwnd = Handle();
  tool.uId = 1;
  // Turning tracking off hides the tip; the window stays for the next hint.
  SendMessageA(hintWindow_.get(), TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}
