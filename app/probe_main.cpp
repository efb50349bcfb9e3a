// versetta-probe -- FILE: examines one audio file for the editor and writes its report on the
// standard output. The editor starts it for every audio file before opening the file itself,
// under a time and memory limit, so a file that crashes a library crashes only this process.
#include <cstdio>
#include <cstring>

#include "audio/media_probe.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "--") != 0) {
    std::fputs("usage: versetta-probe -- PERCENT-ENCODED-FILE\n", stderr);
    return 2;
  }
  // The file name comes percent-encoded, so that any bytes it holds arrive as they are.
  const QByteArray path = QByteArray::fromPercentEncoding(argv[2]);
  const QByteArray reply = CMediaProbe::Examine(path.toStdString()).Serialize();
  const bool written = std::fwrite(reply.constData(), 1, static_cast<std::size_t>(reply.size()),
                                   stdout) == static_cast<std::size_t>(reply.size());
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}
