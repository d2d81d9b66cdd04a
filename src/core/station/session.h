// Start-up and close of the main window: the first values of the shared state, the data
// folders, the program's time stamp, the close query, the page guard and the About box.
#pragma once

#include <string>

namespace hvt {

struct HvtForm;
struct Station;

struct SessionPaths {
  std::string dataRoot;     // holds ProcedureDesigner and TestMeasureResult
  std::string programFile;  // whose modification time goes into file headers
};

// CommaDecimalLocale from the user's separators, before '.' is forced everywhere.
void ApplyLocaleSeparators(HvtForm& form, char decimalSeparator, char thousandsSeparator);

void InitSession(Station& station, const SessionPaths& paths);

// ExeDateTime := the file's modification time as yyyy/MM/dd-HH:mm:ss, or empty.
void ReadExeDateTime(HvtForm& form, const std::string& programFile);

// Test records not where they belong yet: those the store has not taken (lost when the
// station quits) and those kept in the station's database for a plant's server (sent when
// the station next runs).
struct RecordsOutstanding {
  int unstored = 0;
  int forServer = 0;
};
// The close query; true when the window may close. With test records outstanding the
// question says how many, and what becomes of them.
bool FormCloseQuery(Station& station, RecordsOutstanding records = {});
std::string RecordsWaitingQuestion(RecordsOutstanding records);

// The station is ended from outside (a logout, a shutdown, a signal): no question, a test
// still running is turned off and the instrument handed back.
void CloseWithoutAsking(Station& station);

// Runs after the active page changed: the designer cannot be left with unsaved edits.
void PagesChange(HvtForm& form);

// The serial port panel comes up, unless a test runs.
void SerialPortMenuClick(Station& station);

void About1Click(HvtForm& form);

}  // namespace hvt
