#include "app/statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "app/task_data.h"
#include "app/work_file.h"
#include "platform/rtl/ansi_chars.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/sysutils.h"

namespace {

// The tree shows this much of a description.
constexpr size_t NodeTextLength = 36;

bool IsDecimal(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Up to four digits at text[pos], as the time parser reads a number.
bool Digits(std::string_view text, size_t& pos, int& value) {
  const size_t start = pos;
  value = 0;
  while (pos < text.size() && pos - start < 4 && text[pos] >= '0' && text[pos] <= '9') value = value * 10 + (text[pos++] - '0');
  return pos > start && (pos == text.size() || text[pos] < '0' || text[pos] > '9');
}

// The common form of a stored time, "h:m:s" with one separator, read without the general
// parser; false for anything else.
bool PlainTimeSeconds(std::string_view text, char separator, int64_t& seconds) {
  size_t pos = 0;
  int h = 0, m = 0, s = 0;
  if (!Digits(text, pos, h) || pos >= text.size() || text[pos++] != separator) return false;
  if (!Digits(text, pos, m) || pos >= text.size() || text[pos++] != separator) return false;
  if (!Digits(text, pos, s) || pos != text.size()) return false;
  if (h >= 24 || m > 59 || s > 59) return false;
  seconds = h * 3600 + m * 60 + s;
  return true;
}

TDateTime SecondsToDays(int64_t seconds) { return static_cast<TDateTime>(seconds) / SecsPerDay; }

std::string TimeOrBlank(int64_t seconds) { return seconds > 0 ? FormatElapsed(SecondsToDays(seconds)) : std::string(); }

}  // namespace

// ---- Reading days ---------------------------------------------------------------------------

int64_t StoredTimeSeconds(std::string_view text) {
  int64_t seconds = 0;
  if (PlainTimeSeconds(text, ':', seconds) || PlainTimeSeconds(text, FormatSettings().TimeSeparator, seconds))
    return seconds;
  TDateTime value = 0;
  if (text.empty() || !TryStrToStoredTime(std::string(text), value) || value < 0) return 0;
  return static_cast<int64_t>(std::llround(value * SecsPerDay));
}

// ---- Folding keys ---------------------------------------------------------------------------

namespace {

std::string_view TrimmedView(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// Hashes bytes as the table maps them, eight at a time.
size_t HashMapped(std::string_view text, const unsigned char* table) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size();
  auto mix = [&h](uint64_t word) {
    h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
  };
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t word = 0;
    for (int j = 0; j < 8; ++j) word |= static_cast<uint64_t>(table[p[j]]) << (8 * j);
    mix(word);
  }
  uint64_t word = 0;
  for (size_t j = 0; j < n; ++j) word |= static_cast<uint64_t>(table[p[j]]) << (8 * j);
  mix(word);
  return static_cast<size_t>(h ^ (h >> 32));
}

// Compares texts byte by byte as the table maps them; a text that is the start of the other
// comes first.
int CompareMapped(std::string_view a, std::string_view b, const unsigned char* table) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = table[static_cast<unsigned char>(a[i])], y = table[static_cast<unsigned char>(b[i])];
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace

StatKeyFold::StatKeyFold(bool byteWise) : byteWise_(byteWise) {
  for (int c = 0; c < 256; ++c) table_[c] = static_cast<unsigned char>(c);
  if (!byteWise_) return;
  // The code page's own fold of every byte; then of every pair of bytes, which shows a code
  // page whose fold of a character depends on its neighbour (one of several bytes without
  // lead bytes): such a one is folded whole.
  std::string bytes(256, '\0');
  for (int c = 0; c < 256; ++c) bytes[static_cast<size_t>(c)] = static_cast<char>(c);
  const std::string folded = WorkFile::FoldName(bytes);
  std::string pairs;
  pairs.reserve(2 * 256 * 256);
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) {
      pairs += static_cast<char>(a);
      pairs += static_cast<char>(b);
    }
  const std::string foldedPairs = WorkFile::FoldName(pairs);
  byteWise_ = folded.size() == 256 && foldedPairs.size() == pairs.size();
  for (size_t i = 0; byteWise_ && i < pairs.size(); ++i)
    byteWise_ = foldedPairs[i] == folded[static_cast<unsigned char>(pairs[i])];
  if (byteWise_)
    for (int c = 0; c < 256; ++c) table_[c] = static_cast<unsigned char>(folded[static_cast<size_t>(c)]);
}

const StatKeyFold& StatKeyFold::Current() {
  // The fold follows the code page: its lead bytes and, where no Windows locale folds, the
  // letters played. Each one met is made once and kept, as indexes and readers refer to it.
  struct Known {
    TAnsiLeadBytes leadBytes;
    int letters;
    std::unique_ptr<StatKeyFold> fold;
  };
  static std::vector<Known> known;
  const TAnsiLeadBytes& leadBytes = AnsiLeadBytes();
  const int letters = HostLetterCodePage();
  for (const Known& k : known)
    if (k.letters == letters && k.leadBytes == leadBytes) return *k.fold;
  known.push_back({leadBytes, letters, std::unique_ptr<StatKeyFold>(new StatKeyFold(!AnsiHasLeadBytes()))});
  return *known.back().fold;
}

size_t StatKeyFold::Hash(std::string_view key) const {
  if (byteWise_) return HashMapped(key, table_);
  return HashMapped(WorkFile::FoldName(key), table_);
}

bool StatKeyFold::Equal(std::string_view a, std::string_view b) const {
  if (!byteWise_) return WorkFile::FoldName(a) == WorkFile::FoldName(b);
  if (a.size() != b.size()) return false;
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a.data());
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b.data());
  for (size_t i = 0; i < a.size(); ++i)
    if (x[i] != y[i] && table_[x[i]] != table_[y[i]]) return false;
  return true;
}

int StatKeyFold::Compare(std::string_view a, std::string_view b) const {
  if (byteWise_) return CompareMapped(a, b, table_);
  return CompareMapped(WorkFile::FoldName(a), WorkFile::FoldName(b), table_);
}

void StatKeyFold::Append(std::string_view field, std::string& out) const {
  if (!byteWise_) {
    out += WorkFile::FoldName(field);
    return;
  }
  const size_t at = out.size();
  out.append(field);
  for (size_t i = at; i < out.size(); ++i) out[i] = static_cast<char>(table_[static_cast<unsigned char>(out[i])]);
}

// ---- Reading days (continued) -----------------------------------------------------------------

StatDayReader::StatDayReader(const WorkFile& work, bool keepDays)
    : work_(work), changes_(work.Changes()), keepDays_(keepDays), fold_(StatKeyFold::Current()), slots_(64, 0) {}

StatDayReader::~StatDayReader() = default;

StatTaskLookup& StatDayReader::LookupIn(const StatTaskIndex& index) {
  if (lookup_ == nullptr || &lookup_->Index() != &index || lookupSerial_ != index.Serial()) {
    lookup_ = std::make_unique<StatTaskLookup>(index, *this);
    lookupSerial_ = index.Serial();
  }
  return *lookup_;
}

void StatDayReader::Follow() {
  if (work_.Changes() == changes_) return;
  // The file was written: its values may have changed, and a spelling read from a written
  // section may move. The numbers stay; their spellings become the reader's own.
  changes_ = work_.Changes();
  days_.clear();
  auto own = [this](std::string_view spelling) {
    owned_.push_back(std::make_unique<std::string>(spelling));
    return std::string_view(*owned_.back());
  };
  for (std::string_view& spelling : spellings_) spelling = own(spelling);
  std::unordered_map<std::string_view, int> bySpelling;
  for (const auto& [spelling, id] : bySpelling_) bySpelling.emplace(own(spelling), id);
  bySpelling_.swap(bySpelling);
}

std::string_view StatDayReader::KeySpelling(int id) {
  Follow();
  return spellings_[static_cast<size_t>(id)];
}

int StatDayReader::SpellingId(std::string_view key, bool inFile) {
  const uint32_t hash = static_cast<uint32_t>(fold_.Hash(key));
  size_t mask = slots_.size() - 1;
  size_t slot = hash & mask;
  for (; slots_[slot] != 0; slot = (slot + 1) & mask) {
    const uint64_t entry = slots_[slot];
    const int id = static_cast<int>(entry & 0xFFFFFFFFu) - 1;
    if (entry >> 32 == hash && fold_.Equal(key, spellings_[static_cast<size_t>(id)])) return id;
  }
  if (!inFile) {
    owned_.push_back(std::make_unique<std::string>(key));
    key = *owned_.back();
  }
  const int id = static_cast<int>(spellings_.size());
  spellings_.push_back(key);
  hashes_.push_back(hash);
  lastDay_.push_back(-1);
  slots_[slot] = uint64_t{hash} << 32 | (static_cast<uint64_t>(id) + 1);
  if (2 * spellings_.size() > slots_.size()) {
    // Half full: twice the slots, every number placed again by its hash.
    slots_.assign(2 * slots_.size(), 0);
    mask = slots_.size() - 1;
    for (size_t n = 0; n < hashes_.size(); ++n) {
      size_t at = hashes_[n] & mask;
      while (slots_[at] != 0) at = (at + 1) & mask;
      slots_[at] = uint64_t{hashes_[n]} << 32 | (n + 1);
    }
  }
  return id;
}

int StatDayReader::KeyId(std::string_view key) {
  Follow();
  return SpellingId(TrimmedView(key), false);
}

void StatDayReader::ReadDay(const std::string& section, const std::function<void(int, int64_t)>& add) {
  Follow();
  // The values read depend on the time separator.
  const char separator = FormatSettings().TimeSeparator;
  if (separator != separator_) {
    days_.clear();
    separator_ = separator;
  }
  if (!keepDays_) {
    ParseDay(section, add);
    return;
  }
  auto known = days_.find(section);
  if (known == days_.end()) {
    std::vector<DayValue> values;
    ParseDay(section, [&values](int id, int64_t seconds) { values.push_back({id, seconds}); });
    known = days_.emplace(section, std::move(values)).first;
  }
  for (const DayValue& value : known->second) add(value.id, value.seconds);
}

void StatDayReader::ParseDay(const std::string& section, const std::function<void(int, int64_t)>& add) {
  const int day = reads_++;
  work_.VisitValues(section, [&](std::string_view key, std::string_view value) {
    int id;
    if (fold_.ByteWise()) {
      id = SpellingId(key, true);
    } else {
      // Folding whole costs a copy: each spelling is folded once.
      auto it = bySpelling_.find(key);
      if (it == bySpelling_.end()) it = bySpelling_.emplace(key, SpellingId(key, true)).first;
      id = it->second;
    }
    if (lastDay_[static_cast<size_t>(id)] == day) return;  // a repeated key: its first value counts
    lastDay_[static_cast<size_t>(id)] = day;
    add(id, StoredTimeSeconds(value));
  });
}

// ---- Period and range -------------------------------------------------------------------

int PeriodDayCount(StatPeriod period, TDateTime today) {
  switch (period) {
    case StatPeriod::Day: return 1;
    case StatPeriod::Week: return 7;
    case StatPeriod::TwoWeeks: return 14;
    case StatPeriod::Month: break;
  }
  int year = 0, month = 0, day = 0;
  DecodeDate(today, year, month, day);
  if (--month < 1) {
    month = 12;
    --year;
  }
  TDateTime monthBefore = 0;
  if (!TryEncodeDate(year, month, day, monthBefore)) return 30;
  const long n = std::lround(std::floor(today) - monthBefore);
  return n >= 28 && n <= 31 ? static_cast<int>(n) : 30;
}

int RangeDayCount(TDateTime dateFrom, TDateTime dateTo) {
  const double n = std::nearbyint(dateTo - dateFrom) + 1;
  return n < 1 ? 1 : static_cast<int>(n);
}

// ---- Task lists and trees -----------------------------------------------------------------

namespace {

// Eight bytes of a field from offset on, mapped by the table, as a number that orders as they do.
uint64_t OrderPrefix(std::string_view field, size_t offset, const unsigned char* table) {
  uint64_t prefix = 0;
  for (size_t i = offset; i < offset + 8; ++i)
    prefix = prefix << 8 | (i < field.size() ? table[static_cast<unsigned char>(field[i])] : 0u);
  return prefix;
}

// Sorts keys that begin with two prefix words (most significant first) in place, a prefix byte
// at a time while a stretch is long, and by less where it is short or its prefixes are equal;
// less orders by the prefixes first. A long list compared line against line spends most of its
// time on lines whose first bytes are alike.
template <typename Key, typename Less>
void SortByPrefixBytes(Key* first, Key* last, size_t byte, const Less& less) {
  constexpr size_t PrefixBytes = 16, ShortStretch = 64;
  for (;;) {
    const size_t n = static_cast<size_t>(last - first);
    if (n < ShortStretch || byte == PrefixBytes) {
      std::sort(first, last, less);
      return;
    }
    const unsigned shift = static_cast<unsigned>(56 - 8 * (byte % 8));
    auto digit = [&](const Key& k) { return static_cast<unsigned>(k.prefix[byte / 8] >> shift) & 0xFFu; };
    size_t end[256] = {};
    for (const Key* k = first; k != last; ++k) ++end[digit(*k)];
    if (end[digit(*first)] == n) {  // all alike in this byte
      ++byte;
      continue;
    }
    size_t next[256];
    for (size_t b = 0, at = 0; b < 256; ++b) {
      next[b] = at;
      at += end[b];
      end[b] = at;
    }
    for (size_t b = 0; b < 256; ++b) {
      while (next[b] < end[b]) {
        const unsigned d = digit(first[next[b]]);
        if (d == b) ++next[b];
        else std::swap(first[next[b]], first[next[d]++]);
      }
    }
    for (size_t b = 0, at = 0; b < 256; at = end[b], ++b)
      if (end[b] - at > 1) SortByPrefixBytes(first + at, first + end[b], byte + 1, less);
    return;
  }
}

}  // namespace

std::string_view StatTaskIndex::Bytes(const Line& line) const {
  return std::string_view(text_[line.chunk]).substr(line.offset, size_t{line.pathSize} + line.descriptionSize + line.groupSize);
}

// Builds an index in stages, each working on what the one before left:
//   KeepListedLines   the listed lines' bytes, in list order;
//   FoldForOrder      where the code page folds whole, the fields folded once, into one buffer;
//   SortByName        the by-name order (description, path, group, list order, all folded);
//   OrderByGroup      the by-group order (group, then by name);
//   MarkDescriptions  where each description begins and which lines repeat a spelling of it;
//   NumberPrograms    the programs of the paths and the table that finds them.
class StatTaskIndex::Builder {
public:
  explicit Builder(StatTaskIndex& index) : index_(index), fold_(index.Fold()), table_(fold_.Table()) {}

  void KeepListedLines(const TStrings& taskList);
  void FoldForOrder();
  void SortByName();
  void OrderByGroup();
  void MarkDescriptions();
  void NumberPrograms();

private:
  // A line to sort: the first sixteen bytes of its folded description decide most comparisons
  // without reaching into the buffer, and all of it where it is no longer.
  struct SortKey {
    uint64_t prefix[2];
    uint32_t kept;
    uint32_t descriptionSize;
  };
  static constexpr size_t PrefixBytes = 16;

  // The fields of kept line k as they are ordered: its own bytes where the fold goes through
  // the table, else its folded copy.
  std::string_view Fields(size_t k) const {
    const std::string_view own = index_.Bytes(kept_[k]);
    return fold_.ByteWise() ? own : std::string_view(folded_).substr(foldedAt_[k], own.size());
  }
  std::string_view PathOf(size_t k) const { return Fields(k).substr(0, kept_[k].pathSize); }
  std::string_view DescriptionOf(size_t k) const {
    return Fields(k).substr(kept_[k].pathSize, kept_[k].descriptionSize);
  }
  std::string_view GroupOf(size_t k) const {
    return Fields(k).substr(size_t{kept_[k].pathSize} + kept_[k].descriptionSize);
  }
  int Compare(std::string_view a, std::string_view b) const { return CompareMapped(a, b, table_); }
  // The order of two lines' descriptions (< 0, 0, > 0), from their keys where these decide.
  int CompareDescriptions(const SortKey& a, const SortKey& b) const {
    if (a.prefix[0] != b.prefix[0]) return a.prefix[0] < b.prefix[0] ? -1 : 1;
    if (a.prefix[1] != b.prefix[1]) return a.prefix[1] < b.prefix[1] ? -1 : 1;
    if (a.descriptionSize == b.descriptionSize && a.descriptionSize <= PrefixBytes) return 0;
    return Compare(DescriptionOf(a.kept), DescriptionOf(b.kept));
  }

  StatTaskIndex& index_;
  const StatKeyFold& fold_;
  const unsigned char* table_;
  std::vector<Line> kept_;  // in list order
  size_t bytes_ = 0;
  std::string folded_;
  std::vector<size_t> foldedAt_;  // per kept line, where its folded fields start
  std::vector<SortKey> keys_;     // in by-name order once sorted
};

void StatTaskIndex::Builder::KeepListedLines(const TStrings& taskList) {
  // Each line's path, description and group back to back, in chunks that are never moved.
  std::vector<std::string>& text = index_.text_;
  kept_.reserve(static_cast<size_t>(taskList.Count()));
  taskList.VisitStrings([&](const std::string& line) {
    std::string_view path, description, group;
    SplitTab3(line, path, description, group);
    if (group == "0") return;
    const size_t size = path.size() + description.size() + group.size();
    if (text.empty() || text.back().size() + size > text.back().capacity()) {
      constexpr size_t SmallestChunk = 4096, LargestChunk = 1 << 20;
      text.emplace_back().reserve(std::max(size, std::min(std::max(bytes_, SmallestChunk), LargestChunk)));
    }
    std::string& chunk = text.back();
    kept_.push_back(Line{static_cast<uint32_t>(text.size() - 1), static_cast<uint32_t>(chunk.size()),
                         static_cast<uint32_t>(path.size()), static_cast<uint32_t>(description.size()),
                         static_cast<uint32_t>(group.size())});
    chunk += path;
    chunk += description;
    chunk += group;
    bytes_ += size;
  });
  if (!text.empty()) text.back().shrink_to_fit();
}

void StatTaskIndex::Builder::FoldForOrder() {
  if (fold_.ByteWise()) return;
  folded_.reserve(bytes_);
  foldedAt_.reserve(kept_.size());
  for (const Line& line : kept_) {
    foldedAt_.push_back(folded_.size());
    // Field by field: a double-byte character never spans two fields.
    const std::string_view own = index_.Bytes(line);
    fold_.Append(own.substr(0, line.pathSize), folded_);
    fold_.Append(own.substr(line.pathSize, line.descriptionSize), folded_);
    fold_.Append(own.substr(size_t{line.pathSize} + line.descriptionSize), folded_);
  }
}

void StatTaskIndex::Builder::SortByName() {
  keys_.resize(kept_.size());
  for (size_t k = 0; k < kept_.size(); ++k) {
    const std::string_view description = DescriptionOf(k);
    keys_[k] = {{OrderPrefix(description, 0, table_), OrderPrefix(description, 8, table_)},
                static_cast<uint32_t>(k), static_cast<uint32_t>(description.size())};
  }
  SortByPrefixBytes(keys_.data(), keys_.data() + keys_.size(), 0, [this](const SortKey& a, const SortKey& b) {
    if (const int c = CompareDescriptions(a, b)) return c < 0;
    if (const int c = Compare(PathOf(a.kept), PathOf(b.kept))) return c < 0;
    if (const int c = Compare(GroupOf(a.kept), GroupOf(b.kept))) return c < 0;
    return a.kept < b.kept;
  });
  index_.lines_.reserve(keys_.size());
  for (const SortKey& key : keys_) index_.lines_.push_back(kept_[key.kept]);
}

void StatTaskIndex::Builder::OrderByGroup() {
  // Group, then the by-name order, which is what ordering by group, description and path
  // gives. There are few groups, so the by-group list is put together from the by-name list
  // group by group.
  const size_t n = keys_.size();
  const unsigned char* table = table_;
  auto hashGroup = [table](std::string_view g) { return HashMapped(g, table); };
  auto sameGroup = [table](std::string_view a, std::string_view b) { return CompareMapped(a, b, table) == 0; };
  std::unordered_map<std::string_view, int, decltype(hashGroup), decltype(sameGroup)> groupNumber(16, hashGroup, sameGroup);
  std::vector<std::string_view> groups;
  std::vector<int> groupOfLine(n);
  for (size_t k = 0; k < n; ++k) {
    const std::string_view group = GroupOf(keys_[k].kept);
    auto known = groupNumber.find(group);
    if (known == groupNumber.end()) {
      known = groupNumber.emplace(group, static_cast<int>(groups.size())).first;
      groups.push_back(group);
    }
    groupOfLine[k] = known->second;
  }
  index_.groupCount_ = groups.size();
  std::vector<int> groupRank(groups.size());
  std::vector<int> byFolded(groups.size());
  for (size_t g = 0; g < groups.size(); ++g) byFolded[g] = static_cast<int>(g);
  std::sort(byFolded.begin(), byFolded.end(), [&](int a, int b) { return Compare(groups[a], groups[b]) < 0; });
  for (size_t r = 0; r < byFolded.size(); ++r) groupRank[static_cast<size_t>(byFolded[r])] = static_cast<int>(r);
  std::vector<int> groupStart(groups.size() + 1, 0);
  for (const int g : groupOfLine) ++groupStart[static_cast<size_t>(groupRank[static_cast<size_t>(g)]) + 1];
  for (size_t r = 1; r < groupStart.size(); ++r) groupStart[r] += groupStart[r - 1];
  index_.groupToName_.resize(n);
  for (size_t k = 0; k < n; ++k) {
    int& at = groupStart[static_cast<size_t>(groupRank[static_cast<size_t>(groupOfLine[k])])];
    index_.groupToName_[static_cast<size_t>(at++)] = static_cast<int>(k);
  }
}

void StatTaskIndex::Builder::MarkDescriptions() {
  const size_t n = keys_.size();
  index_.flags_.assign(n, 0);
  index_.spelling_.assign(n, 0);
  uint32_t spellingCount = 0;
  std::vector<std::pair<std::string_view, uint32_t>> spellings;  // of the description being walked
  for (size_t k = 0; k < n; ++k) {
    uint8_t& flags = index_.flags_[k];
    const bool sameDescription = k > 0 && CompareDescriptions(keys_[k - 1], keys_[k]) == 0;
    if (sameDescription) flags |= SameDescriptionAsBefore;
    if (!sameDescription) spellings.clear();
    const std::string_view spelling = index_.Description(k);
    if (sameDescription && spelling == spellings.back().first) flags |= SpelledAsBefore;
    const auto before = std::find_if(spellings.begin(), spellings.end(), [&](const auto& s) { return s.first == spelling; });
    if (before != spellings.end()) {
      flags |= SpelledBefore;
      index_.spelling_[k] = before->second;
    } else {
      index_.spelling_[k] = spellingCount++;
      spellings.emplace_back(spelling, index_.spelling_[k]);
    }
  }
}

void StatTaskIndex::Builder::NumberPrograms() {
  // A program is a path as the work file takes it: without its edge blanks, folded.
  const size_t n = keys_.size();
  auto key = [this](size_t line) { return TrimmedView(index_.Path(line)); };
  index_.program_.assign(n, -1);
  index_.programLine_.reserve(n);
  size_t slots = 16;
  while (slots < n + n / 2) slots *= 2;
  index_.programSlots_.assign(slots, 0);
  index_.programEntryBits_ = 1;
  while (index_.programEntryBits_ < 32 && (uint64_t{1} << index_.programEntryBits_) <= n) ++index_.programEntryBits_;
  // The paths are hashed in the order they stand in memory, which reads them straight
  // through; programs are then numbered in by-name order, so that a walk by name finds their
  // times side by side.
  std::vector<size_t> hashes(n), nameLineOfKept(n);
  for (size_t k = 0; k < n; ++k) nameLineOfKept[keys_[k].kept] = k;
  for (const size_t line : nameLineOfKept) hashes[line] = fold_.Hash(key(line));
  for (size_t line = 0; line < n; ++line) {
    const uint32_t tag = index_.ProgramTag(hashes[line]);
    for (size_t slot = hashes[line] & (slots - 1);; slot = (slot + 1) & (slots - 1)) {
      uint32_t& entry = index_.programSlots_[slot];
      if (entry == 0) {
        const int program = static_cast<int>(index_.programLine_.size());
        entry = tag | static_cast<uint32_t>(program + 1);
        index_.programLine_.push_back(static_cast<int>(line));
        index_.program_[line] = program;
        break;
      }
      const int program = index_.ProgramAt(entry, tag, key(line));
      if (program >= 0) {
        index_.program_[line] = program;
        break;
      }
    }
  }
}

void StatTaskIndex::Build(const TStrings& taskList) {
  static int64_t serials = 0;
  StatTaskIndex index;
  index.serial_ = ++serials;
  Builder builder(index);
  builder.KeepListedLines(taskList);
  builder.FoldForOrder();
  builder.SortByName();
  builder.OrderByGroup();
  builder.MarkDescriptions();
  builder.NumberPrograms();
  *this = std::move(index);
}

size_t StatTaskIndex::Lines::size() const { return index_->lines_.size(); }

StatTask StatTaskIndex::Lines::operator[](size_t i) const {
  const size_t line = byGroup_ ? index_->NameLineOfGroupLine(i) : i;
  return StatTask{std::string(index_->Description(line)), std::string(index_->Path(line)),
                  std::string(index_->Group(line))};
}

std::vector<StatTaskNode> StatTaskIndex::Tree(bool comparison,
                                              const std::function<std::string(int)>& groupName) const {
  // Lines that follow each other with the same description (spelled alike) make one node; a
  // group gets its node with its first task node.
  auto sameAsBefore = [this](size_t i) {
    return i > 0 && spelling_[NameLineOfGroupLine(i)] == spelling_[NameLineOfGroupLine(i - 1)];
  };
  size_t taskNodes = 0;
  for (size_t i = 0; i < groupToName_.size(); ++i) taskNodes += sameAsBefore(i) ? 0 : 1;
  std::vector<StatTaskNode> nodes;
  nodes.reserve(2 + groupCount_ + taskNodes);
  if (comparison) nodes.push_back(StatRootNode(NoneKey));
  nodes.push_back(StatRootNode(TotalKey));
  std::string_view lastGroup;
  bool anyGroup = false;
  int groupNode = -1;
  for (size_t i = 0; i < groupToName_.size(); ++i) {
    if (sameAsBefore(i)) continue;
    const size_t line = NameLineOfGroupLine(i);
    const std::string_view description = Description(line);
    const std::string_view group = Group(line);
    if (!anyGroup || group != lastGroup) {
      StatTaskNode node;
      node.group = IsDecimal(group) && group.size() < 9 ? std::stoi(std::string(group)) : -1;
      node.text = groupName && node.group >= 0 ? groupName(node.group) : std::string(group);
      node.line = static_cast<int>(i);
      groupNode = static_cast<int>(nodes.size());
      nodes.push_back(std::move(node));
      lastGroup = group;
      anyGroup = true;
    }
    StatTaskNode node;
    node.text = AnsiLeftBytes(description, NodeTextLength);
    node.parent = groupNode;
    node.line = static_cast<int>(i);
    nodes.push_back(std::move(node));
  }
  return nodes;
}

std::string NodeKey(const StatTaskNode& node, const StatTaskIndex& index) {
  if (node.text == NoneKey || node.text == TotalKey) return node.text;
  if (node.line < 0 || node.line >= static_cast<int>(index.ByGroup().size())) return std::string();
  const size_t line = index.NameLineOfGroupLine(static_cast<size_t>(node.line));
  return std::string(node.parent >= 0 ? index.Description(line) : index.Group(line));
}

// ---- Keys, their lines and their programs ----------------------------------------------------

StatKeyLines StatTaskIndex::LinesOfKey(const std::string& key) const {
  const bool byGroup = IsDecimal(key);
  const StatKeyFold& fold = Fold();
  // The first line whose field is not below the key, ignoring case.
  size_t low = 0, high = lines_.size();
  while (low < high) {
    const size_t mid = low + (high - low) / 2;
    if (fold.Compare(KeyField(byGroup, mid), key) < 0)
      low = mid + 1;
    else
      high = mid;
  }
  if (low == lines_.size() || KeyField(byGroup, low) != key) return {byGroup, low, low};
  return SpelledAsHead(byGroup, low);
}

uint32_t StatTaskIndex::ProgramTag(size_t hash) const {
  if (programEntryBits_ >= 32) return 0;
  // The hash's upper half: its low bits choose the slot.
  return static_cast<uint32_t>(static_cast<uint64_t>(hash) >> (sizeof(size_t) * 4) << programEntryBits_);
}

int StatTaskIndex::ProgramInSlot(uint32_t entry) const {
  const uint32_t numberMask = programEntryBits_ >= 32 ? ~uint32_t{0} : (uint32_t{1} << programEntryBits_) - 1;
  return static_cast<int>(entry & numberMask) - 1;
}

int StatTaskIndex::ProgramAt(uint32_t entry, uint32_t tag, std::string_view key) const {
  // The hash bits above the number must match before the path is read.
  if (programEntryBits_ < 32 && (entry >> programEntryBits_ << programEntryBits_) != tag) return -1;
  const int program = ProgramInSlot(entry);
  return Fold().Equal(key, TrimmedView(ProgramPath(program))) ? program : -1;
}

std::vector<int> StatTaskIndex::FindPrograms(const std::vector<std::string_view>& keys) const {
  std::vector<int> programs(keys.size(), -1);
  if (programSlots_.empty()) return programs;
  // Sixteen keys at a time, the memory each lookup reads (its slot, its program's line, that
  // line's path) asked for ahead: otherwise each waits for these one after the other, and a
  // lookup rarely finds any of them at hand.
  constexpr size_t Batch = 16;
  const size_t mask = programSlots_.size() - 1;
  for (size_t first = 0; first < keys.size(); first += Batch) {
    const size_t count = std::min(Batch, keys.size() - first);
    const std::string_view* key = &keys[first];
    size_t hash[Batch];
    const int* line[Batch];
    for (size_t i = 0; i < count; ++i) {
      hash[i] = Fold().Hash(key[i]);
      __builtin_prefetch(&programSlots_[hash[i] & mask]);
    }
    // The first program in the key's slot is almost always its own, if it has one.
    for (size_t i = 0; i < count; ++i) {
      const uint32_t entry = programSlots_[hash[i] & mask];
      line[i] = entry == 0 ? nullptr : &programLine_[static_cast<size_t>(ProgramInSlot(entry))];
      if (line[i] != nullptr) __builtin_prefetch(line[i]);
    }
    for (size_t i = 0; i < count; ++i)
      if (line[i] != nullptr) __builtin_prefetch(&lines_[static_cast<size_t>(*line[i])]);
    for (size_t i = 0; i < count; ++i)
      if (line[i] != nullptr) __builtin_prefetch(Path(static_cast<size_t>(*line[i])).data());
    for (size_t i = 0; i < count; ++i) {
      int& program = programs[first + i];
      const uint32_t tag = ProgramTag(hash[i]);
      for (size_t slot = hash[i] & mask; programSlots_[slot] != 0 && program < 0; slot = (slot + 1) & mask)
        program = ProgramAt(programSlots_[slot], tag, key[i]);
    }
  }
  return programs;
}

namespace {

// The seconds of each of a day's keys times its weight.
int64_t Weighted(const std::vector<int>& weights, int id, int64_t seconds) {
  return id < static_cast<int>(weights.size()) ? weights[id] * seconds : 0;
}

}  // namespace

int64_t StatTaskIndex::SecondsOnDay(const WorkFile& work, const std::string& section,
                                    const std::string& key) const {
  StatDayReader reader(work, false);
  const std::vector<int> weights = reader.LookupIn(*this).KeyWeights(key);
  int64_t sum = 0;
  reader.ReadDay(section, [&](int id, int64_t seconds) { sum += Weighted(weights, id, seconds); });
  return sum;
}

// ---- A reader's lookup --------------------------------------------------------------------------

StatTaskLookup::StatTaskLookup(const StatTaskIndex& index, StatDayReader& reader) : index_(index), reader_(reader) {}

template <typename Count>
void StatTaskLookup::EachProgramOnce(const StatKeyLines& lines, const Count& count) {
  // A few lines (a description's, as a rule) are checked against each other; many (a group's)
  // against a mark per program of the walk that counted it last.
  constexpr size_t FewLines = 16;
  if (lines.end - lines.first <= FewLines) {
    int counted[FewLines];
    size_t n = 0;
    for (size_t i = lines.first; i < lines.end; ++i) {
      const int program = index_.ProgramOfLine(index_.NameLine(lines, i));
      if (std::find(counted, counted + n, program) != counted + n) continue;
      counted[n++] = program;
      count(program);
    }
    return;
  }
  if (countedIn_.empty()) countedIn_.assign(index_.ProgramCount(), 0);
  if (++walk_ == 0) {  // the walks went round: no mark may stand for the new one
    std::fill(countedIn_.begin(), countedIn_.end(), 0);
    walk_ = 1;
  }
  for (size_t i = lines.first; i < lines.end; ++i) {
    const int program = index_.ProgramOfLine(index_.NameLine(lines, i));
    uint32_t& counted = countedIn_[static_cast<size_t>(program)];
    if (counted == walk_) continue;
    counted = walk_;
    count(program);
  }
}

int StatTaskLookup::KeyOfProgram(int program) {
  if (programKey_.empty()) programKey_.assign(index_.ProgramCount(), -1);
  int& id = programKey_[static_cast<size_t>(program)];
  if (id < 0) id = reader_.KeyId(index_.ProgramPath(program));
  return id;
}

std::vector<int> StatTaskLookup::KeyWeights(const std::string& key) {
  std::vector<int> weights;
  auto count = [&weights](int id) {
    if (id >= static_cast<int>(weights.size())) weights.resize(static_cast<size_t>(id) + 1, 0);
    ++weights[static_cast<size_t>(id)];
  };
  if (key == TotalKey) {
    count(reader_.KeyId(TotalKey));
    return weights;
  }
  EachProgramOnce(index_.LinesOfKey(key), [&](int program) { count(KeyOfProgram(program)); });
  return weights;
}

std::vector<int64_t> StatTaskLookup::ProgramSeconds(const std::vector<int64_t>& secondsByKey) {
  if (keyProgram_.size() < static_cast<size_t>(reader_.KeyCount()))
    keyProgram_.resize(static_cast<size_t>(reader_.KeyCount()), -2);
  // The keys met for the first time are looked up together.
  std::vector<int> unknown;
  std::vector<std::string_view> keys;
  for (size_t id = 0; id < secondsByKey.size(); ++id)
    if (secondsByKey[id] != 0 && keyProgram_[id] == -2) unknown.push_back(static_cast<int>(id));
  for (const int id : unknown) keys.push_back(reader_.KeySpelling(id));
  const std::vector<int> programs = index_.FindPrograms(keys);
  for (size_t i = 0; i < unknown.size(); ++i) keyProgram_[static_cast<size_t>(unknown[i])] = programs[i];
  std::vector<int64_t> seconds(index_.ProgramCount(), 0);
  for (size_t id = 0; id < secondsByKey.size(); ++id) {
    if (secondsByKey[id] == 0) continue;
    const int program = keyProgram_[id];
    if (program >= 0) seconds[static_cast<size_t>(program)] += secondsByKey[id];
  }
  return seconds;
}

bool StatTaskLookup::DescriptionSeconds(size_t nameLine, const std::vector<int64_t>& secondsByKey,
                                        const std::vector<int64_t>& secondsByProgram, int64_t& seconds) {
  seconds = 0;
  StatKeyLines lines;
  if (!index_.DescriptionLines(nameLine, lines)) return false;
  const std::string_view description = index_.Description(nameLine);
  if (description == TotalKey || IsDecimal(description)) {
    // Such a description stands for the day's total or a group, as a key does.
    const std::vector<int> weights = KeyWeights(std::string(description));
    for (size_t id = 0; id < weights.size() && id < secondsByKey.size(); ++id) seconds += weights[id] * secondsByKey[id];
    return true;
  }
  EachProgramOnce(lines, [&](int program) {
    if (static_cast<size_t>(program) < secondsByProgram.size()) seconds += secondsByProgram[static_cast<size_t>(program)];
  });
  return true;
}

// ---- Texts of the week table --------------------------------------------------------------

std::string FormatDaysTotal(int64_t seconds, const std::string& oneDay, const std::string& days) {
  if (seconds < 0) seconds = 0;
  const int64_t wholeDays = seconds / SecsPerDay;
  const int64_t rest = seconds % SecsPerDay;
  const std::string h = FormatDateTime(
      "hh:nn", EncodeTime(static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60), 0, 0));
  if (wholeDays == 1) return "1 " + oneDay + " " + h;
  if (wholeDays >= 2) return IntToStr(wholeDays) + " " + days + " " + h;
  return h;
}

namespace {

// The part of a date format from its first day or month field to its last one: day and
// month in the order the format gives them, with what stands between ("dd.mm" of
// "dd.mm.yyyy", "mm/dd" of "yyyy/mm/dd"); empty when it has neither.
std::string DayAndMonthFormat(const std::string& format) {
  size_t first = std::string::npos, end = 0;
  for (size_t i = 0; i < format.size();) {
    const char c = format[i];
    if (c == '\'' || c == '"') {
      const size_t close = AnsiFind(format, c, i + 1);
      i = close == std::string::npos ? format.size() : close + 1;
      continue;
    }
    size_t length = AnsiCharLength(format, i);
    if (length == 1) {
      while (i + length < format.size() && format[i + length] == c) ++length;
      // Five or six "d" stand for a whole date, not for its day.
      const char field = static_cast<char>(c | 0x20);
      if ((field == 'd' || field == 'm') && length <= 4) {
        if (first == std::string::npos) first = i;
        end = i + length;
      }
    }
    i += length;
  }
  return first == std::string::npos ? std::string() : format.substr(first, end - first);
}

}  // namespace

std::string DayLabel(TDateTime date) {
  const std::string dayAndMonth = DayAndMonthFormat(FormatSettings().ShortDateFormat);
  if (!dayAndMonth.empty()) return FormatDateTime(dayAndMonth, date);
  const std::string text = DateToStr(date);
  if (text.size() > 3) {
    const size_t p = text.find(FormatSettings().DateSeparator, 3);
    if (p != std::string::npos) return text.substr(0, p);
  }
  return text.substr(0, 2);
}

std::string SharePercent(int64_t total1, int64_t total2) {
  if (total1 <= 0 || total2 <= 0) return std::string();
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%3.2f%%", static_cast<double>(total2) / static_cast<double>(total1) * 100);
  std::string text = buffer;
  std::replace(text.begin(), text.end(), '.', FormatSettings().DecimalSeparator);
  return text;
}

int DayMark(bool hasTime, int64_t seconds, int mark2Hours, int mark3Hours) {
  int mark = hasTime ? 0 : 1;
  const int64_t hours = seconds / 3600;
  if (mark2Hours <= hours) mark = 2;
  if (mark3Hours <= hours) mark = 3;
  return mark;
}

// ---- Week table ---------------------------------------------------------------------------

int FirstWeekColumn(TDateTime dateTo, int dayCount, bool sundayFirst) {
  // Counted from the range's own first day: the day before it may lie before the first day
  // of the calendar, which has no weekday (and would give a column left of the table).
  const int first = DayOfWeek(dateTo - dayCount + 1);  // 1 Sunday .. 7 Saturday
  return (first + (sundayFirst ? 6 : 5)) % 7;
}

int WeekRows(int firstColumn, int dayCount) { return (firstColumn + dayCount + 6) / 7; }

void WeekTable::Compute(const WeekTableInput& input, const StatTaskIndex& index, const WorkFile& work) {
  StatDayReader reader(work, false);
  Compute(input, index, reader);
}

void WeekTable::Compute(const WeekTableInput& input, const StatTaskIndex& index, StatDayReader& reader) {
  const TDateTime dateTo = std::floor(input.dateTo);
  dayCount_ = RangeDayCount(std::floor(input.dateFrom), dateTo);
  sundayFirst_ = input.sundayFirst;
  comparison_ = input.key2 != NoneKey;
  firstColumn_ = FirstWeekColumn(dateTo, dayCount_, sundayFirst_);
  rows_ = WeekRows(firstColumn_, dayCount_);
  firstDay_ = dateTo - dayCount_ + 1;
  day1_.assign(dayCount_, 0);
  day2_.assign(dayCount_, 0);
  week1_.assign(rows_, 0);
  week2_.assign(rows_, 0);
  total1_ = total2_ = 0;
  StatTaskLookup& lookup = reader.LookupIn(index);
  const std::vector<int> weights1 = lookup.KeyWeights(input.key1);
  const std::vector<int> weights2 = comparison_ ? lookup.KeyWeights(input.key2) : std::vector<int>();
  for (int d = 0; d < dayCount_; ++d) {
    int64_t seconds1 = 0, seconds2 = 0;
    reader.ReadDay(WorkSectionName(input.user, firstDay_ + d), [&](int id, int64_t seconds) {
      seconds1 += Weighted(weights1, id, seconds);
      seconds2 += Weighted(weights2, id, seconds);
    });
    const int week = (firstColumn_ + d) / 7;
    day1_[d] = seconds1;
    week1_[week] += seconds1;
    total1_ += seconds1;
    if (comparison_) {
      day2_[d] = seconds2;
      week2_[week] += seconds2;
      total2_ += seconds2;
    }
  }
}

int WeekTable::DayIndex(int col, int row) const {
  if (col < 0 || col > 6 || row < 0) return -1;
  const int d = 7 * row + col - firstColumn_;
  return d >= 0 && d < dayCount_ ? d : -1;
}

bool WeekTable::CellDay(int col, int row, TDateTime& date) const {
  const int d = DayIndex(col, row);
  if (d < 0) return false;
  date = firstDay_ + d;
  return true;
}

int64_t WeekTable::DaySeconds(int col, int row, int which) const {
  const int d = DayIndex(col, row);
  if (d < 0) return 0;
  return which == 2 ? day2_[d] : day1_[d];
}

int64_t WeekTable::WeekSeconds(int row, int which) const {
  if (row < 0 || row >= rows_) return 0;
  return which == 2 ? week2_[row] : week1_[row];
}

std::string WeekTable::CellText(int col, int row) const {
  if (col == 7) {
    return FormatElapsedShortOrBlank(SecondsToDays(WeekSeconds(row, 1))) + "\t" +
           FormatElapsedShortOrBlank(SecondsToDays(WeekSeconds(row, 2)));
  }
  TDateTime date = 0;
  if (!CellDay(col, row, date)) return std::string();
  return DayLabel(date) + "\t" + TimeOrBlank(DaySeconds(col, row, 1)) + "\t" + TimeOrBlank(DaySeconds(col, row, 2));
}

std::string WeekTable::HeaderText(int col) const {
  if (col == 7) return "Week";
  // Serial 1 is a Sunday.
  return FormatDateTime("ddd", col + (sundayFirst_ ? 1 : 2));
}

bool WeekTable::WeekendColumn(int col) const {
  return sundayFirst_ ? col == 0 || col == 6 : col == 5 || col == 6;
}
