/*
 * Paints a form's caption bar itself, with a solid or gradient fill, the small system-menu icon
 * and a row of text parts, through a window hook on the owner form. TKitGradientCaption owns a
 * TKitCaptionList of TKitCaption parts; each part either follows the component's font (ParentFont)
 * or keeps its own, and any change to a part reaches CaptionsChanged through the list's Update,
 * which repaints. RefreshCaption attaches or detaches the hook and sends the form a WM_NCPAINT.
 * BeforeFormMessage cuts the caption out of the region the system paints, and AfterFormMessage
 * gives that region back and draws the bar over the frame from an off-screen bitmap. A right click
 * on the frame can open the component's popup menu instead of going to the default handling.
 */
#include "kit/win/gradient_caption.h"

#include "kit/win/draw_utils_win.h"
#include "kit/win/window_hook.h"

// After the hook's header: it declares a member that this header makes a macro of.
#include <windowsx.h>
#include "platform/rtl/properties.h"
#include "platform/rtl/scoped_state.h"
#include "platform/wcl/win/bitmap.h"
#include "platform/wcl/win/menus.h"

namespace {

// Names under which the reflected HideDirection property reads and writes its values.
const EnumInfo HideDirectionEnum{"THideDirection", {"hdLeftToRight", "hdRightToLeft"}};

// The caption font of the system's non-client metrics; false when they cannot be read (or
// are not to be).
bool SystemCaptionFont(bool small, LOGFONTA& font) {
  // With the switch off, ApplyDefaultFont falls back to its fixed font.
  if (!GradientCaptionSystemFont) return false;
  // The size of the metrics record without the padded-border field of later systems, which
  // every system accepts.
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = 340;
  if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 340, &metrics, 0)) return false;
  // small selects the tool-window caption font; ApplyDefaultFont asks for it for bsToolWindow and
  // bsSizeToolWin forms.
  font = small ? metrics.lfSmCaptionFont : metrics.lfCaptionFont;
  return true;
}

// Read anew on each call, so a change of the system's frame or caption sizes shows on the next
// paint.
TCaptionMetrics SystemCaptionMetrics() {
  TCaptionMetrics m;
  m.FrameX = GetSystemMetrics(SM_CXFRAME);
  m.FrameY = GetSystemMetrics(SM_CYFRAME);
  m.DlgFrameX = GetSystemMetrics(SM_CXDLGFRAME);
  m.DlgFrameY = GetSystemMetrics(SM_CYDLGFRAME);
  m.Caption = GetSystemMetrics(SM_CYCAPTION);
  m.SmCaption = GetSystemMetrics(SM_CYSMCAPTION);
  m.Size = GetSystemMetrics(SM_CXSIZE);
  m.SmSize = GetSystemMetrics(SM_CXSMSIZE);
  return m;
}

}  // namespace

// True lets ApplyDefaultFont use the system's caption font; false forces the MS Sans Serif, 8
// point, bold fallback.
bool GradientCaptionSystemFont = true;

// ---- TKitCaption -------------------------------------------------------------------------

const ClassInfo* TKitCaption::StaticClassInfo() {
  // Font is registered without a setter: it is edited through its own properties, whose changes
  // arrive through OnChange.
  static const ClassInfo ci =
      ClassBuilder<TKitCaption>("TKitCaption", TCollectionItem::StaticClassInfo())
          .Str("Caption", &TKitCaption::Caption, &TKitCaption::SetCaption)
          .Obj("Font", &TKitCaption::Font, TFont::StaticClassInfo())
          .Bool("ParentFont", &TKitCaption::ParentFont, &TKitCaption::SetParentFont)
          .Int("InactiveColor", &TKitCaption::InactiveColor, &TKitCaption::SetInactiveColor)
          .Bool("GlueNext", &TKitCaption::GlueNext, &TKitCaption::SetGlueNext)
          .Bool("Visible", &TKitCaption::Visible, &TKitCaption::SetVisible)
          .Build();
  return &ci;
}

// A part made by the list starts with a copy of the gradient caption's font; OnChange is hooked
// only afterwards, so that copy does not turn ParentFont off.
TKitCaption::TKitCaption(TKitGradientCaption* gradientCaption) : font_(std::make_unique<TFont>()) {
  if (gradientCaption != nullptr) TakeParentFont(gradientCaption->Font());
  else font_->SetColor(clCaptionText);
  font_->OnChange = [this](TObject*) { FontChanged(); };
}

// Detached so nothing the font does while it is torn down calls back into this part.
TKitCaption::~TKitCaption() { font_->OnChange = nullptr; }

void TKitCaption::SetCaption(const std::string& value) {
  if (value == caption_) return;
  caption_ = value;
  // Changed reaches TKitCaptionList::Update, which repaints the whole caption whichever item
  // changed.
  Changed(false);
}

void TKitCaption::SetParentFont(bool value) {
  if (value == parentFont_) return;
  parentFont_ = value;
  // Turning ParentFont on copies the owner's font at once; turning it off keeps the copy as the
  // part's own font.
  if (parentFont_)
    if (TKitGradientCaption* owner = GradientCaption()) TakeParentFont(owner->Font());
  Changed(false);
}

void TKitCaption::SetInactiveColor(TColor value) {
  if (value == inactiveColor_) return;
  inactiveColor_ = value;
  TKitGradientCaption* owner = GradientCaption();
  // The inactive color shows only on an inactive window, so an active owner needs no repaint.
  if (owner == nullptr || !owner->WindowActive()) Changed(false);
}

void TKitCaption::SetGlueNext(bool value) {
  if (value == glueNext_) return;
  glueNext_ = value;
  Changed(false);
}

void TKitCaption::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  Changed(false);
}

// Fields are set without Changed; SetParentFont(true) reports a change, and takes the owner's
// font, only when ParentFont was off.
void TKitCaption::RestoreDefaults() {
  inactiveColor_ = clInactiveCaptionText;
  visible_ = true;
  SetParentFont(true);
}

TKitGradientCaption* TKitCaption::GradientCaption() const {
  // nullptr when the part is not in a TKitCaptionList owned by a gradient caption.
  auto* list = dynamic_cast<TKitCaptionList*>(Collection());
  return list != nullptr ? dynamic_cast<TKitGradientCaption*>(list->GetOwner()) : nullptr;
}

int TKitCaption::TextWidth() const {
  // Under ParentFont, font_ holds the copy of the owner's font, so it is the right font to measure
  // with.
  TWindowCanvas canvas;
  canvas.Font()->Assign(font_.get());
  return canvas.TextWidth(caption_);
}

void TKitCaption::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TKitCaption*>(source);
  if (other == nullptr) {
    TCollectionItem::Assign(source);
    return;
  }
  TCollection* list = Collection();
  // Batches the setters' Changed calls into one update of the list; the scope guard ends it even
  // if a setter throws.
  if (list != nullptr) list->BeginUpdate();
  TScopeExit ended([list] {
    if (list != nullptr) list->EndUpdate();
  });
  RestoreDefaults();
  SetCaption(other->Caption());
  SetParentFont(other->ParentFont());
  // A ParentFont part already took the owner's font in SetParentFont during RestoreDefaults.
  if (!parentFont_) SetFont(other->Font());
  SetInactiveColor(other->InactiveColor());
  SetGlueNext(other->GlueNext());
  SetVisible(other->Visible());
}

void TKitCaption::FontChanged() {
  // Any edit of the part's font from outside TakeParentFont makes the font the part's own; for
  // example, setting its Size turns ParentFont off.
  if (takingFont_) return;
  parentFont_ = false;
  Changed(false);
}

void TKitCaption::TakeParentFont(TFont* font) {
  takingFont_ = true;
  font_->Assign(font);
  takingFont_ = false;
}

// ---- TKitCaptionList ---------------------------------------------------------------------

const ClassInfo* TKitCaptionList::StaticClassInfo() {
  static const ClassInfo ci = ClassBuilder<TKitCaptionList>("TKitCaptionList", TCollection::StaticClassInfo()).Build();
  return &ci;
}

// New parts get the gradient caption as owner, so each starts with its font.
TKitCaptionList::TKitCaptionList(TKitGradientCaption* owner)
    : TCollection([owner] { return new TKitCaption(owner); }, owner), gradientCaption_(owner) {}

// The item is ignored: any change repaints everything.
void TKitCaptionList::Update(TCollectionItem*) { gradientCaption_->CaptionsChanged(); }

// ---- TKitGradientCaption -----------------------------------------------------------------

const ClassInfo* TKitGradientCaption::StaticClassInfo() {
  static const ClassInfo ci =
      ClassBuilder<TKitGradientCaption>("TKitGradientCaption", TComponent::StaticClassInfo())
          .Bool("Active", &TKitGradientCaption::Active, &TKitGradientCaption::SetActive)
          .Obj("Captions", &TKitGradientCaption::Captions, TKitCaptionList::StaticClassInfo())
          .Bool("DefaultFont", &TKitGradientCaption::DefaultFont, &TKitGradientCaption::SetDefaultFont)
          .Str("FormCaption", &TKitGradientCaption::FormCaption, &TKitGradientCaption::SetFormCaption)
          .Int("FontInactiveColor", &TKitGradientCaption::FontInactiveColor,
               &TKitGradientCaption::SetFontInactiveColor)
          .Obj("Font", &TKitGradientCaption::Font, TFont::StaticClassInfo())
          .Bool("GradientActive", &TKitGradientCaption::GradientActive, &TKitGradientCaption::SetGradientActive)
          .Bool("GradientInactive", &TKitGradientCaption::GradientInactive,
                &TKitGradientCaption::SetGradientInactive)
          .Int("GradientSteps", &TKitGradientCaption::GradientSteps, &TKitGradientCaption::SetGradientSteps)
          .Enum("HideDirection", &TKitGradientCaption::HideDirection, &TKitGradientCaption::SetHideDirection,
                &HideDirectionEnum)
          .Ref("PopupMenu", &TKitGradientCaption::PopupMenu, &TKitGradientCaption::SetPopupMenu,
               TPopupMenu::StaticClassInfo())
          .Int("StartColor", &TKitGradientCaption::StartColor, &TKitGradientCaption::SetStartColor)
          .Build();
  return &ci;
}

TKitGradientCaption::TKitGradientCaption(TComponent* owner)
    : TComponent(owner),
      captions_(std::make_unique<TKitCaptionList>(this)),
      font_(std::make_unique<TFont>()),
      hook_(std::make_unique<TKitWindowHook>(nullptr)) {
  // The hook starts without a window and inactive; RefreshCaption attaches it to the form.
  hook_->SetActive(false);
  // The handlers check active_ themselves, so messages the hook still delivers while Active is off
  // pass untouched.
  hook_->BeforeMessage = [this](TObject*, TMessage& msg, bool& handled) {
    if (active_) BeforeFormMessage(msg, handled);
  };
  hook_->AfterMessage = [this](TObject*, TMessage& msg, bool&) {
    if (active_) AfterFormMessage(msg);
  };
  // Runs before OnChange is hooked, so the initial font setup never reaches FontChanged.
  ApplyDefaultFont();
  font_->OnChange = [this](TObject*) { FontChanged(); };
}

// The events are cleared and the hook destroyed first, so no message adds to regions_ while the
// leftover replacement regions are deleted.
TKitGradientCaption::~TKitGradientCaption() {
  OnActivate = nullptr;
  OnDeactivate = nullptr;
  font_->OnChange = nullptr;
  hook_.reset();
  for (const NcPaintRegion& region : regions_)
    if (region.Replacement != nullptr) DeleteObject(region.Replacement);
  if (popupMenu_ != nullptr) popupMenu_->RemoveFreeNotification(this);
}

TCustomForm* TKitGradientCaption::Form() const { return dynamic_cast<TCustomForm*>(Owner()); }

void TKitGradientCaption::SetActive(bool value) {
  if (value == active_) return;
  active_ = value;
  // A right-button press seen before the switch must not open the menu on its release afterwards.
  popupPending_ = false;
  RefreshCaption();
  // The events fire only for changes at run time, not while the owner is streamed in or destroyed.
  if ((ComponentState() & (csLoading | csDestroying)) != 0) return;
  if (active_) {
    if (OnActivate) OnActivate(this);
  } else if (OnDeactivate) {
    OnDeactivate(this);
  }
}

void TKitGradientCaption::SetDefaultFont(bool value) {
  if (value == defaultFont_) return;
  // Turning DefaultFont on reloads the system font; turning it off keeps the current font as it
  // is.
  if (value) ApplyDefaultFont();
  defaultFont_ = value;
  if (active_) RefreshCaption();
}

void TKitGradientCaption::SetFormCaption(const std::string& value) {
  if (value == formCaption_) return;
  formCaption_ = value;
  if (active_) RefreshCaption();
}

void TKitGradientCaption::SetFontInactiveColor(TColor value) {
  if (value == fontInactiveColor_) return;
  fontInactiveColor_ = value;
  // The inactive text color is drawn only while the window is inactive.
  if (active_ && !windowActive_) RefreshCaption();
}

void TKitGradientCaption::SetGradientActive(bool value) {
  if (value == gradientActive_) return;
  gradientActive_ = value;
  if (active_ && windowActive_) RefreshCaption();
}

void TKitGradientCaption::SetGradientInactive(bool value) {
  if (value == gradientInactive_) return;
  gradientInactive_ = value;
  if (active_ && !windowActive_) RefreshCaption();
}

void TKitGradientCaption::SetGradientSteps(int value) {
  if (value == gradientSteps_) return;
  gradientSteps_ = value;
  // The step count matters only when the current state is drawn as a gradient.
  if (active_ && DrawnAsGradient()) RefreshCaption();
}

void TKitGradientCaption::SetHideDirection(THideDirection value) {
  if (value == hideDirection_) return;
  hideDirection_ = value;
  if (active_) RefreshCaption();
}

void TKitGradientCaption::SetPopupMenu(TPopupMenu* value) {
  if (value == popupMenu_) return;
  if (popupMenu_ != nullptr) popupMenu_->RemoveFreeNotification(this);
  popupMenu_ = value;
  if (popupMenu_ != nullptr) popupMenu_->FreeNotification(this);
}

void TKitGradientCaption::SetStartColor(TColor value) {
  if (value == startColor_) return;
  startColor_ = value;
  if (active_) RefreshCaption();
}

bool TKitGradientCaption::DrawnAsGradient() const {
  return windowActive_ ? gradientActive_ : gradientInactive_;
}

// applyingFont_ keeps FontChanged from turning DefaultFont off while the font is set here.
void TKitGradientCaption::ApplyDefaultFont() {
  applyingFont_ = true;
  TCustomForm* form = Form();
  const bool small =
      form != nullptr && (form->BorderStyle() == bsToolWindow || form->BorderStyle() == bsSizeToolWin);
  LOGFONTA logFont{};
  if (SystemCaptionFont(small, logFont)) {
    font_->SetHandle(CreateFontIndirectA(&logFont));
  } else {
    font_->SetName("MS Sans Serif");
    font_->SetSize(8);
    font_->SetStyle(fsBold);
  }
  font_->SetColor(clCaptionText);
  font_->SetCharset(DEFAULT_CHARSET);
  applyingFont_ = false;
  defaultFont_ = true;
}

// An edit of the component's font turns DefaultFont off and is copied into every ParentFont part
// inside one list update, so CaptionsChanged repaints once; without parts no update would come, so
// the caption is refreshed directly.
void TKitGradientCaption::FontChanged() {
  if (applyingFont_) return;
  defaultFont_ = false;
  if (captions_->Count() == 0) {
    if (active_) RefreshCaption();
    return;
  }
  captions_->BeginUpdate();
  for (int i = 0; i < captions_->Count(); ++i) {
    TKitCaption* part = captions_->GetItem(i);
    if (part->ParentFont()) part->TakeParentFont(font_.get());
  }
  captions_->EndUpdate();
}

void TKitGradientCaption::CaptionsChanged() {
  // While loading, Loaded does the refresh instead.
  if ((ComponentState() & csLoading) != 0 || !active_) return;
  RefreshCaption();
}

void TKitGradientCaption::Loaded() {
  TComponent::Loaded();
  RefreshCaption();
}

void TKitGradientCaption::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component != nullptr && component == popupMenu_) popupMenu_ = nullptr;
}

void TKitGradientCaption::RefreshCaption() {
  TCustomForm* form = Form();
  // Without a form owner or while loading, neither the hook nor the window is touched.
  if (form == nullptr || (ComponentState() & csLoading) != 0 || !hook_) return;
  if (active_) {
    hook_->SetWinControl(form);
    hook_->SetActive(true);
  } else {
    hook_->SetActive(false);
  }
  // Reset first, so a hidden or handle-less form counts as inactive until WM_NCACTIVATE reports
  // otherwise.
  windowActive_ = false;
  if (!form->HandleAllocated() || !form->Visible()) return;
  if (active_) windowActive_ = GetActiveWindow() == form->Handle() && IsActiveWindowInThread();
  UniqueRegion region(CreateRectRgn(form->Left(), form->Top(), form->Left() + form->Width(),
                                    form->Top() + form->Height()));
  // SendMessage returns only after the form has painted, so the region can be freed when region
  // leaves scope.
  SendMessageA(form->Handle(), WM_NCPAINT, reinterpret_cast<WPARAM>(region.get()), 0);
}

RECT TKitGradientCaption::CaptionRect(unsigned* effectiveIcons) const {
  TCustomForm* form = Form();
  RECT window{};
  // Without a handle the window rect stays empty, and so does the caption rect.
  if (form != nullptr && form->HandleAllocated()) GetWindowRect(form->Handle(), &window);
  const TCaptionBorderStyle style =
      form != nullptr ? static_cast<TCaptionBorderStyle>(form->BorderStyle()) : cbsNone;
  const unsigned icons = form != nullptr ? form->BorderIcons() : 0;
  unsigned effective = 0;
  const TCaptionRect r = CaptionRectOf(TCaptionRect{window.left, window.top, window.right, window.bottom}, style,
                                       icons, SystemCaptionMetrics(), effective);
  // Receives the border icons that CaptionRectOf counts as shown for this style.
  if (effectiveIcons != nullptr) *effectiveIcons = effective;
  return RECT{r.Left, r.Top, r.Right, r.Bottom};
}

bool TKitGradientCaption::IsRightToLeftCaption() const {
  // Right-to-left text needs both Middle East support enabled on the system and a form whose
  // BiDiMode is not left-to-right.
  if (GetSystemMetrics(SM_MIDEASTENABLED) == 0) return false;
  TCustomForm* form = Form();
  return form != nullptr && form->BiDiMode() != bdLeftToRight;
}

TFont* TKitGradientCaption::PartFont(int part) const {
  // Any index outside the parts, such as -1, gets the component's own font.
  if (part < 0 || part >= captions_->Count()) return font_.get();
  TKitCaption* caption = captions_->GetItem(part);
  return caption->ParentFont() ? font_.get() : caption->Font();
}

TColor TKitGradientCaption::PartColor(int part) const {
  // Outside the parts, inactive text uses FontInactiveColor; a part uses its own InactiveColor.
  if (part < 0 || part >= captions_->Count()) return windowActive_ ? font_->Color() : fontInactiveColor_;
  TKitCaption* caption = captions_->GetItem(part);
  return windowActive_ ? PartFont(part)->Color() : caption->InactiveColor();
}

void TKitGradientCaption::PaintCaption(HDC windowDc) {
  TCustomForm* form = Form();
  if (form == nullptr || !form->HandleAllocated() || form->BorderStyle() == bsNone) return;
  unsigned icons = 0;
  RECT caption = CaptionRect(&icons);
  RECT window{};
  GetWindowRect(form->Handle(), &window);
  // A window DC's origin is the window's top-left corner, so the screen rect is moved there.
  OffsetRect(&caption, -window.left, -window.top);
  const int width = GetRectWidth(caption);
  const int height = GetRectHeight(caption);
  if (width <= 0 || height <= 0) return;

  // The picture is drawn as the screen shows it and copied without being mirrored: on a
  // mirrored window the system puts the icon at the right and the buttons at the left, so
  // the gradient starts at the right, the icon sits there and the texts line up from it,
  // while the letters still read as they are written.
  const bool mirrored = (GetLayout(windowDc) & LAYOUT_RTL) != 0;
  // The whole bar is drawn off screen and reaches the window in one copy.
  TBitmap bitmap;
  bitmap.SetSize(width, height);
  TCanvas* canvas = bitmap.Canvas();
  RECT r{0, 0, width, height};
  const TColor endColor = windowActive_ ? clActiveCaption : clInactiveCaption;
  if (DrawnAsGradient()) {
    // The mask keeps the step count within 0 to 255; for example, 300 becomes 44.
    GradientFillRect(canvas, r, startColor_, endColor, mirrored ? gdRightToLeft : gdLeftToRight,
                     gradientSteps_ & 0xFF);
  } else {
    canvas->Brush()->SetColor(endColor);
    canvas->FillRect(r);
  }

  const TFormBorderStyle style = form->BorderStyle();
  // Only single and sizeable borders show the icon; dialog and tool-window captions have none.
  if ((icons & biSystemMenu) != 0 && (style == bsSingle || style == bsSizeable)) {
    const int iconWidth = GetSystemMetrics(SM_CXSMICON);
    const int iconHeight = GetSystemMetrics(SM_CYSMICON);
    UniqueIcon loaded;
    HICON icon = nullptr;
    // Fallback order: the form's icon, then the module's MAINICON at small-icon size, then the
    // stock application icon; loaded owns only the icon it loaded.
    if (!form->Icon()->Empty()) {
      icon = form->Icon()->Handle();
    } else {
      loaded.reset(static_cast<HICON>(
          LoadImageA(GetModuleHandleA(nullptr), "MAINICON", IMAGE_ICON, iconWidth, iconHeight, 0)));
      icon = loaded ? loaded.get() : LoadIconA(nullptr, IDI_APPLICATION);
    }
    int x = 0;
    int y = 0;
    CaptionIconPos(r.left, r.top, r.bottom, iconWidth, iconHeight, x, y);
    // For example, width 300, x 2 and an 18-pixel-wide icon give x 280.
    if (mirrored) x = width - x - iconWidth;
    DrawIconEx(canvas->Handle(), x, y, icon, iconWidth, iconHeight, 0, nullptr, DI_NORMAL);
    // The text area gives up a square as wide as the bar is high; for example, with height 18,
    // left moves from 0 to 18.
    if (mirrored) r.right -= r.bottom - r.top;
    else r.left += r.bottom - r.top;
  }

  // LayoutCaptionTexts gets each part's text, visibility and glue, and returns the pieces to draw
  // with their bounds and the parts whose font and color they take; textWidth measures with that
  // part's font.
  if (!formCaption_.empty() || captions_->Count() > 0) {
    std::vector<TCaptionPartInfo> parts;
    for (int i = 0; i < captions_->Count(); ++i) {
      TKitCaption* part = captions_->GetItem(i);
      parts.push_back(TCaptionPartInfo{part->Caption(), part->Visible(), part->GlueNext()});
    }
    const bool rightToLeft = mirrored || IsRightToLeftCaption();
    auto textWidth = [&](int font, const std::string& text) {
      canvas->Font()->Assign(PartFont(font));
      return canvas->TextWidth(text);
    };
    const std::vector<TCaptionDraw> draws =
        LayoutCaptionTexts(parts, formCaption_, hideDirection_, r.left, r.right, rightToLeft, textWidth);
    UINT flags = DT_VCENTER | DT_SINGLELINE;
    if (rightToLeft) flags |= DT_RIGHT | DT_RTLREADING;
    canvas->Brush()->SetStyle(bsClear);
    for (const TCaptionDraw& draw : draws) {
      canvas->Font()->Assign(PartFont(draw.Font));
      canvas->Font()->SetColor(PartColor(draw.ColorOf));
      HDC dc = canvas->Handle();
      // DrawTextA draws on the raw DC, so the font and color go onto it directly; the transparent
      // mode keeps the fill behind the letters.
      SelectObject(dc, canvas->Font()->Handle());
      SetTextColor(dc, ColorToRGB(canvas->Font()->Color()));
      SetBkMode(dc, TRANSPARENT);
      RECT textRect{draw.Left, r.top, draw.Right, r.bottom};
      DrawTextA(dc, draw.Text.c_str(), static_cast<int>(draw.Text.size()), &textRect, flags);
    }
  }
  const DWORD layout = GetLayout(windowDc);
  // Keeps BitBlt from mirroring the bitmap on a right-to-left window DC; the old layout is put
  // back afterwards.
  if (mirrored) SetLayout(windowDc, layout | LAYOUT_BITMAPORIENTATIONPRESERVED);
  BitBlt(windowDc, caption.left, caption.top, width, height, canvas->Handle(), 0, 0, SRCCOPY);
  if (mirrored) SetLayout(windowDc, layout);
}

void TKitGradientCaption::PaintOnWindow() {
  TCustomForm* form = Form();
  if (form == nullptr || !form->HandleAllocated() || !IsWindowVisible(form->Handle())) return;
  // The DC covers the whole window, frame included; nothing is painted when none can be had.
  const WindowDc dc = WindowDc::ForWindow(form->Handle());
  if (dc) PaintCaption(dc.get());
}

bool TKitGradientCaption::ShowPopup(int x, int y) {
  TCustomForm* form = Form();
  // Returns false when there is no menu, AutoPopup is off or there is no form owner, so the caller
  // leaves the message to the default handling.
  if (popupMenu_ == nullptr || !popupMenu_->AutoPopup() || form == nullptr) return false;
  popupMenu_->SetPopupComponent(this);
  // Ends any capture or mode the form holds before the menu opens.
  form->SendCancelMode(nullptr);
  popupMenu_->Popup(x, y);
  return true;
}

void TKitGradientCaption::BeforeFormMessage(TMessage& msg, bool& handled) {
  switch (msg.Msg) {
    case WM_NCPAINT: {
      // An entry is pushed for every WM_NCPAINT, changed or not, so AfterFormMessage pops the
      // matching one even when paints nest.
      NcPaintRegion entry{msg.WParam, nullptr};
      // wParam 1 is the whole frame without a region: passed on as it is.
      if (msg.WParam > 1) {
        HRGN incoming = reinterpret_cast<HRGN>(msg.WParam);
        const RECT caption = CaptionRect();
        // The system gets the region minus the caption, so it does not paint the bar that
        // PaintOnWindow draws afterwards; rest is deleted after the message.
        if (RectInRegion(incoming, &caption)) {
          UniqueRegion captionRegion(CreateRectRgnIndirect(&caption));
          HRGN rest = CreateRectRgn(0, 0, 0, 0);
          CombineRgn(rest, incoming, captionRegion.get(), RGN_DIFF);
          entry.Replacement = rest;
          msg.WParam = reinterpret_cast<WPARAM>(rest);
        }
      }
      regions_.push_back(entry);
      break;
    }
    case WM_NCACTIVATE:
      // Set before the default handling, so the paint that follows uses the new state.
      windowActive_ = msg.WParam != 0;
      break;
    case WM_NCRBUTTONDOWN:
      // The press is swallowed only when a menu will open; the release shows it.
      if (popupMenu_ != nullptr && popupMenu_->AutoPopup()) {
        popupPending_ = true;
        msg.Result = 0;
        handled = true;
      }
      break;
    case WM_NCRBUTTONUP:
      if (popupPending_) {
        popupPending_ = false;
        // Signed: a monitor left of or above the primary one has negative coordinates.
        if (ShowPopup(GET_X_LPARAM(msg.LParam), GET_Y_LPARAM(msg.LParam))) {
          msg.Result = 0;
          handled = true;
        }
      }
      break;
    default:
      break;
  }
}

void TKitGradientCaption::AfterFormMessage(TMessage& msg) {
  switch (msg.Msg) {
    case WM_NCPAINT:
      if (!regions_.empty()) {
        // The last entry matches the innermost WM_NCPAINT; wParam is given back the region the
        // sender passed.
        const NcPaintRegion entry = regions_.back();
        regions_.pop_back();
        if (entry.Replacement != nullptr) {
          DeleteObject(entry.Replacement);
          msg.WParam = entry.Incoming;
        }
      }
      PaintOnWindow();
      break;
    case WM_NCACTIVATE:
      // Painted over the bar after the system drew it in its new active or inactive look.
      PaintOnWindow();
      break;
    // The system draws the caption bar straight away when the form's text or icon changes
    // (a language switch sets every form's caption): paint ours over it again.
    case WM_SETTEXT:
    case WM_SETICON:
      PaintOnWindow();
      break;
    // The form made its window again (a change of direction does) and may have shown and
    // activated it before the hook came back: learn its state and paint.
    case CM_WINDOWHOOKED:
      RefreshCaption();
      break;
    default:
      break;
  }
}
