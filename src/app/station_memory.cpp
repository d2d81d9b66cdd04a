/*
 * Keeps station state in an INI-format QSettings under the user scope. Notice saves the port and
 * baud indices only when the link changes from disconnected to connected. It also keeps a recent
 * list: the current procedure moves to the front, duplicates are dropped and the list is trimmed
 * to kRecentFiles. Reads check what they get: Recall ignores indices outside the list, and the
 * recent list is filtered to files that still exist.
 */
#include "station_memory.h"

#include <QFileInfo>

#include "qt_ui.h"

namespace hvt::app {
namespace {

const char* const kPortKey = "port/number";
const char* const kBaudKey = "port/baudIndex";
const char* const kRecentKey = "procedures/recent";
const char* const kStoreKey = "records/store";
const char* const kStationKey = "records/station";

// An index read back only when it is one of the list's.
void Recall(const QSettings& settings, const char* key, ChoiceList& list) {
  bool number = false;
  const int index = settings.value(QLatin1String(key)).toInt(&number);
  // A missing key or a non-number fails toInt, and an index such as 5 in a 3-item list is dropped;
  // in either case the form keeps its own index.
  if (number && index >= 0 && index < static_cast<int>(list.items.size())) list.index = index;
}

}  // namespace

StationMemory::StationMemory()
    : settings_(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("HVT-7000"),
                QStringLiteral("station")) {}

records::RecordsSetting StationMemory::RecordsSetting() const {
  return {FromQt(settings_.value(QLatin1String(kStoreKey)).toString()),
          FromQt(settings_.value(QLatin1String(kStationKey)).toString())};
}

void StationMemory::RecallPort(HvtForm& form) const {
  Recall(settings_, kPortKey, form.SetComPort);
  Recall(settings_, kBaudKey, form.BaudRate);
}

void StationMemory::Notice(const Station& station) {
  const bool connected = station.link.Connected();
  // Saving only on the rising edge writes the indices once per connection.
  if (connected && !wasConnected_) {
    settings_.setValue(QLatin1String(kPortKey), station.form.SetComPort.index);
    settings_.setValue(QLatin1String(kBaudKey), station.form.BaudRate.index);
  }
  wasConnected_ = connected;
  const std::string& path = station.form.ProcedurePath;
  // An empty path, or the same path as last time, leaves the list alone.
  if (path.empty() || path == lastPath_) return;
  lastPath_ = path;
  QStringList recent = settings_.value(QLatin1String(kRecentKey)).toStringList();
  recent.removeAll(ToQt(path));
  recent.prepend(ToQt(path));
  while (recent.size() > kRecentFiles) recent.removeLast();
  settings_.setValue(QLatin1String(kRecentKey), recent);
}

std::string StationMemory::LastProcedure() const {
  const QStringList recent = RecentProcedures();
  // The list is already filtered, so this is the newest file that still exists.
  return recent.isEmpty() ? std::string() : FromQt(recent.first());
}

QStringList StationMemory::RecentProcedures() const {
  QStringList existing;
  for (const QString& path : settings_.value(QLatin1String(kRecentKey)).toStringList()) {
    if (QFileInfo(path).isFile()) existing << path;
  }
  return existing;
}

}  // namespace hvt::app
