/*
 * Runs record reads on a worker object that lives in a private QThread. The store is opened on the
 * first question and kept for later ones. Each Ask queues a lambda to the worker, which runs the
 * work and then queues the answer to the receiver. Questions therefore run one at a time, in the
 * order asked.
 */
#include "history_reader.h"

#include "records/station_store.h"

namespace hvt::app {

HistoryReader::HistoryReader(std::string storeSetting, std::string dataRoot, QObject* receiver)
    : storeSetting_(std::move(storeSetting)),
      dataRoot_(std::move(dataRoot)),
      receiver_(receiver),
      worker_(new QObject) {
  worker_->moveToThread(&thread_);
  QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
  thread_.setObjectName(QStringLiteral("HistoryReader"));
  thread_.start();
}

HistoryReader::~HistoryReader() {
  // The store is closed in its own thread, after what was asked.
  QMetaObject::invokeMethod(
      worker_, [this] { store_.reset(); }, Qt::QueuedConnection);
  thread_.quit();
  thread_.wait();
}

void HistoryReader::Ask(std::function<void(records::RecordStore&)> work,
                        std::function<void()> answer) {
  QMetaObject::invokeMethod(
      worker_,
      [this, work = std::move(work), answer = std::move(answer)] {
        // Opened inside the thread on first use, so the connection is made and used only there.
        if (!store_) store_ = records::OpenReader(storeSetting_, dataRoot_);
        work(*store_);
        QMetaObject::invokeMethod(receiver_, answer, Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
}

}  // namespace hvt::app
