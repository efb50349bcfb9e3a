/*
 * Runs each prompt as a modal dialog and turns the outcome into an Answer, a path or a font. The
 * calls block until the user closes the dialog, and no state is kept between them. Leaving without
 * a choice gives Cancel, an empty string or false, so callers must check for these before acting.
 * Both save functions share one dialog setup.
 */
#include "ui/dialog_prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QPushButton>

#include "ui/message_box.h"

IUserPrompts::Answer CDialogPrompts::AskYesNoCancel(QWidget* parent, const QString& caption,
                                                    const QString& text) {
  CMessageBox box(QMessageBox::Question, caption, text,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
  box.setDefaultButton(QMessageBox::Yes);
  const int button = box.exec();
  if (button == QMessageBox::Yes) return Answer::Yes;
  if (button == QMessageBox::No) return Answer::No;
  // Escape and the close button also end up here, because Qt treats the Cancel button as the
  // escape button.
  return Answer::Cancel;
}

IUserPrompts::Answer CDialogPrompts::AskRestore(QWidget* parent, const QString& caption,
                                                const QString& text) {
  // NoButton keeps standard buttons out, so only the three added below appear.
  CMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
  //: Restore
  QPushButton* restore =
      box.addButton(QCoreApplication::translate("CDialogPrompts", "恢复"), QMessageBox::AcceptRole);
  //: Discard
  QPushButton* discard = box.addButton(QCoreApplication::translate("CDialogPrompts", "放弃"),
                                       QMessageBox::DestructiveRole);
  //: Decide later
  QPushButton* later = box.addButton(QCoreApplication::translate("CDialogPrompts", "以后再说"),
                                     QMessageBox::RejectRole);
  box.setDefaultButton(restore);
  // Escape or closing the box counts as a click on `later`, so dismissing the question neither
  // restores nor discards.
  box.setEscapeButton(later);
  // With custom buttons the return value of exec() is no standard button code, so the clicked
  // button is compared by pointer.
  box.exec();
  if (box.clickedButton() == restore) return Answer::Yes;
  if (box.clickedButton() == discard) return Answer::No;
  return Answer::Cancel;
}

void CDialogPrompts::ShowError(QWidget* parent, const QString& caption, const QString& text) {
  CMessageBox(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent).exec();
}

void CDialogPrompts::ShowWarning(QWidget* parent, const QString& caption, const QString& text) {
  CMessageBox(QMessageBox::Warning, caption, text, QMessageBox::Ok, parent).exec();
}

void CDialogPrompts::ShowInformation(QWidget* parent, const QString& caption, const QString& text) {
  CMessageBox(QMessageBox::Information, caption, text, QMessageBox::Ok, parent).exec();
}

QString CDialogPrompts::GetOpenFileName(QWidget* parent, const QString& filter,
                                        const QString& initialFolder) {
  return QFileDialog::getOpenFileName(parent, QString(), initialFolder, filter);
}

QString CDialogPrompts::GetSaveFileName(QWidget* parent, const QString& filter,
                                        const QString& defaultSuffix, const QString& initialFolder,
                                        const QString& initialName) {
  // Starts empty, so no filter is preselected, and the user's choice of filter is dropped.
  QString selectedFilter;
  return GetSaveFileNameAndFilter(parent, filter, defaultSuffix, initialFolder, initialName,
                                  selectedFilter);
}

QString CDialogPrompts::GetSaveFileNameAndFilter(QWidget* parent, const QString& filter,
                                                 const QString& defaultSuffix,
                                                 const QString& initialFolder,
                                                 const QString& initialName,
                                                 QString& selectedFilter) {
  // The static helper cannot add a default suffix, so the dialog is set up by hand.
  QFileDialog dialog(parent, QString(), initialFolder, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Added only when the typed name has no suffix: with "txt", "notes" becomes "notes.txt".
  dialog.setDefaultSuffix(defaultSuffix);
  if (!initialName.isEmpty()) dialog.selectFile(initialName);
  if (!selectedFilter.isEmpty()) dialog.selectNameFilter(selectedFilter);
  // Returning here leaves `selectedFilter` as the caller passed it.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  selectedFilter = dialog.selectedNameFilter();
  return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

bool CDialogPrompts::ChooseFont(QWidget* parent, const QFont& initial, QFont& chosen) {
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, initial, parent);
  // On cancel getFont() still returns a font, the initial one, so `chosen` is written only when
  // `ok` is set.
  if (ok) chosen = font;
  return ok;
}
