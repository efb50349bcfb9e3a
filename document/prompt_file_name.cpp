#include "document/prompt_file_name.h"

#include "document/user_prompts.h"

QString PromptFileName(IUserPrompts& prompts, QWidget* parent, const QString& filter,
                       bool bOpenFileDialog, const QString& defaultExt, const QString& initialName,
                       const QString& initialFolder) {
  if (bOpenFileDialog) return prompts.GetOpenFileName(parent, filter, initialFolder);
  return prompts.GetSaveFileName(parent, filter, defaultExt, initialFolder, initialName);
}
