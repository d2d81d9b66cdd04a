// What the station remembers between sessions, with QSettings in the user's configuration
// folder: the last port and baud rate (preselected in the panel, Ok still needed), the
// last procedure file (opened at start while it exists) and the recent ones; and, set by a
// plant rather than remembered, where the run records go and the station's name. None of it is
// needed: a missing or damaged settings file starts the station as a new one.
#pragma once

#include <QSettings>
#include <QStringList>
#include <string>

#include "records/records_setting.h"
#include "station/station.h"

namespace hvt::app {

inline constexpr int kRecentFiles = 8;

class StationMemory {
 public:
  StationMemory();

  // The panel's choices as last connected.
  void RecallPort(HvtForm& form) const;
  // After a handler: a connection made, a procedure opened or saved.
  void Notice(const Station& station);
  // The last procedure file, when it still exists; empty otherwise.
  std::string LastProcedure() const;
  // Recent procedure files that still exist, newest first.
  QStringList RecentProcedures() const;
  // The records' store and the station's name as a plant set them in the settings file
  // ([records] store=..., station=...); empty where it set none.
  records::RecordsSetting RecordsSetting() const;

 private:
  QSettings settings_;
  bool wasConnected_ = false;
  std::string lastPath_;
};

}  // namespace hvt::app
