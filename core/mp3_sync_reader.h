#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <vector>

// Looks for frame syncs in a file fetched in blocks. It tests the same positions in the same
// order as reading four bytes at each position, stepping one byte back and forth, would: the
// four bytes must all be in the file, and the sync is the first 11 bits set (0xFFE00000).
class CMp3SyncReader {
 public:
  // A search gives up after its first position and this many one-byte steps, so a file that
  // is no MP3 costs little.
  static constexpr std::int64_t kMaxFailedTries = 10000;
  static constexpr std::size_t kHeaderSize = 4;

  explicit CMp3SyncReader(std::istream& file)
      : m_file(file), m_buffer(kHeaderSize - 1 + kBlockSize) {}

  // Moves `skip` bytes on when it is positive, then searches from there; after a find the
  // reader stands right after the four header bytes.
  bool FindFrameSync(std::uint32_t& header, std::int32_t skip) {
    header = 0;
    if (skip > 0) {
      m_pos += skip;
    }
    const std::int64_t last = m_pos + kMaxFailedTries;
    while (m_pos <= last) {
      if (!Fill(m_pos)) {
        return false;
      }
      const std::int64_t stop =
          std::min(last, BufferEnd() - static_cast<std::int64_t>(kHeaderSize));
      const unsigned char* data = m_buffer.data();
      std::size_t i = static_cast<std::size_t>(m_pos - m_start);
      const std::size_t iStop = static_cast<std::size_t>(stop - m_start);
      while (i <= iStop) {
        const void* lead = std::memchr(data + i, 0xFF, iStop - i + 1);
        if (lead == nullptr) {
          break;
        }
        i = static_cast<std::size_t>(static_cast<const unsigned char*>(lead) - data);
        if ((data[i + 1] & 0xE0) == 0xE0) {
          header = static_cast<std::uint32_t>(data[i]) << 24 |
                   static_cast<std::uint32_t>(data[i + 1]) << 16 |
                   static_cast<std::uint32_t>(data[i + 2]) << 8 | data[i + 3];
          m_pos = m_start + static_cast<std::int64_t>(i + kHeaderSize);
          return true;
        }
        ++i;
      }
      m_pos = stop + 1;
    }
    return false;
  }

 private:
  static constexpr std::size_t kBlockSize = 64 * 1024;

  std::int64_t BufferEnd() const { return m_start + static_cast<std::int64_t>(m_length); }

  // Brings the four bytes at `pos` into the buffer; false when the file ends before them.
  // Blocks are read at multiples of the block size, and a header cut by a block's end keeps
  // its first bytes in front of the next block.
  bool Fill(std::int64_t pos) {
    while (pos + static_cast<std::int64_t>(kHeaderSize) > BufferEnd()) {
      if (m_ended) {
        return false;
      }
      const std::int64_t end = BufferEnd();
      std::size_t kept = 0;
      std::int64_t blockStart = end;
      if (pos < end) {
        kept = static_cast<std::size_t>(end - pos);
        std::memmove(m_buffer.data(), m_buffer.data() + (pos - m_start), kept);
      } else {
        blockStart = pos - pos % static_cast<std::int64_t>(kBlockSize);
      }
      m_file.clear();
      if (blockStart != m_filePos) {
        m_file.seekg(blockStart);
        if (!m_file) {
          m_ended = true;
          return false;
        }
      }
      m_file.read(reinterpret_cast<char*>(m_buffer.data() + kept),
                  static_cast<std::streamsize>(kBlockSize));
      const auto got = static_cast<std::size_t>(std::max<std::streamsize>(m_file.gcount(), 0));
      m_filePos = blockStart + static_cast<std::int64_t>(got);
      m_ended = got < kBlockSize;
      m_start = pos < end ? pos : blockStart;
      m_length = kept + got;
    }
    return true;
  }

  std::istream& m_file;
  std::vector<unsigned char> m_buffer;
  std::int64_t m_start = 0;  // file offset of the buffer's first byte
  std::size_t m_length = 0;
  std::int64_t m_filePos = 0;  // where the stream's next read starts
  bool m_ended = false;
  std::int64_t m_pos = 0;  // where the next search or skip starts
};
