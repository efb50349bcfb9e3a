#include "audio/media_length_probe.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>

#include "audio/gst_media_device.h"
#include "text/file_name_codec.h"

CMediaLengthProbe::CMediaLengthProbe(QObject* parent) : QObject(parent) {}

CMediaLengthProbe::~CMediaLengthProbe() {
  for (QThread* thread : m_threads) {
    thread->wait();
    delete thread;
  }
}

void CMediaLengthProbe::Measure(const QString& path) {
  const unsigned int request = ++m_nLastRequest;
  const std::string nativePath = EncodeFileName(path).toStdString();
  QThread* thread = QThread::create([this, request, path, nativePath] {
    // Opened the way playback opens it, so both find the same length; the sink makes no sound
    // and takes no sound device.
    CGstMediaDevice device(CGstMediaDevice::kDefaultOpenTimeoutMs, "fakesink");
    const std::uint32_t length =
        device.Open(nativePath).Succeeded() ? device.Status(MediaDevice::StatusItem::Length) : 0;
    device.Close();
    QMetaObject::invokeMethod(
        this, [this, request, path, length] { Deliver(request, path, length); },
        Qt::QueuedConnection);
  });
  m_threads.push_back(thread);
  connect(thread, &QThread::finished, this, [this, thread] {
    m_threads.erase(std::remove(m_threads.begin(), m_threads.end(), thread), m_threads.end());
    // The signal comes from the thread's last moments; it may not have returned yet.
    thread->wait();
    delete thread;
  });
  thread->start();
}

void CMediaLengthProbe::Deliver(unsigned int request, const QString& path, std::uint32_t lengthMs) {
  if (request == m_nLastRequest) emit measured(path, lengthMs);
}
