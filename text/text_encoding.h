#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

// The encodings a lyrics file is kept in. GBK files are read and written as GB18030, which is
// identical to GBK for every GBK character and can hold every other character as well; a file
// is GB18030 rather than GBK when it holds a character GBK has no code for (a four-byte
// sequence, the euro sign, an emoji), and then saves back with those characters as they were.
enum class ETextEncoding { Gbk, Utf8, Utf8Bom, Utf16Le, Utf16Be, Gb18030 };

// The bytes of a lyrics file and its text, both ways, for each of the encodings above.
//
// A byte that forms no character of the encoding (a stray 0x80 in GBK, a broken sequence after
// a UTF-8 byte-order mark, a lone surrogate or an odd last byte in UTF-16) is carried in the
// text as the lone code unit U+DC00 plus the byte, and Encode writes it back as that byte. So
// opening and saving a damaged file gives back the same bytes, and nothing is dropped.
class CTextEncoding {
 public:
  struct SDecoded {
    QString text;
    ETextEncoding encoding = ETextEncoding::Gbk;
    bool hasInvalidBytes = false;
  };

  // A byte-order mark decides; else bytes that are valid UTF-8 and not all ASCII are UTF-8;
  // else bytes holding a character that GBK cannot hold are GB18030; everything else is GBK.
  static ETextEncoding Detect(QByteArrayView bytes);

  // Detect and Decode in one.
  static SDecoded Read(QByteArrayView bytes);

  // A byte-order mark of `encoding` at the start is not part of the text. `hasInvalidBytes`,
  // when given, tells whether any byte had to be carried as U+DC00 plus the byte.
  static QString Decode(QByteArrayView bytes, ETextEncoding encoding,
                        bool* hasInvalidBytes = nullptr);

  // The file's bytes, starting with the byte-order mark for the encodings that have one.
  // Carried bytes go back as they were when `encoding` reads bytes the way `readAs`, the
  // encoding the text was decoded from, does. Saved in another encoding they are no text of it,
  // and would make a UTF-8 file look like GBK or shift every later UTF-16 unit, so they are
  // written as U+FFFD there.
  static QByteArray Encode(QStringView text, ETextEncoding encoding, ETextEncoding readAs);
  static QByteArray Encode(QStringView text, ETextEncoding encoding) {
    return Encode(text, encoding, encoding);
  }

  // The characters of `text` that a GBK file cannot hold, each once, in the order they first
  // appear: those a GBK reader would not get back from the bytes a GBK save writes (emoji,
  // Korean, rare Han). Carried bytes are not among them: they are written back as they were.
  static QStringList CharactersGbkCannotHold(QStringView text);

  // The name the status bar shows: "GBK", "GB18030", "UTF-8", "UTF-8 BOM", "UTF-16LE",
  // "UTF-16BE".
  static QString DisplayName(ETextEncoding encoding);

  // Empty for the encodings without one.
  static QByteArrayView ByteOrderMark(ETextEncoding encoding);

  // The length of the well-formed UTF-8 sequence at `i`, or 0 when the byte there starts none.
  // Strict: no overlong forms, no surrogates, nothing past U+10FFFF.
  static qsizetype Utf8SequenceLength(QByteArrayView bytes, qsizetype i);

 private:
  // For bytes that are no UTF-8.
  static ETextEncoding DetectGbkOrGb18030(QByteArrayView bytes);
};
