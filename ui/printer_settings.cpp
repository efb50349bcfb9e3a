/*
 * Makes the QPrinter when Printer() is first called and returns that same object afterwards.
 */
#include "ui/printer_settings.h"

#include <QPrinter>

CPrinterSettings::CPrinterSettings() = default;

// Defined here, where QPrinter is a complete type, as unique_ptr needs to delete it.
CPrinterSettings::~CPrinterSettings() = default;

QPrinter& CPrinterSettings::Printer() {
  if (m_pPrinter == nullptr) m_pPrinter = std::make_unique<QPrinter>();
  return *m_pPrinter;
}
