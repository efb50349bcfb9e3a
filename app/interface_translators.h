#pragma once

#include <memory>
#include <vector>

class QTranslator;

// The translators of the interface's language, installed for as long as this lives: Qt's own
// texts (the buttons of message boxes, the file and font dialogs) from the qtbase translation
// of the system, and in English the program's own translation, carried as a resource.
class CInterfaceTranslators {
 public:
  // Where the program's English translation lies among its resources.
  static constexpr const char* kEnglishTranslation = ":/translations/versetta_en.qm";

  explicit CInterfaceTranslators(bool chinese);
  ~CInterfaceTranslators();
  CInterfaceTranslators(const CInterfaceTranslators&) = delete;
  CInterfaceTranslators& operator=(const CInterfaceTranslators&) = delete;

 private:
  void Install(std::unique_ptr<QTranslator> translator);

  std::vector<std::unique_ptr<QTranslator>> m_translators;
};
