#pragma once

#include <QString>
#include <QValidator>

// What a header field may hold. Each field is written as one "[ar:...]" line, so a "]" would
// end the value early on the next read and a line break would split the line.
class CHeaderFieldValidator : public QValidator {
  Q_OBJECT

 public:
  explicit CHeaderFieldValidator(QObject* parent = nullptr);

  // Invalid for a text with a "]" or a line break; the field then refuses the change.
  State validate(QString& input, int& pos) const override;

  // A text from elsewhere (an audio file's tag) made fit for a field: square brackets become
  // their full-width forms, so that they look the same and survive the file, and line breaks
  // become blanks.
  static QString Fit(const QString& text);
};
