#include "document/prompt_file_name.h"

QString PromptFileName(const QString& /*filter*/, bool /*bOpenFileDialog*/,
                       const QString& /*defaultExt*/, const QString& /*initialName*/,
                       const QString& /*initialFolder*/) {
  // does nothing yet: no dialog, as if cancelled
  return QString();
}
