#include "document/prompt_file_name.h"

#include <QApplication>

#include "ui/user_prompts.h"

QString PromptFileName(const QString& filter, bool bOpenFileDialog, const QString& defaultExt,
                       const QString& initialName, const QString& initialFolder) {
  QWidget* owner = QApplication::activeWindow();
  if (bOpenFileDialog) return UserPrompts().GetOpenFileName(owner, filter, initialFolder);
  return UserPrompts().GetSaveFileName(owner, filter, defaultExt, initialFolder, initialName);
}
