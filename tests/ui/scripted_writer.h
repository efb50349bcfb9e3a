#pragma once

#include <QFileDevice>

#include <cerrno>

#include "document/lyrics_file_writer.h"

// The real file writer, unless told to fail: then the first piece goes half to disk and the
// next one fails for want of space, as on a disk that fills up part-way through.
class ScriptedWriter : public CLyricsFileWriter {
 public:
  bool failPartWay = false;

 protected:
  int WriteChunk(QFileDevice& file, const char* data, qint64 size) override {
    if (!failPartWay) return CLyricsFileWriter::WriteChunk(file, data, size);
    if (m_chunks++ == 0) return CLyricsFileWriter::WriteChunk(file, data, size / 2);
    return ENOSPC;
  }

 private:
  int m_chunks = 0;
};
