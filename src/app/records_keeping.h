// The window's side of the run records: the store chosen at start, the keeper and the
// recorder on the station's run, a retry every few seconds while records wait, and the
// status bar's "records waiting: N" (with the plant server's reason when it has one).
#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "records/record_keeper.h"
#include "records/run_recorder.h"
#include "records/station_store.h"
#include "station/session.h"

class QLabel;
class QTimer;
class QWidget;

namespace hvt::app {

inline constexpr int kRecordsRetryMs = 5000;

class RecordsKeeping : public QObject {
  Q_OBJECT
 public:
  // `storeSetting` as the command line gave it (empty: the data folder's results.db).
  RecordsKeeping(Station& station, const std::string& storeSetting, const std::string& stationName,
                 QWidget* window, QLabel* statusLabel);
  ~RecordsKeeping() override;

  int Waiting() const { return keeper_->Waiting(); }
  RecordsOutstanding Outstanding() const {
    return {keeper_->Unwritten(), keeper_->Waiting() - keeper_->Unwritten()};
  }
  // Writes what waits now (at close, before the count is asked).
  void Retry();
  // Shows the count of records waiting.
  void Render();

 private:
  void Report(const std::string& why);

  QWidget* window_;
  QLabel* statusLabel_;
  std::unique_ptr<records::StationStore> store_;
  std::unique_ptr<records::RecordKeeper> keeper_;
  std::unique_ptr<records::RunRecorder> recorder_;
  QTimer* retryTimer_ = nullptr;
};

}  // namespace hvt::app
