#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QList>

#include <cstdint>
#include <functional>
#include <optional>

#include "core/reaction_calibration.h"

class CReactionCalibrationSession;
class IUserPrompts;
class MediaDevice;
class QKeyEvent;
class QLabel;
class QPushButton;
class QSpinBox;

// 标签 › 时间补偿...: the reaction offset in milliseconds, and a calibration that measures it:
// a click track plays and the user presses Space or the tagging key (F1) with each click.
class CReactionOffsetDlg : public QDialog {
  Q_OBJECT

 public:
  CReactionOffsetDlg(std::int32_t offsetMs, MediaDevice& device, IUserPrompts& prompts,
                     QWidget* parent = nullptr);
  ~CReactionOffsetDlg() override;

  std::int32_t Offset() const;
  // The keys that tag, which count as presses beside Space; F1 unless told.
  void SetTapKeys(const QList<QKeySequence>& keys);
  // Runs before the click track takes the media device, so that a song playing on it stops.
  void SetBeforeCalibration(std::function<void()> before) {
    m_beforeCalibration = std::move(before);
  }

  QSpinBox* OffsetBox() const { return m_pOffset; }
  QPushButton* CalibrateButton() const { return m_pCalibrate; }
  QPushButton* UseButton() const { return m_pUse; }
  QLabel* ResultLabel() const { return m_pResult; }
  QLabel* LatencyLabel() const { return m_pLatency; }
  CReactionCalibrationSession& Session() const { return *m_pSession; }
  const std::optional<ReactionMeasurement>& Measurement() const { return m_measurement; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void OnCalibrate();
  void OnCalibrationFinished();
  void OnUse();
  bool IsTapKey(const QKeyEvent& key) const;

  QList<QKeySequence> m_tapKeys{QKeySequence(Qt::Key_F1)};
  IUserPrompts& m_prompts;
  CReactionCalibrationSession* m_pSession;
  std::function<void()> m_beforeCalibration;
  std::optional<ReactionMeasurement> m_measurement;
  QSpinBox* m_pOffset;
  QPushButton* m_pCalibrate;
  QPushButton* m_pUse;
  QLabel* m_pResult;
  QLabel* m_pLatency;
};
