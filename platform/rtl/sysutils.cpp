// Under _WIN32 the locale's case folding and comparison (CharUpperBuffA, CompareStringA) and
// the file functions (attributes, delete, rename, error texts) call Windows itself (through
// platform/rtl/win/windows_api.h); elsewhere byte tables and POSIX calls stand in. The branch
// cannot move into the Win32 layer: each of these functions is part of the portable runtime
// the cores call, and the cores' Windows builds (their tests under Wine among them) link
// without the Win32 side, which is built on top of them.

#include "platform/rtl/sysutils.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/rtl/ansi_chars.h"
#include "platform/rtl/exceptions.h"

#ifdef _WIN32
#include "platform/rtl/win/windows_api.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using ByteTable = std::array<unsigned char, 256>;

// Only the ASCII digits 0 to 9 count, so blanks make a parse fail: " 5" and "5 " are both
// rejected.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Parses [sign] digits into an int64 within [low, high]; false on any other text.
bool ParseInteger(const std::string& s, int64_t low, int64_t high, int64_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // An empty string or a lone sign fails here, before any digit is read.
  if (i == s.size()) return false;
  // Accumulate towards the negative side: its range is one larger.
  int64_t result = 0;
  const int64_t minimum = std::numeric_limits<int64_t>::min();
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return false;
    int digit = s[i] - '0';
    // Keeps result * 10 - digit at or above the minimum. With digit 8 the limit is (minimum + 8) /
    // 10 = -922337203685477580, and that times ten minus eight is exactly the minimum; division
    // truncates towards zero, which rounds this negative quotient up, as the test needs.
    if (result < (minimum + digit) / 10) return false;
    result = result * 10 - digit;
  }
  if (!negative) {
    // Only the minimum has no positive counterpart, so "9223372036854775808" fails here while
    // "-9223372036854775808" passes.
    if (result == minimum) return false;
    result = -result;
  }
  // The target range is checked only after the full parse: for an int, "3000000000" parses as
  // int64 and fails here.
  if (result < low || result > high) return false;
  value = result;
  return true;
}

template <typename T>
bool TryParse(const std::string& s, T& value) {
  // Every target type is parsed as int64 with that type's own limits, so the narrowing cast below
  // keeps the value.
  int64_t v;
  if (!ParseInteger(s, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v))
    return false;
  value = static_cast<T>(v);
  return true;
}

template <typename T>
T ParseOrRaise(const std::string& s) {
  T value;
  // The message quotes the input exactly as given, blanks included.
  if (!TryParse(s, value)) throw EConvertError("'" + s + "' is not a valid integer value");
  return value;
}

template <typename T>
T ParseOrDefault(const std::string& s, T defaultValue) {
  T value;
  // Any failure, out of range included, yields the default.
  return TryParse(s, value) ? value : defaultValue;
}

#ifndef _WIN32
// Where no Windows locale is at hand the letters of a single-byte code page fold through a
// table of its case pairs: 1252 (Western) unless another is played.
int hostLetterCodePage = 1252;

// Starts from identity, so every byte without a case pair maps to itself; ASCII and the block from
// 0xE0 move down by 32, and the remaining pairs are set one by one.
ByteTable Upper1252() {
  ByteTable t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<unsigned char>(c - 32);
  for (int c = 0xE0; c <= 0xFE; ++c)
    if (c != 0xF7) t[c] = static_cast<unsigned char>(c - 32);  // not the division sign
  t[0x9A] = 0x8A;
  t[0x9C] = 0x8C;
  t[0x9E] = 0x8E;
  t[0xFF] = 0x9F;
  return t;
}

// Cyrillic: the 32 letters of the alphabet, then the letters of other Slavic languages.
ByteTable Upper1251() {
  // Same layout as the 1252 table: identity, ASCII, a 32-byte block moved down by 32, then each
  // listed pair mapping its first byte to its second.
  ByteTable t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<unsigned char>(c - 32);
  for (int c = 0xE0; c <= 0xFF; ++c) t[c] = static_cast<unsigned char>(c - 32);
  const unsigned char pairs[][2] = {{0x90, 0x80}, {0x83, 0x81}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9D, 0x8D},
                                    {0x9E, 0x8E}, {0x9F, 0x8F}, {0xA2, 0xA1}, {0xBC, 0xA3}, {0xB4, 0xA5},
                                    {0xB8, 0xA8}, {0xBA, 0xAA}, {0xBF, 0xAF}, {0xB3, 0xB2}, {0xBE, 0xBD}};
  for (const auto& pair : pairs) t[pair[0]] = pair[1];
  return t;
}

// Reads the uppercase table backwards: every byte it moves becomes the target of its uppercase
// form, and unmoved bytes map to themselves.
ByteTable Inverse(const ByteTable& upper) {
  ByteTable t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
  for (int c = 0; c < 256; ++c)
    if (upper[c] != c) t[upper[c]] = static_cast<unsigned char>(c);
  return t;
}

const ByteTable& HostUpperTable() {
  // Both tables are built once, on the first call; the choice is made per call, so
  // SetHostLetterCodePage affects the very next mapping without rebuilding anything.
  static const ByteTable western = Upper1252(), cyrillic = Upper1251();
  return hostLetterCodePage == 1251 ? cyrillic : western;
}

const ByteTable& HostLowerTable() {
  // Derived from the same builders as the uppercase tables, so lower and upper stay pairs within
  // each code page.
  static const ByteTable western = Inverse(Upper1252()), cyrillic = Inverse(Upper1251());
  return hostLetterCodePage == 1251 ? cyrillic : western;
}
#endif

// Maps every single-byte character through the table; double-byte characters stay as they
// are, their trail bytes included.
std::string MapBytes(const std::string& s, const ByteTable& table) {
  // The copy keeps length and byte positions, which StringReplace relies on when it matches in
  // folded text.
  std::string result(s);
  // Without lead bytes every byte is a whole character, so one pass maps them all without
  // measuring lengths.
  if (!AnsiHasLeadBytes()) {
    for (char& c : result) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
    return result;
  }
  for (size_t i = 0; i < result.size();) {
    // A multi-byte character is skipped whole, so its trail byte is never folded even when it has
    // the value of an ASCII letter.
    const size_t length = AnsiCharLength(result, i);
    if (length == 1) result[i] = static_cast<char>(table[static_cast<unsigned char>(result[i])]);
    i += length;
  }
  return result;
}

// ASCII letters only: the case pairs of the other bytes depend on the code page.
ByteTable AsciiCaseTable(bool upper) {
  ByteTable t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
  const int first = upper ? 'a' : 'A';
  // Upper table: 'a' to 'z' become 'A' to 'Z' (0x61 to 0x41 and so on); the lower table does the
  // reverse; bytes from 0x80 up are left alone.
  for (int c = first; c < first + 26; ++c) t[c] = static_cast<unsigned char>(upper ? c - 32 : c + 32);
  return t;
}

const ByteTable& AsciiUpperTable() {
  // Built once, on first use, and shared by every later call.
  static const ByteTable table = AsciiCaseTable(true);
  return table;
}

const ByteTable& AsciiLowerTable() {
  static const ByteTable table = AsciiCaseTable(false);
  return table;
}

int CompareBytes(const std::string& a, const std::string& b) {
  // The shared prefix decides first, then the shorter string sorts first: "ab" against "abc" gives
  // -1. memcmp compares unsigned bytes, so 0xE9 sorts after 'z'.
  size_t n = a.size() < b.size() ? a.size() : b.size();
  int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  if (c != 0) return c;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

#ifdef _WIN32
bool SingleByteCodePage() {
  // Asked once and cached; a failed GetCPInfo counts as not single-byte, which sends LocaleMap
  // down its whole-string path.
  static const bool single = [] {
    CPINFO info;
    return GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 1;
  }();
  return single;
}

// One byte at a time is exact for single-byte code pages and much faster on large inputs.
ByteTable LocaleTable(bool upper) {
  ByteTable t{};
  // Each byte is folded on its own through the Windows locale, exact only for single-byte code
  // pages, which is why LocaleMap checks that first; byte 0 stays 0 without a call.
  for (int c = 0; c < 256; ++c) {
    char ch = static_cast<char>(c);
    if (c != 0) {
      if (upper)
        CharUpperBuffA(&ch, 1);
      else
        CharLowerBuffA(&ch, 1);
    }
    t[c] = static_cast<unsigned char>(ch);
  }
  return t;
}

std::string LocaleMap(const std::string& s, bool upper) {
  if (SingleByteCodePage()) {
    static const ByteTable upperTable = LocaleTable(true);
    static const ByteTable lowerTable = LocaleTable(false);
    return MapBytes(s, upper ? upperTable : lowerTable);
  }
  std::string result(s);
  // An empty string needs no call; otherwise the buffer is folded in place, so the result keeps
  // the input's length.
  if (!result.empty()) {
    if (upper)
      CharUpperBuffA(&result[0], static_cast<DWORD>(result.size()));
    else
      CharLowerBuffA(&result[0], static_cast<DWORD>(result.size()));
  }
  return result;
}

int LocaleCompare(const std::string& a, const std::string& b, DWORD flags) {
  // Lengths are passed explicitly, so embedded NULs take part. CompareStringA returns 1, 2 or 3
  // for less, equal and greater; subtracting CSTR_EQUAL gives -1, 0 or 1.
  int r = CompareStringA(LOCALE_USER_DEFAULT, flags, a.data(), static_cast<int>(a.size()),
                         b.data(), static_cast<int>(b.size()));
  if (r == 0) return CompareBytes(a, b);  // only on invalid arguments
  return r - CSTR_EQUAL;
}
#endif

// Delimiters are single-byte characters: the trail byte of a double-byte character in a
// name may have the value of '\'.
const char* const NameDelimiters = "\\/:";

// Both slashes end a folder; the colon counts only in IsNameDelimiterAt and NameDelimiters.
bool IsPathDelimiter(char c) { return c == '\\' || c == '/'; }

bool IsNameDelimiterAt(const std::string& fileName, size_t i) {
  const char c = fileName[i];
  // A byte with a delimiter's value counts only when it is not the trail byte of a double-byte
  // character.
  return (IsPathDelimiter(c) || c == ':') && !IsAnsiTrailByte(fileName, i);
}

bool EndsWithPathDelimiter(const std::string& path) {
  // A trailing colon does not count here: "C:" gains a backslash in IncludeTrailingBackslash.
  return AnsiEndsWith(path, '\\') || AnsiEndsWith(path, '/');
}

// Index just past the last folder or drive delimiter (0 when there is none).
size_t NameStart(const std::string& fileName) {
  // "C:\dir\a.txt" has its last delimiter at index 6, so the name starts at 7; "C:a.txt" starts at
  // 2, "a.txt" at 0.
  const size_t delimiter = AnsiFindLastOf(fileName, NameDelimiters);
  return delimiter == std::string::npos ? 0 : delimiter + 1;
}

// Index of the extension's dot, or npos.
size_t ExtensionStart(const std::string& fileName) {
  size_t dot = AnsiFindLastOf(fileName, ".");
  // A dot inside a folder name does not count: in "dir.x\file" it lies before NameStart (6), so
  // there is none. For ".ini" the dot is at 0 and the whole name is the extension.
  if (dot == std::string::npos || dot < NameStart(fileName)) return std::string::npos;
  return dot;
}

}  // namespace

// ---- Numbers ---------------------------------------------------------------------------

std::string IntToStr(int64_t value) { return std::to_string(value); }

// Every integer entry point shares ParseInteger; they differ only in the target's range and in how
// failure is reported.
bool TryStrToInt(const std::string& s, int& value) { return TryParse(s, value); }
int StrToInt(const std::string& s) { return ParseOrRaise<int>(s); }
int StrToIntDef(const std::string& s, int defaultValue) { return ParseOrDefault(s, defaultValue); }
bool TryStrToInt64(const std::string& s, int64_t& value) { return TryParse(s, value); }
int64_t StrToInt64(const std::string& s) { return ParseOrRaise<int64_t>(s); }
int64_t StrToInt64Def(const std::string& s, int64_t defaultValue) {
  return ParseOrDefault(s, defaultValue);
}

std::string FloatToStr(double value, char decimalSeparator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";  // never "-0"
  char buffer[64];
  // %.15g picks fixed or exponent form and drops trailing zeros; fifteen digits keep 0.1 from
  // showing as 0.10000000000000001.
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  std::string text(buffer);
  std::string mantissa = text, exponent;
  size_t e = text.find_first_of("eE");
  if (e != std::string::npos) {
    mantissa = text.substr(0, e);
    // "e+020" / "e-07" -> "E20" / "E-7"
    std::string digits = text.substr(e + 1);
    bool negative = !digits.empty() && digits[0] == '-';
    // The plus sign and leading zeros go, a minus stays; an exponent of only zeros would read
    // "E0".
    size_t first = digits.find_first_not_of("+-0");
    exponent = std::string("E") + (negative ? "-" : "") +
               (first == std::string::npos ? "0" : digits.substr(first));
  }
  // Only the mantissa can hold the dot, so the exponent is left alone.
  for (char& c : mantissa)
    if (c == '.') c = decimalSeparator;
  return mantissa + exponent;
}

bool TryStrToFloat(const std::string& s, double& value, char decimalSeparator) {
  // Check the shape first and build the plain form from_chars reads.
  std::string plain;
  size_t i = 0;
  // A leading '+' is accepted but left out of plain, since from_chars does not read one.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') plain += '-';
    ++i;
  }
  // digits counts both sides of the separator, so "5", ".5" and "5." pass but a lone separator
  // does not.
  size_t digits = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i, ++digits) plain += s[i];
  if (i < s.size() && s[i] == decimalSeparator) {
    // The given separator becomes '.' for from_chars: with ',' the input "1,5" reaches it as
    // "1.5".
    plain += '.';
    for (++i; i < s.size() && IsDigit(s[i]); ++i, ++digits) plain += s[i];
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    plain += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) plain += s[i++];
    size_t expDigits = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i, ++expDigits) plain += s[i];
    // An exponent needs at least one digit after its optional sign: "1E" and "1E+" fail.
    if (expDigits == 0) return false;
  }
  // Any text left over, blanks included, makes the whole input invalid.
  if (i != s.size()) return false;
  double result;
  auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), result);
  // from_chars reports a value beyond the double range as an error, so "1E400" returns false
  // rather than infinity.
  if (ec != std::errc() || end != plain.data() + plain.size()) return false;
  value = result;
  return true;
}

double StrToFloat(const std::string& s, char decimalSeparator) {
  double value;
  if (!TryStrToFloat(s, value, decimalSeparator))
    throw EConvertError("'" + s + "' is not a valid floating point value");
  return value;
}

// ---- Text ------------------------------------------------------------------------------

namespace {
// Bytes 0 to 32 are blank: space, tab, line breaks and the other control bytes; the unsigned cast
// keeps bytes from 0x80 up from counting.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

std::string TrimLeft(const std::string& s) {
  size_t first = 0;
  while (first < s.size() && IsBlank(s[first])) ++first;
  return s.substr(first);
}

std::string TrimRight(const std::string& s) {
  size_t last = s.size();
  while (last > 0 && IsBlank(s[last - 1])) --last;
  return s.substr(0, last);
}

// An all-blank string becomes empty.
std::string Trim(const std::string& s) { return TrimLeft(TrimRight(s)); }

std::string UpperCase(const std::string& s) { return MapBytes(s, AsciiUpperTable()); }

std::string LowerCase(const std::string& s) { return MapBytes(s, AsciiLowerTable()); }

int CompareText(const std::string& a, const std::string& b) {
  // Compares ASCII-uppercased copies, so "abc" equals "ABC" while accented letters still differ by
  // case.
  return CompareBytes(UpperCase(a), UpperCase(b));
}

bool SameText(const std::string& a, const std::string& b) {
  // Folding keeps length, so strings of different sizes are rejected without folding them.
  return a.size() == b.size() && CompareText(a, b) == 0;
}

#ifdef _WIN32
std::string AnsiUpperCase(const std::string& s) { return LocaleMap(s, true); }
std::string AnsiLowerCase(const std::string& s) { return LocaleMap(s, false); }
int AnsiCompareText(const std::string& a, const std::string& b) {
  return LocaleCompare(a, b, NORM_IGNORECASE);
}
int AnsiCompareStr(const std::string& a, const std::string& b) { return LocaleCompare(a, b, 0); }
#else
// With a double-byte code page played, only ASCII letters have case pairs known here.
std::string AnsiUpperCase(const std::string& s) {
  // AnsiHasLeadBytes is checked per call, so the ASCII tables take over as soon as a double-byte
  // code page is played.
  return MapBytes(s, AnsiHasLeadBytes() ? AsciiUpperTable() : HostUpperTable());
}
std::string AnsiLowerCase(const std::string& s) {
  return MapBytes(s, AnsiHasLeadBytes() ? AsciiLowerTable() : HostLowerTable());
}
int AnsiCompareText(const std::string& a, const std::string& b) {
  // Like CompareText, but with the host code page's letters folded as well.
  return CompareBytes(AnsiUpperCase(a), AnsiUpperCase(b));
}
// Case-sensitive host comparison is plain unsigned byte order.
int AnsiCompareStr(const std::string& a, const std::string& b) { return CompareBytes(a, b); }
#endif

#ifdef _WIN32
void SetHostLetterCodePage(int) {}
int HostLetterCodePage() { return 0; }
#else
// Any value but 1251 selects 1252, so an unknown code page falls back to the Western table.
void SetHostLetterCodePage(int codePage) { hostLetterCodePage = codePage == 1251 ? 1251 : 1252; }
int HostLetterCodePage() { return hostLetterCodePage; }
#endif

bool AnsiSameText(const std::string& a, const std::string& b) {
  return AnsiCompareText(a, b) == 0;
}

std::string StringReplace(const std::string& s, const std::string& oldPattern,
                          const std::string& newPattern, TReplaceFlags flags) {
  // An empty pattern leaves s unchanged, whatever the flags.
  if (oldPattern.empty()) return s;
  // Case mapping keeps every byte in place, so positions found in the folded copies are
  // positions in the original text.
  const bool ignoreCase = (flags & rfIgnoreCase) != 0;
  const std::string haystack = ignoreCase ? AnsiUpperCase(s) : s;
  const std::string needle = ignoreCase ? AnsiUpperCase(oldPattern) : oldPattern;
  std::string result;
  size_t from = 0;
  while (true) {
    // Each search starts past the previous match, so inserted text is never searched again:
    // replacing "a" with "aa" in "aa" gives "aaaa".
    size_t at = AnsiFindText(haystack, needle, from);
    if (at == std::string::npos) break;
    result.append(s, from, at - from);
    result += newPattern;
    // Folding keeps length, so needle is as long as oldPattern and this skips exactly the matched
    // bytes of s.
    from = at + needle.size();
    if ((flags & rfReplaceAll) == 0) break;
  }
  // The tail after the last match, or all of s when there was none, is copied unchanged.
  result.append(s, from, std::string::npos);
  return result;
}

int Pos(const std::string& sub, const std::string& s) {
  if (sub.empty()) return 0;
  size_t at = AnsiFindText(s, sub);
  // Converts the 0-based index to 1-based: "bc" in "abc" gives 2.
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

std::string QuotedStr(const std::string& s) {
  std::string result = "'";
  for (char c : s) {
    result += c;
    // Each quote is doubled: it's becomes 'it''s'.
    if (c == '\'') result += c;
  }
  return result + "'";
}

// ---- File names ------------------------------------------------------------------------

std::string ExtractFilePath(const std::string& fileName) {
  // Keeps everything up to and including the last delimiter: "C:\dir\a.txt" gives "C:\dir\".
  return fileName.substr(0, NameStart(fileName));
}

std::string ExtractFileDir(const std::string& fileName) {
  // "C:\dir\a.txt" gives "C:\dir"; "C:\a.txt" keeps "C:\" since the byte before the slash is the
  // drive colon; "\a" keeps "\" since end is 1.
  size_t end = NameStart(fileName);
  // Drop the delimiter unless it stands for a root ("\", "C:\").
  if (end > 1 && IsPathDelimiter(fileName[end - 1]) && !IsNameDelimiterAt(fileName, end - 2))
    --end;
  return fileName.substr(0, end);
}

std::string ExtractFileName(const std::string& fileName) {
  return fileName.substr(NameStart(fileName));
}

std::string ExtractFileExt(const std::string& fileName) {
  size_t dot = ExtensionStart(fileName);
  return dot == std::string::npos ? std::string() : fileName.substr(dot);
}

std::string ChangeFileExt(const std::string& fileName, const std::string& extension) {
  size_t dot = ExtensionStart(fileName);
  // Without a dot the whole name is kept and the extension appended: "a" with ".txt" gives
  // "a.txt"; an empty extension removes the old one.
  return fileName.substr(0, dot) + extension;
}

std::string IncludeTrailingBackslash(const std::string& path) {
  // Either slash counts as already there, so "C:/dir/" is returned unchanged.
  return EndsWithPathDelimiter(path) ? path : path + '\\';
}

std::string ExcludeTrailingBackslash(const std::string& path) {
  // Removes only one trailing slash: "C:\" becomes "C:".
  return EndsWithPathDelimiter(path) ? path.substr(0, path.size() - 1) : path;
}

// ---- Files -----------------------------------------------------------------------------

#ifdef _WIN32
bool FileExists(const std::string& fileName) {
  // Any failure of GetFileAttributesA, not only a missing file, reads as absent.
  DWORD attributes = GetFileAttributesA(fileName.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryExists(const std::string& directory) {
  DWORD attributes = GetFileAttributesA(directory.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool DeleteFile(const std::string& fileName) { return DeleteFileA(fileName.c_str()) != 0; }

bool RenameFile(const std::string& oldName, const std::string& newName) {
  return MoveFileA(oldName.c_str(), newName.c_str()) != 0;
}

int GetLastOSError() { return static_cast<int>(GetLastError()); }

std::string SysErrorMessage(int errorCode) {
  char* buffer = nullptr;
  // FormatMessageA allocates the buffer itself; it is freed with LocalFree once copied.
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(errorCode), 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string text;
  if (buffer != nullptr) {
    text.assign(buffer, length);
    LocalFree(buffer);
  }
  // The trailing line break and one final period are removed from the system text.
  text = TrimRight(text);
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A code with no system text still gets one, such as "System error 1234".
  if (text.empty()) text = "System error " + IntToStr(errorCode);
  return text;
}
#else
bool FileExists(const std::string& fileName) {
  struct stat info;
  // stat follows symbolic links, so a link to a file counts and a dangling link does not.
  return stat(fileName.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(const std::string& directory) {
  struct stat info;
  return stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool DeleteFile(const std::string& fileName) {
  struct stat info;
  // lstat, not stat: a symbolic link is removed itself, and a link to a folder is not refused as a
  // folder.
  if (lstat(fileName.c_str(), &info) != 0) return false;
  if (S_ISDIR(info.st_mode)) {
    // errno is set so GetLastOSError reports why the call failed.
    errno = EISDIR;
    return false;
  }
  return unlink(fileName.c_str()) == 0;
}

bool RenameFile(const std::string& oldName, const std::string& newName) {
  struct stat info;
  // POSIX rename replaces an existing target, so it is refused first; lstat also catches a
  // dangling link at newName.
  if (lstat(newName.c_str(), &info) == 0) {
    errno = EEXIST;
    return false;
  }
  return std::rename(oldName.c_str(), newName.c_str()) == 0;
}

int GetLastOSError() { return errno; }

std::string SysErrorMessage(int errorCode) { return std::strerror(errorCode); }
#endif
