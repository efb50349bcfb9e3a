#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

class QThread;

// Finds how long a media file plays, on a thread of its own: an MP3 that does not say its
// length is read to its end for it, which may take a while. The length is the one playback
// will find when it opens the file.
class CMediaLengthProbe : public QObject {
  Q_OBJECT

 public:
  explicit CMediaLengthProbe(QObject* parent = nullptr);
  // Waits for the measurements under way.
  ~CMediaLengthProbe() override;

  // Starts measuring `path`; an earlier request whose answer has not come yet is dropped.
  void Measure(const QString& path);

 signals:
  // The length in milliseconds, 0 when the file cannot be played.
  void measured(const QString& path, std::uint32_t lengthMs);

 private:
  void Deliver(unsigned int request, const QString& path, std::uint32_t lengthMs);

  unsigned int m_nLastRequest = 0;
  std::vector<QThread*> m_threads;
};
