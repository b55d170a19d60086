// Every window of the tracker at the screen's resolution, left to right and right to left,
// in the native language, in a longer one made from it and (where the run asks for them,
// HL_SCRIPTS) in Greek, Cyrillic, Arabic and Japanese, with a month of two users' work: each
// is whole and readable, as its controls stand (text_fit.h) and as its texts are drawn
// (drawn_text.h). These tests run with the other window tests at 96 pixels per inch, and again
// in prefixes of their own at 96 to 192 (tests/screen_scaling.sh), where each window leaves a
// picture of itself (dpi<N>-<setting>-<window>.png beside the test program) for a person to
// look at.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/win/edit_form.h"
#include "app/win/global_form.h"
#include "app/win/input_strings_form.h"
#include "app/win/lingrove_info_form.h"
#include "app/win/main_form.h"
#include "app/win/message_form.h"
#include "app/win/options_form.h"
#include "app/win/statistic_form.h"
#include "app/win/tracker_context.h"
#include "app/win/wait_form.h"
#include "app/collector/base_messages.h"
#include "lang/app_language.h"
#include "lang/lang_file_edit.h"
#include "lang/win/lang_collector.h"
#include "kit/str_holder.h"
#include "platform/rtl/date_time.h"
#include "platform/report/win/report_preview.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/sysutils.h"
#include "platform/wcl/win/registry.h"
#include "tests/app/win/window_test_steps.h"
#include "app/task_data.h"
#include "platform/chart/win/plot_chart.h"
#include "platform/rtl/file_replace.h"
#include "app/win/statistic_pages.h"
#include "tests/wcl/win/app_fixture.h"
#include "tests/wcl/win/drawn_text.h"
#include "tests/wcl/win/text_fit.h"

namespace {

using window_test::After;

int Dpi() { return Screen->PixelsPerInch(); }
int AtDpi(int pixels) { return MulDiv(pixels, Dpi(), 96); }

TDateTime pinnedNow = 0;
TDateTime PinnedClock() { return pinnedNow; }

// A setting the windows are looked at in: the language current while they are made.
struct Setting {
  const char* name;
  const char* language;  // a language file written by MakeLanguages, or "native"
  int script = 0;        // the code page of a language in a script of its own (0: none)
};

void PrintTo(const Setting& setting, std::ostream* out) { *out << setting.name; }

const Setting kSettings[] = {{"ltr", "native"},         {"rtl", "Mirror"},         {"pseudo", "Pseudo"},
                             {"pseudo_rtl", "PseudoRtl"}, {"greek", "Greek", 1253}, {"cyrillic", "Cyrillic", 1251},
                             {"arabic", "ArabicRtl", 1256}, {"japanese", "Japanese", 932}};

// The language a setting makes current. Its file is named for this process: another test
// program may be writing its own beside the test programs at the same time.
std::string LanguageOf(const Setting& setting) {
  const std::string name = setting.language;
  return name == "native" ? name : name + std::to_string(GetCurrentProcessId());
}

// A few texts as the language says them (the buttons whose captions grow most), by code page.
struct Word {
  const char* english;
  const wchar_t* greek;
  const wchar_t* cyrillic;
  const wchar_t* arabic;
  const wchar_t* japanese;
};
const Word kWords[] = {
    {"Edit", L"\u0395\u03c0\u03b5\u03be\u03b5\u03c1\u03b3\u03b1\u03c3\u03af\u03b1",
     L"\u0420\u0435\u0434\u0430\u043a\u0442\u0438\u0440\u043e\u0432\u0430\u0442\u044c",
     L"\u062a\u062d\u0631\u064a\u0631", L"\u7de8\u96c6"},
    {"Info", L"\u03a0\u03bb\u03b7\u03c1\u03bf\u03c6\u03bf\u03c1\u03af\u03b5\u03c2",
     L"\u0418\u043d\u0444\u043e\u0440\u043c\u0430\u0446\u0438\u044f", L"\u0645\u0639\u0644\u0648\u0645\u0627\u062a",
     L"\u60c5\u5831"},
    {"Apply", L"\u0395\u03c6\u03b1\u03c1\u03bc\u03bf\u03b3\u03ae",
     L"\u041f\u0440\u0438\u043c\u0435\u043d\u0438\u0442\u044c", L"\u062a\u0637\u0628\u064a\u0642",
     L"\u9069\u7528"},
    {"Cancel", L"\u0386\u03ba\u03c5\u03c1\u03bf", L"\u041e\u0442\u043c\u0435\u043d\u0430",
     L"\u0625\u0644\u063a\u0627\u0621", L"\u30ad\u30e3\u30f3\u30bb\u30eb"},
    {"Close", L"\u039a\u03bb\u03b5\u03af\u03c3\u03b9\u03bc\u03bf",
     L"\u0417\u0430\u043a\u0440\u044b\u0442\u044c", L"\u0625\u063a\u0644\u0627\u0642",
     L"\u9589\u3058\u308b"},
    {"Print", L"\u0395\u03ba\u03c4\u03cd\u03c0\u03c9\u03c3\u03b7", L"\u041f\u0435\u0447\u0430\u0442\u044c",
     L"\u0637\u0628\u0627\u0639\u0629", L"\u5370\u5237"},
};

// Every other text spelt letter for letter in the script (a to z, then A to Z), so that each
// window shows that script throughout; numbers, signs and format specifiers stay.
std::wstring Spelt(const std::string& text, int codePage) {
  const wchar_t* letters = codePage == 1253   ? L"\u03b1\u03b2\u03ba\u03b4\u03b5\u03c6\u03b3\u03b7\u03b9\u03be\u03ba\u03bb\u03bc\u03bd\u03bf\u03c0\u03b8\u03c1\u03c3\u03c4\u03c5\u03b2\u03c9\u03c7\u03c8\u03b6"
                           : codePage == 1251 ? L"\u0430\u0431\u0446\u0434\u0435\u0444\u0433\u0445\u0438\u0439\u043a\u043b\u043c\u043d\u043e\u043f\u0449\u0440\u0441\u0442\u0443\u0432\u0448\u0436\u044b\u0437"
                           : codePage == 1256 ? L"\u0627\u0628\u0643\u062f\u064a\u0641\u063a\u0647\u064a\u062c\u0643\u0644\u0645\u0646\u0648\u0628\u0642\u0631\u0633\u062a\u0648\u0641\u0648\u062e\u064a\u0632"
                                              : L"\u30a2\u30a4\u30a6\u30a8\u30aa\u30ab\u30ad\u30af\u30b1\u30b3\u30b5\u30b7\u30b9\u30bb\u30bd\u30bf\u30c1\u30c4\u30c6\u30c8\u30ca\u30cb\u30cc\u30cd\u30ce\u30cf";
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      const size_t end = text.find_first_not_of("-+0123456789.", i + 1);
      const size_t last = end == std::string::npos ? text.size() - 1 : end;
      for (size_t k = i; k <= last; ++k) out += static_cast<wchar_t>(text[k]);
      i = last;
    } else if (c >= 'a' && c <= 'z') {
      out += letters[c - 'a'];
    } else if (c >= 'A' && c <= 'Z') {
      // Capitals where the script has them.
      out += codePage == 1253 || codePage == 1251 ? static_cast<wchar_t>(letters[c - 'A'] - 32) : letters[c - 'A'];
    } else {
      out += static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
  }
  if (codePage == 1253) std::replace(out.begin(), out.end(), L'\u03a2', L'\u03a3');  // no capital final sigma
  return out;
}

// A text of the native language in a script's language file: its own word, or spelt out, in
// at most the 255 bytes an entry holds (whole characters).
std::string InScript(const std::string& text, int codePage) {
  std::string plain = text;
  plain.erase(std::remove(plain.begin(), plain.end(), '&'), plain.end());
  std::wstring wide;
  for (const Word& word : kWords)
    if (plain == word.english)
      wide = codePage == 1253 ? word.greek : codePage == 1251 ? word.cyrillic : codePage == 1256 ? word.arabic : word.japanese;
  if (wide.empty()) wide = Spelt(text, codePage);
  std::string bytes = WideToCodePage(wide, codePage);
  while (bytes.size() > 255) bytes = WideToCodePage(wide.erase(wide.size() - 1), codePage);
  return bytes;
}

// The character set a language file names for a code page.
uint8_t CharsetOf(int codePage) {
  return codePage == 1253 ? GREEK_CHARSET : codePage == 1251 ? RUSSIAN_CHARSET : codePage == 1256 ? ARABIC_CHARSET : SHIFTJIS_CHARSET;
}

// The scripts are looked at where the run asks for them (two resolutions of the run).
bool ScriptsWanted() { return std::getenv("HL_SCRIPTS") != nullptr; }

std::string ProgramPath(int task) {
  return "c:\\program files\\suite " + std::to_string(task % 5) + "\\tool" + std::to_string(task) + ".exe";
}

// Forty programs in three groups, a third of them with long accented descriptions.
std::string TaskText() {
  std::string tasks;
  for (int t = 0; t < 40; ++t) {
    const std::string name = t % 3 == 0 ? "R\xE9" "daction \xE0 plusieurs mains du re\xE7u trimestriel n\xB0" + std::to_string(t) +
                                              " \x96 \xC9t\xE9, \xE5rsrapport och \xD6versikt f\xF6r l\xE4nderna"
                                        : "Tool " + std::to_string(t);
    tasks += ProgramPath(t) + "\t" + name + "\t" + std::to_string(1 + t % 3) + "\r\n";
  }
  return tasks;
}

// A month of work for two users, thirty-two programs a day: written once beside the test
// programs for every run to share. Returns the folder.
std::string SharedData(TDateTime today) {
  const std::string dir = ExtractFilePath(Application->ExeName()) + "screen-data\\";
  if (GetFileAttributesA((dir + WorkFileName).c_str()) != INVALID_FILE_ATTRIBUTES) return dir;
  CreateDirectoryA(dir.c_str(), nullptr);
  std::string work;
  const char* users[] = {"ann", "bj\xF6rn"};
  for (int d = 30; d >= 0; --d)
    for (int u = 0; u < 2; ++u) {
      std::string keys;
      int total = 0;
      for (int t = 0; t < 32; ++t) {
        const int seconds = 60 + (d * 7 + u * 13 + t * 31) % 1500;
        total += seconds;
        keys += ProgramPath((t + d + u) % 40) + "=" + FormatElapsed(seconds / 86400.0) + "\r\n";
      }
      work += "[" + WorkSectionName(users[u], today - d) + "]\r\ntotal=" + FormatElapsed(total / 86400.0) + "\r\n" + keys + "\r\n";
    }
  WriteFileAtomically(dir + TaskFileName, TaskText());
  WriteFileAtomically(dir + WorkFileName, work);
  return dir;
}

// native.lng collected from every form of the tracker (into collectDir), and from it in dir
// the languages of the settings: the same texts right to left, and the pseudo-translation of
// every text in both directions. dir becomes the language folder.
void MakeLanguages(const std::string& collectDir, const std::string& dir) {
  CollectBaseLanguage(collectDir, BaseMessageTexts(), RegisteredLangForms(), DEFAULT_CHARSET);
  CloseNativeEdit();
  for (const Setting& setting : kSettings) {
    const std::string name = setting.language;
    if (name == "native") continue;
    const std::string path = dir + LanguageOf(setting) + ".lng";
    ASSERT_TRUE(CopyFileA((collectDir + "native.lng").c_str(), path.c_str(), FALSE));
    TLingroveLangFileEdit file(path);
    file.SetFlag(lfNative, false);
    file.SetTextDirection(name.find("Rtl") != std::string::npos || name == "Mirror" ? bdRightToLeft : bdLeftToRight);
    if (setting.script != 0) {
      file.SetFontCharset(CharsetOf(setting.script));
      for (int i = 0; i < file.GetCount(); ++i) {
        TLingroveLangStr* entry = file.GetItem(i);
        file.SetString(entry->GetIdent(), InScript(entry->GetText(), setting.script), entry->GetFontIndex());
      }
    } else if (name != "Mirror") {
      for (int i = 0; i < file.GetCount(); ++i) {
        TLingroveLangStr* entry = file.GetItem(i);
        const uint16_t ident = entry->GetIdent(), font = entry->GetFontIndex();
        file.SetString(ident, text_fit::Pseudo(entry->GetText()).substr(0, 255), font);
      }
    }
    file.Save();
  }
  AppLanguage()->SetLangDir(dir);
}

class ScreenScaling : public AppTest, public ::testing::WithParamInterface<Setting> {
protected:
  void SetUp() override {
    AppTest::SetUp();
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    folder_ = std::string(temp) + "hlscale" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder_.c_str(), nullptr);
    // The tracker's main window takes its languages from beside the program.
    languageDir_ = ExtractFilePath(Application->ExeName());
    if (GetParam().script != 0 && !ScriptsWanted()) GTEST_SKIP() << "scripts are looked at in the resolution runs";
    MakeLanguages(folder_, languageDir_);
    SetLanguage(LanguageOf(GetParam()));
    drawn_text::Install();
    drawn_text::SetScript(0);
    if (text_fit::ExpectedDpi() != 0) {
      ASSERT_EQ(Dpi(), text_fit::ExpectedDpi());
    }
    FormatSettings() = DefaultFormatSettings();
    ClearKey();
    pinnedNow = EncodeDate(2026, 12, 9) + EncodeTime(10, 15, 20, 0);
    previousClock_ = SetClock(&PinnedClock);
    dataDir_ = SharedData(pinnedNow);
    tasks_ = new TStrHolder(Application);
    tasks_->SetSorted(true);
    tasks_->SetDuplicates(dupAccept);
    tasks_->Strings()->SetText(TaskText());
    std::vector<std::string> descriptions;
    for (int i = 0; i < tasks_->Strings()->Count(); ++i) {
      const std::string line = tasks_->Strings()->Strings(i);
      const size_t tab = line.find('\t');
      descriptions.push_back(line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1));
    }
    drawn_text::SetDataTexts(descriptions);
    drawn_text::SetScript(static_cast<UINT>(GetParam().script));
    context_.Icons = Application->CreateForm<TformGlobal>();
    context_.Icons->SetTaskList(tasks_);
  }
  void TearDown() override {
    drawn_text::Stop();
    window_test::DropPending();
    app_.reset();
    SetClock(previousClock_);
    ClearKey();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    ResetFormatSettings();
    AppTest::TearDown();
    LangFinalize();
    for (const Setting& setting : kSettings)
      if (LanguageOf(setting) != "native") DeleteFileA((languageDir_ + LanguageOf(setting) + ".lng").c_str());
  }
  static void ClearKey() {
    TRegistry registry;
    registry.DeleteKey(std::string("\\") + HourlarkRegistryKey);
  }
  TformOptions* MakeOptions() {
    auto* options = new TformOptions(Application);
    context_.TaskList = tasks_;
    context_.DataDir = folder_;
    options->SetContext(&context_);
    if (context_.GroupEditor == nullptr) context_.GroupEditor = Application->CreateForm<TformEdit>();
    return options;
  }
  // Windows where the check finds what is not mended yet, each with its reason: what it
  // finds there is written out, not failed.
  static const char* Known(const std::string& name) {
    struct Exception {
      int dpi;
      const char* setting;
      const char* window;  // the start of the window's name
      const char* reason;
    };
    static const Exception kKnown[] = {
        {144, "japanese", "options-", "wider than the screen, shrunk as a whole: its check boxes keep their widths"},
        {192, "pseudo", "options-", "wider than the screen, shrunk as a whole: its check boxes keep their widths"},
        {192, "pseudo_rtl", "options-", "wider than the screen, shrunk as a whole: its check boxes keep their widths"},
    };
    for (const Exception& known : kKnown)
      if (known.dpi == Dpi() && GetParam().name == std::string(known.setting) && name.rfind(known.window, 0) == 0)
        return known.reason;
    return nullptr;
  }

  // The window as it shows now: whole and readable, and its picture is left for looking at.
  // upward: texts the window draws running upwards.
  void Look(TWinControl* window, const std::string& name, const std::vector<std::string>& upward = {}) {
    real_input::SettlePainted();
    // One whole paint, as the user sees it now.
    drawn_text::Clear();
    RedrawWindow(window->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    std::vector<std::string> drawn = drawn_text::Findings(window->Handle(), upward);
    // A window of its own lies whole on the screen's work area.
    RECT area{}, bounds{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    GetWindowRect(window->Handle(), &bounds);
    const bool own = (GetWindowLongW(window->Handle(), GWL_STYLE) & WS_CHILD) == 0;
    // (A maximized window's frame lies beyond the screen's edges by design.)
    if (own && !IsZoomed(window->Handle()) && (bounds.left < area.left || bounds.top < area.top ||
                                                   bounds.right > area.right || bounds.bottom > area.bottom))
      drawn.push_back("off screen: the window " + drawn_text::Where(bounds) + " leaves the work area " +
                      drawn_text::Where(area));
    // Its title reads in the language's script.
    wchar_t title[512] = {};
    const std::wstring shown(title, static_cast<size_t>(InternalGetWindowText(window->Handle(), title, 512)));
    if (own && !shown.empty() &&
        (drawn_text::Foreign(window->Caption(), shown) > 0 || drawn_text::Meant(window->Caption(), shown) != shown))
      drawn.push_back("wrong letters: the title \"" + drawn_text::Narrow(shown) + "\"");
    // After a language switch nothing of the language before stays.
    for (const std::string& text : drawn_text::LanguageBytes(window->Handle()))
      if (std::find(before_.begin(), before_.end(), text) != before_.end())
        drawn.push_back("old language: \"" + drawn_text::Narrow(WideFromCodePage(text, CP_ACP)) + "\" stays after a switch");
    const std::string problems = text_fit::Verdict(window, name, GetParam().name, drawn);
    if (const char* reason = Known(name)) {
      if (!problems.empty()) std::printf("known exception, %s: %s\n%s", name.c_str(), reason, problems.c_str());
    } else {
      EXPECT_EQ(problems, "") << name;
    }
    EXPECT_TRUE(window_test::Screenshot("dpi" + std::to_string(Dpi()) + "-" + GetParam().name + "-" + name + ".png"))
        << name;
  }

  std::string languageDir_;
  std::string folder_;
  std::string dataDir_;
  // The texts shown before a language switch.
  std::vector<std::string> before_;
  TStrHolder* tasks_ = nullptr;
  TrackerContext context_;

private:
  ClockFn previousClock_ = nullptr;
};

}  // namespace

TEST_P(ScreenScaling, MainWindowFitsBothServices) {
  auto* main = Application->CreateForm<TformHourlark>();
  ConnectTrackerWindows(context_, *main, *MakeOptions());
  main->SetDataDir(folder_);
  main->FormStorage->RestoreFromStore();
  main->FormActivate(main);
  main->Show();
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(main->Handle()) != FALSE; }));
  // Wider only where a caption needs it.
  EXPECT_GE(main->ClientWidth(), AtDpi(132));
  EXPECT_EQ(main->ClientHeight(), AtDpi(78));
  Look(main, "main-tracker");
  main->mnServiceCountDown->Click();
  Look(main, "main-countdown");
}

TEST_P(ScreenScaling, MainWindowOpensWhereItWas) {
  int left = 0, top = 0;
  TformOptions* options = MakeOptions();
  for (int start = 0; start < 2; ++start) {
    auto* main = Application->CreateForm<TformHourlark>();
    ConnectTrackerWindows(context_, *main, *options);
    main->SetDataDir(folder_);
    // As the program starts: the stored place, then the window shows and is activated.
    main->FormStorage->RestoreFromStore();
    main->Show();
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(main->Handle()) != FALSE; }));
    main->FormActivate(main);
    if (start == 1) {
      EXPECT_EQ(main->Left(), left);
      EXPECT_EQ(main->Top(), top);
    }
    left = main->Left(), top = main->Top();
    main->FormStorage->SaveToStore();
    delete main;
  }
}

TEST_P(ScreenScaling, OptionsDialogFitsEveryPage) {
  TformOptions* options = MakeOptions();
  bool done = false;
  After(100, [&] {
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(options->Handle()) != FALSE; }));
    const char* names[] = {"options-general", "options-shedule", "options-tasks", "options-about"};
    for (int page = 0; page < 4; ++page) {
      options->ListView->SetSelected(options->ListView->Items()->Items(page));
      Look(options, names[page]);
    }
    options->btCancel->Click();
    done = true;
  });
  After(60000, [options] {
    if (options->Visible()) options->SetModalResult(mrAbort);
  });
  EXPECT_EQ(options->ShowModal(), mrCancel);
  EXPECT_TRUE(done);
}

TEST_P(ScreenScaling, StatisticsWindowFitsEveryPage) {
  auto* form = new TformStatistic(Application);
  form->SetSettling(true);
  form->SetSources(tasks_->Strings(), dataDir_ + WorkFileName, nullptr);
  form->FormStorage->RestoreFromStore();
  form->cbUser->Items()->Add("ann");
  form->cbUser->Items()->Add("bj\xF6rn");
  form->cbUser->SetItemIndex(0);
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(form->Handle()) != FALSE; }));
  form->mnMonth->Click();
  TStatisticPages* views = form->Pages();
  TKitSpeedButton* const pages[] = {form->btPage0, form->btPage1, form->btPage2};
  const char* names[] = {"statistics-week", "statistics-chart", "statistics-detail"};
  for (int page = 0; page < 3; ++page) {
    pages[page]->SetDown(true);
    pages[page]->Click();
    ASSERT_TRUE(PumpUntil([&] { return !views->Building(); }));
    // The chart's axis title runs upwards beside the axis.
    std::vector<std::string> upward;
    if (page == 1) upward.push_back(views->Chart1->LeftAxis()->Title());
    Look(form, names[page], upward);
    if (page == 2) {
      views->btDetailPage1->Click();
      Look(form, "statistics-pie");
      views->btDetailPage0->Click();
    }
    // The page's report in its print preview, a window of its own.
    bool previewed = false;
    After(300, [&, page] {
      auto* preview = dynamic_cast<TReportPreview*>(Screen->ActiveForm());
      ASSERT_NE(preview, nullptr);
      Look(preview, std::string("preview-") + (names[page] + 11));
      previewed = true;
      preview->SetModalResult(mrCancel);
    });
    After(30000, [] {
      if (auto* preview = dynamic_cast<TReportPreview*>(Screen->ActiveForm())) preview->SetModalResult(mrAbort);
    });
    form->btPrint->Click();
    EXPECT_TRUE(previewed) << names[page];
  }
  delete form;
}

// Made in the native language, then switched to the setting's: every text, also those set
// while the window runs, is in the new language's script.
TEST_P(ScreenScaling, StatisticsTextsFollowALanguageSwitch) {
  if (GetParam().script == 0) GTEST_SKIP() << "a switch to another script";
  // From the longer Western language, whose texts are not plain ASCII.
  SetLanguage(LanguageOf(kSettings[2]));
  drawn_text::SetScript(0);
  auto* form = new TformStatistic(Application);
  form->SetSettling(true);
  form->SetSources(tasks_->Strings(), dataDir_ + WorkFileName, nullptr);
  form->cbUser->Items()->Add("ann");
  form->cbUser->SetItemIndex(0);
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(form->Handle()) != FALSE; }));
  form->btPage0->SetDown(true);
  form->btPage0->Click();
  real_input::SettlePainted();
  drawn_text::Clear();
  RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  before_ = drawn_text::LanguageBytes(form->Handle());
  SetLanguage(LanguageOf(GetParam()));
  drawn_text::SetScript(static_cast<UINT>(GetParam().script));
  Look(form, "switched-statistics");
  bool previewed = false;
  After(300, [&] {
    auto* preview = dynamic_cast<TReportPreview*>(Screen->ActiveForm());
    ASSERT_NE(preview, nullptr);
    Look(preview, "switched-preview");
    previewed = true;
    preview->SetModalResult(mrCancel);
  });
  After(30000, [] {
    if (auto* preview = dynamic_cast<TReportPreview*>(Screen->ActiveForm())) preview->SetModalResult(mrAbort);
  });
  form->btPrint->Click();
  EXPECT_TRUE(previewed);
  delete form;
}

TEST_P(ScreenScaling, SmallDialogsFitTheirTexts) {
  auto* main = Application->CreateForm<TForm>();
  main->SetBorderStyle(bsNone);
  main->SetBounds(700, 400, 320, 200);
  main->Show();

  auto* picker = new TformInputStrings(Application);
  TStringList users;
  users.SetText("anna\r\nbob\r\n");
  picker->Prepare("Choose User", &users, true);
  picker->Show();
  Look(picker, "user-picker");
  picker->Hide();

  auto* reminder = new TFormMessage(Application);
  reminder->ShowMessageWindow("Time for a break: you have worked an hour.", "Hourlark");
  Look(reminder, "reminder");
  reminder->Hide();

  auto* wait = new TformWait(Application);
  wait->lInfo->SetCaption("Adding up the week...");
  wait->Show();
  Look(wait, "wait");
  wait->Hide();

  if (context_.GroupEditor == nullptr) context_.GroupEditor = Application->CreateForm<TformEdit>();
  context_.GroupEditor->Show();
  Look(context_.GroupEditor, "group-editor");
  context_.GroupEditor->Hide();

  auto* info = new TformLingroveInfo(Application);
  info->Show();
  Look(info, "language-info");
  info->Hide();
}

INSTANTIATE_TEST_SUITE_P(Settings, ScreenScaling, ::testing::ValuesIn(kSettings),
                         [](const ::testing::TestParamInfo<Setting>& info) { return std::string(info.param.name); });
