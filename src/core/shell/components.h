// Toolkit-neutral models of the window's components: what the handlers read and write,
// and what the Qt layer shows.
#pragma once

#include <string>
#include <vector>

namespace hvt {

struct Button {
  std::string caption;
  bool enabled = true;
  std::string hint;
};

struct Panel {
  std::string caption;
  bool enabled = true;
  bool visible = true;
};

// The components a handler can give the keyboard focus to.
enum class Focus {
  None,
  ProDesGrid,
  ProDesPanel,
  TestResultGrid,
  TestStatusPanel,
  LoopEdit,
  DutSerialEdit,
  StartBtn,
  BuzzPassSoundTime,
  BuzzFailSoundTime,
};

struct Label {
  std::string caption;
  bool visible = true;
};

// What an edit lets be typed: any text, digits only, or digits with one decimal point (a
// comma too, for a decimal-comma desktop). Values are checked when the edit is left.
enum class Typing { Any, WholeNumber, DecimalNumber };
// The typing rule as a regular expression for the window's validator.
std::string_view TypingPattern(Typing typing);

struct Edit {
  std::string text;
  bool enabled = true;
  Typing typing = Typing::Any;
  int maxLength = 0;  // 0: no limit
};

// A drop-down list or a radio group: items and the chosen index (-1 for none).
struct ChoiceList {
  std::vector<std::string> items;
  int index = -1;
  bool enabled = true;

  std::string Text() const {
    return index >= 0 && index < static_cast<int>(items.size()) ? items[index] : std::string();
  }
};

struct MenuItem {
  std::string caption;
  bool enabled = true;
};

struct Timer {
  bool enabled = false;
  int intervalMs = 10;
};

enum class Color { Yellow, Red, Lime, Black };

enum class Page { TestMonitor, ProcedureDesigner, Demo, History };

struct CellRange {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const CellRange&) const = default;
};

// The grid's navigation switches.
struct GridNavigation {
  bool allowInsertRow = false;
  bool allowDeleteRow = false;
  bool alwaysEdit = false;
  bool advanceOnEnter = false;
  bool advanceInsert = false;
};

// A string grid: every cell is text; row 0 is the fixed header row. Cells outside the
// grid read as empty and ignore writes.
class Grid {
 public:
  Grid(int colCount, int rowCount);

  int ColCount() const { return colCount_; }
  int RowCount() const { return static_cast<int>(cells_.size()); }
  // New rows are empty and carry no read-only mark; dropped rows lose their cells.
  void SetRowCount(int rowCount);

  const std::string& Cell(int col, int row) const;
  void SetCell(int col, int row, std::string text);
  // Clears columns left..right of rows top..bottom.
  void ClearRect(int left, int top, int right, int bottom);

  bool ReadOnly(int col, int row) const;
  void SetReadOnly(int col, int row, bool readOnly);

  // Inserts an empty row before `row`; removes `row` and moves the rows below it up.
  void InsertRow(int row);
  void RemoveRow(int row);

  int currentCol = 0;  // the current cell
  int currentRow = 1;
  CellRange selection;
  GridNavigation navigation;
  bool editing = false;  // the grid's editing option
  Color selectionColor = Color::Yellow;

 private:
  struct RowData {
    std::vector<std::string> cells;
    std::vector<bool> readOnly;
  };
  RowData EmptyRow() const;

  int colCount_;
  std::vector<RowData> cells_;
};

}  // namespace hvt
