#pragma once
// Tagged records in a caller's byte buffer: u32 tag, u32 payload length,
// payload; all u32 little-endian. Every write and read is checked against
// the buffer (and, once a record is found, against its payload): a call that
// would pass the end does nothing and marks the buffer failed, so a writer
// can skip a state that does not fit and a reader can reject a damaged one.
#include <cstdint>

class CTagRecordBuffer {
 public:
  CTagRecordBuffer(std::uint8_t* base, std::uint32_t size);
  CTagRecordBuffer(const CTagRecordBuffer&) = delete;
  CTagRecordBuffer& operator=(const CTagRecordBuffer&) = delete;

  void BeginRecord(std::uint32_t tag);
  void WriteU32(std::uint32_t value);
  void CloseRecord();
  std::uint32_t GetUsed() const { return static_cast<std::uint32_t>(m_pCursor - m_pBase); }

  // From the base, record by record; a record that would run past the buffer
  // or not move the search forward ends it (and marks the buffer failed:
  // damaged rather than absent). The found record's payload becomes the
  // readable range.
  bool FindRecord(std::uint32_t tag);
  bool ReadU32(std::uint32_t* value);
  // Bytes left before the payload end (the buffer end while writing).
  std::uint32_t Remaining() const { return static_cast<std::uint32_t>(m_pPayloadEnd - m_pCursor); }
  bool Failed() const { return m_bFailed; }

 private:
  static std::uint32_t Get(const std::uint8_t* p);
  static void Put(std::uint8_t* p, std::uint32_t value);

  std::uint8_t* m_pBase;
  std::uint8_t* m_pEnd;
  std::uint8_t* m_pRecord = nullptr;
  std::uint8_t* m_pPayloadEnd;
  std::uint8_t* m_pCursor;
  bool m_bFailed = false;
};
