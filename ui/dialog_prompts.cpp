#include "ui/dialog_prompts.h"

#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

IUserPrompts::Answer CDialogPrompts::AskYesNoCancel(QWidget* parent, const QString& caption,
                                                    const QString& text) {
  const auto button =
      QMessageBox::question(parent, caption, text,
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                            QMessageBox::Yes);
  if (button == QMessageBox::Yes) return Answer::Yes;
  if (button == QMessageBox::No) return Answer::No;
  return Answer::Cancel;
}

void CDialogPrompts::ShowError(QWidget* parent, const QString& caption, const QString& text) {
  QMessageBox::critical(parent, caption, text);
}

void CDialogPrompts::ShowWarning(QWidget* parent, const QString& caption, const QString& text) {
  QMessageBox::warning(parent, caption, text);
}

QString CDialogPrompts::GetOpenFileName(QWidget* parent, const QString& filter,
                                        const QString& initialFolder) {
  return QFileDialog::getOpenFileName(parent, QString(), initialFolder, filter);
}

QString CDialogPrompts::GetSaveFileName(QWidget* parent, const QString& filter,
                                        const QString& defaultSuffix,
                                        const QString& initialFolder,
                                        const QString& initialName) {
  // The static helper cannot add a default suffix, so the dialog is set up by hand.
  QFileDialog dialog(parent, QString(), initialFolder, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(defaultSuffix);
  if (!initialName.isEmpty()) dialog.selectFile(initialName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

bool CDialogPrompts::ChooseFont(QWidget* parent, const QFont& initial, QFont& chosen) {
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, initial, parent);
  if (ok) chosen = font;
  return ok;
}
