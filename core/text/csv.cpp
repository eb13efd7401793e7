// Lines of an outside text file, CSV fields with their quotes and
// separators, and blank-separated fields.
#include "text/csv.hpp"

#include <iterator>

namespace pcb {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

TextLines::TextLines(std::string_view text) : text_(text) {
  if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

bool TextLines::Next(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  const std::size_t end = text_.find('\n', pos_);
  const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
  line = text_.substr(pos_, stop - pos_);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  pos_ = end == std::string_view::npos ? text_.size() : end + 1;
  ++number_;
  return true;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

namespace {

// The quoted field that starts at `at` (its opening quote), with "" for a
// quote inside; `at` ends behind the closing quote.  False when the line
// ends before it.
bool ReadQuoted(std::string_view line, std::size_t& at, std::string& field) {
  ++at;
  for (;;) {
    const std::size_t quote = line.find('"', at);
    if (quote == std::string_view::npos) return false;
    field.append(line.substr(at, quote - at));
    at = quote + 1;
    if (at >= line.size() || line[at] != '"') return true;
    field += '"';
    ++at;
  }
}

using Fields = Expected<std::vector<std::string>>;

// The faults of a line, as SplitCsvLine reports them.
Fault UnclosedQuote() { return Failure("кавычка не закрыта до конца строки"); }
Fault TextAfterQuote(std::size_t field) {
  return Failure("после закрывающей кавычки поля " + std::to_string(field) + " ещё текст");
}
Fault QuoteInBareField(std::size_t field) {
  return Failure("кавычка внутри поля " + std::to_string(field) + " без кавычек");
}
Fault TooManyFields() { return Failure("больше " + std::to_string(MaxLineFields) + " полей"); }

// A line whose fields stand apart by runs of blanks, quoted where they hold
// blanks themselves.
Fields SplitBlankRuns(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  for (;;) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at == line.size()) return fields;
    if (fields.size() == MaxLineFields) return TooManyFields();
    const std::size_t number = fields.size() + 1;
    std::string field;
    if (line[at] == '"') {
      if (!ReadQuoted(line, at, field)) return UnclosedQuote();
      if (at < line.size() && !IsBlank(line[at])) return TextAfterQuote(number);
    } else {
      const std::size_t start = at;
      while (at < line.size() && !IsBlank(line[at])) ++at;
      field = line.substr(start, at - start);
      if (field.find('"') != std::string::npos) return QuoteInBareField(number);
    }
    fields.push_back(std::move(field));
  }
}

}  // namespace

Fields SplitCsvLine(std::string_view line, char separator) {
  if (separator == BlankRuns) return SplitBlankRuns(line);
  std::vector<std::string> fields;
  std::size_t at = 0;
  for (;;) {
    if (fields.size() == MaxLineFields) return TooManyFields();
    const std::size_t number = fields.size() + 1;
    while (at < line.size() && line[at] != separator && IsBlank(line[at])) ++at;
    std::string field;
    if (at < line.size() && line[at] == '"') {
      if (!ReadQuoted(line, at, field)) return UnclosedQuote();
      while (at < line.size() && line[at] != separator && IsBlank(line[at])) ++at;
      if (at < line.size() && line[at] != separator) return TextAfterQuote(number);
    } else {
      const std::size_t next = line.find(separator, at);
      const std::size_t stop = next == std::string_view::npos ? line.size() : next;
      const std::string_view bare = TrimBlanks(line.substr(at, stop - at));
      if (bare.find('"') != std::string_view::npos) return QuoteInBareField(number);
      field = bare;
      at = stop;
    }
    fields.push_back(std::move(field));
    if (at >= line.size()) return fields;
    ++at;  // the separator
  }
}

char LikelySeparator(std::string_view line) {
  std::size_t counts[std::size(Separators)] = {};
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') quoted = !quoted;
    for (std::size_t s = 0; s < std::size(Separators); ++s)
      if (!quoted && c == Separators[s]) ++counts[s];
  }
  std::size_t best = 0;
  for (std::size_t s = 1; s < std::size(Separators); ++s)
    if (counts[s] > counts[best]) best = s;
  return counts[best] == 0 ? '\0' : Separators[best];
}

std::string SeparatorName(char separator) {
  if (separator == '\t') return "табуляция";
  if (separator == BlankRuns) return "пробелы";
  return "«" + std::string(1, separator) + "»";
}

Expected<std::vector<std::string_view>> SplitBlanks(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  for (;;) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at == line.size()) return fields;
    if (fields.size() == MaxLineFields) return TooManyFields();
    const std::size_t start = at;
    while (at < line.size() && !IsBlank(line[at])) ++at;
    fields.push_back(line.substr(start, at - start));
  }
}

}  // namespace pcb
