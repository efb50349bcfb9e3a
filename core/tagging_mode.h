#pragma once

// Per line: one tag at the start of each line (.lrc). Precise: one tag in front of each
// character or word (.kok).
enum class TaggingMode { PerLine, Precise };
