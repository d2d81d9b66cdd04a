// Reads the run records for the History page in a thread of its own, on a store connection
// of its own, so that a large store or a slow server never holds up the window. Each
// answer comes back on the window's thread; an answer whose page is gone is dropped.
#pragma once

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>
#include <string>

#include "records/record_store.h"

namespace hvt::app {

class HistoryReader {
 public:
  HistoryReader(std::string storeSetting, std::string dataRoot, QObject* receiver);
  ~HistoryReader();
  HistoryReader(const HistoryReader&) = delete;
  HistoryReader& operator=(const HistoryReader&) = delete;

  // Runs `work` on the store in the reader's thread, then `answer` on the receiver's.
  void Ask(std::function<void(records::RecordStore&)> work, std::function<void()> answer);

 private:
  std::string storeSetting_;
  std::string dataRoot_;
  QObject* receiver_;
  QThread thread_;
  QObject* worker_;                              // lives in thread_
  std::unique_ptr<records::RecordStore> store_;  // opened and used in thread_ only
};

}  // namespace hvt::app
