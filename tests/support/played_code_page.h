#pragma once
// A system code page played for the portable code for the lifetime of the object: the lead
// bytes of 932, or the letters of the single-byte 1251 or 1252 (on the host only: under Windows
// the system's own letters fold).

#include "platform/rtl/ansi_chars.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/code_page_932.h"

class PlayedCodePage {
public:
  explicit PlayedCodePage(int codePage)
      : leadBytes_(codePage == 932 ? CodePage932LeadBytes() : AnsiLeadByteRanges({})), letters_(HostLetterCodePage()) {
    SetHostLetterCodePage(codePage == 932 ? 1252 : codePage);
  }
  ~PlayedCodePage() { SetHostLetterCodePage(letters_); }
  PlayedCodePage(const PlayedCodePage&) = delete;
  PlayedCodePage& operator=(const PlayedCodePage&) = delete;

private:
  TScopedAnsiLeadBytes leadBytes_;
  int letters_;
};
