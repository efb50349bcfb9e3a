#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

// The reaction offset the tagging keys take back from every press, kept in the settings. Every
// key that writes a tag from the playback position goes through TaggingPosition.
class CReactionOffsetSetting : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kSettingsKey = "Tagging/ReactionOffsetMs";

  // Reads the stored offset; a missing or damaged entry is 0, one out of range its nearest edge.
  explicit CReactionOffsetSetting(QObject* parent = nullptr);

  std::int32_t Value() const { return m_nOffsetMs; }
  // Stores the offset (brought into range) and tells whoever shows it.
  void SetValue(std::int32_t offsetMs);

  // The time a press at `positionMs` writes.
  std::uint32_t TaggingPosition(std::uint32_t positionMs) const;

  // "补偿 120 毫秒", or nothing while the offset is 0.
  static QString StatusText(std::int32_t offsetMs);

 signals:
  void changed(std::int32_t offsetMs);

 private:
  std::int32_t m_nOffsetMs = 0;
};
