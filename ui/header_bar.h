#pragma once

#include <QString>
#include <QWidget>

#include <map>

class QKeyEvent;
class QLineEdit;

// The bar under the lyrics where the user fills in artist, title, editor and album.
class CHeaderBar : public QWidget {
  Q_OBJECT

 public:
  explicit CHeaderBar(QWidget* parent = nullptr);

  // The field with control id IDC_ARTIST, IDC_TITLE, IDC_EDITOR or IDC_ALBUM; nullptr for
  // any other id.
  QLineEdit* GetDlgItem(int id) const;
  QString GetDlgItemText(int id) const;
  void SetDlgItemText(int id, const QString& text);

 signals:
  // The user changed a field's text; setting it from the program is no edit.
  void fieldEdited();
  // A field's text changed, by the user or the program.
  void fieldTextChanged(int id, const QString& text);
  // A field refused what the user typed or pasted (see CHeaderFieldValidator).
  void inputRefused();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool IsWindowShortcut(const QKeyEvent& key) const;

  std::map<int, QLineEdit*> m_fields;
};
