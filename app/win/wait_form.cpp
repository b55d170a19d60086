/*
 * Builds the "Please, wait" dialog in code: a dialog border with no title-bar buttons, centred and
 * kept on top, holding the step label, a progress bar running from 0 to 100, and Cancel. A factory
 * registered under "TformWait" creates it by class name. After each translation the button and
 * label are refitted to the new captions. Cancel closes the window, and losing the activation
 * hides it.
 */
#include "app/win/wait_form.h"

#include <algorithm>

#include "app/win/form_parts.h"
#include "lang/win/lang_collector.h"
#include "lang/win/lingrove_lang.h"
#include "platform/rtl/properties.h"

namespace {

TLangFormRegistrar registrar("TformWait", [](TComponent* owner) { return new TformWait(owner); });

}  // namespace

const ClassInfo* TformWait::StaticClassInfo() {
  static const ClassInfo ci = ClassBuilder<TformWait>("TformWait", TForm::StaticClassInfo()).Build();
  return &ci;
}

TformWait::TformWait(TComponent* owner) : TForm(owner) {
  // Properties are set between BeginLoading and LoadedAll; FitButton then measures the loaded
  // captions, and DoCreate comes last.
  BeginLoading();
  SetName("formWait");
  SetCaption("Please, wait");
  SetBorderStyle(bsDialog);
  SetBorderIcons(0);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetClientWidth(279);
  SetClientHeight(62);
  OnDeactivate = [this](TObject* sender) { FormDeactivate(sender); };

  lInfo = MakeControl<TLabel>(this, "lInfo", this, 8, 8, 263, 13);
  lInfo->SetAutoSize(false);
  ProgressBar1 = MakeControl<TProgressBar>(this, "ProgressBar1", this, 8, 30, 182, 18);
  ProgressBar1->SetMin(0);
  ProgressBar1->SetMax(100);
  ProgressBar1->SetStep(1);
  btCancel = MakeControl<TButton>(this, "btCancel", this, 198, 27, 73, 25);
  btCancel->SetCaption("Cancel");
  btCancel->OnClick = [this](TObject* sender) { btCancelClick(sender); };

  LingroveLang1 = new TLingroveLang(this);
  LingroveLang1->SetName("LingroveLang1");
  LingroveLang1->AfterTrans = [this](TObject*, const std::string&) { FitButton(); };
  LoadedAll(this);
  FitButton();
  DoCreate();
}

// A longer caption widens the button, and the window with it.
void TformWait::FitButton() {
  // A font standing in for the language's script may need more height than the designed one.
  lInfo->SetHeight(std::max(lInfo->Height(), FontTextHeight(lInfo->Font())));
  // Window, button and label all grow by the same extra width, so the button and the label keep
  // their right margins.
  const int extra = CaptionShortfall(btCancel, ScaleValue(12));
  if (extra == 0) return;
  SetClientWidth(ClientWidth() + extra);
  btCancel->SetWidth(btCancel->Width() + extra);
  lInfo->SetWidth(lInfo->Width() + extra);
}

TformWait::~TformWait() = default;

void TformWait::btCancelClick(TObject*) { Close(); }

void TformWait::FormDeactivate(TObject*) { Hide(); }
