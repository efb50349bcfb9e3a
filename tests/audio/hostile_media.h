#pragma once

#include <string>

// Small files that crash the libraries reading audio, made while the tests run.

// `depth` moov atoms, each the only content of the one before: demuxers and tag readers that
// recurse into every container atom run out of stack.
std::string DeeplyNestedMp4(int depth = 60000);

// A few silent MPEG audio frames and then an APE tag footer whose tag size is 0xFFFFFFF0:
// GStreamer's tag demuxer asserts on it and aborts.
std::string Mp3WithBogusApeFooter();

bool WriteFileBytes(const std::string& path, const std::string& bytes);
