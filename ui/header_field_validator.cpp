#include "ui/header_field_validator.h"

namespace {

// The characters that end a line: LF, VT, FF, CR, NEL, LS and PS.
bool IsAnyLineBreak(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

}  // namespace

CHeaderFieldValidator::CHeaderFieldValidator(QObject* parent) : QValidator(parent) {}

QValidator::State CHeaderFieldValidator::validate(QString& input, int& /*pos*/) const {
  for (const QChar c : input) {
    if (c == u']' || IsAnyLineBreak(c)) return Invalid;
  }
  return Acceptable;
}

QString CHeaderFieldValidator::Fit(const QString& text) {
  QString fitted = text;
  for (QChar& c : fitted) {
    if (c == u'[') {
      c = QChar(0xFF3B);
    } else if (c == u']') {
      c = QChar(0xFF3D);
    } else if (IsAnyLineBreak(c)) {
      c = u' ';
    }
  }
  return fitted;
}
