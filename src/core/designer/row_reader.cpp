/*
 * Wraps a private copy of one row, so the cell checks read numbers the way the grid does and see
 * their own writes before those writes reach the grid.
 */
#include "designer/row_reader.h"

#include "common/number_text.h"

namespace hvt {

RowReader::RowReader(const RowCells& row, const CheckContext& context)
    : row_(row), context_(context), function_(ParseFunction(row[kColFunction])) {}

double RowReader::Number(ProDesColumn col) const {
  const std::string text = NormalizeNumberText(row_[col], context_.commaDecimalLocale);
  if (auto value = ParseNumber(text)) return *value;
  throw NotANumber("'" + row_[col] + "' is not a valid number");
}

long long RowReader::Whole(ProDesColumn col) const {
  if (auto value = ParseWholeNumber(row_[col])) return *value;
  throw NotANumber("'" + row_[col] + "' is not a valid whole number");
}

double RowReader::NumberOrZero(ProDesColumn col) const {
  try {
    return Number(col);
  } catch (const NotANumber&) {
    return 0;
  }
}

// A second write to a column replaces the text of its first entry, so each column appears once in
// Writes, in order of first write.
void RowReader::Write(ProDesColumn col, std::string text) {
  row_[col] = text;
  for (auto& write : writes_) {
    if (write.col == col) {
      write.text = std::move(text);
      return;
    }
  }
  writes_.push_back({col, std::move(text)});
}

}  // namespace hvt
