/*
 * Connects the run records to the window. The store is built from the setting and the form's data
 * root, the keeper writes to it and reports failures through Report, and the recorder attaches to
 * the station's run. A timer retries waiting records every kRecordsRetryMs and redraws the status
 * label, so the count follows the store as it recovers.
 */
#include "records_keeping.h"

#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "shell/window_texts.h"
#include "widget_render.h"

namespace hvt::app {

RecordsKeeping::RecordsKeeping(Station& station, const std::string& storeSetting,
                               const std::string& stationName, QWidget* window, QLabel* statusLabel)
    : QObject(window), window_(window), statusLabel_(statusLabel) {
  // The order is required: the keeper takes the store's Store() and the recorder takes the keeper,
  // so each must exist before the next.
  store_ = std::make_unique<records::StationStore>(storeSetting, station.form.DataRoot);
  keeper_ = std::make_unique<records::RecordKeeper>(
      store_->Store(), [this](const std::string& why) { Report(why); });
  recorder_ = std::make_unique<records::RunRecorder>(station, *keeper_,
                                                     records::StationContext(stationName));
  // Rows the records keep are not lost by Clear or a single run.
  station.run.OnRun.rowsStored = [this] { return keeper_->Waiting() == 0; };
  retryTimer_ = new QTimer(this);
  retryTimer_->setInterval(kRecordsRetryMs);
  connect(retryTimer_, &QTimer::timeout, this, [this] {
    Retry();
    Render();
  });
  retryTimer_->start();
}

RecordsKeeping::~RecordsKeeping() = default;

void RecordsKeeping::Retry() {
  keeper_->Retry();
}

void RecordsKeeping::Render() {
  const int waiting = keeper_->Waiting();
  statusLabel_->setVisible(waiting > 0);
  QString text = QStringLiteral("records waiting: %1").arg(waiting);
  // The server's reason is added only while records wait, giving for example "records waiting: 3 —
  // server: " followed by the reason.
  if (const std::string reason = store_->ServerReason(); waiting > 0 && !reason.empty()) {
    text += QStringLiteral(" \u2014 server: ") + ToQt(reason);
  }
  statusLabel_->setText(text);
}

// Said once per outage and without waiting for an answer: the run goes on meanwhile.
void RecordsKeeping::Report(const std::string& why) {
  auto* box = new QMessageBox(
      QMessageBox::Warning, ToQt(std::string(kWarningCaption)),
      ToQt("The results store " + store_->Description() + " cannot be written (" + why +
           "). The test goes on; its records wait and are written as "
           "soon as the store takes them again."),
      QMessageBox::Ok, window_);
  // The box is non-modal and deletes itself on close, so Report returns at once.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setObjectName(QStringLiteral("RecordsStoreWarning"));
  box->open();
}

}  // namespace hvt::app
