#pragma once

#include <memory>

class QPrinter;

// The printer settings of the whole run, shared by Print and Print Setup. The printer is made
// on first use: looking for printers takes a moment that start-up need not wait for.
class CPrinterSettings {
 public:
  CPrinterSettings();
  ~CPrinterSettings();
  CPrinterSettings(const CPrinterSettings&) = delete;
  CPrinterSettings& operator=(const CPrinterSettings&) = delete;

  QPrinter& Printer();

 private:
  std::unique_ptr<QPrinter> m_pPrinter;
};
