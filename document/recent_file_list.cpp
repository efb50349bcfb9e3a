/*
 * Keeps a bounded list of paths without duplicates in memory and mirrors it into numbered settings
 * keys. Add and Remove save at once, while ReadList has to be called separately, since the
 * constructor loads nothing.
 */
#include "document/recent_file_list.h"

#include <QSettings>

#include <utility>

CRecentFileList::CRecentFileList(int nSize, QString strSection, QString strEntryFormat,
                                 QObject* parent)
    : QObject(parent),
      m_nSize(nSize),
      m_strSection(std::move(strSection)),
      m_strEntryFormat(std::move(strEntryFormat)) {}

void CRecentFileList::Add(const QString& path) {
  if (path.isEmpty() || m_nSize <= 0) return;
  const QStringList before = m_entries;
  m_entries.removeAll(path);
  m_entries.prepend(path);
  while (m_entries.size() > m_nSize) m_entries.removeLast();
  // Written at once, so that a crash later in the session does not lose the list.
  WriteList();
  // Adding the path that is already first leaves the list equal, so no signal goes out.
  if (m_entries != before) emit changed();
}

void CRecentFileList::Remove(int index) {
  if (index < 0 || index >= m_entries.size()) return;
  m_entries.removeAt(index);
  WriteList();
  emit changed();
}

void CRecentFileList::ReadList() {
  QSettings settings;
  settings.beginGroup(m_strSection);
  const QStringList before = m_entries;
  m_entries.clear();
  for (int i = 0; i < m_nSize; ++i) {
    const QString path = settings.value(m_strEntryFormat.arg(i + 1)).toString();
    // Gaps close up here: values a, empty, a, b become the entries a, b.
    if (!path.isEmpty() && !m_entries.contains(path)) m_entries.append(path);
  }
  if (m_entries != before) emit changed();
}

void CRecentFileList::WriteList() const {
  QSettings settings;
  settings.beginGroup(m_strSection);
  for (int i = 0; i < m_nSize; ++i) {
    const QString key = m_strEntryFormat.arg(i + 1);
    if (i < m_entries.size()) {
      settings.setValue(key, m_entries.at(i));
    } else {
      // Without this, a shortened list would get its old tail back at the next ReadList.
      settings.remove(key);
    }
  }
}
