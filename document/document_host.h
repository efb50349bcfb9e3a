#pragma once

#include <QString>

#include <string>

class QWidget;

// The four fields of the header bar, in the order the header block writes them.
enum class HeaderField { Artist, Title, Album, Editor };

// What the document needs of the window that shows it: the lyrics editor, the header bar and a
// parent for its boxes. The document never sees the widgets themselves.
class IDocumentHost {
 public:
  virtual ~IDocumentHost() = default;

  // The editor's text as lyrics bytes, CR LF between lines.
  virtual std::string LyricsText() const = 0;
  // Shows `lyrics` in the editor with the caret at the start. This is no edit: the modified
  // flag stays, and the user cannot undo it.
  virtual void ShowLyrics(const std::string& lyrics) = 0;

  virtual QString HeaderFieldText(HeaderField field) const = 0;
  // Fills a field without counting as the user's edit.
  virtual void SetHeaderFieldText(HeaderField field, const QString& text) = 0;

  // The window the document's questions and messages belong to.
  virtual QWidget* DialogParent() const = 0;
};
