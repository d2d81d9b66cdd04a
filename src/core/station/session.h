// Start-up and close of the main window: the first values of the shared state, the data
// folders, the program's time stamp, the close query, the page guard and the About box.
#pragma once

#include <string>

namespace hvt {

struct HvtForm;

struct SessionPaths {
  std::string dataRoot;     // holds ProcedureDesigner and TestMeasureResult
  std::string programFile;  // whose modification time goes into file headers
};

// CommaDecimalLocale from the user's separators, before '.' is forced everywhere.
void ApplyLocaleSeparators(HvtForm& form, char decimalSeparator, char thousandsSeparator);

void InitSession(HvtForm& form, const SessionPaths& paths);

// ExeDateTime := the file's modification time as yyyy/MM/dd-HH:mm:ss, or empty.
void ReadExeDateTime(HvtForm& form, const std::string& programFile);

// The close query; true when the window may close.
bool FormCloseQuery(HvtForm& form);

// The station is ended from outside (a logout, a shutdown, a signal): no question, a test
// still running is turned off and the instrument handed back.
void CloseWithoutAsking(HvtForm& form);

// Runs after the active page changed: the designer cannot be left with unsaved edits.
void PagesChange(HvtForm& form);

void About1Click(HvtForm& form);

}  // namespace hvt
