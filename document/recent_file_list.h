#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The most recently used lyrics files, newest first, kept in the settings under
// "Recent File List" as "File1", "File2", ...
class CRecentFileList : public QObject {
  Q_OBJECT

 public:
  explicit CRecentFileList(int nSize = 4, QString strSection = QStringLiteral("Recent File List"),
                           QString strEntryFormat = QStringLiteral("File%1"),
                           QObject* parent = nullptr);

  int GetSize() const { return m_nSize; }
  // Entries in use, newest first; never more than GetSize().
  const QStringList& Entries() const { return m_entries; }

  // Puts `path` in front; an entry for the same path moves up instead of appearing twice.
  void Add(const QString& path);
  void Remove(int index);

  void ReadList();
  void WriteList() const;

 signals:
  // The entries or their order changed.
  void changed();

 private:
  int m_nSize;
  QString m_strSection;
  QString m_strEntryFormat;
  QStringList m_entries;
};
