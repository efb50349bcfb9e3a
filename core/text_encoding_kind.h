#pragma once

// How the bytes of a lyrics text form characters. UTF-16 files reach the text routines as UTF-8.
//
// In GBK (and GB18030) a lead byte 0x81..0xFE and the byte after it are one character, and that
// second byte may have the value of "[" or "]". In UTF-8 every byte of a multi-byte character is
// 0x80 or above, so an ASCII byte always stands for itself.
enum class TextEncodingKind { Gbk, Utf8 };
