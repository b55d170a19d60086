/*
 * Tests of forms, run under the AppTest fixture with real windows and a real message loop. Most of
 * them use TTestDialog, whose named edit and OK and Cancel buttons let keys, clicks and property
 * paths reach its controls. PostKey queues key messages before ShowModal starts, so the modal loop
 * delivers them and the result it returns shows where each key went. Timers end modal loops the
 * queued keys do not end, and screen size and icons are checked against the real work area and the
 * program's own resources.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/wcl/win/form.h"
#include "platform/wcl/win/menus.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/properties.h"
#include "platform/wcl/win/screen.h"
#include "platform/wcl/win/std_controls.h"
#include "platform/wcl/win/timer.h"
#include "tests/wcl/win/app_fixture.h"
#include "tests/wcl/win/test_controls.h"

namespace {

// A dialog built in code: an edit with the focus, OK (default) and Cancel buttons.
class TTestDialog : public TForm {
public:
  // Built between BeginLoading and LoadedAll; the names let property paths such as "btOk.Default"
  // and FindComponent reach the controls, and DoCreate runs OnCreate once they exist.
  explicit TTestDialog(TComponent* owner) : TForm(owner) {
    BeginLoading();
    SetBorderStyle(bsDialog);
    SetBounds(50, 50, 300, 150);
    edit = new TTestEdit(this);
    edit->SetName("edText");
    edit->SetParent(this);
    ok = new TCustomButton(this);
    ok->SetName("btOk");
    ok->SetParent(this);
    ok->SetBounds(10, 60, 75, 25);
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    cancel = new TCustomButton(this);
    cancel->SetName("btCancel");
    cancel->SetParent(this);
    cancel->SetBounds(100, 60, 75, 25);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    SetActiveControl(edit);
    LoadedAll(this);
    DoCreate();
  }
  TTestEdit* edit;
  TCustomButton* ok;
  TCustomButton* cancel;
};

// Counts its own deletion.
class TCountedComponent : public TComponent {
public:
  TCountedComponent(TComponent* owner, int* deleted) : TComponent(owner), deleted_(deleted) {}
  // deleted_ points at a counter owned by the test, which must outlive the component.
  ~TCountedComponent() override { ++*deleted_; }

private:
  int* deleted_;
};

void PostKey(HWND window, WORD key, char ch) {
  // Posted, not sent, so the keys wait in the queue until a message loop such as ShowModal's takes
  // them; lParam 1 is a repeat count of one.
  PostMessageA(window, WM_KEYDOWN, key, 1);
  // Cast through unsigned char so a byte above 127 is not sign-extended into the wParam.
  PostMessageA(window, WM_CHAR, static_cast<unsigned char>(ch), 1);
}

}  // namespace

using FormTest = AppTest;

TEST_F(FormTest, EnterAndEscapeReachTheDefaultAndCancelButtons) {
  TForm owner(nullptr);
  owner.Show();
  TTestDialog dialog(nullptr);
  // Queued before ShowModal, so the Enter is handled once the modal loop runs and ends it with the
  // OK button's mrOk.
  PostKey(dialog.edit->Handle(), VK_RETURN, '\r');
  bool ownerDisabled = false;
  // Records during the modal loop whether the owner is disabled; it must be enabled again after
  // ShowModal returns.
  dialog.OnShow = [&](TObject*) { ownerDisabled = !IsWindowEnabled(owner.Handle()); };
  int charsSeen = 0;
  dialog.edit->OnKeyPress = [&](TObject*, char&) { ++charsSeen; };
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_FALSE(dialog.Visible());
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
  // The Enter's character did not reach the edit afterwards (nor is it still waiting).
  real_input::ProcessMessages();
  EXPECT_EQ(charsSeen, 0);

  // The same hidden dialog is shown again; Escape reaches the Cancel button.
  PostKey(dialog.edit->Handle(), VK_ESCAPE, '\x1b');
  EXPECT_EQ(dialog.ShowModal(), mrCancel);

  // With the focus on a button Enter clicks that button, not the default one.
  dialog.SetActiveControl(dialog.cancel);
  PostKey(dialog.cancel->Handle(), VK_RETURN, '\r');
  EXPECT_EQ(dialog.ShowModal(), mrCancel);

  // A click on a button with a modal result ends the form with it.
  dialog.SetActiveControl(dialog.edit);
  // The message a button sends its parent when clicked: BN_CLICKED in the high word and the
  // button's handle as lParam.
  PostMessageA(dialog.Handle(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(dialog.ok->Handle()));
  EXPECT_EQ(dialog.ShowModal(), mrOk);

  // owner was made visible with Show, and ShowModal on a visible form throws EInvalidOperation.
  EXPECT_THROW(owner.ShowModal(), EInvalidOperation);
}

// A dialog opened from the tray, whose hidden window the tray's menu made active, gives the
// activation back when it closes: to the program's window that was active before, or to
// none when none is shown; never to the hidden application window, where keys go nowhere.
TEST_F(FormTest, AClosedDialogGivesTheActivationBackNotToTheApplicationWindow) {
  ShowWindow(Application->Handle(), SW_SHOWNORMAL);  // as the message loop shows it
  // A hidden zero-size popup made the foreground window before each ShowModal, so the dialog opens
  // while a window of the program other than the application window is active.
  HWND tray = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  TTestDialog window(nullptr);
  TTestDialog dialog(nullptr);
  TTimer escape(nullptr);
  escape.SetInterval(50);
  // The timer fires every 50 ms until the dialog is visible, then turns itself off so Escape is
  // pressed only once, and brings the dialog forward so the real key reaches it.
  escape.OnTimer = [&](TObject*) {
    if (!dialog.Visible()) return;
    escape.SetEnabled(false);
    EXPECT_TRUE(real_input::BringToForeground(dialog.Handle()));
    real_input::PressKey(VK_ESCAPE);
  };
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "a window shown" : "none shown");
    if (shown) {
      window.Show();
      ASSERT_TRUE(real_input::BringToForeground(window.Handle()));
      ASSERT_TRUE(real_input::WaitForFocusIn(window.edit->Handle()));
    } else {
      window.Hide();
    }
    SetForegroundWindow(tray);
    // SetForegroundWindow's effect arrives through messages, so the loop is pumped until the popup
    // is active.
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == tray; }));
    escape.SetEnabled(true);
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    // Settle lets the activation changes after the dialog closes land before they are checked.
    real_input::Settle();
    EXPECT_EQ(GetActiveWindow(), shown ? window.Handle() : nullptr);
    EXPECT_EQ(real_input::Focus(), shown ? window.edit->Handle() : nullptr);
  }
  DestroyWindow(tray);
}

TEST_F(FormTest, KeyPreviewAndKeyHandlersSeeKeysFirst) {
  TTestDialog dialog(nullptr);
  dialog.Show();
  HWND edit = dialog.edit->Handle();
  std::vector<std::string> seen;
  dialog.SetKeyPreview(true);
  dialog.OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
    seen.push_back("form " + std::to_string(key));
    // Zeroing F2 keeps it from the edit: VK_F2 is 113 and VK_F3 is 114, so the edit sees only
    // "edit 114".
    if (key == VK_F2) key = 0;
  };
  dialog.edit->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { seen.push_back("edit " + std::to_string(key)); };
  dialog.edit->OnKeyPress = [&](TObject*, char& key) {
    // 'a' is turned into 'b' and 'x' is dropped, leaving the text "b".
    if (key == 'a') key = 'b';
    if (key == 'x') key = 0;
  };
  SendMessageA(edit, WM_KEYDOWN, VK_F2, 1);
  SendMessageA(edit, WM_KEYDOWN, VK_F3, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"form 113", "form 114", "edit 114"}));
  SendMessageA(edit, WM_CHAR, 'a', 1);
  SendMessageA(edit, WM_CHAR, 'x', 1);
  EXPECT_EQ(dialog.edit->Text(), "b");

  // Escape swallowed by the preview never reaches the cancel button.
  dialog.OnKeyDown = [](TObject*, WORD& key, TShiftState) { key = 0; };
  PostKey(edit, VK_ESCAPE, '\x1b');
  // Hidden first, since ShowModal throws on a visible form; the timer ends the loop with mrAbort
  // after 200 ms, which shows that Escape did not cancel it.
  dialog.Hide();
  TTimer timer(nullptr);
  timer.SetInterval(200);
  timer.OnTimer = [&](TObject*) { dialog.SetModalResult(mrAbort); };
  EXPECT_EQ(dialog.ShowModal(), mrAbort);
}

TEST_F(FormTest, FocusMovesInTabOrderWithEnterAndExit) {
  TForm form(nullptr);
  auto* first = new TTestEdit(&form);
  first->SetParent(&form);
  auto* second = new TTestEdit(&form);
  second->SetParent(&form);
  auto* skipped = new TTestEdit(&form);
  skipped->SetParent(&form);
  skipped->SetTabStop(false);
  auto* third = new TTestEdit(&form);
  third->SetParent(&form);
  // Moving third to tab order 0 gives the order third, first, second, skipped; skipped has no tab
  // stop.
  third->SetTabOrder(0);
  form.Show();
  // The first control in Tab order has the focus when the form is shown.
  ASSERT_TRUE(PumpUntil([&] { return third->Focused(); }));
  EXPECT_EQ(form.ActiveControl(), third);
  EXPECT_EQ(third->enters, 1);

  // Tab is sent straight to the focused edit, which moves the focus and counts one exit and one
  // enter.
  SendMessageA(third->Handle(), WM_KEYDOWN, VK_TAB, 1);
  EXPECT_TRUE(first->Focused());
  EXPECT_EQ(third->exits, 1);
  EXPECT_EQ(first->enters, 1);
  SendMessageA(first->Handle(), WM_KEYDOWN, VK_TAB, 1);
  // From second, Tab skips the control without a tab stop and wraps round to third.
  SendMessageA(second->Handle(), WM_KEYDOWN, VK_TAB, 1);
  EXPECT_TRUE(third->Focused());
  EXPECT_EQ(skipped->enters, 0);

  second->SetFocus();
  EXPECT_EQ(Screen->ActiveControl(), second);
  // A hidden control cannot take the focus, and SetFocus on it throws.
  second->SetVisible(false);
  EXPECT_FALSE(second->CanFocus());
  EXPECT_THROW(second->SetFocus(), EInvalidOperation);
}

TEST_F(FormTest, CloseAsksTheFormAndDoesWhatOnCloseSays) {
  TForm form(nullptr);
  bool allow = false;
  TCloseAction action = caHide;
  int destroyed = 0;
  // OnCloseQuery decides whether closing may go on at all; OnClose then picks what closing does.
  form.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = allow; };
  form.OnClose = [&](TObject*, TCloseAction& a) { a = action; };
  form.Show();
  form.Close();
  EXPECT_TRUE(form.Visible());
  // Logging off asks the same question.
  EXPECT_EQ(SendMessageA(form.Handle(), WM_QUERYENDSESSION, 0, 0), FALSE);
  allow = true;
  EXPECT_EQ(SendMessageA(form.Handle(), WM_QUERYENDSESSION, 0, 0), TRUE);
  // caNone keeps the form shown even though the query now allows closing.
  action = caNone;
  form.Close();
  EXPECT_TRUE(form.Visible());
  action = caHide;
  // WM_CLOSE goes through the same query and OnClose as Close, so caHide hides the form.
  SendMessageA(form.Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(form.Visible());

  // caFree deletes the form once the pending messages are handled.
  auto* freed = new TForm(nullptr);
  freed->OnDestroy = [&](TObject*) { ++destroyed; };
  freed->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
  freed->Show();
  freed->Close();
  // Not deleted inside Close; the form deletes itself later from the message loop, so the test
  // never deletes freed.
  EXPECT_EQ(destroyed, 0);
  EXPECT_TRUE(PumpUntil([&] { return destroyed == 1; }));

  // Closing a modal form cancels it.
  TTestDialog dialog(nullptr);
  TTimer timer(nullptr);
  timer.SetInterval(50);
  // Close from a timer during the modal loop ends it with mrCancel.
  timer.OnTimer = [&](TObject*) { dialog.Close(); };
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
}

TEST_F(FormTest, ClosingTheMainFormEndsTheProgram) {
  // The first form created becomes MainForm.
  TForm* main = app_->CreateForm<TForm>();
  TForm* other = app_->CreateForm<TForm>();
  EXPECT_EQ(app_->MainForm(), main);
  bool shown = false;
  main->OnShow = [&](TObject*) {
    shown = true;
    // Posted from OnShow so the close arrives once Run's loop is running.
    PostMessageA(main->Handle(), WM_CLOSE, 0, 0);
  };
  app_->Run();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(app_->Terminated());
  // Run ends without deleting either form: both are still counted, with other at index 1.
  EXPECT_EQ(Screen->FormCount(), 2);
  EXPECT_EQ(Screen->Forms(1), other);

  // The next application of the thread does not see a quit request left behind.
  app_->Terminate();
  app_.reset();
  app_ = std::make_unique<TApplication>();
  real_input::ProcessMessages();
  EXPECT_FALSE(app_->Terminated());
}

TEST_F(FormTest, OwnedComponentsGoWithTheForm) {
  int deleted = 0;
  bool componentsAliveInOnDestroy = false;
  auto* form = new TTestDialog(nullptr);
  new TCountedComponent(form, &deleted);
  new TCountedComponent(form, &deleted);
  // Checked during OnDestroy: the button is still found and no counted component is deleted yet,
  // so owned components go only after OnDestroy.
  form->OnDestroy = [&](TObject*) { componentsAliveInOnDestroy = form->FindComponent("btOk") != nullptr && deleted == 0; };
  // Asking for the handle creates the windows, so deleting the form also has real windows to
  // destroy.
  form->edit->Handle();
  EXPECT_EQ(Screen->FormCount(), 1);
  delete form;
  EXPECT_EQ(deleted, 2);
  EXPECT_TRUE(componentsAliveInOnDestroy);
  EXPECT_EQ(Screen->FormCount(), 0);
}

TEST_F(FormTest, OnCreateErrorIsReportedAndTheFormIsMade) {
  struct TFailingForm : TForm {
    explicit TFailingForm(TComponent* owner) : TForm(owner) {
      OnCreate = [](TObject*) { throw Exception("cannot create"); };
      DoCreate();
    }
  };
  app_->SetTitle("Form test");
  TFailingForm form(nullptr);
  // The exception reaches a message box titled with the application title in the form "title:
  // message", and the form is still made.
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Form test: cannot create"});
}

TEST_F(FormTest, ClientSizeAndPositionHoldWithAndWithoutAWindow) {
  // The screen size is replaced by 1000 by 800; the previous source is returned and restored at
  // the end.
  TScreenSizeEdge previous = SetScreenSizeEdge([] { return TScreenSize{1000, 800}; });
  for (TFormBorderStyle style : {bsNone, bsSingle, bsSizeable, bsToolWindow}) {
    TForm form(nullptr);
    form.SetBorderStyle(style);
    // The client size is set before any handle exists, then checked both as the property and as
    // the real client rectangle for each border style.
    form.SetClientWidth(132);
    form.SetClientHeight(78);
    EXPECT_EQ(form.ClientWidth(), 132);
    RECT client;
    GetClientRect(form.Handle(), &client);
    EXPECT_EQ(client.right, 132) << style;
    EXPECT_EQ(client.bottom, 78) << style;
  }
  TForm centred(nullptr);
  centred.SetBounds(0, 0, 200, 100);
  centred.SetPosition(poScreenCenter);
  centred.Show();
  // Centred on the 1000 by 800 screen: (1000 - 200) / 2 = 400 and (800 - 100) / 2 = 350.
  EXPECT_EQ(centred.Left(), 400);
  EXPECT_EQ(centred.Top(), 350);
  RECT r;
  GetWindowRect(centred.Handle(), &r);
  EXPECT_EQ(r.left, 400);
  EXPECT_EQ(r.top, 350);
  SetScreenSizeEdge(previous);
}

// A window is never shown past the work area: one too large for it is made smaller as a
// whole (its controls and their fonts with it), one reaching past its edge is moved inside.
TEST_F(FormTest, AShownWindowFitsTheWorkArea) {
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  const int workWidth = work.right - work.left, workHeight = work.bottom - work.top;
  struct Case {
    const char* name;
    RECT bounds;
  } cases[] = {{"wider", {work.left - 40, work.top, work.left - 40 + workWidth * 2, work.top + workHeight / 2}},
               {"taller", {work.left, work.top, work.left + workWidth / 2, work.top + workHeight * 3 / 2}},
               {"past the corner", {work.right - 100, work.bottom - 50, work.right + 100, work.bottom + 50}}};
  for (const Case& c : cases) {
    TForm form(nullptr);
    form.SetBorderStyle(bsDialog);
    form.SetBounds(c.bounds.left, c.bounds.top, c.bounds.right - c.bounds.left, c.bounds.bottom - c.bounds.top);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    // The button spans the whole client width, so it must shrink if the window does.
    button->SetBounds(0, 0, form.ClientWidth(), 40);
    const int fontHeight = form.Font()->Height();
    form.Show();
    RECT shown{};
    GetWindowRect(form.Handle(), &shown);
    EXPECT_GE(shown.left, work.left) << c.name;
    EXPECT_GE(shown.top, work.top) << c.name;
    EXPECT_LE(shown.right, work.right) << c.name;
    EXPECT_LE(shown.bottom, work.bottom) << c.name;
    EXPECT_LE(button->Width(), form.ClientWidth()) << c.name << ": the controls shrink with the window";
    // The font check applies only when the shown window is more than 2 pixels narrower than asked
    // for, so a window that was only moved is not expected to change its font.
    if (shown.right - shown.left < c.bounds.right - c.bounds.left - 2) {
      EXPECT_LT(std::abs(form.Font()->Height()), std::abs(fontHeight)) << c.name;
    }
  }
}

TEST_F(FormTest, PublishedPropertiesGoThroughTheSetters) {
  TTestDialog dialog(nullptr);
  auto* item = new TMenuItem(&dialog);
  item->SetName("mnWeek");
  auto* sibling = new TMenuItem(&dialog);
  auto* menu = new TPopupMenu(&dialog);
  menu->SetName("popDates");
  menu->Items()->Add(item);
  menu->Items()->Add(sibling);
  item->SetRadioItem(true);
  // Two radio items in the same menu: checking one unchecks the other.
  sibling->SetRadioItem(true);
  sibling->SetChecked(true);
  HWND window = dialog.Handle();

  // A dotted path names a component of the form by its name, then a property of it.
  SetTextByPath(&dialog, "Caption", "Options");
  EXPECT_EQ(WindowText(window), "Options");
  SetTextByPath(&dialog, "edText.Visible", "False");
  EXPECT_FALSE(IsWindowVisible(dialog.edit->Handle()));
  SetTextByPath(&dialog, "btOk.Default", "False");
  EXPECT_FALSE(dialog.ok->Default());
  // "3" is read as the value of mrAbort.
  SetTextByPath(&dialog, "btCancel.ModalResult", "3");
  EXPECT_EQ(dialog.cancel->ModalResult(), mrAbort);
  SetTextByPath(&dialog, "mnWeek.Checked", "True");
  EXPECT_FALSE(sibling->Checked());
  // A set of border icons without the minimize icon removes WS_MINIMIZEBOX from the window style.
  SetTextByPath(&dialog, "BorderIcons", "[biSystemMenu]");
  EXPECT_FALSE(GetWindowLongPtrA(dialog.Handle(), GWL_STYLE) & WS_MINIMIZEBOX);
  // Position was never set, so it reads back as poDesigned.
  EXPECT_EQ(GetTextByPath(&dialog, "Position"), "poDesigned");
  SetTextByPath(&dialog, "edText.Font.Size", "12");
  EXPECT_EQ(dialog.edit->Font()->Size(), 12);
  // Setting the edit's own font size turns ParentFont off.
  EXPECT_FALSE(dialog.edit->ParentFont());
  SetObjProp(dialog.edit, "PopupMenu", menu);
  EXPECT_EQ(dialog.edit->PopupMenu(), menu);
  // The PopupMenu property takes a popup menu, not a menu item, and throws EPropertyError
  // otherwise.
  EXPECT_THROW(SetObjProp(dialog.edit, "PopupMenu", item), EPropertyError);
}

// This test program carries the programs' MAINICON (program_icon.rc), as Hourlark.exe and
// hl2demo.exe do.
TEST_F(FormTest, AFormWithoutAnIconOfItsOwnShowsTheProgramsIcon) {
  auto shown = [](TForm& form, WPARAM kind) {
    // Asks the window itself for the icon it shows, big or small.
    return reinterpret_cast<HICON>(SendMessageA(form.Handle(), WM_GETICON, kind, 0));
  };
  TForm plain(nullptr);
  // The MAINICON resource of this test program.
  const HICON program = LoadIconA(GetModuleHandleA(nullptr), "MAINICON");
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(shown(plain, ICON_BIG), program);
  EXPECT_NE(shown(plain, ICON_SMALL), nullptr);

  TForm own(nullptr);
  // The copy gives the form an icon handle of its own, which the window must show as both its big
  // and its small icon.
  own.Icon()->SetHandle(CopyIcon(LoadIconA(nullptr, IDI_WARNING)));
  EXPECT_EQ(shown(own, ICON_BIG), own.Icon()->Handle());
  EXPECT_EQ(shown(own, ICON_SMALL), own.Icon()->Handle());
}
