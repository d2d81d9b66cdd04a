#include "designer/row_reader.h"

#include "common/number_text.h"

namespace hvt {

double RowReader::Number(int col) const {
  const std::string text = NormalizeNumberText(row_[col], context_.commaDecimalLocale);
  if (auto value = ParseNumber(text)) return *value;
  throw NotANumber("'" + row_[col] + "' is not a valid number");
}

long long RowReader::Whole(int col) const {
  if (auto value = ParseWholeNumber(row_[col])) return *value;
  throw NotANumber("'" + row_[col] + "' is not a valid whole number");
}

double RowReader::NumberOrZero(int col) const {
  try {
    return Number(col);
  } catch (const NotANumber&) {
    return 0;
  }
}

void RowReader::Write(int col, std::string text) {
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
