#pragma once

// Per line: one tag at the start of each line (.lrc). Precise: one tag in front of each
// character or word (.kok). Word tags: precise, timed with word tags "<mm:ss.xx>" behind the
// line tag (Enhanced LRC).
enum class TaggingMode { PerLine, Precise, WordTags };
