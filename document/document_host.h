#pragma once

#include <QString>

class QWidget;

// The four fields of the header bar, in the order the header block writes them.
enum class HeaderField { Artist, Title, Album, Editor };

// What the document needs of the window that shows it: the header bar and a parent for its
// boxes. The document never sees the widgets themselves.
class IDocumentHost {
 public:
  virtual ~IDocumentHost() = default;

  // Fills a field without counting as the user's edit.
  virtual void SetHeaderFieldText(HeaderField field, const QString& text) = 0;

  // The window the document's questions and messages belong to.
  virtual QWidget* DialogParent() const = 0;
};
